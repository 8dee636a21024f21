// ZYRSocket: a blocking TCP connection with a 1400-byte send buffer and typed sends and receives.
//
// Wire values as in cNetworkPacket: 4-byte little-endian integers and floats, strings as a
// 4-byte length followed by the bytes. There is no framing: both ends agree on the sequence.
//
// Sending: small values collect in the send buffer and go out when the next one does not fit
// or on Flush(), so a burst of values becomes one segment; bulk data passes the buffer in
// 1400-byte sends. Every send goes out whole or the connection counts as lost.
// Receiving: a value is complete or the connection counts as lost; a string longer than the
// caller's limit drops the connection (with a warning) before anything is allocated for it.
//
// State: closed -> Connect -> connected, or an adopted socket starts connected. The first failed
// send or receive sets `disconnected`; from then on sends return false and receives 0 at once,
// without reporting. Misuse on a socket that never connected is an error.
//
// Threads: one owner thread uses the socket. Another thread may only call Interrupt(), which
// ends a blocked connect or receive at once; the handle is closed by the owner (Close or the
// destructor), never under a thread that may still be blocked on it.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "platform/net/socket_calls.h"

namespace ZYR {

class ZYRSocket {
 public:
  static constexpr uint32_t kBufferSize = 1400;
  static constexpr uint32_t kDefaultTimeout = 3000;
  // Longest string RecvString accepts unless the caller says otherwise.
  static constexpr uint32_t kDefaultStringLimit = 4096;

  ZYRSocket() = default;
  // Adopts an accepted connection: connected, peer address and port read from the system.
  explicit ZYRSocket(Platform::Net::Handle accepted);
  ~ZYRSocket();
  ZYRSocket(const ZYRSocket&) = delete;
  ZYRSocket& operator=(const ZYRSocket&) = delete;

  // Connects to a dotted IPv4 address; waits at most `timeout` ms (0: as long as the system
  // lets it). Errors when already connected or the address text is null or too long; warnings
  // when the connection cannot be made.
  bool Connect(const char* address, int port, uint32_t timeout = kDefaultTimeout);
  // Shuts down both directions, optionally reads what is still arriving (up to 20 pauses of
  // 10 ms), then closes. Afterwards: closed, disconnected.
  void Close(bool drain);
  // Closes without a shutdown: the peer sees no orderly end.
  void CloseWithoutShutdown();
  // From any thread: ends a blocked connect or receive at once; the socket counts as lost.
  void Interrupt();

  bool SendData(const void* bytes, int n);
  bool SendChar(char c);
  bool SendInt(int32_t i);
  bool SendUInt(uint32_t u);
  bool SendFloat(float f);
  bool SendString(const char* text);
  bool SendString(const std::string& text);
  // A program path of the file layer: its size, a flush, then its bytes.
  bool SendFile(const char* path);
  bool Flush();

  int GetAvailableBytes();
  int RecvData(void* buffer, int size);
  char RecvChar();
  int32_t RecvInt();
  uint32_t RecvUInt();
  float RecvFloat();
  // Characters received into `out`, or -1 on a socket that never connected. A length above
  // `limit` drops the connection with a warning and receives nothing.
  int RecvString(std::string& out, uint32_t limit = kDefaultStringLimit);

  // Limits how long one receive or send may block (0: no limit); one that waits longer drops
  // the connection. Protects against a peer that stops mid-message or stops reading.
  void SetTimeouts(uint32_t milliseconds);

  bool IsConnected() const { return connected.load(); }
  bool IsDisconnected() const { return disconnected.load(); }
  // Whether Interrupt() ended the connection (rather than the peer or the network).
  bool WasInterrupted() const { return interrupted.load(); }
  const std::string& GetAddress() const { return address; }
  int GetPort() const { return port; }
  // Percentage of the current bulk send done (0-100).
  float GetProgress() const { return progress.load(); }

  ZYRSocket* next = nullptr;  // link of the listener's queue

 private:
  template <class T>
  bool SendValue(T value, const char* misuse);
  template <class T>
  T RecvValue(const char* misuse);
  // Checks at the start of a send or receive: false when lost (silently) or never connected
  // (reported with `misuse`).
  bool Usable(const char* misuse);
  bool SendRaw(const void* bytes, size_t n);
  void MarkLost() { disconnected.store(true); }
  Platform::Net::Handle TakeHandle();

  std::mutex handleLock;  // guards `handle` against Interrupt from another thread
  Platform::Net::Handle handle = Platform::Net::kInvalidHandle;
  std::string address;
  int port = 0;
  std::atomic<bool> connected{false};
  std::atomic<bool> connecting{false};
  std::atomic<bool> disconnected{false};
  std::atomic<bool> interrupted{false};
  std::atomic<float> progress{0};
  uint8_t sendBuffer[kBufferSize] = {};
  uint32_t fill = 0;
};

}  // namespace ZYR
