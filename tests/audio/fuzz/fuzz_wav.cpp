// libFuzzer target for the WAV reader. Not part of the CTest suite; build and run with
// tests/audio/fuzz/run_fuzz.sh.
#include <cstddef>
#include <cstdint>

#include "engine/audio/wav_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZYR::WaveFile wave;
  if (ZYR::ReadWave(data, size, &wave) == nullptr) {
    // The samples the reader points at lie inside the bytes it was given.
    if (wave.dataOffset > size || wave.dataSize > size - wave.dataOffset) __builtin_trap();
    volatile uint8_t touch = 0;
    for (size_t i = 0; i < wave.dataSize; i += 97) touch ^= data[wave.dataOffset + i];
  }
  return 0;
}
