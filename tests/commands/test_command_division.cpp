// The engine's command table and the division of the command opcodes agree.
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/commands/command_table.h"
#include "vm/opcodes.h"

namespace {

// A command bound to a number that the division does not give its subsystem is a typo in a
// command table.
TEST(Opcodes, BoundCommandsSitInTheDivision) {
  for (const ZYR::CommandInfo& c : ZYR::AllCommands()) {
    EXPECT_FALSE(ZYR::IsUnassignedOpcode(c.opcode)) << c.name << " " << c.opcode;
    EXPECT_NE(ZYR::SubsystemOf(c.opcode), nullptr) << c.name << " " << c.opcode;
  }
  std::fputs(ZYR::CoverageReport(ZYR::AllCommands(), false).c_str(), stdout);
}

}  // namespace
