// cFileBroadcaster: announces a file set on the local network once a second (UDP: string name,
// i32 listen port) and serves every receiver that connects with a cFileSender of its own.
//
// The sender list is shared between the broadcaster's thread and the owner under the lock;
// Stop() detaches the whole list under the lock before deleting the senders.
#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/zyr_thread.h"
#include "engine/net/broadcaster.h"
#include "engine/net/file_sender.h"
#include "engine/net/network_listener.h"

namespace ZYR {

class cFileBroadcaster : public ZYRThread {
 public:
  cFileBroadcaster(uint32_t capacity, const char* name, int listenPort, int broadcastPort);
  ~cFileBroadcaster() override;
  bool AddFile(const char* path);
  void Start() override;
  void Stop() override;
  uint32_t Run() override;
  int CompletedTransfers() const { return completed.load(); }

 private:
  void DeleteSenders();

  int listenPort;
  Broadcaster broadcaster;
  cNetworkListener listener;
  std::mutex lock;  // guards senders
  cFileSender* senders = nullptr;
  std::vector<std::string> files;
  uint32_t capacity;
  bool started = false;
  std::atomic<int> completed{0};
};

}  // namespace ZYR
