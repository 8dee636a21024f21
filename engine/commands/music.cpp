// Music commands.
#include "engine/audio/music.h"
#include "engine/commands/command_lists.h"

namespace ZYR {

namespace {

// LoadMusic has two forms and PlayMusic has four, taking zero, one, two or four ints. Each form is
// picked by a cast to its exact signature. Opcode 614 has no entry.
const CommandInfo kMusicCommands[] = {
    ZYR_COMMAND_AS(611, "LoadMusic", static_cast<int (*)(const char*)>(&LoadMusic)),
    ZYR_COMMAND_AS(612, "LoadMusic", static_cast<void (*)(int, const char*)>(&LoadMusic)),
    ZYR_COMMAND(613, SetMusicFileVolume),
    ZYR_COMMAND_AS(615, "PlayMusic", static_cast<void (*)()>(&PlayMusic)),
    ZYR_COMMAND_AS(616, "PlayMusic", static_cast<void (*)(int)>(&PlayMusic)),
    ZYR_COMMAND_AS(617, "PlayMusic", static_cast<void (*)(int, int)>(&PlayMusic)),
    ZYR_COMMAND_AS(618, "PlayMusic", static_cast<void (*)(int, int, int, int)>(&PlayMusic)),
    ZYR_COMMAND(619, PauseMusic),
    ZYR_COMMAND(620, ResumeMusic),
    ZYR_COMMAND(621, StopMusic),
    ZYR_COMMAND(622, DeleteMusic),
    ZYR_COMMAND(623, GetMusicPlaying),
    ZYR_COMMAND(624, SetMusicSystemVolume),
    ZYR_COMMAND(625, GetMusicExists),
};

}  // namespace

// The span refers to the static array and stays valid for the whole run.
std::span<const CommandInfo> MusicCommands() { return kMusicCommands; }

}  // namespace ZYR
