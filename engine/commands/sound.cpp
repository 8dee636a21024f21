// Sound effect commands.
#include "engine/audio/sound.h"
#include "engine/commands/command_lists.h"

namespace ZYR {

namespace {

// LoadSound and PlaySound are overloaded, so each entry names its command and uses a static_cast
// to pick the exact signature. PlaySound's four forms take one to four int arguments.
const CommandInfo kSoundCommands[] = {
    ZYR_COMMAND_AS(598, "LoadSound", static_cast<void (*)(int, const char*)>(&LoadSound)),
    ZYR_COMMAND_AS(599, "LoadSound", static_cast<int (*)(const char*)>(&LoadSound)),
    ZYR_COMMAND_AS(601, "PlaySound", static_cast<void (*)(int)>(&PlaySound)),
    ZYR_COMMAND_AS(602, "PlaySound", static_cast<void (*)(int, int)>(&PlaySound)),
    ZYR_COMMAND_AS(603, "PlaySound", static_cast<void (*)(int, int, int)>(&PlaySound)),
    ZYR_COMMAND_AS(604, "PlaySound", static_cast<void (*)(int, int, int, int)>(&PlaySound)),
    ZYR_COMMAND(605, StopSound),
    ZYR_COMMAND(606, DeleteSound),
    ZYR_COMMAND(607, GetSoundExists),
    ZYR_COMMAND(608, GetSoundInstances),
    ZYR_COMMAND(609, GetSoundsPlaying),
    ZYR_COMMAND(610, SetSoundSystemVolume),
};

}  // namespace

// A view of the static table, valid for the whole run.
std::span<const CommandInfo> SoundCommands() { return kSoundCommands; }

}  // namespace ZYR
