// Program files (".byc") and their 300-byte instruction records, as the tools see them.
//
// File: little-endian 32-bit words
//   lead1 lead2 globalSize stringCount stringOffset codeSize filler
//   code block (codeSize / 4 words: records, then string constants at stringOffset)
//   filler includeCount { startLine nameSize name[nameSize bytes, zero-padded] }* filler
// String constant: 32-bit length n, then n bytes, no terminator or padding.
//
// Record (300 bytes):
//   0 line | 4 opcode | 8 operandCount | 12 kind[11] | 23 indexKind[11] | 34 pad[2]
//   36 offset[11] | 80 indexOffset[11] | 124 size[11] | 168 reserved[11] | 212 value[11]
//   256 indexValue[11]
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ZYR::Asm {

constexpr int kRecordSize = 300;
constexpr int kSlots = 11;

struct Slot {
  uint8_t kind = 0;
  uint8_t indexKind = 0;
  int32_t offset = 0;
  int32_t indexOffset = 0;
  int32_t size = 0;
  int32_t reserved = 0;
  int32_t value = 0;
  int32_t indexValue = 0;
  bool operator==(const Slot&) const = default;
  bool Empty() const { return *this == Slot{}; }
};

struct Record {
  int32_t line = 0;
  int32_t opcode = 0;
  int32_t operandCount = 0;
  std::array<uint8_t, 2> pad{};
  std::array<Slot, kSlots> slots{};
  bool operator==(const Record&) const = default;

  void Encode(uint8_t* out) const;  // 300 bytes
  static Record Decode(const uint8_t* in);
};

struct SourceEntry {
  int32_t startLine = 0;
  std::string name;
  int32_t nameSize = -1;  // byte count in the file; -1 = name length + 1 rounded up to 4
};

// A whole program file, field by field. Write() lays the code block out as records followed by
// the string constants unless stringOffset/codeSize are forced.
struct Program {
  int32_t lead1 = 0, lead2 = 0;
  int32_t globalSize = 0;
  std::vector<Record> records;
  std::vector<std::string> strings;
  std::vector<SourceEntry> sources;
  std::array<int32_t, 3> fillers{};  // the three ignored words
  int32_t stringOffset = -1;         // -1: right after the records
  int32_t codeSize = -1;             // -1: records + strings, rounded up to 4

  std::vector<uint8_t> Write() const;
  // Reads a file as the loader does (missing words read as 0). Records are taken from the code
  // block up to the string constants (or its whole length when there are none). Notes about
  // bytes that the field form cannot express go to `warnings`.
  static Program Read(const std::vector<uint8_t>& bytes, std::vector<std::string>* warnings);
};

}  // namespace ZYR::Asm
