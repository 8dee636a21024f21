// The debugger link's command: hands the request to the player's handler.
#include "engine/commands/debugger.h"

#include "engine/commands/command_lists.h"

namespace ZYR {

namespace {
DebuggerRequestHandler gHandler = nullptr;

const CommandInfo kDebuggerCommands[] = {
    ZYR_COMMAND(838, OpenDebuggerLink),
};
}  // namespace

void SetDebuggerRequestHandler(DebuggerRequestHandler handler) { gHandler = handler; }

void OpenDebuggerLink() {
  if (gHandler) gHandler();
}

std::span<const CommandInfo> DebuggerCommands() { return kDebuggerCommands; }

}  // namespace ZYR
