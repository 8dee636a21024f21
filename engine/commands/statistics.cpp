// Frame statistics commands.
#include "engine/commands/statistics.h"

#include "engine/commands/command_lists.h"
#include "engine/core/draw_counters.h"
#include "engine/driver/frame_stats.h"

namespace ZYR {

// Each timing command returns the current FrameStats value on every call; nothing is cached here.
float GetScreenFPS() { return FrameStats::ScreenFPS(); }
float GetUpdateTime() { return FrameStats::UpdateTime(); }
float GetPhysicsTime() { return FrameStats::PhysicsTime(); }
float GetDrawingTime() { return FrameStats::DrawingTime(); }
float GetPresentTime() { return FrameStats::PresentTime(); }
// The four managed-sprite counters are fields of the one record returned by
// DrawCounters::SpriteManager().
int GetManagedSpriteCount() { return DrawCounters::SpriteManager().spriteCount; }
int GetManagedSpriteReinsertedCount() { return DrawCounters::SpriteManager().reinsertedCount; }
int GetManagedSpriteQuadCount() { return DrawCounters::SpriteManager().quadCount; }
int GetManagedSpriteDrawCalls() { return DrawCounters::SpriteManager().drawCalls; }
// The remaining draw counters each come from their own DrawCounters function.
int GetPixelsDrawn() { return DrawCounters::PixelsDrawn(); }
int GetParticlesDrawn() { return DrawCounters::ParticlesDrawn(); }
int GetPolygonsDrawn() { return DrawCounters::PolygonsDrawn(); }
int GetVerticesProcessed() { return DrawCounters::VerticesProcessed(); }

namespace {
// The table is ordered by command number, and several numbers in the range are not used here (for
// example 798).
const CommandInfo kStatistics[] = {
    ZYR_COMMAND(274, GetScreenFPS),
    ZYR_COMMAND(795, GetManagedSpriteQuadCount),
    ZYR_COMMAND(796, GetManagedSpriteCount),
    ZYR_COMMAND(797, GetManagedSpriteReinsertedCount),
    ZYR_COMMAND(799, GetParticlesDrawn),
    ZYR_COMMAND(800, GetUpdateTime),
    ZYR_COMMAND(801, GetPhysicsTime),
    ZYR_COMMAND(802, GetDrawingTime),
    ZYR_COMMAND(803, GetPresentTime),
    ZYR_COMMAND(953, GetPixelsDrawn),
    ZYR_COMMAND(954, GetManagedSpriteDrawCalls),
    ZYR_COMMAND(998, GetPolygonsDrawn),
    ZYR_COMMAND(999, GetVerticesProcessed),
};
}  // namespace

// Returns a view of the static table, valid for the whole run.
std::span<const CommandInfo> StatisticsCommands() { return kStatistics; }

}  // namespace ZYR
