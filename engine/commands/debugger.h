// The debugger link's request command. Opening the link (hosting its network, reporting the
// machine's state before every instruction) belongs to the player, which owns the machine: it
// installs the handler that the command calls. Without a handler the command does nothing.
#pragma once

namespace ZYR {

using DebuggerRequestHandler = void (*)();
// Main thread; null removes the handler.
void SetDebuggerRequestHandler(DebuggerRequestHandler handler);
// The command: asks for the link to open before the next instruction.
void OpenDebuggerLink();

}  // namespace ZYR
