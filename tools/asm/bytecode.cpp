// Encoding and decoding of instruction records and whole program files.
#include "tools/asm/bytecode.h"

#include <algorithm>
#include <cstring>

namespace ZYR::Asm {

namespace {

// Stores v little-endian; negative values go through uint32_t so they are written as their
// two's-complement bytes.
void Put(uint8_t* p, int32_t v) {
  uint32_t u = static_cast<uint32_t>(v);
  p[0] = u & 0xff; p[1] = (u >> 8) & 0xff; p[2] = (u >> 16) & 0xff; p[3] = u >> 24;
}
// The top byte is widened to uint32_t before the shift so that a byte of 0x80 or more never shifts
// into the sign bit of an int; the lower three bytes fit in an int as they are.
int32_t Get(const uint8_t* p) {
  return static_cast<int32_t>(p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24));
}

// Rounds up to a multiple of 4, e.g. 5 -> 8, 8 -> 8.
int64_t RoundUp4(int64_t n) { return (n + 3) & ~int64_t{3}; }

// Reads words the way the loader does: past the end every word is 0.
struct WordReader {
  const std::vector<uint8_t>& bytes;
  size_t pos = 0;
  // Always advances pos by 4, even past the end, so a word cut short by the end of the file reads
  // its missing high bytes as 0, and every later call returns 0.
  int32_t Next() {
    uint8_t b[4] = {};
    for (int i = 0; i < 4; ++i)
      if (pos + i < bytes.size()) b[i] = bytes[pos + i];
    pos += 4;
    return Get(b);
  }
  bool AtEnd() const { return pos >= bytes.size(); }
};

}  // namespace

// Slot fields are laid out field by field across all 11 slots, so slot i's kind sits at byte 12 +
// i and its offset at 36 + 4 * i; together the fields cover all 300 bytes, so Decode followed by
// Encode reproduces the input exactly.
void Record::Encode(uint8_t* out) const {
  std::memset(out, 0, kRecordSize);
  Put(out + 0, line);
  Put(out + 4, opcode);
  Put(out + 8, operandCount);
  out[34] = pad[0];
  out[35] = pad[1];
  for (int i = 0; i < kSlots; ++i) {
    const Slot& s = slots[i];
    out[12 + i] = s.kind;
    out[23 + i] = s.indexKind;
    Put(out + 36 + 4 * i, s.offset);
    Put(out + 80 + 4 * i, s.indexOffset);
    Put(out + 124 + 4 * i, s.size);
    Put(out + 168 + 4 * i, s.reserved);
    Put(out + 212 + 4 * i, s.value);
    Put(out + 256 + 4 * i, s.indexValue);
  }
}

Record Record::Decode(const uint8_t* in) {
  Record r;
  r.line = Get(in + 0);
  r.opcode = Get(in + 4);
  r.operandCount = Get(in + 8);
  r.pad = {in[34], in[35]};
  for (int i = 0; i < kSlots; ++i) {
    Slot& s = r.slots[i];
    s.kind = in[12 + i];
    s.indexKind = in[23 + i];
    s.offset = Get(in + 36 + 4 * i);
    s.indexOffset = Get(in + 80 + 4 * i);
    s.size = Get(in + 124 + 4 * i);
    s.reserved = Get(in + 168 + 4 * i);
    s.value = Get(in + 212 + 4 * i);
    s.indexValue = Get(in + 256 + 4 * i);
  }
  return r;
}

// Example: 2 records and strings "ab" and "" give 600 record bytes, strings at 600 taking 6 + 4
// bytes, a 610-byte block, and a codeSize of 612.
std::vector<uint8_t> Program::Write() const {
  const int64_t recordBytes = static_cast<int64_t>(records.size()) * kRecordSize;
  const int64_t strOffset = stringOffset >= 0 ? stringOffset : recordBytes;
  int64_t stringBytes = 0;
  for (const std::string& s : strings) stringBytes += 4 + static_cast<int64_t>(s.size());
  // The block is sized to hold both parts, so a forced stringOffset below the record end makes
  // strings overwrite record bytes, and one past it leaves a zero gap.
  std::vector<uint8_t> code(static_cast<size_t>(std::max(recordBytes, strOffset + stringBytes)), 0);
  for (size_t i = 0; i < records.size(); ++i) records[i].Encode(code.data() + i * kRecordSize);
  // Strings are written after the records so that a forced offset inside them wins, as the
  // loader would read it.
  size_t pos = static_cast<size_t>(strOffset);
  for (const std::string& s : strings) {
    Put(code.data() + pos, static_cast<int32_t>(s.size()));
    std::memcpy(code.data() + pos + 4, s.data(), s.size());
    pos += 4 + s.size();
  }
  const int64_t size = codeSize >= 0 ? codeSize : RoundUp4(static_cast<int64_t>(code.size()));
  // A forced codeSize can cut the block short or pad it with zeros; only whole words are kept,
  // while the header still carries the raw value.
  code.resize(static_cast<size_t>(size / 4 * 4), 0);

  std::vector<uint8_t> out;
  auto word = [&](int32_t v) {
    uint8_t b[4];
    Put(b, v);
    out.insert(out.end(), b, b + 4);
  };
  word(lead1);
  word(lead2);
  word(globalSize);
  word(static_cast<int32_t>(strings.size()));
  word(static_cast<int32_t>(strOffset));
  word(static_cast<int32_t>(size));
  word(fillers[0]);
  out.insert(out.end(), code.begin(), code.end());
  word(fillers[1]);
  word(static_cast<int32_t>(sources.size()));
  for (const SourceEntry& e : sources) {
    // The default counts the terminator and rounds up, e.g. "a.inc" (5 bytes) -> 6 -> 8.
    const int32_t nameSize = e.nameSize >= 0 ? e.nameSize : static_cast<int32_t>(RoundUp4(e.name.size() + 1));
    word(e.startLine);
    word(nameSize);
    // A negative forced nameSize writes no name bytes. A name longer than nameSize is cut off, and
    // its terminator then comes only from the zero fill.
    std::vector<uint8_t> name(static_cast<size_t>(std::max(nameSize, 0) / 4 * 4), 0);
    if (!name.empty()) std::memcpy(name.data(), e.name.data(), std::min(name.size(), e.name.size()));
    out.insert(out.end(), name.begin(), name.end());
  }
  word(fillers[2]);
  return out;
}

Program Program::Read(const std::vector<uint8_t>& bytes, std::vector<std::string>* warnings) {
  auto warn = [&](const std::string& w) {
    if (warnings) warnings->push_back(w);
  };
  Program p;
  WordReader r{bytes};
  p.lead1 = r.Next();
  p.lead2 = r.Next();
  p.globalSize = r.Next();
  const int32_t stringCount = r.Next();
  const int32_t strOffset = r.Next();
  const int32_t size = r.Next();
  p.fillers[0] = r.Next();

  // The code block as the loader holds it: codeSize / 4 words, zero past the end of the file.
  const int64_t codeWords = size > 0 ? size / 4 : 0;
  std::vector<uint8_t> code;
  const size_t available = r.pos < bytes.size() ? bytes.size() - r.pos : 0;
  code.assign(bytes.begin() + static_cast<std::ptrdiff_t>(r.pos),
              bytes.begin() + static_cast<std::ptrdiff_t>(r.pos + std::min<size_t>(available, codeWords * 4)));
  if (static_cast<int64_t>(code.size()) < codeWords * 4) {
    warn("file ends inside the code block");
    code.resize(static_cast<size_t>(codeWords * 4), 0);
  }
  // pos moves past the whole declared block even when the file is shorter, so the words after it
  // read as 0.
  r.pos += static_cast<size_t>(codeWords * 4);

  int64_t recordEnd = static_cast<int64_t>(code.size());
  // Records stop where the strings start. A trailing part shorter than 300 bytes is not decoded,
  // e.g. a strOffset of 610 gives 2 records.
  if (stringCount > 0 && strOffset >= 0) recordEnd = std::min<int64_t>(recordEnd, strOffset);
  const size_t recordCount = static_cast<size_t>(recordEnd / kRecordSize);
  // Marks each byte that the records or strings will reproduce, so that nonzero bytes Write would
  // lose can be reported.
  std::vector<bool> covered(code.size(), false);
  for (size_t i = 0; i < recordCount; ++i) {
    p.records.push_back(Record::Decode(code.data() + i * kRecordSize));
    std::fill(covered.begin() + i * kRecordSize, covered.begin() + (i + 1) * kRecordSize, true);
  }
  if (stringCount > 0) {
    int64_t pos = strOffset;
    for (int32_t i = 0; i < stringCount; ++i) {
      if (pos < 0 || pos + 4 > static_cast<int64_t>(code.size())) {
        warn("string constants run past the code block; " + std::to_string(stringCount - i) + " dropped");
        break;
      }
      const int32_t n = Get(code.data() + pos);
      if (n < 0 || pos + 4 + n > static_cast<int64_t>(code.size())) {
        warn("string constant " + std::to_string(i) + " runs past the code block; the rest are dropped");
        break;
      }
      p.strings.emplace_back(reinterpret_cast<const char*>(code.data() + pos + 4), static_cast<size_t>(n));
      // Strings may overlap records; the byte is covered either way.
      std::fill(covered.begin() + pos, covered.begin() + pos + 4 + n, true);
      pos += 4 + n;
    }
  } else if (stringCount < 0) {
    warn("negative string count " + std::to_string(stringCount) + " is written back as 0");
  }
  // Only the first such byte is reported.
  for (size_t i = 0; i < code.size(); ++i)
    if (!covered[i] && code[i] != 0) {
      warn("code block byte " + std::to_string(i) + " lies outside records and strings and is dropped");
      break;
    }

  // The offset is kept only when it differs from the one Write would choose, so writing the result
  // back gives the same header word.
  if (strOffset != static_cast<int32_t>(recordCount * kRecordSize)) p.stringOffset = strOffset;
  // The same end that Write computes, so codeSize is kept only when the file's value differs from
  // the default.
  const int64_t canonicalEnd = std::max<int64_t>(recordCount * kRecordSize,
      static_cast<int64_t>(p.stringOffset >= 0 ? p.stringOffset : recordCount * kRecordSize) + [&] {
        int64_t n = 0;
        for (const std::string& s : p.strings) n += 4 + static_cast<int64_t>(s.size());
        return n;
      }());
  if (size != RoundUp4(canonicalEnd)) p.codeSize = size;

  p.fillers[1] = r.Next();
  const int32_t includeCount = r.Next();
  for (int32_t i = 0; i < includeCount; ++i) {
    // The end check is made only at the start of each entry; a name cut short reads as zero bytes.
    if (r.AtEnd()) {
      warn("file ends inside the include table; " + std::to_string(includeCount - i) + " entries dropped");
      break;
    }
    SourceEntry e;
    e.startLine = r.Next();
    const int32_t nameSize = r.Next();
    const int32_t words = nameSize > 0 ? nameSize / 4 : 0;
    std::string raw;
    for (int32_t w = 0; w < words; ++w) {
      uint32_t v = static_cast<uint32_t>(r.Next());
      for (int b = 0; b < 4; ++b) raw.push_back(static_cast<char>((v >> (8 * b)) & 0xff));
    }
    // The name ends at the first zero byte; with no zero byte, all nameSize bytes form the name.
    const size_t end = raw.find('\0');
    e.name = raw.substr(0, end);
    if (end != std::string::npos)
      for (size_t k = end; k < raw.size(); ++k)
        if (raw[k] != 0) {
          warn("bytes after the terminator of include name " + std::to_string(i) + " are dropped");
          break;
        }
    // Kept only when it differs from the default, e.g. a name "a.inc" padded to 12 bytes keeps
    // nameSize 12.
    if (nameSize != RoundUp4(static_cast<int64_t>(e.name.size()) + 1)) e.nameSize = nameSize;
    p.sources.push_back(e);
  }
  p.fillers[2] = r.Next();
  // Write never produces these bytes, so they cannot be kept.
  if (r.pos < bytes.size()) warn(std::to_string(bytes.size() - r.pos) + " bytes after the end of the program are dropped");
  return p;
}

}  // namespace ZYR::Asm
