// Reads a RIFF/WAVE file held in memory: the "fmt " chunk's fields and where the "data" chunk's
// samples lie. Nothing is converted here; the sound table stores what the file says.
//
// Chunks are walked by their size, with the pad byte that follows an odd-sized chunk skipped,
// and every size is clamped to the bytes present, so a streamed file (data size 0xFFFFFFFF) or a
// truncated one yields what it holds instead of reading past the end.
#pragma once
#include <cstddef>
#include <cstdint>

namespace ZYR {

struct WaveFile {
  uint16_t formatTag = 0;
  uint16_t channels = 0;
  uint32_t sampleRate = 0;
  uint32_t byteRate = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
  int32_t extraFormatSize = 0;  // "fmt " size minus 16
  // The sample format: the tag, or for an extensible format (0xFFFE) the tag its sub-format
  // names (0 when the extension is too short to name one).
  uint16_t sampleTag = 0;
  size_t dataOffset = 0;  // where the samples start in the file
  size_t dataSize = 0;    // how many bytes of samples the file holds
};

// Parses `bytes`. Returns nullptr on success, else the message suffix that follows
// "Could not add sound file " + path (" - Not a RIFF file", ...).
const char* ReadWave(const uint8_t* bytes, size_t size, WaveFile* wave);

}  // namespace ZYR
