// Numeric rules of the core instructions: integer wrap and division, shifts, float rounding,
// conversions and the two power forms.
#include <climits>
#include <limits>

#include "tests/vm/vm_test_util.h"

using namespace vmtest;
using Machine = vmtest::TestMachine;

namespace {

// Each case applies the opcode to immediates a and b, with global cell 8 as the third operand, and
// expects that cell to hold expected afterwards.
struct IntCase {
  int opcode;
  int32_t a, b, expected;
};

TEST(Arithmetic, IntegerExpressions) {
  // The rows fix the wrap and edge rules. Under 45, 0x7FFFFFFF times 2 wraps to -2. Under 46, 7 by
  // 0 gives 0, -7 by 2 gives -3 and INT_MIN by -1 gives INT_MIN. Under 50 the shift is unsigned
  // and its count is taken modulo 32, so -1 by 28 gives 15 and 256 by 36 gives 16.
  const IntCase cases[] = {
      {45, 0x7FFFFFFF, 2, -2},        {45, -6, 7, -42},
      {46, 7, 0, 0},                  {46, -7, 2, -3},         {46, INT_MIN, -1, INT_MIN},
      {47, INT_MAX, 1, INT_MIN},      {48, INT_MIN, 1, INT_MAX},
      {49, 7, 0, 0},                  {49, -7, 2, -1},         {49, INT_MIN, -1, 0},
      {50, -1, 28, 15},               {50, 256, 36, 16},       {51, 1, 33, 2},
      {51, 1, 31, INT_MIN},           {52, 12, 3, 15},         {53, 12, 10, 6},
      {54, 0, 99, -1},                {55, 12, 10, 8},         {56, 1234, 99, 1234},
      {57, 3, 3, 1},                  {58, 3, 3, 0},           {59, -1, 1, 0},
      {60, 2, 2, 1},                  {61, -1, 1, 1},          {62, 3, 2, 0},
  };
  for (const IntCase& c : cases) {
    // A fresh Machine and Program for each case keep one case's globals from reaching the next.
    Machine m;
    Program p;
    p.Add(c.opcode, {Imm(c.a), Imm(c.b), G(8)});
    RunOneSlice(m, p);
    EXPECT_EQ(m.GlobalInt(8), c.expected) << "opcode " << c.opcode << " a " << c.a << " b " << c.b;
  }
}

// Update forms: the target cell starts at `start` (integer or float bits) and is updated with
// the source operand.
struct UpdateCase {
  int opcode;
  int32_t start;
  Operand source;
  int32_t expected;
};

TEST(Arithmetic, UpdateForms) {
  const int32_t f15 = FloatBits(1.5f);
  // Float sources are cut toward zero before the integer update: 40 with 2.9f under opcode 4 gives
  // 42, and with -2.9f under 7 gives 38. A NaN source counts as INT_MIN, giving 40 + INT_MIN.
  const UpdateCase cases[] = {
      {2, 41, {}, 42},
      {3, 40, Imm(2), 42},
      {4, 40, ImmF(2.9f), 42},
      {7, 40, ImmF(-2.9f), 38},
      {4, 40, ImmF(NAN), 40 + INT_MIN},
      {9, f15, {}, FloatBits(2.5f)},
      {10, f15, Imm(2), FloatBits(3.5f)},
      {11, FloatBits(16777216.0f), ImmF(1.0f), FloatBits(16777216.0f)},
      {16, 41, {}, 42},
      {17, 40, G(4), 42},  // cell 4 holds 2
      {18, 40, G(12), 42},  // cell 12 holds 2.5f
      {20, 40, Imm(2), 42},
      {21, 40, ImmF(2.9f), 42},
      {24, 43, {}, 42},
      {25, 44, Imm(2), 42},
      {26, 44, ImmF(2.9f), 42},
      {31, f15, {}, FloatBits(0.5f)},
      {32, f15, Imm(1), FloatBits(0.5f)},
      {33, f15, ImmF(0.25f), FloatBits(1.25f)},
      {38, 43, {}, 42},
      {39, 44, G(4), 42},
      {40, 44, G(12), 42},
      {42, 44, Imm(2), 42},
      {43, 44, ImmF(2.9f), 42},
      {22, INT_MAX, Imm(1), INT_MIN},
  };
  for (const UpdateCase& c : cases) {
    Machine m;
    Program p;
    // Globals 4 and 12 are set first so that the G(4) and G(12) sources read 2 and 2.5f. The
    // target of every case is global 0.
    p.Add(93, {G(0), Imm(c.start)});
    p.Add(93, {G(4), Imm(2)});
    p.Add(97, {G(12), ImmF(2.5f)});
    std::vector<Operand> ops{G(0)};
    // A source written as {} has kind 0, so the instruction gets its target as its only operand.
    if (c.source.kind) ops.push_back(c.source);
    p.Add(c.opcode, ops);
    RunOneSlice(m, p);
    EXPECT_EQ(m.GlobalInt(0), c.expected) << "opcode " << c.opcode;
  }
}

TEST(Arithmetic, FloatExpressionsAndComparisons) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    int opcode;
    float a, b;
    int32_t expected;
  } cases[] = {
      {81, 1.5f, 4.0f, FloatBits(6.0f)},
      {82, 1.0f, 3.0f, FloatBits(1.0f / 3.0f)},
      {82, 1.0f, 0.0f, FloatBits(std::numeric_limits<float>::infinity())},
      {83, 16777216.0f, 1.0f, FloatBits(16777216.0f)},
      {84, 0.5f, 2.0f, FloatBits(-1.5f)},
      {63, 2.0f, 2.0f, 1}, {64, 2.0f, 2.0f, 0}, {65, 3.0f, 2.0f, 1},
      {66, 2.0f, 2.0f, 1}, {67, 3.0f, 2.0f, 0}, {68, 2.0f, 2.0f, 1},
      {63, nan, nan, 0},   {64, nan, 1.0f, 1},  {65, nan, 1.0f, 0},
      {66, 1.0f, nan, 0},  {67, nan, 1.0f, 0},  {68, 1.0f, nan, 0},
      {87, 2.0f, 0.5f, FloatBits(1.41421356f)},
      {87, 2.0f, 10.0f, FloatBits(1024.0f)},
  };
  for (const Case& c : cases) {
    Machine m;
    Program p;
    // ImmF passes a and b as float bits, and the result is compared as raw bits, so each expected
    // value must match to the last bit.
    p.Add(c.opcode, {G(0), ImmF(c.a), ImmF(c.b)});
    RunOneSlice(m, p);
    EXPECT_EQ(m.GlobalInt(0), c.expected) << "opcode " << c.opcode << " " << c.a << " " << c.b;
  }
}

TEST(Arithmetic, Conversions) {
  struct Case {
    int opcode;
    int32_t source;
    int32_t expected;
  } cases[] = {
      {164, FloatBits(2.5f), 2},       {175, FloatBits(3.5f), 4},
      {177, FloatBits(-2.5f), -2},     {188, FloatBits(-3.7f), -4},
      {823, FloatBits(2.5f), 2},       {823, FloatBits(3.5f), 4},
      {823, FloatBits(-2.5f), -2},     {164, FloatBits(NAN), INT_MIN},
      {164, FloatBits(3e9f), INT_MIN}, {164, FloatBits(-2147483648.0f), INT_MIN},
      {164, FloatBits(2147483520.0f), 2147483520},
      {151, 16777217, FloatBits(16777216.0f)},
      {162, -3, FloatBits(-3.0f)},
      {203, -1, FloatBits(4294967296.0f)},
      {214, 5, FloatBits(5.0f)},
      {190, 0x12345678, 0x12345678},   {201, -9, -9},
  };
  for (const Case& c : cases) {
    Machine m;
    Program p;
    // Imm carries the source's raw bits, so float sources go in as FloatBits patterns.
    p.Add(c.opcode, {G(0), Imm(c.source)});
    RunOneSlice(m, p);
    EXPECT_EQ(m.GlobalInt(0), c.expected) << "opcode " << c.opcode;
  }
}

TEST(Arithmetic, IntegerPower) {
  struct Case {
    int opcode;
    int32_t base, exponent, expected;
  } cases[] = {
      {86, 2, -1, 0},   {86, 0, 0, 1},    {86, -5, 0, 1},          {86, 2, 10, 1024},
      {86, -2, 3, -8},  {86, 3, 4, 81},   {86, 16777217, 1, 16777216},
      // 3^21 = 10460353203: the float products round (to 10460353536) and the result no longer fits.
      {86, 3, 21, INT_MIN},
      {86, 0, -1, INT_MIN},  // 1 / 0 is an infinity
      {86, 2, INT_MIN, 0},
      {88, -1, 1, 0},        // 4294967295 as unsigned rounds to 2^32; its low 32 bits are 0
      {88, 2, 40, 0},        // 2^40: low 32 bits 0
      {88, 3, 20, static_cast<int32_t>(3486784256u)},  // float products: not 3486784401
      {88, 2, 31, INT_MIN},
  };
  for (const Case& c : cases) {
    Machine m;
    Program p;
    p.Add(c.opcode, {G(0), Imm(c.base), Imm(c.exponent)});
    RunOneSlice(m, p);
    EXPECT_EQ(m.GlobalInt(0), c.expected) << "opcode " << c.opcode << " " << c.base << "^" << c.exponent;
  }
}

}  // namespace
