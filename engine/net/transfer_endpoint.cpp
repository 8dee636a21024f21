// TransferEndpoint.
#include "engine/net/transfer_endpoint.h"

#include "engine/core/report.h"

namespace ZYR {

// The base Stop() runs first, then the connection is interrupted under the lock, so a thread
// blocked in a connect or receive wakes up. The lock is the one DeleteConnection() takes, so the
// socket cannot be deleted between the null check and the call.
void TransferEndpoint::Stop() {
  ZYRThread::Stop();
  std::lock_guard<std::mutex> guard(connectionLock);
  if (connection) connection->Interrupt();
}

// The order matters. Stop() wakes the thread, and Join() waits until it has left, so nothing still
// uses the socket when it is deleted.
void TransferEndpoint::StopAndRelease() {
  Stop();
  Join();
  DeleteConnection();
}

bool TransferEndpoint::StoreAddress(const char* text, int toPort, uint32_t timeoutMs, const char* running,
                                    const char* badAddress) {
  if (IsRunning()) {
    Error(running);
    return false;
  }
  if (!text || !*text) {
    Error(badAddress);
    return false;
  }
  // Any earlier run is joined and its connection dropped, so the next OpenConnection() builds a
  // fresh socket for the new address instead of reusing the old one.
  Join();
  DeleteConnection();
  address = text;
  port = toPort;
  timeout = timeoutMs;
  return true;
}

bool TransferEndpoint::Adopt(ZYRSocket* socket, const char* running, const char* nullSocket) {
  if (IsRunning()) {
    Error(running);
    return false;
  }
  if (!socket) {
    Error(nullSocket);
    return false;
  }
  Join();
  DeleteConnection();
  // Taken under the lock, like every other change of `connection`, because Stop() and
  // ConnectionProgress() may read it from the main thread.
  std::lock_guard<std::mutex> guard(connectionLock);
  connection = socket;
  return true;
}

bool TransferEndpoint::OpenConnection(const char* failure) {
  ZYRSocket* socket;
  {
    std::lock_guard<std::mutex> guard(connectionLock);
    // A socket handed over by Adopt() is used as it is; no connect is attempted.
    if (connection) return true;
    // The socket is published before the blocking Connect(), so a Stop() arriving during the
    // connect can interrupt it.
    socket = connection = new ZYRSocket();
  }
  // A stop that came before the socket existed is seen here; one that comes later interrupts.
  if (StopRequested() || !socket->Connect(address.c_str(), port, timeout)) {
    // A failure caused by a requested stop is not reported.
    if (!StopRequested()) Warning(failure);
    DeleteConnection();
    return false;
  }
  return true;
}

void TransferEndpoint::DeleteConnection() {
  std::lock_guard<std::mutex> guard(connectionLock);
  delete connection;
  connection = nullptr;
}

float TransferEndpoint::ConnectionProgress() const {
  std::lock_guard<std::mutex> guard(connectionLock);
  // Returns 0 while there is no connection.
  return connection ? connection->GetProgress() : 0.0f;
}

}  // namespace ZYR
