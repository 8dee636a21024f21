// Texts in cells (compare, concatenate, assign, release) and the addressing forms of assignment.
#include "tests/vm/vm_test_util.h"
#include "vm/memory/machine_memory.h"

using namespace vmtest;
using Machine = vmtest::TestMachine;
namespace MM = ZYR::MachineMemory;

namespace {

TEST(Texts, CompareAsUnsignedBytesWithNullAsEmpty) {
  struct Case {
    int opcode;
    const char* a;  // nullptr: a cell that holds no text
    const char* b;
    int32_t expected;
  } cases[] = {
      {69, nullptr, "", 1},      {69, "", nullptr, 1},     {70, nullptr, "", 0},
      {69, "abc", "abc", 1},     {71, "b", "a", 1},        {73, "ab", "abc", 1},
      {71, "\xe9", "z", 1},      {73, "\xe9", "z", 0},     {72, "a", "a", 1},
      {74, "a", "b", 1},         {75, "x", "x", 1},        {80, "y", "x", 0},
      {77, "abd", "abc", 1},     {76, nullptr, "a", 1},
  };
  for (const Case& c : cases) {
    Machine m;
    Program p;
    const int sa = p.AddString(c.a ? c.a : "");
    const int sb = p.AddString(c.b ? c.b : "");
    // Cells 8 and 12 hold copies of the constants unless the case wants a null cell.
    if (c.a) p.Add(215, {GT(8), GT(8), Str(sa)});
    if (c.b) p.Add(215, {GT(12), GT(12), Str(sb)});
    p.Add(c.opcode, {G(0), GT(8), GT(12)});
    RunOneSlice(m, p);
    EXPECT_EQ(m.GlobalInt(0), c.expected) << "opcode " << c.opcode << " '" << (c.a ? c.a : "null") << "' '"
                                          << (c.b ? c.b : "null") << "'";
  }
}

TEST(Texts, ConcatenateIntoOneOfItsSources) {
  Machine m;
  Program p;
  const int hello = p.AddString("hello");
  const int world = p.AddString(" world");
  p.Add(215, {GT(0), GT(0), Str(hello)});
  p.Add(215, {GT(4), GT(4), Str(world)});
  p.Add(85, {GT(0), GT(0), GT(4)});  // a = a + b
  p.Add(85, {GT(4), GT(0), GT(4)});  // b = a + b
  p.Add(85, {GT(8), GT(4), GT(12)});  // c = b + null: a copy of b
  p.Add(85, {GT(16), GT(12), GT(12)});  // null + null: empty text
  RunOneSlice(m, p);
  EXPECT_STREQ(m.GlobalText(0), "hello world");
  EXPECT_STREQ(m.GlobalText(4), "hello world world");
  EXPECT_STREQ(m.GlobalText(8), "hello world world");
  EXPECT_NE(m.GlobalInt(8), m.GlobalInt(4));
  EXPECT_STREQ(m.GlobalText(16), "");
  EXPECT_NE(m.GlobalInt(16), 0);
}

TEST(Texts, AssignmentKeepsTextWhenSourceIsNullAndReleaseFreesIt) {
  Machine m;
  Program p;
  const int s = p.AddString("keep");
  p.Add(215, {GT(0), GT(0), Str(s)});
  p.Add(215, {GT(0), GT(0), GT(4)});  // null source: no change
  p.Add(215, {GT(8), GT(8), GT(0)});  // copy of a text cell
  p.Add(215, {GT(0), GT(0), GT(0)});  // self-assignment copies before freeing
  RunOneSlice(m, p);
  EXPECT_STREQ(m.GlobalText(0), "keep");
  EXPECT_STREQ(m.GlobalText(8), "keep");
  EXPECT_NE(m.GlobalInt(0), m.GlobalInt(8));

  Program q;
  const int t = q.AddString("some text to release");
  q.Add(215, {GT(0), GT(0), Str(t)});
  q.Add(93, {G(4), Imm(9999)});
  q.Add(227);
  q.Add(217, {GT(0)});
  q.Add(217, {G(4)});  // below 10000: never a text, just cleared
  q.Add(217, {GT(0)});  // already 0
  q.Add(227);
  ASSERT_TRUE(Load(m, q));
  m.RunSlice();
  EXPECT_STREQ(m.GlobalText(0), "some text to release");
  const uint64_t withText = MM::LiveBytes();
  m.RunSlice();
  EXPECT_EQ(m.GlobalInt(0), 0);
  EXPECT_EQ(m.GlobalInt(4), 0);
  EXPECT_EQ(MM::LiveBytes(), withText - 21);
}

TEST(Texts, ArrayElementTextForms) {
  Machine m;
  Program p;
  const int s = p.AddString("constant");
  p.Add(226, {G(0), Imm(4 << 12), Imm(3)});
  p.Add(215, {GT(4), GT(4), Str(s)});
  p.Add(124, {A(0, Imm(1)), GT(4)});  // element 1 <- copy of a global text
  p.Add(124, {A(0, Imm(1)), GT(8)});  // null source stores a fresh empty text, freeing the old
  p.Add(125, {A(0, Imm(2)), Imm(s)});  // element 2 <- copy of constant s
  p.Add(125, {A(0, Imm(3)), Imm(-1)});  // negative: empty text
  p.Add(125, {A(0, Imm(0)), Imm(99)});  // no such constant: empty text
  p.Add(192, {G(12), A(0, Imm(2))});
  p.Add(192, {G(16), A(0, Imm(1))});
  p.Add(192, {G(20), A(0, Imm(3))});
  RunOneSlice(m, p);
  EXPECT_STREQ(m.GlobalText(12), "constant");
  EXPECT_STREQ(m.GlobalText(16), "");
  EXPECT_NE(m.GlobalInt(16), 0);
  EXPECT_STREQ(m.GlobalText(20), "");
}

// Every addressing form of assignment moves the same 4 bytes: 42 goes in through an immediate
// and must arrive in the target after a chain through globals, locals and array elements.
TEST(Moves, AllAddressingForms) {
  const int32_t value = FloatBits(1.25f);
  auto check = [&](const std::vector<std::pair<int, std::pair<Operand, Operand>>>& steps, Operand last) {
    Machine m;
    Program p;
    p.Add(226, {G(0), Imm(4 << 12), Imm(5)});
    for (const auto& [opcode, ops] : steps) p.Add(opcode, {ops.first, ops.second});
    p.Add(192, {G(200), last});
    RunOneSlice(m, p);
    EXPECT_EQ(m.GlobalInt(200), value) << "chain starting with opcode " << steps.front().first;
  };
  const Operand g = G(100), g2 = G(104), l = L(8), l2 = L(12), a = A(0, Imm(2)), a2 = A(0, G(4), 0);
  // G(4) holds subscript 3 for the second element.
  const std::pair<int, std::pair<Operand, Operand>> setSub = {93, {G(4), Imm(3)}};
  const Operand imm = Kind(11, value), immf = Kind(12, value);
  // Destination global.
  check({{93, {g, imm}}, {92, {g2, g}}}, g2);
  check({{97, {g, immf}}, {96, {g2, g}}}, g2);
  check({{101, {g, imm}}, {100, {g2, g}}}, g2);
  check({{139, {g, imm}}, {138, {g2, g}}}, g2);
  check({{105, {l, imm}}, {94, {g, l}}}, g);
  check({{109, {l, immf}}, {98, {g, l}}}, g);
  check({{113, {l, imm}}, {102, {g, l}}}, g);
  check({{143, {l, imm}}, {140, {g, l}}}, g);
  check({{117, {a, imm}}, {95, {g, a}}}, g);
  check({{121, {a, immf}}, {99, {g, a}}}, g);
  check({{129, {a, imm}}, {103, {g, a}}}, g);
  check({{147, {a, imm}}, {141, {g, a}}}, g);
  // Destination local.
  check({{93, {g, imm}}, {104, {l, g}}, {106, {l2, l}}}, l2);
  check({{93, {g, imm}}, {108, {l, g}}, {110, {l2, l}}}, l2);
  check({{93, {g, imm}}, {112, {l, g}}, {114, {l2, l}}}, l2);
  check({{93, {g, imm}}, {142, {l, g}}, {144, {l2, l}}}, l2);
  check({{117, {a, imm}}, {107, {l, a}}}, l);
  check({{117, {a, imm}}, {111, {l, a}}}, l);
  check({{117, {a, imm}}, {115, {l, a}}}, l);
  check({{117, {a, imm}}, {145, {l, a}}}, l);
  // Destination array element.
  check({setSub, {93, {g, imm}}, {116, {a2, g}}, {119, {a, a2}}}, a);
  check({setSub, {93, {g, imm}}, {120, {a2, g}}, {123, {a, a2}}}, a);
  check({setSub, {93, {g, imm}}, {128, {a2, g}}, {131, {a, a2}}}, a);
  check({setSub, {93, {g, imm}}, {146, {a2, g}}, {149, {a, a2}}}, a);
  check({{105, {l, imm}}, {118, {a, l}}}, a);
  check({{105, {l, imm}}, {122, {a, l}}}, a);
  check({{105, {l, imm}}, {130, {a, l}}}, a);
  check({{105, {l, imm}}, {148, {a, l}}}, a);
  check({{121, {a, immf}}}, a);
}

TEST(Moves, OperandOffsetsAndResolverForms) {
  Machine m;
  Program p;
  p.Add(93, {G(0, 8), Imm(5)});      // global 0 + offset 8
  p.Add(105, {L(4, 4), Imm(6)});     // local 4 + offset 4
  p.Add(190, {G(12), L(8)});         // resolver: global <- local
  p.Add(191, {L(16), G(8)});         // resolver: local <- global
  p.Add(192, {G(20), L(16)});
  const int s = p.AddString("str");
  p.Add(193, {G(24), Str(s)});        // a constant's text pointer (not a copy)
  RunOneSlice(m, p);
  EXPECT_EQ(m.GlobalInt(8), 5);
  EXPECT_EQ(m.GlobalInt(12), 6);
  EXPECT_EQ(m.GlobalInt(20), 5);
  EXPECT_STREQ(m.GlobalText(24), "str");
}

// An operand of a kind that is never resolved uses the cell its slot held after the previous
// resolution, whether the instruction's other operands are fixed cells or frame cells.
TEST(Moves, UnresolvedOperandsKeepThePreviousCells) {
  Machine m;
  Program p;
  p.Add(47, {Imm(2), Imm(3), G(8)});       // slots 0..2: immediate 2, immediate 3, global 8
  p.Add(47, {V(0), Imm(40), V(0)});        // global 8 = 2 + 40
  p.Add(93, {G(16), Imm(42)});             // direct form: leaves the slots alone
  p.Add(47, {V(0), L(0), V(0)});           // global 8 = 2 + local 0 (0)
  p.Add(47, {G(16), V(0), G(12)});         // global 12 = 42 + 0 (slot 1 still local 0)
  RunOneSlice(m, p);
  EXPECT_EQ(m.GlobalInt(8), 2);
  EXPECT_EQ(m.GlobalInt(12), 42);
}

}  // namespace
