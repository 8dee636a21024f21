// The division of the command opcodes and the command table agree.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>

#include "engine/commands/command_table.h"
#include "vm/opcodes.h"

namespace {

TEST(Opcodes, EveryCommandOpcodeBelongsToOneSubsystemOrIsUnassigned) {
  std::map<int, int> owners;
  for (const ZYR::Division& d : ZYR::CommandDivision())
    for (const ZYR::OpcodeRange& r : d.ranges)
      for (int op = r.first; op <= r.last; ++op) ++owners[op];
  int unassigned = 0;
  for (int op = ZYR::kFirstCommandOpcode; op <= ZYR::kLastOpcode; ++op) {
    const bool isUnassigned = ZYR::IsUnassignedOpcode(op);
    unassigned += isUnassigned;
    EXPECT_EQ(owners[op], isUnassigned ? 0 : 1) << "opcode " << op;
  }
  EXPECT_EQ(unassigned, 25);
  EXPECT_STREQ(ZYR::SubsystemOf(626), "Files and path rules");
  EXPECT_EQ(ZYR::SubsystemOf(258), nullptr);
}

// A command bound to a number that the division does not give its subsystem is a typo in a
// command table.
TEST(Opcodes, BoundCommandsSitInTheDivision) {
  for (const ZYR::CommandInfo& c : ZYR::AllCommands()) {
    EXPECT_FALSE(ZYR::IsUnassignedOpcode(c.opcode)) << c.name << " " << c.opcode;
    EXPECT_NE(ZYR::SubsystemOf(c.opcode), nullptr) << c.name << " " << c.opcode;
  }
  std::fputs(ZYR::CoverageReport(false).c_str(), stdout);
}

}  // namespace
