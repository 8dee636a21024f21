// Builds program files in memory for the machine's tests: 300-byte records, globals, string
// constants and the include table, laid out exactly as a program file.
#pragma once
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace vmtest {

// Mirrors one operand slot of a record. A default Operand has every field zero, so its kind is 0,
// and Add writes it as an empty slot.
struct Operand {
  uint8_t kind = 0;
  uint8_t indexKind = 0;
  int32_t offset = 0;
  int32_t indexOffset = 0;
  int32_t size = 0;
  int32_t value = 0;
  int32_t indexValue = 0;
};

// Sets only kind, value and offset, leaving the index and size fields zero. The helpers below
// differ only in the kind byte they pass: G gives kind 1 and L gives kind 21.
inline Operand Kind(uint8_t kind, int32_t value, int32_t offset = 0) {
  Operand o;
  o.kind = kind;
  o.value = value;
  o.offset = offset;
  return o;
}
inline Operand G(int32_t address, int32_t offset = 0) { return Kind(1, address, offset); }
inline Operand GF(int32_t address) { return Kind(2, address); }
inline Operand GT(int32_t address) { return Kind(3, address); }
inline Operand L(int32_t address, int32_t offset = 0) { return Kind(21, address, offset); }
inline Operand Imm(int32_t v) { return Kind(11, v); }
// The float's bit pattern goes into value through memcpy, with no numeric conversion, so 1.5f is
// stored as the same four bytes the float holds.
inline Operand ImmF(float f) {
  int32_t v;
  std::memcpy(&v, &f, 4);
  return Kind(12, v);
}
inline Operand Str(int32_t index) { return Kind(13, index); }
// Array element: the array variable is the global cell at `arrayVar`; `subscript` is a global,
// local or immediate operand.
inline Operand A(int32_t arrayVar, Operand subscript, int32_t offset = 0) {
  // The subscript's kind, value and offset move into the index fields, so A(0, Imm(3)) gives kind
  // 31, value 0, indexKind 11 and indexValue 3.
  Operand o = Kind(31, arrayVar, offset);
  o.indexKind = subscript.kind;
  o.indexValue = subscript.value;
  o.indexOffset = subscript.offset;
  return o;
}
// A bare value (jump targets, sizes, frame sizes): kind 0 is never resolved.
inline Operand V(int32_t value, int32_t offset = 0) { return Kind(0, value, offset); }
inline Operand Block(uint8_t kind, int32_t value, int32_t size, int32_t offset = 0) {
  Operand o = Kind(kind, value, offset);
  o.size = size;
  return o;
}

inline int32_t FloatBits(float f) {
  int32_t v;
  std::memcpy(&v, &f, 4);
  return v;
}

class Program {
 public:
  int32_t lead1 = 7, lead2 = 9;
  int32_t globalSize = 4096;

  // Appends an instruction; returns its index. `count` defaults to the number of operands.
  int Add(int32_t opcode, std::vector<Operand> ops = {}, int32_t count = -1, int32_t line = -1) {
    std::array<uint8_t, 300> r{};
    auto put = [&](int at, int32_t v) { std::memcpy(r.data() + at, &v, 4); };
    put(0, line >= 0 ? line : static_cast<int32_t>(records_.size()) + 1);
    put(4, opcode);
    // The count defaults to ops.size() and does not take the 11-slot cap of the loop below. An
    // explicit count is written as given, so the count can differ from the operands stored.
    put(8, count >= 0 ? count : static_cast<int32_t>(ops.size()));
    // Only the first 11 operands are written. For slot i the kind bytes sit at 12+i and 23+i, and
    // the four-byte fields sit at 36, 80, 124, 212 and 256 plus 4*i, which leaves bytes 168 to 211
    // zero.
    for (size_t i = 0; i < ops.size() && i < 11; ++i) {
      const Operand& o = ops[i];
      r[12 + i] = o.kind;
      r[23 + i] = o.indexKind;
      put(36 + 4 * static_cast<int>(i), o.offset);
      put(80 + 4 * static_cast<int>(i), o.indexOffset);
      put(124 + 4 * static_cast<int>(i), o.size);
      put(212 + 4 * static_cast<int>(i), o.value);
      put(256 + 4 * static_cast<int>(i), o.indexValue);
    }
    records_.push_back(r);
    return static_cast<int>(records_.size()) - 1;
  }
  // Raw access to the last record, for fields the helpers do not cover.
  std::array<uint8_t, 300>& Last() { return records_.back(); }
  std::array<uint8_t, 300>& At(int i) { return records_[i]; }
  // This is the index the next Add will return, so it can serve as a forward jump target before
  // that record exists.
  int Next() const { return static_cast<int>(records_.size()); }

  // The returned index is the value Str expects.
  int AddString(std::string text) {
    strings_.push_back(std::move(text));
    return static_cast<int>(strings_.size()) - 1;
  }
  void AddInclude(int32_t startLine, std::string name) { includes_.emplace_back(startLine, std::move(name)); }

  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> code;
    for (const auto& r : records_) code.insert(code.end(), r.begin(), r.end());
    // Strings start right after the records, so stringOffset is 300 times the record count. Each
    // string is a length word followed by its bytes, with no terminator.
    const int32_t stringOffset = static_cast<int32_t>(code.size());
    for (const std::string& s : strings_) {
      Word(code, static_cast<int32_t>(s.size()));
      code.insert(code.end(), s.begin(), s.end());
    }
    while (code.size() % 4) code.push_back(0);
    // The code block has been padded to a multiple of four: two records and the string "xyz" give
    // 600 + 4 + 3 = 607 bytes, padded to 608. The header is seven words: lead1, lead2, globalSize,
    // string count, stringOffset, code size and a zero.
    std::vector<uint8_t> out;
    Word(out, lead1);
    Word(out, lead2);
    Word(out, globalSize);
    Word(out, static_cast<int32_t>(strings_.size()));
    Word(out, stringOffset);
    Word(out, static_cast<int32_t>(code.size()));
    Word(out, 0);
    out.insert(out.end(), code.begin(), code.end());
    // A zero word follows the code, then the include count, then each include as its start line, a
    // padded name length and the name.
    Word(out, 0);
    Word(out, static_cast<int32_t>(includes_.size()));
    for (const auto& [line, name] : includes_) {
      Word(out, line);
      std::vector<uint8_t> bytes(name.begin(), name.end());
      // The name keeps a terminating zero and is padded to four bytes, so "ab" is written with
      // length 4 and "abcd" with length 8.
      bytes.push_back(0);
      while (bytes.size() % 4) bytes.push_back(0);
      Word(out, static_cast<int32_t>(bytes.size()));
      out.insert(out.end(), bytes.begin(), bytes.end());
    }
    // A final zero word closes the file.
    Word(out, 0);
    return out;
  }

  // Writes v in host byte order through memcpy.
  static void Word(std::vector<uint8_t>& out, int32_t v) {
    uint8_t b[4];
    std::memcpy(b, &v, 4);
    out.insert(out.end(), b, b + 4);
  }

 private:
  // Holds one 300-byte record per Add, in call order; the indices that Add returns point into this
  // vector.
  std::vector<std::array<uint8_t, 300>> records_;
  std::vector<std::string> strings_;
  std::vector<std::pair<int32_t, std::string>> includes_;
};

}  // namespace vmtest
