// SHA-1 message digest (FIPS 180-4).
#include "engine/core/sha1.h"

#include <cstring>

namespace ZYR {

namespace {

// Called here only with n of 1, 5 and 30, so neither shift reaches 32.
inline uint32_t Rotl(uint32_t v, int n) { return (v << n) | (v >> (32 - n)); }

// Runs the 80 rounds over one 64-byte block and adds the result into the running digest h, so
// blocks must be fed in order.
void Block(uint32_t h[5], const uint8_t* p) {
  uint32_t w[80];
  // Each schedule word is four input bytes read big-endian, the first byte becoming the top 8
  // bits.
  for (int i = 0; i < 16; ++i)
    w[i] = uint32_t(p[4 * i]) << 24 | uint32_t(p[4 * i + 1]) << 16 | uint32_t(p[4 * i + 2]) << 8 | p[4 * i + 3];
  for (int i = 16; i < 80; ++i) w[i] = Rotl(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
  uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
  for (int i = 0; i < 80; ++i) {
    uint32_t f, k;
    if (i < 20) { f = (b & c) | (~b & d); k = 0x5A827999; }
    else if (i < 40) { f = b ^ c ^ d; k = 0x6ED9EBA1; }
    else if (i < 60) { f = (b & c) | (b & d) | (c & d); k = 0x8F1BBCDC; }
    else { f = b ^ c ^ d; k = 0xCA62C1D6; }
    uint32_t t = Rotl(a, 5) + f + e + k + w[i];
    e = d; d = c; c = Rotl(b, 30); b = a; a = t;
  }
  // Adding the block's result to the previous digest chains the blocks together.
  h[0] += a; h[1] += b; h[2] += c; h[3] += d; h[4] += e;
}

}  // namespace

std::array<uint32_t, 5> Sha1(const void* data, size_t size) {
  uint32_t h[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
  const uint8_t* p = static_cast<const uint8_t*>(data);
  size_t whole = size / 64;
  for (size_t i = 0; i < whole; ++i) Block(h, p + 64 * i);
  // Final one or two blocks: the remaining bytes, 0x80, zeros, the bit length big-endian.
  uint8_t tail[128] = {};
  size_t rest = size % 64;
  if (rest) std::memcpy(tail, p + 64 * whole, rest);
  tail[rest] = 0x80;
  // Example: rest 55 puts 0x80 at byte 55 and the length in bytes 56..63 of one block; rest 56
  // leaves no room for the 8 length bytes, so a second block is used. Empty input gives rest 0 and
  // a single padding block.
  size_t tailSize = rest < 56 ? 64 : 128;
  uint64_t bits = uint64_t(size) * 8;
  for (int i = 0; i < 8; ++i) tail[tailSize - 1 - i] = uint8_t(bits >> (8 * i));
  for (size_t off = 0; off < tailSize; off += 64) Block(h, tail + off);
  return {h[0], h[1], h[2], h[3], h[4]};
}

void Sha1Hex(const void* data, size_t size, char out[41]) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::array<uint32_t, 5> h = Sha1(data, size);
  for (int w = 0; w < 5; ++w)
    for (int i = 0; i < 8; ++i) out[w * 8 + i] = kDigits[(h[w] >> (28 - 4 * i)) & 15];
  out[40] = 0;
}

}  // namespace ZYR
