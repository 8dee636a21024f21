// cNetworkListener.
#include "engine/net/network_listener.h"

#include <cstdio>

#include "engine/core/report.h"

namespace ZYR {

namespace Net = Platform::Net;

// The thread is stopped and joined before the socket is closed and the queue freed, so nothing
// adds to the queue while it is being emptied.
cNetworkListener::~cNetworkListener() {
  Stop();
  Join();
  CloseListening();
  std::lock_guard<std::mutex> guard(queueLock);
  while (queue) {
    ZYRSocket* s = queue;
    queue = s->next;
    delete s;
  }
}

void cNetworkListener::AcceptConnections(int newPort) {
  {
    std::lock_guard<std::mutex> guard(handleLock);
    if (listening != Net::kInvalidHandle) {
      char text[160];
      std::snprintf(text, sizeof text, "Failed to listen on port %d, this socket is already listening on port %d", newPort, port);
      Error(text);
      return;
    }
  }
  // A thread that ended after a stop or a failed accept is joined before the socket is replaced.
  if (!IsRunning()) Join();
  Net::Handle h = Net::kInvalidHandle;
  int code = 0;
  // The backlog is 5. On any failure a warning is given and the listener is left as it was, with
  // no handle and no thread started.
  switch (Net::ListenTcp(static_cast<uint16_t>(newPort), 5, &h, &code)) {
    case Net::ListenResult::CreateFailed:
      Warning("Failed to create listening socket");
      return;
    case Net::ListenResult::BindFailed:
      Warning("Failed to bind listening socket");
      return;
    case Net::ListenResult::ListenFailed: {
      char text[80];
      std::snprintf(text, sizeof text, "Failed to start socket listening: %d", code);
      Warning(text);
      return;
    }
    case Net::ListenResult::Listening:
      break;
  }
  {
    std::lock_guard<std::mutex> guard(handleLock);
    // The handle is published before Start, so the thread reads it on its first pass.
    listening = h;
    port = newPort;
  }
  Start();
}

// The head of the list is unlinked and returned. It is the most recently accepted connection, and
// the caller owns it from here on.
ZYRSocket* cNetworkListener::GetNewConnection() {
  std::lock_guard<std::mutex> guard(queueLock);
  ZYRSocket* s = queue;
  if (s) {
    queue = s->next;
    s->next = nullptr;
  }
  return s;
}

void cNetworkListener::Stop() {
  ZYRThread::Stop();
  std::lock_guard<std::mutex> guard(handleLock);
  // This runs under handleLock, so it cannot race CloseListening replacing the handle with the
  // invalid value.
  Net::Shutdown(listening);
}

void cNetworkListener::CloseListening() {
  std::lock_guard<std::mutex> guard(handleLock);
  Net::Shutdown(listening);
  Net::Close(listening);
  listening = Net::kInvalidHandle;
}

// The handle is read only once. If it was invalid at the start, the thread just sleeps in 1000
// steps until it is stopped.
uint32_t cNetworkListener::Run() {
  Net::Handle h;
  {
    std::lock_guard<std::mutex> guard(handleLock);
    h = listening;
  }
  while (!StopRequested()) {
    if (h == Net::kInvalidHandle) {
      SleepSafe(1000);
      continue;
    }
    Net::Handle accepted = Net::Accept(h);
    // A connection that arrives together with the stop is closed, not queued.
    if (StopRequested()) {
      Net::Close(accepted);
      break;
    }
    if (accepted == Net::kInvalidHandle) {
      Warning("Failed to accept connection");
      // A failed accept ends listening: the socket is closed and the thread returns.
      // AcceptConnections can then join the thread and listen again.
      CloseListening();
      return 0;
    }
    ZYRSocket* s = new ZYRSocket(accepted);
    std::lock_guard<std::mutex> guard(queueLock);
    // New connections are pushed at the head, so the queue is newest first.
    s->next = queue;
    queue = s;
  }
  // Closed under the lock Stop() takes, so Stop() never shuts down a number another socket has
  // taken since.
  CloseListening();
  return 0;
}

}  // namespace ZYR
