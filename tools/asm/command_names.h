// The engine's commands as the assembler and disassembler see them: opcode, name, result and
// argument kinds (handlers are null). A table written at build time from the engine's command
// table (tools/write_command_names.cpp) defines them, so the tools know every command without
// linking the engine.
#pragma once
#include <span>

#include "vm/command_interface.h"

namespace ZYR::Asm {

// Every command in opcode order.
std::span<const CommandInfo> KnownCommands();
// The command bound to an opcode, or nullptr.
const CommandInfo* FindKnownCommand(int opcode);

}  // namespace ZYR::Asm
