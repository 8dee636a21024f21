// The division of the command opcodes among the subsystems.
#include <gtest/gtest.h>

#include <map>

#include "vm/opcodes.h"

namespace {

TEST(Opcodes, EveryCommandOpcodeBelongsToOneSubsystemOrIsUnassigned) {
  // Counts how many division ranges cover each opcode, so an opcode listed in two ranges or twice
  // in one range gets 2 and fails below.
  std::map<int, int> owners;
  for (const ZYR::Division& d : ZYR::CommandDivision())
    for (const ZYR::OpcodeRange& r : d.ranges)
      for (int op = r.first; op <= r.last; ++op) ++owners[op];
  int unassigned = 0;
  // Each opcode in the command range must be claimed exactly once, or not at all if it is
  // unassigned.
  for (int op = ZYR::kFirstCommandOpcode; op <= ZYR::kLastOpcode; ++op) {
    const bool isUnassigned = ZYR::IsUnassignedOpcode(op);
    unassigned += isUnassigned;
    EXPECT_EQ(owners[op], isUnassigned ? 0 : 1) << "opcode " << op;
  }
  EXPECT_EQ(unassigned, 25);
  EXPECT_STREQ(ZYR::SubsystemOf(626), "Files and path rules");
  EXPECT_EQ(ZYR::SubsystemOf(258), nullptr);
}

}  // namespace
