// The engine's command table: every subsystem's commands bound to command opcodes.
//
// The command interface itself (CommandInfo, ZYR_COMMAND and the generated handlers) is the
// machine's (vm/command_interface.h). Each subsystem lists its commands in one table
// (engine/commands/<subsystem>.cpp); the player gives AllCommands() to the machine, and the same
// table drives the assembler's command names and the coverage report.
#pragma once
#include <span>

#include "vm/command_interface.h"

namespace ZYR {

// Every command of every subsystem built so far.
std::span<const CommandInfo> AllCommands();
// The command bound to an opcode, or nullptr.
const CommandInfo* FindCommand(int opcode);
// The command with this name (first in opcode order when a name has two opcodes), or nullptr.
const CommandInfo* FindCommandByName(const char* name);

}  // namespace ZYR
