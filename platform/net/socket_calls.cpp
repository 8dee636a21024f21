// IPv4 sockets on POSIX.
#include "platform/net/socket_calls.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace ZYR::Platform::Net {

namespace {

// `address` must already be in network order; `port` is given in host order and converted here.
sockaddr_in MakeAddress(uint32_t address, uint16_t port) {
  sockaddr_in a;
  std::memset(&a, 0, sizeof a);
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = address;
  a.sin_port = htons(port);
  return a;
}

// A setsockopt failure is ignored and the socket is used without reuse.
void SetReuse(Handle handle) {
  int on = 1;
  setsockopt(handle, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
}

// Reads the status flags and changes only O_NONBLOCK, leaving the other flags as they were.
bool SetBlocking(Handle handle, bool blocking) {
  int flags = fcntl(handle, F_GETFL, 0);
  if (flags < 0) return false;
  flags = blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
  return fcntl(handle, F_SETFL, flags) == 0;
}

// The buffer starts zeroed, so if inet_ntop fails the result is an empty string.
std::string DottedText(const sockaddr_in& a) {
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &a.sin_addr, text, sizeof text);
  return text;
}

}  // namespace

bool ParseIPv4(const char* text, uint32_t* address) {
  if (!text) return false;
  in_addr a;
  if (inet_pton(AF_INET, text, &a) != 1) return false;
  *address = a.s_addr;
  return true;
}

Handle CreateTcp() {
  // SOCK_CLOEXEC keeps the socket from being inherited by programs this process executes.
  Handle h = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (h < 0) return kInvalidHandle;
  int on = 1;
  setsockopt(h, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  return h;
}

ConnectResult Connect(Handle handle, uint32_t address, uint16_t port, uint32_t timeoutMs,
                      const std::atomic<bool>* cancel) {
  // A non-blocking connect lets the wait below be cut into slices that check the cancel flag.
  if (handle < 0 || !SetBlocking(handle, false)) return ConnectResult::Failed;
  sockaddr_in a = MakeAddress(address, port);
  int rc;
  do {
    rc = connect(handle, reinterpret_cast<sockaddr*>(&a), sizeof a);
  } while (rc != 0 && errno == EINTR);
  // EINPROGRESS means the connection is under way; any other error fails at once. A connect that
  // succeeds immediately (rc 0) skips the loop.
  if (rc != 0 && errno != EINPROGRESS) return ConnectResult::Failed;
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (rc != 0) {
    if (cancel && cancel->load()) return ConnectResult::Cancelled;
    // Short slices so that a cancel is seen promptly even without a shutdown.
    int slice = 50;
    // With no timeout every slice is 50 ms, and only the cancel flag or the system's own connect
    // failure ends the wait.
    if (timeoutMs != 0) {
      // Example: a 120 ms timeout polls for 50, then 50, then the remaining 20 ms before returning
      // TimedOut.
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return ConnectResult::TimedOut;
      if (left < slice) slice = static_cast<int>(left);
    }
    pollfd p{handle, POLLOUT, 0};
    int ready = poll(&p, 1, slice);
    // EINTR just starts another slice; a result of zero means the slice ran out.
    if (ready < 0 && errno != EINTR) return ConnectResult::Failed;
    if (ready > 0) {
      int error = 0;
      socklen_t length = sizeof error;
      // Writability alone does not mean success: SO_ERROR holds the connect's outcome, and it is
      // copied into errno so LastError reports it.
      if (getsockopt(handle, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
        errno = error;
        return ConnectResult::Failed;
      }
      rc = 0;
    }
  }
  // A cancel that arrives as the connection completes still wins.
  if (cancel && cancel->load()) return ConnectResult::Cancelled;
  return SetBlocking(handle, true) ? ConnectResult::Connected : ConnectResult::Failed;
}

bool SendAll(Handle handle, const void* data, size_t size) {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    // MSG_NOSIGNAL makes a send to a closed peer fail with EPIPE instead of raising SIGPIPE.
    ssize_t sent = send(handle, bytes, size, MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    // A zero-byte send also counts as failure, so the loop cannot spin without progress.
    if (sent <= 0) return false;
    bytes += sent;
    size -= static_cast<size_t>(sent);
  }
  return true;
}

long ReceiveSome(Handle handle, void* data, size_t size) {
  ssize_t got;
  do {
    got = recv(handle, data, size, 0);
  } while (got < 0 && errno == EINTR);
  // -1 also covers a receive that outlasted the SetTimeouts limit.
  return got < 0 ? -1 : static_cast<long>(got);
}

bool ReceiveAll(Handle handle, void* data, size_t size) {
  char* bytes = static_cast<char*>(data);
  while (size > 0) {
    long got = ReceiveSome(handle, bytes, size);
    // Both 0 (peer closed) and -1 end the read early; bytes already received stay in the buffer.
    if (got <= 0) return false;
    bytes += got;
    size -= static_cast<size_t>(got);
  }
  return true;
}

long BytesAvailable(Handle handle) {
  int count = 0;
  if (ioctl(handle, FIONREAD, &count) != 0) return -1;
  return count;
}

bool SetTimeouts(Handle handle, uint32_t milliseconds) {
  timeval t;
  // Example: 2500 ms becomes 2 s and 500000 µs; 0 gives a zero timeval, which the system reads as
  // no limit.
  t.tv_sec = milliseconds / 1000;
  t.tv_usec = static_cast<suseconds_t>((milliseconds % 1000) * 1000);
  return setsockopt(handle, SOL_SOCKET, SO_RCVTIMEO, &t, sizeof t) == 0 &&
         setsockopt(handle, SOL_SOCKET, SO_SNDTIMEO, &t, sizeof t) == 0;
}

bool PeerAddress(Handle handle, std::string* address, int* port) {
  sockaddr_in a;
  socklen_t length = sizeof a;
  // A peer that is not IPv4 makes this return false rather than produce a misread address.
  if (getpeername(handle, reinterpret_cast<sockaddr*>(&a), &length) != 0 || a.sin_family != AF_INET) return false;
  *address = DottedText(a);
  *port = ntohs(a.sin_port);
  return true;
}

ListenResult ListenTcp(uint16_t port, int backlog, Handle* handle, int* errorCode) {
  *handle = kInvalidHandle;
  Handle h = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (h < 0) return ListenResult::CreateFailed;
  // Without address reuse a port with connections in TIME_WAIT cannot be listened on again.
  SetReuse(h);
  sockaddr_in a = MakeAddress(htonl(INADDR_ANY), port);
  if (bind(h, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(h);
    return ListenResult::BindFailed;
  }
  if (listen(h, backlog) != 0) {
    // Only a listen failure reports its errno; create and bind failures leave `errorCode`
    // untouched.
    if (errorCode) *errorCode = errno;
    close(h);
    return ListenResult::ListenFailed;
  }
  *handle = h;
  return ListenResult::Listening;
}

Handle Accept(Handle listening) {
  int h;
  do {
    // The peer address is not asked for here; PeerAddress reads it afterwards.
    h = accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
  } while (h < 0 && errno == EINTR);
  if (h < 0) return kInvalidHandle;
  int on = 1;
  setsockopt(h, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  return h;
}

BroadcastResult OpenBroadcast(uint16_t port, Handle* handle) {
  *handle = kInvalidHandle;
  Handle h = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (h < 0) return BroadcastResult::CreateFailed;
  int on = 1;
  sockaddr_in a = MakeAddress(htonl(INADDR_BROADCAST), port);
  if (setsockopt(h, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0 ||
      connect(h, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(h);
    return BroadcastResult::AddressFailed;
  }
  *handle = h;
  return BroadcastResult::Ready;
}

bool SendDatagram(Handle handle, const void* data, size_t size) {
  ssize_t sent;
  do {
    sent = send(handle, data, size, MSG_NOSIGNAL);
  } while (sent < 0 && errno == EINTR);
  // A short count counts as failure, so success means the whole datagram went.
  return sent >= 0 && static_cast<size_t>(sent) == size;
}

BindResult BindUdp(uint16_t port, Handle* handle) {
  *handle = kInvalidHandle;
  Handle h = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (h < 0) return BindResult::CreateFailed;
  // Several local listeners (two players on one machine) share the announcement port.
  SetReuse(h);
  sockaddr_in a = MakeAddress(htonl(INADDR_ANY), port);
  if (bind(h, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(h);
    return BindResult::BindFailed;
  }
  *handle = h;
  return BindResult::Bound;
}

long ReceiveDatagram(Handle handle, void* data, size_t size, std::string* address, int* port) {
  sockaddr_in a;
  socklen_t length = sizeof a;
  ssize_t got;
  do {
    // Reset on each try because recvfrom overwrites it with the sender's address length.
    length = sizeof a;
    got = recvfrom(handle, data, size, 0, reinterpret_cast<sockaddr*>(&a), &length);
  } while (got < 0 && errno == EINTR);
  if (got < 0) return -1;
  // A sender that is not IPv4 or gave no address yields an empty address and port 0.
  if (length >= sizeof(sockaddr_in) && a.sin_family == AF_INET) {
    *address = DottedText(a);
    *port = ntohs(a.sin_port);
  } else {
    address->clear();
    *port = 0;
  }
  return static_cast<long>(got);
}

void Shutdown(Handle handle) {
  // Negative handles are skipped, so kInvalidHandle makes no system call.
  if (handle >= 0) shutdown(handle, SHUT_RDWR);
}

void Close(Handle handle) {
  if (handle >= 0) close(handle);
}

// Must be read right after the failed call, since any later system call may overwrite errno.
int LastError() { return errno; }

}  // namespace ZYR::Platform::Net
