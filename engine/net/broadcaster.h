// Broadcaster: a thread that sends one UDP datagram (at most 512 bytes) to 255.255.255.255 on a
// port at an interval of at least a second, until stopped or, with a count, that many times.
//
// The thread reads the payload, port, interval and count without a lock: owners configure it
// with SetData before Start() or while it is stopped.
#pragma once
#include <cstdint>

#include "engine/core/zyr_thread.h"
#include "engine/net/network_packet.h"

namespace ZYR {

class Broadcaster : public ZYRThread {
 public:
  static constexpr uint32_t kMaxPayload = 512;
  static constexpr uint32_t kMinInterval = 1000;

  ~Broadcaster() override;
  // Stores a copy of the packet's first cursor bytes; more than 512 is an error and keeps the
  // old payload. The interval is raised to at least 1000 ms; count 0 means until stopped.
  void SetData(int port, const cNetworkPacket* packet, uint32_t interval = kMinInterval, int count = 0);
  uint32_t Run() override;
  // Datagrams sent since the last Start().
  int SentCount() const { return sent; }

 private:
  cNetworkPacket packet;
  uint32_t interval = kMinInterval;
  int count = 0;
  int port = 0;
  std::atomic<int> sent{0};
};

}  // namespace ZYR
