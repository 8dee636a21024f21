// cBroadcastListener: a UDP socket bound to a port on every local address, polled by its owner
// (no thread). Used for host announcements and by the broadcast listener commands.
#pragma once
#include <string>

#include "engine/net/network_packet.h"
#include "platform/net/socket_calls.h"

namespace ZYR {

class cBroadcastListener {
 public:
  cBroadcastListener() = default;
  ~cBroadcastListener() { Close(); }
  cBroadcastListener(const cBroadcastListener&) = delete;
  cBroadcastListener& operator=(const cBroadcastListener&) = delete;

  // Closes any open socket and binds a new one; warnings on failure.
  bool Listen(int port);
  bool IsDataWaiting() const;
  // One datagram (at most 1400 bytes) into the packet, cursor 0. A datagram of 0 bytes returns
  // true without touching the outputs; a failed receive warns and returns false.
  bool Receive(cNetworkPacket& packet, int* fromPort, std::string* fromAddress);
  void Close();
  // From another thread: wakes a receive blocked on this socket.
  void Interrupt();

 private:
  Platform::Net::Handle handle = Platform::Net::kInvalidHandle;
};

}  // namespace ZYR
