// SHA-1 message digest (FIPS 180-4) over a byte buffer, for text hashing commands.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace ZYR {

// The five 32-bit digest words H0..H4.
std::array<uint32_t, 5> Sha1(const void* data, size_t size);
// The digest as 40 upper-case hexadecimal characters (the words in order, 8 digits each) written
// to out[0..39]; out[40] is set to 0.
void Sha1Hex(const void* data, size_t size, char out[41]);

}  // namespace ZYR
