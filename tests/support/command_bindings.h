// Test support: checks that commands sit at their opcodes with the expected name, result kind
// and argument kinds (the letters of the command table: 'v' none, 'i' int, 'f' float, 's' text).
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>

#include "engine/commands/command_table.h"

namespace ZYR::TestSupport {

struct CommandBinding {
  int opcode;
  const char* name;
  char result;
  const char* args;
};

inline void ExpectCommandBindings(std::initializer_list<CommandBinding> bindings) {
  for (const CommandBinding& b : bindings) {
    const CommandInfo* c = FindCommand(b.opcode);
    ASSERT_NE(c, nullptr) << b.opcode;
    EXPECT_STREQ(c->name, b.name) << b.opcode;
    EXPECT_EQ(c->result, b.result) << b.opcode;
    EXPECT_STREQ(c->args, b.args) << b.opcode;
  }
}

}  // namespace ZYR::TestSupport
