// The programs' random number generator: a 32-bit linear congruential generator with 16-bit
// results. seed = seed * 214013 + 2531011 (mod 2^32); each draw yields seed >> 16.
// One generator per process; the engine seeds it from the clock at start and with 1 on reset.
#pragma once
#include <cstdint>

namespace ZYR::Random {

void Seed(uint32_t seed);
uint32_t State();
// Advances the generator once and returns the new seed's upper 16 bits (0 to 65535).
uint32_t Next();
// Seeds with the low 32 bits of the high-resolution clock (process start).
void SeedFromClock();
// The seed every program but the first of a process starts from.
inline void ResetSeed() { Seed(1); }

}  // namespace ZYR::Random
