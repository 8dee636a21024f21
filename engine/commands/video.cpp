// Video commands.
#include "engine/audio/video.h"
#include "engine/commands/command_lists.h"

namespace ZYR {

namespace {

// Opcodes 1218 to 1229 run without a gap, one per video command, and each entry binds its number
// to the command named beside it.
const CommandInfo kVideoCommands[] = {
    ZYR_COMMAND(1218, LoadVideo),
    ZYR_COMMAND(1219, DeleteVideo),
    ZYR_COMMAND(1220, SetVideoDimensions),
    ZYR_COMMAND(1221, PlayVideo),
    ZYR_COMMAND(1222, PauseVideo),
    ZYR_COMMAND(1223, StopVideo),
    ZYR_COMMAND(1224, GetVideoPlaying),
    ZYR_COMMAND(1225, GetVideoPosition),
    ZYR_COMMAND(1226, GetVideoDuration),
    ZYR_COMMAND(1227, SetVideoOption),
    ZYR_COMMAND(1228, GetVideoWidth),
    ZYR_COMMAND(1229, GetVideoHeight),
};

}  // namespace

// The span views a static array, so it stays valid for the whole program.
std::span<const CommandInfo> VideoCommands() { return kVideoCommands; }

}  // namespace ZYR
