// The programs' random number generator.
#include "engine/core/random.h"

#include <chrono>

namespace ZYR::Random {

namespace {
// Only the main thread (the machine and its commands) draws numbers.
uint32_t gSeed = 1;
}  // namespace

void Seed(uint32_t seed) { gSeed = seed; }
uint32_t State() { return gSeed; }

uint32_t Next() {
  gSeed = gSeed * 214013u + 2531011u;
  return gSeed >> 16;
}

void SeedFromClock() {
  auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
  gSeed = static_cast<uint32_t>(ticks);
}

}  // namespace ZYR::Random
