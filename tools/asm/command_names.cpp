// Look-up in the generated command table.
#include "tools/asm/command_names.h"

#include <algorithm>

namespace ZYR::Asm {

// Binary search: relies on KnownCommands being in ascending opcode order; with duplicate opcodes
// the first entry wins, and an absent opcode gives nullptr.
const CommandInfo* FindKnownCommand(int opcode) {
  const std::span<const CommandInfo> all = KnownCommands();
  auto it = std::lower_bound(all.begin(), all.end(), opcode,
                             [](const CommandInfo& c, int op) { return c.opcode < op; });
  return it != all.end() && it->opcode == opcode ? &*it : nullptr;
}

}  // namespace ZYR::Asm
