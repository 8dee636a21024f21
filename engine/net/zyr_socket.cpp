// ZYRSocket over the platform's socket calls.
#include "engine/net/zyr_socket.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "engine/core/report.h"
#include "engine/files/cfile.h"
#include "engine/files/file_paths.h"

namespace ZYR {

namespace Net = Platform::Net;

// An invalid handle leaves the socket unconnected. When the peer address cannot be read, the
// socket still counts as connected, with an empty address and port 0.
ZYRSocket::ZYRSocket(Net::Handle accepted) : handle(accepted) {
  if (accepted == Net::kInvalidHandle) return;
  connected.store(true);
  if (!Net::PeerAddress(accepted, &address, &port)) {
    address.clear();
    port = 0;
  }
}

// The handle is taken under the lock, so an Interrupt() that comes afterwards works on the invalid
// handle instead of a closed one.
ZYRSocket::~ZYRSocket() {
  Net::Handle h = TakeHandle();
  Net::Shutdown(h);
  Net::Close(h);
}

// Hands out the handle and leaves the invalid one in its place, so only one caller ever receives a
// given handle.
Net::Handle ZYRSocket::TakeHandle() {
  std::lock_guard<std::mutex> guard(handleLock);
  Net::Handle h = handle;
  handle = Net::kInvalidHandle;
  return h;
}

bool ZYRSocket::Connect(const char* text, int toPort, uint32_t timeout) {
  {
    std::lock_guard<std::mutex> guard(handleLock);
    // Refuses both when the socket is connected and when a handle still exists, which covers a
    // connect that is still in progress.
    if (connected.load() || handle != Net::kInvalidHandle) {
      Error(std::string("Failed to connect socket to ") + (text ? text : "") + ", socket is already connected to " +
            address + ", you must close a socket before connecting it again.");
      return false;
    }
  }
  // Address texts longer than 40 characters are refused before any parsing.
  if (!text || std::strlen(text) > 40) {
    Error("Invalid IP address used to connect socket.");
    return false;
  }
  connecting.store(true);
  address = text;
  port = toPort;
  uint32_t ip = 0;
  Net::ConnectResult result = Net::ConnectResult::Failed;
  Net::Handle h = Net::kInvalidHandle;
  // The address must parse, the port must lie in 1..65535, and socket creation must succeed; if
  // any step fails, `result` stays Failed. The handle is stored under the lock before the blocking
  // connect, so Interrupt() can shut it down, and `interrupted` lets the wait end early.
  if (Net::ParseIPv4(text, &ip) && toPort > 0 && toPort < 65536 && (h = Net::CreateTcp()) != Net::kInvalidHandle) {
    {
      std::lock_guard<std::mutex> guard(handleLock);
      handle = h;
    }
    result = Net::Connect(h, ip, static_cast<uint16_t>(toPort), timeout, &interrupted);
  }
  connecting.store(false);
  if (result == Net::ConnectResult::Connected) {
    connected.store(true);
    disconnected.store(false);
    return true;
  }
  // A timeout produces two warnings. Close(false) then releases any handle and resets every flag,
  // including `interrupted`.
  if (result == Net::ConnectResult::TimedOut) Warning("Socket Timeout Exceeded");
  Warning(std::string("Failed to connect to ") + text);
  Close(false);
  return false;
}

// Draining makes at most 20 reads of 32 bytes, each followed by a 10 ms pause, and stops at the
// first read that returns 0 or less. That is about 200 ms of waiting at most.
void ZYRSocket::Close(bool drain) {
  Net::Handle h = TakeHandle();
  if (h != Net::kInvalidHandle) {
    Net::Shutdown(h);
    if (drain) {
      char scratch[32];
      for (int pauses = 0; pauses < 20; pauses++) {
        if (Net::ReceiveSome(h, scratch, sizeof scratch) <= 0) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    }
    Net::Close(h);
  }
  connected.store(false);
  connecting.store(false);
  disconnected.store(true);
  interrupted.store(false);
  // Bytes still in the send buffer are discarded, not sent.
  fill = 0;
}

// Unlike Close(), this leaves `interrupted` unchanged.
void ZYRSocket::CloseWithoutShutdown() {
  Net::Close(TakeHandle());
  connected.store(false);
  connecting.store(false);
  disconnected.store(true);
  fill = 0;
}

// The flags are set before the shutdown, so the owner thread, once woken, finds the socket lost.
// If the handle was already taken, the shutdown is given the invalid handle.
void ZYRSocket::Interrupt() {
  interrupted.store(true);
  disconnected.store(true);
  std::lock_guard<std::mutex> guard(handleLock);
  Net::Shutdown(handle);
}

void ZYRSocket::SetTimeouts(uint32_t milliseconds) {
  std::lock_guard<std::mutex> guard(handleLock);
  if (handle != Net::kInvalidHandle) Net::SetTimeouts(handle, milliseconds);
}

// `disconnected` is tested first, so a lost socket stays silent even though `connected` is still
// true.
bool ZYRSocket::Usable(const char* misuse) {
  if (disconnected.load()) return false;
  if (!connected.load()) {
    Error(misuse);
    return false;
  }
  return true;
}

// Any failed send marks the socket lost, so every later send returns false at once.
bool ZYRSocket::SendRaw(const void* bytes, size_t n) {
  if (n == 0) return true;
  if (!Net::SendAll(handle, bytes, n)) {
    MarkLost();
    return false;
  }
  return true;
}

template <class T>
bool ZYRSocket::SendValue(T value, const char* misuse) {
  if (!Usable(misuse)) return false;
  // Example: with `fill` at 1398 and a 4-byte int, 1402 exceeds 1400, so the 1398 bytes go out
  // first and the int starts a new buffer.
  if (fill + sizeof value > kBufferSize) {
    if (!SendRaw(sendBuffer, fill)) return false;
    fill = 0;
  }
  std::memcpy(sendBuffer + fill, &value, sizeof value);
  fill += sizeof value;
  return true;
}

bool ZYRSocket::SendChar(char c) { return SendValue(c, "Tried to send char on an unconnected socket"); }
bool ZYRSocket::SendInt(int32_t i) { return SendValue(i, "Tried to send int on an unconnected socket"); }
bool ZYRSocket::SendUInt(uint32_t u) { return SendValue(u, "Tried to send uint on an unconnected socket"); }
bool ZYRSocket::SendFloat(float f) { return SendValue(f, "Tried to send float on an unconnected socket"); }

bool ZYRSocket::SendData(const void* data, int n) {
  if (!Usable("Tried to send data on an unconnected socket")) return false;
  // Nothing is sent when `data` is null or `n` is zero or negative, and the call counts as failed.
  if (!data || n <= 0) return false;
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  const uint32_t total = static_cast<uint32_t>(n);
  if (fill + total <= kBufferSize) {
    std::memcpy(sendBuffer + fill, bytes, total);
    fill += total;
    return true;
  }
  // Top the buffer up and send it, then whole 1400-byte pieces, and keep the rest buffered.
  uint32_t done = kBufferSize - fill;
  std::memcpy(sendBuffer + fill, bytes, done);
  fill = 0;
  if (!SendRaw(sendBuffer, kBufferSize)) return false;
  // The loop runs while at least 1400 bytes remain, so exactly 1400 are sent directly rather than
  // buffered.
  while (total - done > kBufferSize - 1) {
    if (!SendRaw(bytes + done, kBufferSize)) return false;
    done += kBufferSize;
    progress.store(std::min(100.0f, done * 100.0f / total));
  }
  fill = total - done;
  std::memcpy(sendBuffer, bytes + done, fill);
  return true;
}

bool ZYRSocket::SendString(const char* text) {
  // A null text sends nothing, not even a length.
  if (!text) return false;
  if (!Usable("Tried to send string on an unconnected socket")) return false;
  const size_t length = std::strlen(text);
  if (!SendUInt(static_cast<uint32_t>(length))) return false;
  return length == 0 || SendData(text, static_cast<int>(length));
}

bool ZYRSocket::SendString(const std::string& text) {
  if (!Usable("Tried to send string on an unconnected socket")) return false;
  if (!SendUInt(static_cast<uint32_t>(text.size()))) return false;
  return text.empty() || SendData(text.data(), static_cast<int>(text.size()));
}

bool ZYRSocket::Flush() {
  if (!Usable("Tried to flush data on an unconnected socket")) return false;
  if (fill == 0) return true;
  const uint32_t n = fill;
  // `fill` is cleared before the send, so after a failure the bytes are not sent again.
  fill = 0;
  return SendRaw(sendBuffer, n);
}

bool ZYRSocket::SendFile(const char* path) {
  if (disconnected.load() || !path) return false;
  if (!Usable("Tried to send file on an unconnected socket")) return false;
  std::string full;
  cFile file;
  if (!Files::FindFileToRead(path, &full) || !file.OpenFullPathToRead(full)) {
    Warning("Could not send network file");
    return false;
  }
  const uint32_t size = file.GetSize();
  progress.store(0);
  // The size is flushed ahead of the file bytes, because those go straight to the handle and
  // bypass the buffer.
  if (!SendUInt(size) || !Flush()) return false;
  uint8_t chunk[kBufferSize];
  uint32_t sent = 0;
  while (sent < size) {
    // Never asks for more than the size read at the start, so a file that grew while being sent is
    // cut at that size.
    int got = file.ReadData(chunk, std::min<uint32_t>(kBufferSize, size - sent));
    if (got <= 0) break;
    if (!Net::SendAll(handle, chunk, static_cast<size_t>(got))) {
      char text[600];
      std::snprintf(text, sizeof text, "Failed to send file data %.500s %d", path, Net::LastError());
      Warning(text);
      MarkLost();
      return false;
    }
    sent += static_cast<uint32_t>(got);
    // For an empty file the loop never runs, so this division is never reached with size 0.
    progress.store(std::min(100.0f, sent * 100.0f / size));
  }
  // A file that shrank while being sent would leave the receiver waiting for bytes that never
  // come; the stream cannot stay in step, so the connection ends.
  if (sent < size) {
    Warning("Could not send network file");
    MarkLost();
    return false;
  }
  return true;
}

// Returns 0 on misuse and on failure alike, the same value as when nothing is waiting.
int ZYRSocket::GetAvailableBytes() {
  if (!Usable("Tried to get available bytes on an unconnected socket")) return 0;
  long n = Net::BytesAvailable(handle);
  if (n < 0) {
    Warning("Failed to get receivable bytes on socket");
    MarkLost();
    return 0;
  }
  return static_cast<int>(n);
}

// Returns what a single receive delivers, which can be fewer bytes than `size`.
int ZYRSocket::RecvData(void* buffer, int size) {
  if (disconnected.load()) return 0;
  if (!buffer || size <= 0) {
    Error("Invalid network buffer passed to RecvData()");
    return 0;
  }
  if (!Usable("Tried to receive data on an unconnected socket")) return 0;
  long got = Net::ReceiveSome(handle, buffer, static_cast<size_t>(size));
  if (got <= 0) {
    Warning("Failed to get socket data");
    MarkLost();
    return 0;
  }
  return static_cast<int>(got);
}

// On failure the default value (zero) is returned, the same as a received zero.
template <class T>
T ZYRSocket::RecvValue(const char* misuse) {
  T value{};
  if (!Usable(misuse)) return value;
  // A value split over two segments is completed, so the stream stays in step.
  if (!Net::ReceiveAll(handle, &value, sizeof value)) {
    MarkLost();
    return T{};
  }
  return value;
}

char ZYRSocket::RecvChar() { return RecvValue<char>("Tried to receive char on an unconnected socket"); }
int32_t ZYRSocket::RecvInt() { return RecvValue<int32_t>("Tried to receive int on an unconnected socket"); }
uint32_t ZYRSocket::RecvUInt() { return RecvValue<uint32_t>("Tried to receive uint on an unconnected socket"); }
float ZYRSocket::RecvFloat() { return RecvValue<float>("Tried to receive float on an unconnected socket"); }

int ZYRSocket::RecvString(std::string& out, uint32_t limit) {
  out.clear();
  if (disconnected.load()) return 0;
  if (!connected.load()) {
    Error("Tried to receive string on an unconnected socket");
    return -1;
  }
  const uint32_t length = RecvUInt();
  // A failed length read also yields 0 and marks the socket lost, so it ends here.
  if (length == 0 || disconnected.load()) return 0;
  if (length > limit) {
    char text[160];
    std::snprintf(text, sizeof text, "Received a string of %u bytes from %s, more than the %u allowed; connection dropped",
                  length, address.c_str(), limit);
    Warning(text);
    MarkLost();
    // The shutdown lets the peer see the end of the connection instead of blocking while it waits
    // to be read.
    Net::Shutdown(handle);
    return 0;
  }
  // Memory is reserved only after the length has passed the limit check.
  out.resize(length);
  uint32_t got = 0;
  while (got < length) {
    long n = Net::ReceiveSome(handle, out.data() + got, length - got);
    if (n <= 0) {
      MarkLost();
      // On failure, `out` keeps the bytes that arrived and the count returned is smaller than the
      // announced length.
      out.resize(got);
      return static_cast<int>(got);
    }
    got += static_cast<uint32_t>(n);
  }
  return static_cast<int>(got);
}

}  // namespace ZYR
