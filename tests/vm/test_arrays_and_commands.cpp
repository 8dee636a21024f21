// Arrays (creation, resizing, the checked index and its errors, deletion) and the command
// calling convention.
#include <climits>

#include "tests/vm/vm_test_util.h"
#include "vm/memory/machine_memory.h"

using namespace vmtest;
using Machine = vmtest::TestMachine;
namespace MM = ZYR::MachineMemory;

namespace {

// Array variable at global 0; bounds 3 and 4 give entry counts 4 and 5.
Program TwoDimensional() {
  Program p;
  p.Add(226, {G(0), Imm((4 << 12) | 0x123), Imm(3), Imm(4), Imm(0), Imm(0), Imm(0), Imm(0), Imm(0), Imm(0)});
  return p;
}

TEST(Arrays, TwoDimensionalIndexAndStore) {
  Machine m;
  Program p = TwoDimensional();
  p.Add(134, {G(8), G(0), Imm(2), Imm(1)});   // flat index of (2, 1)
  p.Add(117, {A(0, G(8)), Imm(55)});
  p.Add(134, {G(12), G(0), Imm(3), Imm(4)});  // last element: 3 + 4 * 4 = 19
  p.Add(95, {G(16), A(0, Imm(6))});
  RunOneSlice(m, p);
  EXPECT_EQ(m.GlobalInt(8), 6);
  EXPECT_EQ(m.GlobalInt(12), 19);
  EXPECT_EQ(m.GlobalInt(16), 55);
}

TEST(Arrays, CheckedIndexErrorsEndTheSlice) {
  struct Case {
    std::vector<Operand> operands;
    const char* error;
    int32_t stored;  // what op0 holds afterwards (it starts at -7)
  } cases[] = {
      {{G(8), G(4), Imm(0)}, "Array does not exist", -7},
      {{G(8), G(0), Imm(1)}, "Array accessed with too few subscripts", 0},
      {{G(8), G(0), Imm(19), Imm(1)}, "Subscript is out of bounds", 0},  // only the flat index is checked
      {{G(8), G(0), Imm(0), Imm(5)}, "Subscript is out of bounds", 0},
      {{G(8), G(0), Imm(-1), Imm(0)}, "Subscript is out of bounds", 0},
  };
  for (const Case& c : cases) {
    Machine m;
    Program p = TwoDimensional();
    p.Add(93, {G(8), Imm(-7)});
    p.Add(134, c.operands);
    p.Add(2, {G(12)});  // must not run in the same slice
    ASSERT_TRUE(Load(m, p));
    EXPECT_EQ(m.RunSlice(), 3) << c.error;
    EXPECT_EQ(LastError(), c.error);
    EXPECT_EQ(m.GlobalInt(8), c.stored) << c.error;
    EXPECT_EQ(m.GlobalInt(12), 0);
    EXPECT_TRUE(m.IsLoaded());  // the error callback decides whether the program stops
  }
}

TEST(Arrays, ResizeKeepsTheFlatPrefix) {
  Machine m;
  Program p;
  p.Add(226, {G(0), Imm(4 << 12), Imm(3)});
  for (int i = 0; i < 4; ++i) p.Add(117, {A(0, Imm(i)), Imm(100 + i)});
  p.Add(226, {G(0), Imm(4 << 12), Imm(9)});  // grow: 10 entries
  p.Add(95, {G(4), A(0, Imm(3))});
  p.Add(95, {G(8), A(0, Imm(9))});
  p.Add(134, {G(12), G(0), Imm(9)});
  p.Add(226, {G(0), Imm(4 << 12), Imm(1)});  // shrink: 2 entries
  p.Add(95, {G(16), A(0, Imm(1))});
  RunOneSlice(m, p);
  EXPECT_EQ(m.GlobalInt(4), 103);
  EXPECT_EQ(m.GlobalInt(8), 0);
  EXPECT_EQ(m.GlobalInt(12), 9);
  EXPECT_EQ(m.GlobalInt(16), 101);
}

TEST(Arrays, TooLargeAndDelete) {
  const std::vector<std::vector<Operand>> tooLarge = {
      {G(0), Imm(4 << 12), Imm(INT_MAX)},
      {G(0), Imm(4 << 12), Imm(65535), Imm(65535)},
      {G(0), Imm(4 << 12), Imm(-5)},
  };
  for (const auto& ops : tooLarge) {
    Machine m;
    Program p;
    p.Add(226, {G(0), Imm(4 << 12), Imm(3)});
    p.Add(226, ops);
    p.Add(2, {G(4)});
    ASSERT_TRUE(Load(m, p));
    EXPECT_EQ(m.RunSlice(), 2);
    EXPECT_EQ(LastError(), "Array is too large");
    EXPECT_EQ(m.GlobalInt(0), 0);
  }
  Machine m;
  Program p;
  p.Add(226, {G(0), Imm(4 << 12), Imm(1000)});
  p.Add(227);
  p.Add(984, {V(0)});
  p.Add(984, {V(0)});  // already null: nothing
  p.Add(984, {V(8)});  // never created
  ASSERT_TRUE(Load(m, p));
  m.RunSlice();
  const uint64_t withArray = MM::LiveBytes();
  EXPECT_NE(m.GlobalInt(0), 0);
  RunOneSlice(m, p);
  m.RunSlice();
  EXPECT_EQ(m.GlobalInt(0), 0);
  EXPECT_LT(MM::LiveBytes(), withArray - 4000);
}

// An element reached without the checked index (no array, wild subscript) stays inside machine
// memory whatever it addresses.
TEST(Arrays, UncheckedElementsStayInsideMachineMemory) {
  Machine m;
  Program p;
  p.Add(117, {A(0, Imm(12345)), Imm(1)});  // no array at all
  p.Add(226, {G(4), Imm(4 << 12), Imm(3)});
  p.Add(117, {A(4, Imm(INT_MAX)), Imm(2)});
  p.Add(117, {A(4, Imm(INT_MIN)), Imm(3)});
  p.Add(95, {G(8), A(4, Imm(-1))});
  p.Add(93, {G(12), Imm(-1)});
  p.Add(117, {A(12, Imm(0), -1), Imm(4)});  // array "pointer" 0xFFFFFFFF
  RunOneSlice(m, p);
  EXPECT_TRUE(m.IsLoaded());
}

// A test-only command bound in place of the table's.
int g_calls = 0;
char* ReturnText(const char* a, int b) {
  ++g_calls;
  return ZYR::CopyText((std::string(a) + ":" + std::to_string(b)).c_str());
}
int g_sum = 0;
void Sum13(int a, int b, int c, int d, int e, int f, int g, int h, int i, int j, int k, int l, int n) {
  g_sum = a + b + c + d + e + f + g + h + i + j + k + l + n;
}
float Half(float f) { return f / 2; }
void Count() { ++g_calls; }

TEST(Commands, ConventionAndTextResults) {
  static const ZYR::CommandInfo text = ZYR::MakeCommand<&ReturnText>(300, "ReturnText");
  static const ZYR::CommandInfo half = ZYR::MakeCommand<&Half>(301, "Half");
  static const ZYR::CommandInfo count = ZYR::MakeCommand<&Count>(302, "Count");
  Machine m;
  m.BindCommand(300, &text);
  m.BindCommand(301, &half);
  m.BindCommand(302, &count);
  Program p;
  const int s = p.AddString("abc");
  p.Add(300, {GT(0), Str(s), Imm(5)});
  p.Add(193, {G(4), G(0)});           // keep the first text's offset
  p.Add(300, {GT(0), GT(8), Imm(6)});  // null text argument reads as ""; the old text is kept
  p.Add(301, {GF(12), ImmF(5.0f)});
  p.Add(302);
  p.Add(302, {}, 0);
  g_calls = 0;
  RunOneSlice(m, p);
  EXPECT_STREQ(m.GlobalText(0), ":6");
  EXPECT_STREQ(m.GlobalText(4), "abc:5");
  EXPECT_TRUE(MM::IsBlock(static_cast<uint32_t>(m.GlobalInt(4))));
  EXPECT_EQ(m.GlobalFloat(12), 2.5f);
  EXPECT_EQ(g_calls, 4);

  // Unbinding makes the opcode unknown.
  m.BindCommand(302, nullptr);
  Program q;
  q.Add(302);
  ASSERT_TRUE(Load(m, q));
  m.RunSlice();
  EXPECT_EQ(LastError(), "Unknown Instruction 302");
}

// Operands 11 and 12 come from the subscript slots of operands 0 and 1.
TEST(Commands, ThirteenArguments) {
  static const ZYR::CommandInfo sum = ZYR::MakeCommand<&Sum13>(303, "Sum13");
  Machine m;
  m.BindCommand(303, &sum);
  Program p;
  p.Add(93, {G(8), Imm(13)});
  std::vector<Operand> ops;
  for (int i = 1; i <= 11; ++i) ops.push_back(Imm(i));
  p.Add(303, ops, 13);
  auto& r = p.Last();
  r[23] = 11;  // operand 11: immediate 12
  r[24] = 1;   // operand 12: global 8, which holds 13
  const int32_t twelve = 12, eight = 8;
  std::memcpy(r.data() + 256, &twelve, 4);
  std::memcpy(r.data() + 260, &eight, 4);
  g_sum = 0;
  RunOneSlice(m, p);
  EXPECT_EQ(g_sum, 91);
}

}  // namespace
