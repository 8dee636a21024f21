// cNetworkPacket: a 1400-byte buffer with a cursor into which typed values are written and from
// which they are read back; the payload of every network message and every UDP broadcast.
//
// Encoding: 32-bit integers and floats as 4 little-endian bytes (floats as their IEEE bits), a
// string as a 4-byte unsigned length followed by its bytes without terminator.
//
// Invariants:
// - 0 <= cursor <= kMaxSize; after writing, the cursor is also the payload length.
// - Bytes past what was written or received are zero, so reading past the end of a short
//   payload yields zeros, never bytes of an earlier message.
// - Adds check the room first; a value that does not fit reports an error and changes nothing.
//   Reads never report: past the end they return 0 / "" and leave the cursor.
#pragma once
#include <cstdint>
#include <string>

namespace ZYR {

class cNetworkPacket {
 public:
  static constexpr uint32_t kMaxSize = 1400;

  cNetworkPacket() = default;
  cNetworkPacket(const cNetworkPacket& other) { *this = other; }
  cNetworkPacket& operator=(const cNetworkPacket& other);

  void AddData(const void* bytes, uint32_t n);
  void AddChar(char c);
  void AddInt(int32_t i);
  void AddUInt(uint32_t u);
  void AddFloat(float f);
  void AddString(const char* text);

  char GetChar();
  int32_t GetInt();
  uint32_t GetUInt();
  float GetFloat();
  // Characters read into `out` (emptied first); the length is clamped to the bytes left.
  uint32_t GetString(std::string& out);
  // Bytes copied into `out`: min(n, bytes left).
  uint32_t GetData(void* out, uint32_t n);

  void SetPos(uint32_t position);
  uint32_t GetPos() const { return cursor; }
  void Reset() { cursor = 0; }

  // Raw access for sockets: receiving `length` bytes into the buffer zeroes the rest and puts
  // the cursor at 0.
  const uint8_t* Data() const { return data; }
  uint8_t* MutableData() { return data; }
  void SetReceived(uint32_t length);

 private:
  bool Fits(uint32_t n) const { return n <= kMaxSize - cursor; }
  template <class T>
  T GetValue();
  template <class T>
  void AddValue(T value);

  uint8_t data[kMaxSize] = {};
  uint32_t cursor = 0;
};

}  // namespace ZYR
