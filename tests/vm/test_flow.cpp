// Control flow: jumps, subroutines, function calls with the value stack, slices and budgets,
// the end of a program and unknown instructions.
#include <climits>

#include "tests/vm/sample_programs.h"
#include "tests/vm/vm_test_util.h"

using namespace vmtest;
using Machine = vmtest::TestMachine;
using ZYR::MachineHooks;

namespace {

TEST(Flow, JumpsLandOnTheirTarget) {
  Machine m;
  Program p;
  p.Add(93, {G(0), Imm(3)});                 // 0: counter = 3
  const int loop = p.Next();
  p.Add(2, {G(4)});                          // 1: visits += 1
  p.Add(24, {G(0)});                         // 2: counter -= 1
  p.Add(135, {V(loop), G(0)});               // 3: if counter != 0 goto 1
  p.Add(136, {V(p.Next() + 2), G(0)});       // 4: if counter == 0 skip the next
  p.Add(93, {G(8), Imm(99)});                // 5: skipped
  p.Add(218, {V(p.Next() + 2)});             // 6: goto 8
  p.Add(93, {G(8), Imm(98)});                // 7: skipped
  p.Add(2, {G(12)});                         // 8
  RunOneSlice(m, p);
  EXPECT_EQ(m.GlobalInt(4), 3);
  EXPECT_EQ(m.GlobalInt(8), 0);
  EXPECT_EQ(m.GlobalInt(12), 1);
}

TEST(Flow, JumpToInstructionZero) {
  Machine m;
  Program p;
  p.Add(2, {G(0)});
  p.Add(227);
  p.Add(218, {V(0)});
  ASSERT_TRUE(Load(m, p));
  EXPECT_EQ(m.RunSlice(), 2);
  EXPECT_EQ(m.RunSlice(), 3);  // jump, increment, sync
  EXPECT_EQ(m.GlobalInt(0), 2);
}

TEST(Flow, BudgetBeforeAndAfterTheFirstFrame) {
  Machine m;
  int syncs = 0, swaps = 0, ends = 0;
  MachineHooks hooks;
  hooks.onSync = [&] { ++syncs; };
  hooks.onSwap = [&] { ++swaps; };
  hooks.onEndOfSlice = [&] { ++ends; };
  m.SetHooks(hooks);
  Program p;
  p.Add(2, {G(0)});
  p.Add(135, {V(0), Imm(1)});  // loop forever
  ASSERT_TRUE(Load(m, p));
  EXPECT_EQ(m.Budget(), 20000);
  EXPECT_EQ(m.RunSlice(), 20000);
  EXPECT_EQ(m.RunSlice(), 20000);
  EXPECT_EQ(ends, 2);

  Program q;
  q.Add(985);                    // 0: frame-ending swap
  q.Add(2, {G(0)});              // 1
  q.Add(218, {V(1)});            // 2: loop forever
  ASSERT_TRUE(Load(m, q));
  EXPECT_EQ(m.RunSlice(), 1);
  EXPECT_EQ(swaps, 1);
  EXPECT_EQ(m.Budget(), 1000000);
  EXPECT_EQ(m.RunSlice(), 1000000);
  EXPECT_EQ(m.GlobalInt(0), 500000);

  // A new program starts again with the small budget.
  ASSERT_TRUE(Load(m, p));
  EXPECT_EQ(m.Budget(), 20000);
  EXPECT_EQ(m.RunSlice(), 20000);
  EXPECT_EQ(syncs, 0);
}

// A comparison followed by a jump on its result: the budget may end between the two, a jump may
// land on the jump alone, and later instructions with unresolved operands see the pointers the
// two left (operand 0 of the comparison, the result cell as operand 1).
TEST(Flow, ComparisonAndJumpPairs) {
  Machine m;
  Program p;
  p.Add(2, {G(0)});                          // 0: G0 += 1
  p.Add(60, {G(0), Imm(10000), G(4)});       // 1: G4 = G0 >= 10000
  p.Add(136, {V(0), G(4)});                  // 2: if G4 == 0 goto 0
  p.Add(2, {V(0)}, 1);                       // 3: *operand 0 += 1 (G0)
  p.Add(3, {V(0), V(0)}, 2);                 // 4: *operand 0 += *operand 1 (G0 += G4)
  p.Add(227);
  ASSERT_TRUE(Load(m, p));
  // 20000 = 3 * 6666 + 2: the first slice ends after the comparison of pass 6667.
  EXPECT_EQ(m.RunSlice(), 20000);
  EXPECT_EQ(m.GlobalInt(0), 6667);
  EXPECT_EQ(m.GlobalInt(4), 0);
  EXPECT_EQ(m.RunSlice(), 3 * 10000 + 3 - 20000);
  EXPECT_EQ(m.GlobalInt(0), 10002);
  EXPECT_EQ(m.GlobalInt(4), 1);

  Program q;
  q.Add(93, {G(8), Imm(1)});                 // 0: G8 = 1
  q.Add(218, {V(4)});                        // 1: goto 4, the jump of the pair
  q.Add(2, {G(12)});                         // 2: G12 += 1
  q.Add(61, {G(12), Imm(3), G(8)});          // 3: G8 = G12 < 3
  q.Add(135, {V(2), G(8)});                  // 4: if G8 goto 2
  q.Add(227);
  ASSERT_TRUE(Load(m, q));
  EXPECT_EQ(m.RunSlice(), 13);
  EXPECT_EQ(m.GlobalInt(12), 3);
  EXPECT_EQ(m.GlobalInt(8), 0);
}

TEST(Flow, EndOfProgramUnloadsAndReportsOnce) {
  for (int ending : {224, 225, 223}) {
    Machine m;
    int ends = 0, unloads = 0, slices = 0;
    MachineHooks hooks;
    hooks.onProgramEnd = [&] { ++ends; };
    hooks.onUnloadEngine = [&] { ++unloads; };
    hooks.onEndOfSlice = [&] { ++slices; };
    m.SetHooks(hooks);
    Program p;
    p.Add(2, {G(0)});
    p.Add(ending);
    p.Add(2, {G(0)});
    ASSERT_TRUE(Load(m, p));
    EXPECT_EQ(m.RunSlice(), 2);
    EXPECT_FALSE(m.IsLoaded());
    EXPECT_TRUE(m.IsFinished());
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(unloads, 1);
    EXPECT_EQ(slices, 0);
    EXPECT_EQ(m.RunSlice(), 0);
    m.Unload();
    m.Unload();
    EXPECT_EQ(unloads, 3);
    EXPECT_EQ(m.CurrentLine(), 0);
  }
}

TEST(Flow, UnknownInstructionsStopTheProgram) {
  for (int opcode : {0, 1, 23, 91, 137, 150, 163, 176, 189, 202, 216, 258, 430, 1097, 1279, -5}) {
    Machine m;
    int ends = 0;
    MachineHooks hooks;
    hooks.onProgramEnd = [&] { ++ends; };
    m.SetHooks(hooks);
    Program p;
    p.Add(2, {G(0)});
    p.Add(opcode);
    ASSERT_TRUE(Load(m, p));
    EXPECT_EQ(m.RunSlice(), 2);
    EXPECT_EQ(LastError(), "Unknown Instruction " + std::to_string(opcode));
    EXPECT_FALSE(m.IsLoaded());
    EXPECT_EQ(ends, 1);
  }
}

TEST(Flow, RunningOffTheEndOrJumpingOutsideMeetsOpcodeZero) {
  for (int target : {-1, 1000000, INT_MIN}) {
    Machine m;
    Program p;
    p.Add(218, {V(target)});
    ASSERT_TRUE(Load(m, p));
    m.RunSlice();
    EXPECT_EQ(LastError(), "Unknown Instruction 0") << target;
    EXPECT_FALSE(m.IsLoaded());
  }
  Machine m;
  Program p;
  p.Add(2, {G(0)});
  ASSERT_TRUE(Load(m, p));
  EXPECT_EQ(m.RunSlice(), 2);  // the spare zero record after the last one
  EXPECT_EQ(LastError(), "Unknown Instruction 0");
}

TEST(Flow, SubroutinesAndTheDepthCap) {
  Machine m;
  Program p;
  p.Add(221, {V(4)});          // 0: gosub 4
  p.Add(2, {G(0)});            // 1: back here
  p.Add(227);                  // 2
  p.Add(224);                  // 3
  p.Add(2, {G(4)});            // 4: subroutine
  p.Add(223);                  // 5: return
  ASSERT_TRUE(Load(m, p));
  m.RunSlice();
  ASSERT_TRUE(m.IsLoaded());
  EXPECT_EQ(m.GlobalInt(0), 1);
  EXPECT_EQ(m.GlobalInt(4), 1);
  EXPECT_EQ(m.CallDepth(), 0);

  // Recursing 150 deep: the depth stays at 100.
  Program q;
  q.Add(2, {G(0)});                        // 0: depth counter
  q.Add(61, {G(0), Imm(150), G(4)});       // 1: more = counter < 150
  q.Add(136, {V(4), G(4)});                // 2
  q.Add(221, {V(0)});                      // 3: gosub 0
  q.Add(227);                              // 4
  ASSERT_TRUE(Load(m, q));
  m.RunSlice();
  EXPECT_EQ(m.GlobalInt(0), 150);
  EXPECT_EQ(m.CallDepth(), 100);
}

TEST(Flow, RecursionDoublesTheStackAndKeepsCallerLocals) {
  Machine m;
  ASSERT_TRUE(Load(m, RecursiveSum(90, 400)));
  EXPECT_EQ(m.StackSize(), 10240u);
  m.RunSlice();
  ASSERT_TRUE(m.IsLoaded()) << LastError();
  EXPECT_EQ(m.GlobalInt(0), 90 * 91 / 2);
  EXPECT_GE(m.StackSize(), 40960u);
  EXPECT_EQ(m.CallDepth(), 0);
}

// A loop of 11 instructions a pass calling a function: 20000 = 2 (mod 11), so over the slices the
// budget ends after every position of the pass, between arguments and call, result and return,
// comparison and jump included.
TEST(Flow, CallsAcrossSliceBoundaries) {
  Machine m;
  Program p;
  p.Add(219, {G(4), G(0), Imm(1)});        // 0: args: result -> G4, G0, 1
  p.Add(222, {V(9), V(16)});               // 1: call f
  p.Add(220, {V(16)});                     // 2
  p.Add(17, {G(8), G(4)});                 // 3: G8 += G4
  p.Add(2, {G(12)});                       // 4: G12 += 1
  p.Add(16, {G(0)});                       // 5: G0 += 1
  p.Add(61, {G(0), Imm(30000), G(16)});    // 6: G16 = G0 < 30000
  p.Add(135, {V(0), G(16)});               // 7
  p.Add(227);                              // 8
  // f: 0 result destination, 4 a, 8 b, 12 a + b
  p.Add(47, {L(4), L(8), L(12)});          // 9
  p.Add(89, {V(0), L(12)});                // 10
  p.Add(223);                              // 11
  ASSERT_TRUE(Load(m, p));
  for (int slice = 0; slice < 16; ++slice) ASSERT_EQ(m.RunSlice(), 20000) << slice;
  EXPECT_EQ(m.RunSlice(), 30000 * 11 + 1 - 16 * 20000);
  ASSERT_TRUE(m.IsLoaded());
  EXPECT_EQ(m.GlobalInt(8), 30000 * 30001 / 2);
  EXPECT_EQ(m.GlobalInt(12), 30000);
  EXPECT_EQ(m.CallDepth(), 0);
}

TEST(Flow, RunawayRecursionEndsWithAMemoryError) {
  Machine m;
  Program p;
  p.Add(219, {G(0)});
  p.Add(222, {V(0), V(1 << 20)});  // recurse forever with 1 MiB frames
  ASSERT_TRUE(Load(m, p));
  m.RunSlice();
  EXPECT_FALSE(m.IsLoaded());
  EXPECT_EQ(LastError(), "Memory Error : Device ran out of memory");
}

TEST(Flow, FunctionResultsAndBlockArguments) {
  Machine m;
  Program p;
  // Global 100..139 holds a 40-byte block filled with 1..10; it is passed by value.
  for (int i = 0; i < 10; ++i) p.Add(93, {G(100 + 4 * i), Imm(i + 1)});
  const int call = p.Next();
  p.Add(219, {Kind(1, 200), Block(40, 100, 40), Imm(7)});   // result block -> global 200
  p.Add(222, {V(call + 5), V(64)});
  p.Add(220, {V(64)});
  p.Add(227);
  p.Add(224);
  // f: cell 0 destination, 4..43 the block, 44 the 7. Returns the block with its first cell
  // replaced by 7, as a 40-byte block result.
  p.Add(106, {L(4), L(44)});
  p.Add(90, {V(0), Kind(0, 4, 40)});
  p.Add(223);
  RunOneSlice(m, p);
  EXPECT_EQ(m.GlobalInt(200), 7);
  for (int i = 1; i < 10; ++i) EXPECT_EQ(m.GlobalInt(200 + 4 * i), i + 1);
  EXPECT_EQ(m.GlobalInt(100), 1);  // passed by value
}

TEST(Flow, BlockArgumentLargerThanTheStackGrowsItFirst) {
  Machine m;
  Program p;
  p.globalSize = 65536;
  p.Add(93, {G(40000), Imm(5)});
  p.Add(219, {G(0), Block(40, 0, 50000)});  // 50000 bytes from global 0
  p.Add(222, {V(5), V(50004)});
  p.Add(220, {V(50004)});
  p.Add(227);
  p.Add(89, {V(0), L(4 + 40000)});  // 5: return the cell that held 5
  p.Add(223);
  RunOneSlice(m, p);
  EXPECT_EQ(m.GlobalInt(0), 5);
  EXPECT_GE(m.StackSize(), 65536u);
}

TEST(Flow, BlockCopies) {
  Machine m;
  Program p;
  for (int i = 0; i < 4; ++i) p.Add(93, {G(16 + 4 * i), Imm(10 + i)});
  p.Add(132, {V(48), V(16, 1), V(16)});       // copy 16 bytes 16.. -> 48..
  p.Add(132, {V(20), V(0, 0), V(8)});         // clear 20..27
  p.Add(105, {L(0), Imm(77)});
  p.Add(132, {V(8, -12345), V(0, 1), V(4)});  // frame: copy local 0 -> local 8
  p.Add(191, {G(80), L(8)});
  p.Add(132, {V(0), V(4, 1), V(-1)});         // a copy past the end of memory is refused
  // 133: global block (kind 40) <- array element, and back.
  p.Add(226, {G(200), Imm(8 << 12), Imm(3)});
  p.Add(93, {G(204), Imm(2)});
  p.Add(133, {V(8), A(200, G(204)), Kind(40, 48)});  // element 2 <- globals 48..55
  p.Add(133, {V(8), Kind(40, 100), A(200, Imm(2))});  // globals 100.. <- element 2
  RunOneSlice(m, p);
  EXPECT_EQ(m.GlobalInt(48), 10);
  EXPECT_EQ(m.GlobalInt(60), 13);
  EXPECT_EQ(m.GlobalInt(16), 10);
  EXPECT_EQ(m.GlobalInt(20), 0);
  EXPECT_EQ(m.GlobalInt(24), 0);
  EXPECT_EQ(m.GlobalInt(28), 13);
  EXPECT_EQ(m.GlobalInt(80), 77);
  EXPECT_EQ(m.GlobalInt(100), 10);
  EXPECT_EQ(m.GlobalInt(104), 11);
}

TEST(Flow, StopRequestLetsTheSliceRunOn) {
  Machine m;
  MachineHooks hooks;
  hooks.onSync = [&] { m.RequestStop(); };
  m.SetHooks(hooks);
  Program p;
  p.Add(227);
  p.Add(2, {G(0)});
  p.Add(218, {V(0)});
  ASSERT_TRUE(Load(m, p));
  EXPECT_EQ(m.RunSlice(), 1);
  EXPECT_TRUE(m.IsFinished());
  EXPECT_TRUE(m.IsLoaded());
  EXPECT_EQ(m.RunSlice(), 0);
}

TEST(Flow, CurrentLineFollowsTheInstruction) {
  Machine m;
  int lineAtSync = -1;
  MachineHooks hooks;
  hooks.onSync = [&] { lineAtSync = m.CurrentLine(); };
  m.SetHooks(hooks);
  Program p;
  p.Add(2, {G(0)}, -1, 10);
  p.Add(227, {}, -1, 11);
  p.Add(2, {G(0)}, -1, 12);
  ASSERT_TRUE(Load(m, p));
  EXPECT_EQ(m.CurrentLine(), 10);
  m.RunSlice();
  EXPECT_EQ(lineAtSync, 11);
  EXPECT_EQ(m.CurrentLine(), 12);
}

}  // namespace

namespace {

void FailingCommand() { RecordError("command failed"); }

// When the error sink throws (a stopping error mode), the exception reaches the caller of
// RunSlice; the machine stays consistent and the next slice continues after the instruction that
// reported.
TEST(Flow, StoppingErrorModeThrowsOutOfTheSlice) {
  static const ZYR::CommandInfo failing = ZYR::MakeCommand<&FailingCommand>(305, "FailingCommand");
  ErrorsStop() = true;
  Machine m;
  m.BindCommand(305, &failing);
  Program p;
  p.Add(305);
  p.Add(2, {G(0)});
  p.Add(134, {G(4), G(8), Imm(0)});  // no array: reported, then thrown at the end of the slice
  p.Add(2, {G(0)});
  p.Add(227);
  ASSERT_TRUE(Load(m, p));
  EXPECT_THROW(m.RunSlice(), Stop);
  EXPECT_EQ(m.GlobalInt(0), 0);
  EXPECT_THROW(m.RunSlice(), Stop);
  EXPECT_EQ(LastError(), "Array does not exist");
  EXPECT_EQ(m.GlobalInt(0), 1);
  EXPECT_EQ(m.RunSlice(), 2);
  EXPECT_EQ(m.GlobalInt(0), 2);
  ErrorsStop() = false;
}

}  // namespace

namespace {

// A function called from inside a subroutine returns to the subroutine's frame (that of the
// function that made the subroutine jump), not to a stale one.
TEST(Flow, FunctionCalledFromASubroutineReturnsToItsFrame) {
  Machine m;
  Program p;
  p.Add(219, {G(0)});              // 0: h()
  p.Add(222, {V(4), V(64)});       // 1
  p.Add(220, {V(64)});             // 2
  p.Add(227);                      // 3
  p.Add(219, {L(8)});              // 4 h: f() -> local 8
  p.Add(222, {V(10), V(64)});      // 5
  p.Add(220, {V(64)});             // 6
  p.Add(89, {V(0), L(8)});         // 7
  p.Add(223);                      // 8
  p.Add(224);                      // 9
  p.Add(105, {L(4), Imm(0)});      // 10 f: local 4 = 0
  p.Add(221, {V(15)});             // 11: gosub S
  p.Add(89, {V(0), L(4)});         // 12: return local 4
  p.Add(223);                      // 13
  p.Add(224);                      // 14
  p.Add(219, {L(12)});             // 15 S: g() -> local 12 (f's frame)
  p.Add(222, {V(21), V(32)});      // 16
  p.Add(220, {V(32)});             // 17
  p.Add(105, {L(4), Imm(42)});     // 18: f's local 4 = 42
  p.Add(223);                      // 19
  p.Add(224);                      // 20
  p.Add(89, {V(0), Imm(7)});       // 21 g: return 7
  p.Add(223);                      // 22
  RunOneSlice(m, p);
  EXPECT_EQ(m.GlobalInt(0), 42);
  EXPECT_EQ(m.CallDepth(), 0);
}

}  // namespace
