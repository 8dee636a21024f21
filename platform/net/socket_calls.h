// IPv4 TCP and UDP sockets: the only place the engine's network code reaches the operating system.
//
// Handles are plain integers (kInvalidHandle when there is none), so callers name no socket
// types. Every call here is blocking unless it says otherwise and retries on EINTR.
//
// Waking a blocked thread: Shutdown() ends a blocked connect, accept, TCP receive or UDP
// receive at once; Close() alone does not on Linux, and closing early lets the number be reused
// by another socket while the blocked thread still holds it. So an owner that stops another
// thread calls Shutdown() first and Close() only after that thread has ended.
// Sends never raise SIGPIPE: a peer that has gone away makes the send fail instead.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

namespace ZYR::Platform::Net {

using Handle = int;
constexpr Handle kInvalidHandle = -1;

// Parses dotted IPv4 text into an address in network order; false for anything else (no names).
bool ParseIPv4(const char* text, uint32_t* address);

// ---- TCP ---------------------------------------------------------------------------------------

enum class ConnectResult { Connected, Failed, TimedOut, Cancelled };

// A new TCP socket with Nagle's algorithm off, or kInvalidHandle.
Handle CreateTcp();
// Connects `handle` to address:port, waiting at most `timeoutMs` (0: as long as the system
// lets it) and ending early with Cancelled once `*cancel` (when given) becomes true. The socket
// is blocking again afterwards.
ConnectResult Connect(Handle handle, uint32_t address, uint16_t port, uint32_t timeoutMs,
                      const std::atomic<bool>* cancel);

// Sends every byte unless the connection fails; false on failure (nothing tells how much went).
bool SendAll(Handle handle, const void* data, size_t size);
// One receive of at most `size` bytes: the count, 0 when the peer closed, -1 on failure or when
// the receive time-out passed.
long ReceiveSome(Handle handle, void* data, size_t size);
// Receives exactly `size` bytes; false when the connection ends, fails or times out first.
bool ReceiveAll(Handle handle, void* data, size_t size);
// Bytes ready to read without blocking; -1 when the query fails.
long BytesAvailable(Handle handle);
// A limit on how long one receive or one send blocks (0: no limit).
bool SetTimeouts(Handle handle, uint32_t milliseconds);
// The peer's dotted address and port (host order) of a connected socket.
bool PeerAddress(Handle handle, std::string* address, int* port);

enum class ListenResult { Listening, CreateFailed, BindFailed, ListenFailed };
// A TCP socket bound to `port` on every local address (address reuse on) and listening.
ListenResult ListenTcp(uint16_t port, int backlog, Handle* handle, int* errorCode);
// Blocks for the next connection; kInvalidHandle on failure (or after Shutdown).
Handle Accept(Handle listening);

// ---- UDP ---------------------------------------------------------------------------------------

enum class BroadcastResult { Ready, CreateFailed, AddressFailed };
// A UDP socket with broadcasting on, connected to 255.255.255.255:port.
BroadcastResult OpenBroadcast(uint16_t port, Handle* handle);
// Sends one datagram on a connected UDP socket; false unless all of it went.
bool SendDatagram(Handle handle, const void* data, size_t size);

enum class BindResult { Bound, CreateFailed, BindFailed };
// A UDP socket bound to `port` on every local address, shared with other local listeners.
BindResult BindUdp(uint16_t port, Handle* handle);
// Receives one datagram (the rest of a longer one is discarded): the count, -1 on failure.
// Sets the sender's dotted address and port (host order) when a datagram arrived.
long ReceiveDatagram(Handle handle, void* data, size_t size, std::string* address, int* port);

// ---- Both --------------------------------------------------------------------------------------

// Shuts both directions down; wakes any thread blocked on the socket. Safe on any handle.
void Shutdown(Handle handle);
void Close(Handle handle);
// The error code of the last failed call on this thread.
int LastError();

}  // namespace ZYR::Platform::Net
