// Collects the subsystems' command tables into one opcode-ordered table.
#include "engine/commands/command_table.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/commands/command_lists.h"

namespace ZYR {

namespace {

using TableFn = std::span<const CommandInfo> (*)();

// Only sets the order in which the entries are concatenated. Sorting afterwards decides their
// final order, and equal opcodes abort before their relative order could matter.
constexpr TableFn kTables[] = {
    &AdvertisingCommands,
    &ReportingCommands,
    &DisplayCommands,
    &RenderCommands,
    &MathsCommands,
    &StringCommands,
    &DateTimeCommands,
    &DeviceCommands,
    &ZipCommands,
    &StatisticsCommands,
    &FileCommands,
    &ImageCommands,
    &ImageAcquireCommands,
    &MemblockCommands,
    &SpriteCommands,
    &PhysicsCommands,
    &TextCommands,
    &CameraCommands,
    &QRCommands,
    &EditBoxCommands,
    &JoystickCommands,
    &InputCommands,
    &SensorCommands,
    &SoundCommands,
    &MusicCommands,
    &VideoCommands,
    &HTTPCommands,
    &Object3DCollisionCommands,
    &NetworkCommands,
    &ParticleCommands,
    &PhysicsJointCommands,
    &PhysicsQueryCommands,
    &SpriteAnimationCommands,
    &SpriteCollisionCommands,
    &Object3DCommands,
    &Scene3DCommands,
    &DebuggerCommands,
};

struct Table {
  std::vector<CommandInfo> sorted;
  // Indexed directly by opcode, slots 0 through 1278. Slots below 227 and unbound opcodes stay
  // null, which FindCommand returns as nullptr.
  const CommandInfo* byOpcode[1279] = {};
};

const Table& TheTable() {
  // A function-local static, built on first use and initialised once even if threads race. Later
  // calls share the finished table.
  static const Table table = [] {
    Table t;
    for (TableFn fn : kTables)
      for (const CommandInfo& c : fn()) t.sorted.push_back(c);
    std::sort(t.sorted.begin(), t.sorted.end(), [](const CommandInfo& a, const CommandInfo& b) { return a.opcode < b.opcode; });
    for (const CommandInfo& c : t.sorted) {
      // The slot is read before it is written, so a second entry with an opcode already placed is
      // caught here. Two entries at opcode 260, for example, would stop the program.
      if (c.opcode < 227 || c.opcode > 1278 || t.byOpcode[c.opcode]) {
        // Two bindings for one opcode is a build mistake, not something to run with.
        std::fprintf(stderr, "command table: opcode %d (%s) is out of range or bound twice\n", c.opcode, c.name);
        std::abort();
      }
      // These pointers address elements of t.sorted. Every push_back therefore happens before this
      // loop, because a later reallocation would leave them dangling.
      t.byOpcode[c.opcode] = &c;
    }
    return t;
  }();
  return table;
}

}  // namespace

std::span<const CommandInfo> AllCommands() { return TheTable().sorted; }

const CommandInfo* FindCommand(int opcode) {
  // Range check before indexing the 1279-slot array. Negative opcodes and any above 1278 give
  // nullptr instead of an out-of-bounds read.
  if (opcode < 0 || opcode > 1278) return nullptr;
  return TheTable().byOpcode[opcode];
}

// Linear scan in opcode order, using strcmp, so name must not be null. For a shared name such as
// CreateEditBox, bound at 914 and 915, the entry at 914 is found.
const CommandInfo* FindCommandByName(const char* name) {
  for (const CommandInfo& c : TheTable().sorted)
    if (std::strcmp(c.name, name) == 0) return &c;
  return nullptr;
}

}  // namespace ZYR
