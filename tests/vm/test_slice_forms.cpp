// Every form of the slice loop gives the same results and leaves the same machine state, slice by
// slice and bit for bit: fused pairs, every instruction on its own, a hook before every
// instruction, operand pointers kept only where needed or always. And the hook itself.
#include <random>
#include <utility>

#include "tests/vm/sample_programs.h"
#include "tests/vm/slice_forms.h"
#include "tests/vm/vm_test_util.h"

using namespace vmtest;
using Machine = vmtest::TestMachine;

namespace {

std::string TakeReports() { return std::exchange(ErrorLog(), std::string()); }

// Each run on a machine of its own: a machine keeps a scratch cell for unresolved operands from
// one program to the next.
void ExpectTheSameInEveryForm(const Program& p, int maxSlices, const std::string& what) {
  const std::vector<uint8_t> bytes = p.Bytes();
  Machine first;
  const FormRun base = RunInForm(first, bytes, kSliceForms[0], maxSlices, TakeReports);
  for (const SliceForm& form : kSliceForms) {
    Machine m;
    const FormRun run = RunInForm(m, bytes, form, maxSlices, TakeReports);
    EXPECT_EQ(Difference(base, run), "") << what << ", " << form.name;
    if (form.hook && !run.anyThrew) {
      EXPECT_EQ(run.hookCalls, run.executed) << what << ", " << form.name;
    }
  }
}

// A loop calling a function, 12 instructions a pass: 20000 = 8 (mod 12), so over the slices the
// budget ends after every position of the pass, between each fused pair too. `localResult`
// chooses the function's result from a local (one fused form) or a global (the other).
Program CallLoop(bool localResult) {
  Program p;
  p.Add(219, {G(4), G(0), Imm(1)});        // 0: args: result -> G4, G0, 1
  p.Add(222, {V(10), V(16)});              // 1: call f
  p.Add(220, {V(16)});                     // 2: drop its frame
  p.Add(17, {G(8), G(4)});                 // 3: G8 += G4
  p.Add(2, {G(12)});                       // 4: G12 += 1
  p.Add(16, {G(0)});                       // 5: G0 += 1
  p.Add(61, {G(0), Imm(30000), G(16)});    // 6: G16 = G0 < 30000
  p.Add(135, {V(0), G(16)});               // 7: if G16 goto 0
  p.Add(227);                              // 8
  p.Add(224);                              // 9
  // f: 0 result destination, 4 a, 8 b, 12 a + b
  p.Add(47, {L(4), L(8), L(12)});          // 10
  p.Add(47, {L(4), L(8), G(20)});          // 11
  p.Add(89, {V(0), localResult ? L(12) : G(20)});  // 12
  p.Add(223);                              // 13
  return p;
}

TEST(SliceForms, FusedPairsAcrossSliceBoundariesAndStackGrowth) {
  ExpectTheSameInEveryForm(CallLoop(true), 40, "call loop, local result");
  ExpectTheSameInEveryForm(CallLoop(false), 40, "call loop, global result");
  ExpectTheSameInEveryForm(RecursiveSum(200, 400), 5, "recursion");
}

TEST(SliceForms, RandomPrograms) {
  std::mt19937 rng(20261215);
  for (int round = 0; round < 300; ++round)
    ExpectTheSameInEveryForm(RandomProgram(rng), 3, "random program " + std::to_string(round));
}

// The hook sees every instruction in order; returning false ends the slice before the
// instruction, and the next slice starts with it.
TEST(SliceForms, HookSeesEveryInstructionAndCanEndTheSlice) {
  Machine m;
  Program p;
  p.Add(93, {G(0), Imm(2)});    // 0: G0 = 2
  p.Add(24, {G(0)});            // 1: G0 -= 1
  p.Add(135, {V(1), G(0)});     // 2: if G0 goto 1
  p.Add(2, {G(4)});             // 3: G4 += 1
  p.Add(227);                   // 4
  p.Add(218, {V(0)});           // 5: goto 0
  std::vector<uint32_t> seen;
  bool pauseAtThree = true;
  m.SetInstructionHook([&](uint32_t position) {
    seen.push_back(position);
    if (position == 3 && pauseAtThree) {
      pauseAtThree = false;
      return false;
    }
    return true;
  });
  ASSERT_TRUE(Load(m, p));
  EXPECT_EQ(m.RunSlice(), 5);
  EXPECT_EQ(seen, (std::vector<uint32_t>{0, 1, 2, 1, 2, 3}));
  EXPECT_EQ(m.GlobalInt(4), 0);
  EXPECT_EQ(m.CurrentLine(), 4);  // instruction 3's line: the builder numbers lines from 1
  EXPECT_EQ(m.RunSlice(), 2);
  EXPECT_EQ(seen, (std::vector<uint32_t>{0, 1, 2, 1, 2, 3, 3, 4}));
  EXPECT_EQ(m.GlobalInt(4), 1);

  // Removed, the hook is not called any more.
  m.SetInstructionHook(nullptr);
  EXPECT_EQ(m.RunSlice(), 8);  // 5, 0, 1, 2, 1, 2, 3, 4
  EXPECT_EQ(seen.size(), 8u);
  EXPECT_EQ(m.GlobalInt(4), 2);
}

// A hook set by a command (a debugger asking to be told of every instruction) applies from the
// next instruction on: the slice ends after the command. A hook that removes itself is called no
// more: the slice ends before the instruction it was called for, which the next slice runs
// without it.
std::vector<uint32_t> g_seen;
Machine* g_machine = nullptr;
void InstallHook() {
  g_machine->SetInstructionHook([](uint32_t position) {
    g_seen.push_back(position);
    if (position == 3) g_machine->SetInstructionHook(nullptr);
    return true;
  });
}

TEST(SliceForms, HookSetByACommandOrRemovedByItselfChangesFormBetweenSlices) {
  static const ZYR::CommandInfo install = ZYR::MakeCommand<&InstallHook>(838, "InstallHook");
  Machine m;
  g_machine = &m;
  g_seen.clear();
  m.BindCommand(838, &install);
  Program p;
  p.Add(2, {G(0)});             // 0: G0 += 1
  p.Add(838);                   // 1: installs the hook
  p.Add(2, {G(4)});             // 2
  p.Add(2, {G(4)});             // 3: the hook removes itself here
  p.Add(2, {G(4)});             // 4
  p.Add(227);                   // 5: ends the slice
  p.Add(224);                   // 6
  ASSERT_TRUE(Load(m, p));
  EXPECT_EQ(m.RunSlice(), 2);
  EXPECT_TRUE(m.HasInstructionHook());
  EXPECT_TRUE(g_seen.empty());
  EXPECT_EQ(m.RunSlice(), 1);  // 2 runs; 3 waits for the removal
  EXPECT_EQ(g_seen, (std::vector<uint32_t>{2, 3}));
  EXPECT_FALSE(m.HasInstructionHook());
  EXPECT_EQ(m.GlobalInt(4), 1);
  EXPECT_EQ(m.RunSlice(), 3);
  EXPECT_EQ(g_seen.size(), 2u);
  EXPECT_EQ(m.GlobalInt(4), 3);
  g_machine = nullptr;
}

}  // namespace
