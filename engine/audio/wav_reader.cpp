// RIFF/WAVE parsing for the sound table.
#include "engine/audio/wav_reader.h"

#include <algorithm>
#include <cstring>

namespace ZYR {

namespace {

constexpr uint16_t kExtensibleTag = 0xFFFE;

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }

struct Chunk {
  size_t body = 0;  // offset of the chunk's contents
  size_t size = 0;  // its length, clamped to the bytes present
};

// Moves `pos` chunk by chunk until one named `id` is found. False at the end of the bytes.
bool FindChunk(const uint8_t* bytes, size_t size, size_t* pos, const char* id, Chunk* chunk) {
  while (size - *pos >= 8) {
    const uint8_t* header = bytes + *pos;
    const uint64_t declared = U32(header + 4);
    const size_t body = *pos + 8;
    const size_t length = static_cast<size_t>(std::min<uint64_t>(declared, size - body));
    if (std::memcmp(header, id, 4) == 0) {
      *chunk = Chunk{body, length};
      return true;
    }
    // Odd-sized chunks are followed by one pad byte.
    const uint64_t next = uint64_t(body) + declared + (declared & 1);
    *pos = static_cast<size_t>(std::min<uint64_t>(next, size));
  }
  return false;
}

}  // namespace

const char* ReadWave(const uint8_t* bytes, size_t size, WaveFile* wave) {
  *wave = WaveFile{};
  if (size < 4 || std::memcmp(bytes, "RIFF", 4) != 0) return " - Not a RIFF file";
  if (size < 12 || std::memcmp(bytes + 8, "WAVE", 4) != 0) return " - Not a WAVE file";
  size_t pos = 12;
  Chunk fmt;
  if (!FindChunk(bytes, size, &pos, "fmt ", &fmt)) return " - Unrecognised sub chunk data format, expected 'fmt '";
  const uint32_t declared = U32(bytes + fmt.body - 4);
  // A chunk that claims 16 bytes but is cut short by the end of the file is as unusable as one
  // that claims fewer.
  if (declared < 16 || fmt.size < 16) return " - sub chunk size too small";
  const uint8_t* f = bytes + fmt.body;
  wave->formatTag = U16(f);
  wave->channels = U16(f + 2);
  wave->sampleRate = U32(f + 4);
  wave->byteRate = U32(f + 8);
  wave->blockAlign = U16(f + 12);
  wave->bitsPerSample = U16(f + 14);
  wave->extraFormatSize = static_cast<int32_t>(declared - 16);
  wave->sampleTag = wave->formatTag;
  // The extension: size (2), valid bits (2), channel mask (4), then the sub-format GUID whose
  // first two bytes are the tag.
  if (wave->formatTag == kExtensibleTag) wave->sampleTag = fmt.size >= 26 ? U16(f + 24) : 0;
  pos = fmt.body + declared + (declared & 1);
  pos = std::min(pos, size);
  Chunk data;
  if (!FindChunk(bytes, size, &pos, "data", &data)) return " - Could not find 'data' header";
  wave->dataOffset = data.body;
  wave->dataSize = data.size;
  return nullptr;
}

}  // namespace ZYR
