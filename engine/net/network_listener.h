// cNetworkListener: a thread that accepts TCP connections on a port and queues them as
// connected ZYRSockets, newest first, for its owner to take.
//
// The queue is the only data the thread shares with its owner, under the lock. Stop() shuts the
// listening socket down, which ends a blocked accept at once; the socket is closed after the
// thread has ended. Connections still queued when the listener goes are deleted with it.
#pragma once
#include <mutex>

#include "engine/core/zyr_thread.h"
#include "engine/net/zyr_socket.h"
#include "platform/net/socket_calls.h"

namespace ZYR {

class cNetworkListener : public ZYRThread {
 public:
  ~cNetworkListener() override;
  // Listens on the port on every local address and starts the thread; warnings on failure, an
  // error when already listening.
  void AcceptConnections(int port);
  // The newest queued connection (now the caller's), or null.
  ZYRSocket* GetNewConnection();
  void Stop() override;
  uint32_t Run() override;
  int GetPort() const { return port; }

 private:
  void CloseListening();

  std::mutex handleLock;  // guards `listening` between the thread and Stop()
  Platform::Net::Handle listening = Platform::Net::kInvalidHandle;
  int port = 0;
  std::mutex queueLock;
  ZYRSocket* queue = nullptr;
};

}  // namespace ZYR
