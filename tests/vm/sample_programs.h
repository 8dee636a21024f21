// Programs shared by several of the machine's tests.
#pragma once
#include <random>
#include <string>
#include <vector>

#include "tests/vm/program_builder.h"

namespace vmtest {

// sum(n) = n + sum(n - 1), sum(0) = 0, with a large frame so that the stack doubles. The
// caller's local n is read after the inner call returns, and the result goes to a caller
// local through frame cell 0, so both survive the stack's moves.
inline Program RecursiveSum(int n, int frameSize) {
  Program p;
  p.Add(219, {G(0), Imm(n)});              // 0: args: result -> global 0, n
  p.Add(222, {V(4), V(frameSize)});        // 1: call sum
  p.Add(220, {V(frameSize)});              // 2
  p.Add(227);                              // 3
  // sum: cell 0 result destination, 4 n, 8 inner result, 12 flag, 16 n - 1, 20 total
  p.Add(57, {L(4), Imm(0), L(12)});        // 4: flag = n == 0
  p.Add(136, {V(8), L(12)});               // 5: if !flag goto 8
  p.Add(89, {V(0), Imm(0)});               // 6: result 0
  p.Add(223);                              // 7
  p.Add(48, {L(4), Imm(1), L(16)});        // 8
  p.Add(219, {L(8), L(16)});               // 9: args: result -> local 8, n - 1
  p.Add(222, {V(4), V(frameSize)});        // 10
  p.Add(220, {V(frameSize)});              // 11
  p.Add(47, {L(4), L(8), L(20)});          // 12
  p.Add(89, {V(0), L(20)});                // 13
  p.Add(223);                              // 14
  return p;
}

// Records of random opcodes with operands of every kind, mostly small values, jump targets mostly
// inside the program. Only what the machine does itself is picked from the command range (no
// command is bound in these tests anyway).
inline Program RandomProgram(std::mt19937& rng) {
  static const uint8_t kinds[] = {0, 1, 2, 3, 4, 11, 12, 13, 14, 21, 22, 23, 24, 31, 32, 33, 34, 40, 41, 45, 99};
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  auto value = [&]() -> int32_t {
    switch (pick(6)) {
      case 0: return static_cast<int32_t>(rng());
      case 1: return -pick(64);
      case 2: return -12345;
      default: return pick(2048);
    }
  };
  Program p;
  p.globalSize = pick(4) == 0 ? 0 : 4096;
  const int records = 4 + pick(40);
  for (int s = 0; s < 3; ++s) p.AddString(std::string(pick(8), 'x'));
  for (int r = 0; r < records; ++r) {
    int opcode = 2 + pick(225);
    const int special[] = {227, 985, 984, 823, 258};
    if (pick(30) == 0) opcode = special[pick(5)];
    if (opcode == 224 || opcode == 225) opcode = 2;
    std::vector<Operand> ops;
    const int n = pick(11);
    for (int i = 0; i < n; ++i) {
      Operand o;
      o.kind = kinds[pick(sizeof kinds)];
      o.indexKind = kinds[pick(sizeof kinds)];
      o.value = value();
      o.offset = pick(4) == 0 ? value() : 0;
      o.indexValue = value();
      o.indexOffset = pick(4) == 0 ? value() : 0;
      o.size = pick(8) == 0 ? value() : pick(64);
      ops.push_back(o);
    }
    if (!ops.empty() && pick(2)) ops[0].value = pick(records + 2) - 1;
    p.Add(opcode, ops, pick(8) == 0 ? pick(20) - 2 : -1);
  }
  return p;
}

}  // namespace vmtest
