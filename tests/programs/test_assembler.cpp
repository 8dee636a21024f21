// The assembler's operand encoding and checks, and lossless disassembly of arbitrary records.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "tools/asm/assembler.h"
#include "tools/asm/disassembler.h"

namespace ZYR::Asm {
namespace {

// Given an errors string, every error is appended with a newline and failure is allowed; without
// one, success is expected and the first error reported. The result is returned in both cases.
Program Assemble(const std::string& text, std::string* errors = nullptr) {
  Assembler a;
  bool ok = a.Assemble(text, "t.zasm");
  if (errors) {
    for (const std::string& e : a.Errors()) *errors += e + "\n";
  } else {
    EXPECT_TRUE(ok) << (a.Errors().empty() ? "" : a.Errors()[0]);
  }
  return a.Result();
}

// Declares globals gi, gf, gs, a 12-byte blk, arr and pts, and a function fn with locals li, lf
// and an 8-byte lb, at the offsets the comment in OperandForms lists.
const char* kDecls =
    ".var i gi\n.var f gf\n.var s gs\n.var b12 blk\n.var ai arr\n.var ab8 pts\n"
    ".func fn\n.local i li\n.local f lf\n.local b8 lb\n";

TEST(Assembler, OperandForms) {
  // globals at 0 4 8 12(12 bytes) 24 28; locals at 4 8 12
  Program p = Assemble(std::string(kDecls) +
                       "  iadd gi, li, blk+8\n"              // 0: global, local, global+offset
                       "  mov.ak pts[li+4]+4, 7\n"           // 1: element, local subscript with offset
                       "  seq gi, \"x\", gs\n"               // 2: string constant
                       "  args blk(lb, 8), blk(blk, 12), blk(arr[gi], 4), 1.5, none\n"  // 3
                       "  jnz fn, gi\n"                      // 4: label value
                       "  call fn\n"                         // 5: frame size from the function
                       "  copy gi, k31:28[k21:8-4]+4/16\n"   // 6: explicit
                       "  gf = Sqrt 2\n");                   // 7: int literal as float argument
  ASSERT_EQ(p.records.size(), 8u);
  auto& r = p.records;
  // In record 0, kind 1 is a global and kind 21 a local; li is at 4, and blk+8 keeps blk's address
  // 12 with offset 8 apart.
  EXPECT_EQ(r[0].opcode, 47);
  EXPECT_EQ(r[0].operandCount, 3);
  EXPECT_EQ(r[0].slots[0].kind, 1);
  EXPECT_EQ(r[0].slots[1].kind, 21);
  EXPECT_EQ(r[0].slots[1].value, 4);
  EXPECT_EQ(r[0].slots[2].value, 12);
  EXPECT_EQ(r[0].slots[2].offset, 8);
  // pts[li+4]+4 is kind 34 with pts's address 28 and offset 4, indexed by local li (4) with index
  // offset 4; the immediate 7 is kind 11.
  EXPECT_EQ(r[1].slots[0].kind, 34);
  EXPECT_EQ(r[1].slots[0].value, 28);
  EXPECT_EQ(r[1].slots[0].offset, 4);
  EXPECT_EQ(r[1].slots[0].indexKind, 21);
  EXPECT_EQ(r[1].slots[0].indexValue, 4);
  EXPECT_EQ(r[1].slots[0].indexOffset, 4);
  EXPECT_EQ(r[1].slots[1].kind, 11);
  // A string constant is kind 13, whose value indexes p.strings.
  EXPECT_EQ(r[2].slots[1].kind, 13);
  EXPECT_EQ(p.strings.at(r[2].slots[1].value), "x");
  // blk(lb, 8) with a local is kind 45 with size 8, blk(blk, 12) kind 40, blk(arr[gi], 4) kind 41
  // indexed by a global; 1.5 is kind 12 and none kind 0, and all five count as operands.
  EXPECT_EQ(r[3].slots[0].kind, 45);
  EXPECT_EQ(r[3].slots[0].size, 8);
  EXPECT_EQ(r[3].slots[1].kind, 40);
  EXPECT_EQ(r[3].slots[2].kind, 41);
  EXPECT_EQ(r[3].slots[2].indexKind, 1);
  EXPECT_EQ(r[3].slots[3].kind, 12);
  EXPECT_EQ(r[3].slots[4].kind, 0);
  EXPECT_EQ(r[3].operandCount, 5);
  EXPECT_EQ(r[4].slots[0].value, 0);  // fn labels the first instruction
  EXPECT_EQ(r[4].slots[0].kind, 0);
  EXPECT_EQ(r[5].slots[1].value, 20);  // 4 + 4 + 4 + 8
  // The explicit form k31:28[k21:8-4]+4/16 sets kind, value, index kind, index value, index
  // offset, offset and size directly.
  EXPECT_EQ(r[6].slots[1].kind, 31);
  EXPECT_EQ(r[6].slots[1].indexValue, 8);
  EXPECT_EQ(r[6].slots[1].indexOffset, -4);
  EXPECT_EQ(r[6].slots[1].offset, 4);
  EXPECT_EQ(r[6].slots[1].size, 16);
  // A float immediate keeps the float's bits in the int value, so they are copied out rather than
  // converted.
  float two;
  std::memcpy(&two, &r[7].slots[1].value, 4);
  EXPECT_EQ(r[7].slots[1].kind, 12);
  EXPECT_EQ(two, 2.0f);
}

TEST(Assembler, RejectsMisplacedOperands) {
  struct Case {
    const char* line;
    const char* message;
  };
  // Each line is appended to the declarations and must yield an error holding its message; suffix
  // letters after the dot fix the form each operand must have.
  const Case cases[] = {
      {"add.gk gi, gi", "should be an immediate"},
      {"mov.lg gi, gi", "should be a local"},
      {"iadd gi, gf, gi", "class i"},
      {"iadd gi, gi, 5", "cannot be an immediate"},
      {"gi = Sqrt 2", "class f"},
      {"Sqrt gf, 2", "returns a value"},
      {"gf = Sqrt", "takes 2 operands"},
      {"iadd gi, nosuch, gi", "unknown name"},
      {"mov.ak gi[1], 2", "not an array"},
      {"frobnicate gi", "unknown instruction"},
  };
  for (const Case& c : cases) {
    std::string errors;
    Assemble(std::string(kDecls) + "  " + c.line + "\n", &errors);
    EXPECT_NE(errors.find(c.message), std::string::npos) << c.line << " -> " << errors;
  }
}

// Any record, however odd, and odd file layouts come back from disassembly byte for byte.
TEST(Disassembler, ArbitraryRecordsRoundTrip) {
  // A fixed seed makes the same records on every run.
  std::mt19937 rng(7);
  Program p;
  p.lead1 = 3;
  p.globalSize = 64;
  p.fillers = {1, 2, 3};
  // The strings repeat "a", include an empty one and a quote, backslash, newline and byte 0xff,
  // which the text form must carry and keep as separate entries.
  p.strings = {"a", "", "a", "q\"\\\n\xff"};
  p.sources = {{0, "main.x", -1}, {40, "odd", 12}};
  // The list holds 77, a kind no operand above uses, so unknown kinds must also survive.
  const int kinds[] = {0, 1, 2, 3, 4, 11, 12, 13, 14, 21, 22, 23, 24, 31, 32, 33, 34, 40, 41, 45, 77};
  for (int i = 0; i < 400; ++i) {
    Record r;
    r.line = static_cast<int32_t>(rng() % 1000);
    // The first 300 records take opcodes 0 to 299 in order, the rest random ones from -50 to 1349;
    // operandCount runs from -1 to 13.
    r.opcode = i < 300 ? i % 300 : static_cast<int32_t>(rng() % 1400) - 50;
    r.operandCount = static_cast<int32_t>(rng() % 15) - 1;
    if (rng() % 10 == 0) r.pad[0] = static_cast<uint8_t>(rng());
    for (Slot& s : r.slots) {
      if (rng() % 3 == 0) continue;
      s.kind = static_cast<uint8_t>(kinds[rng() % std::size(kinds)]);
      s.value = static_cast<int32_t>(rng() % 64) - 8;
      // An offset is either -12345 or 0 to 15.
      if (rng() % 4 == 0) s.offset = rng() % 2 ? -12345 : static_cast<int32_t>(rng() % 16);
      if (rng() % 4 == 0) s.indexKind = static_cast<uint8_t>(kinds[rng() % std::size(kinds)]);
      if (rng() % 4 == 0) s.indexValue = static_cast<int32_t>(rng());
      if (rng() % 8 == 0) s.indexOffset = static_cast<int32_t>(rng() % 8);
      if (rng() % 8 == 0) s.size = static_cast<int32_t>(rng() % 64);
      if (rng() % 16 == 0) s.reserved = static_cast<int32_t>(rng());
    }
    p.records.push_back(r);
  }
  for (int layout = 0; layout < 2; ++layout) {
    if (layout == 1) {
      // Layout 1 sets stringOffset to 300 bytes per record plus 8 and codeSize 40 above it, a
      // layout the default writer would not pick.
      p.stringOffset = static_cast<int32_t>(p.records.size() * 300 + 8);
      p.codeSize = p.stringOffset + 40;
    }
    const std::vector<uint8_t> bytes = p.Write();
    std::vector<std::string> warnings;
    // Bytes are read back, disassembled with no warnings and assembled again; the new bytes must
    // equal the written ones exactly.
    const std::string text = Disassemble(Program::Read(bytes, &warnings), &warnings);
    EXPECT_TRUE(warnings.empty()) << warnings[0];
    Assembler again;
    ASSERT_TRUE(again.Assemble(text, "dis.zasm")) << again.Errors()[0];
    EXPECT_EQ(again.Result().Write(), bytes) << "layout " << layout;
  }
}

}  // namespace
}  // namespace ZYR::Asm
