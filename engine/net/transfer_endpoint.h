// TransferEndpoint: what the file sender and the file receiver share: one owned connection,
// either made by the thread from a stored address or handed over already connected, and a Stop()
// that interrupts it from another thread.
//
// The connection is set by the thread when it connects and deleted only while the thread is not
// running; the lock lets Stop() and progress queries reach it from the main thread.
#pragma once
#include <mutex>
#include <string>

#include "engine/core/zyr_thread.h"
#include "engine/net/zyr_socket.h"

namespace ZYR {

class TransferEndpoint : public ZYRThread {
 public:
  void Stop() override;
  bool IsFinished() const { return !IsRunning(); }

 protected:
  // Stores where to connect; `running` and `badAddress` are the refusal texts of the subclass.
  bool StoreAddress(const char* address, int port, uint32_t timeout, const char* running, const char* badAddress);
  // Takes an already connected socket.
  bool Adopt(ZYRSocket* socket, const char* running, const char* nullSocket);
  // On the thread: connects unless a socket was handed over; warns `failure` when it cannot.
  bool OpenConnection(const char* failure);
  void DeleteConnection();
  float ConnectionProgress() const;
  // Must be called from the subclass destructor, while the subclass still exists.
  void StopAndRelease();

  mutable std::mutex connectionLock;
  ZYRSocket* connection = nullptr;

 private:
  std::string address;
  int port = 0;
  uint32_t timeout = ZYRSocket::kDefaultTimeout;
};

}  // namespace ZYR
