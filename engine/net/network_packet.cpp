// cNetworkPacket. The host is little-endian, the wire order, so values are copied as they lie.
#include "engine/net/network_packet.h"

#include <cstring>

#include "engine/core/report.h"

namespace ZYR {

// Values are copied byte for byte into 4-byte slots, and this assertion guarantees those sizes.
static_assert(sizeof(float) == 4 && sizeof(int32_t) == 4);

// Only the written bytes are copied and the rest is zeroed, which keeps bytes past the payload at
// zero. The self-check avoids a memcpy onto the same memory.
cNetworkPacket& cNetworkPacket::operator=(const cNetworkPacket& other) {
  if (this == &other) return *this;
  std::memcpy(data, other.data, other.cursor);
  std::memset(data + other.cursor, 0, kMaxSize - other.cursor);
  cursor = other.cursor;
  return *this;
}

template <class T>
void cNetworkPacket::AddValue(T value) {
  // The error text is chosen by size: a 1-byte value is reported as a char, and any other value,
  // floats included, as an int.
  if (!Fits(sizeof value)) {
    Error(sizeof value == 1 ? "Failed to add char to packet, amount of total data exceeds the maximum packet size of 1400"
                            : "Failed to add int to packet, amount of total data exceeds the maximum packet size of 1400");
    return;
  }
  std::memcpy(data + cursor, &value, sizeof value);
  cursor += sizeof value;
}

template <class T>
T cNetworkPacket::GetValue() {
  T value{};
  // With fewer bytes left than the value needs, the zero value is returned and the cursor stays
  // where it is.
  if (!Fits(sizeof value)) return value;
  std::memcpy(&value, data + cursor, sizeof value);
  cursor += sizeof value;
  return value;
}

void cNetworkPacket::AddData(const void* bytes, uint32_t n) {
  // A null pointer or a zero length adds nothing and reports no error.
  if (!bytes || n == 0) return;
  if (!Fits(n)) {
    Error("Failed to add data to packet, amount of total data exceeds the maximum packet size of 1400");
    return;
  }
  std::memcpy(data + cursor, bytes, n);
  cursor += n;
}

void cNetworkPacket::AddChar(char c) { AddValue(c); }
void cNetworkPacket::AddInt(int32_t i) { AddValue(i); }
void cNetworkPacket::AddUInt(uint32_t u) { AddValue(u); }
void cNetworkPacket::AddFloat(float f) { AddValue(f); }

void cNetworkPacket::AddString(const char* text) {
  if (!text) text = "";
  const size_t length = std::strlen(text);
  // The room needed is the 4-byte length plus the characters. The first test keeps the 32-bit cast
  // from wrapping for huge strings. For example, at cursor 1390 a 6-character string needs 10
  // bytes and fits exactly.
  if (length > kMaxSize || !Fits(static_cast<uint32_t>(length) + 4)) {
    Error("Failed to add string to packet, amount of total data exceeds the maximum packet size of 1400");
    return;
  }
  AddValue(static_cast<uint32_t>(length));
  std::memcpy(data + cursor, text, length);
  cursor += static_cast<uint32_t>(length);
}

char cNetworkPacket::GetChar() { return GetValue<char>(); }
int32_t cNetworkPacket::GetInt() { return GetValue<int32_t>(); }
uint32_t cNetworkPacket::GetUInt() { return GetValue<uint32_t>(); }
float cNetworkPacket::GetFloat() { return GetValue<float>(); }

uint32_t cNetworkPacket::GetString(std::string& out) {
  out.clear();
  if (!Fits(4)) return 0;
  uint32_t length = GetUInt();
  // A zero length, or a cursor already at the end, gives an empty string, and a longer length is
  // cut to the bytes left. For example, with the cursor at 1396 after the length, a length of 10
  // reads 4 bytes.
  if (length == 0 || cursor >= kMaxSize) return 0;
  if (length > kMaxSize - cursor) length = kMaxSize - cursor;
  out.assign(reinterpret_cast<const char*>(data + cursor), length);
  cursor += length;
  return length;
}

uint32_t cNetworkPacket::GetData(void* out, uint32_t n) {
  if (!out || n == 0 || cursor >= kMaxSize) return 0;
  if (n > kMaxSize - cursor) n = kMaxSize - cursor;
  std::memcpy(out, data + cursor, n);
  cursor += n;
  return n;
}

void cNetworkPacket::SetPos(uint32_t position) {
  if (position > kMaxSize) {
    Error("Failed to set packet pointer position, value too large");
    return;
  }
  cursor = position;
}

void cNetworkPacket::SetReceived(uint32_t length) {
  // The length is clamped first, so the memset never starts past the buffer.
  if (length > kMaxSize) length = kMaxSize;
  std::memset(data + length, 0, kMaxSize - length);
  cursor = 0;
}

}  // namespace ZYR
