// Display, frame and timer commands.
#include "engine/commands/command_lists.h"
#include "engine/driver/display.h"
#include "engine/driver/engine.h"
#include "engine/driver/frame.h"

namespace ZYR {

namespace {
// Plain opcode-to-function bindings. 260 and 261 both bind Timer, which is allowed because
// TheTable aborts only on a repeated opcode, never on a repeated function. A lookup by name finds
// Timer at 260, the lower of the two. Opcodes skipped here, such as 245, 246 and 254, are bound
// only if another table binds them. Otherwise FindCommand returns nullptr for them.
const CommandInfo kDisplay[] = {
    ZYR_COMMAND(228, WorldToScreenX),
    ZYR_COMMAND(229, WorldToScreenY),
    ZYR_COMMAND(230, ScreenToWorldX),
    ZYR_COMMAND(231, ScreenToWorldY),
    ZYR_COMMAND(232, ReservedDisplaySetting1),
    ZYR_COMMAND(233, SetSyncRate),
    ZYR_COMMAND(234, SetOrientationAllowed),
    ZYR_COMMAND(235, ReservedDisplaySetting2),
    ZYR_COMMAND(236, SetDisplayAspect),
    ZYR_COMMAND(237, GetDeviceWidth),
    ZYR_COMMAND(238, GetDeviceHeight),
    ZYR_COMMAND(239, SetVirtualResolution),
    ZYR_COMMAND(240, UpdateDeviceSize),
    ZYR_COMMAND(241, GetVirtualWidth),
    ZYR_COMMAND(242, GetVirtualHeight),
    ZYR_COMMAND(243, GetDisplayAspect),
    ZYR_COMMAND(244, GetOrientation),
    ZYR_COMMAND(247, SetViewOffset),
    ZYR_COMMAND(248, SetViewZoom),
    ZYR_COMMAND(249, SetViewZoomMode),
    ZYR_COMMAND(250, GetViewOffsetX),
    ZYR_COMMAND(251, GetViewOffsetY),
    ZYR_COMMAND(252, GetViewZoom),
    ZYR_COMMAND(253, Sync),
    ZYR_COMMAND(255, Update),
    ZYR_COMMAND(256, Render),
    ZYR_COMMAND(257, Swap),
    ZYR_COMMAND(260, Timer),
    ZYR_COMMAND(261, Timer),
    ZYR_COMMAND(262, GetSeconds),
    ZYR_COMMAND(263, GetFrameTime),
    ZYR_COMMAND(275, EnableClearDepth),
    ZYR_COMMAND(276, EnableClearColor),
    ZYR_COMMAND(277, SetBorderColor),
    ZYR_COMMAND(278, SetClearColor),
    ZYR_COMMAND(807, Sleep),
    ZYR_COMMAND(834, SetScissor),
    ZYR_COMMAND(835, GetResumed),
    ZYR_COMMAND(839, Render3D),
    ZYR_COMMAND(840, ClearScreen),
    ZYR_COMMAND(841, ClearDepthBuffer),
    ZYR_COMMAND(842, ResetTimer),
    ZYR_COMMAND(843, GetMilliseconds),
    ZYR_COMMAND(986, ReservedDisplaySetting3),
    ZYR_COMMAND(987, GetScreenBoundsLeft),
    ZYR_COMMAND(988, GetScreenBoundsRight),
    ZYR_COMMAND(989, GetScreenBoundsTop),
    ZYR_COMMAND(990, GetScreenBoundsBottom),
    ZYR_COMMAND(991, Update2D),
    ZYR_COMMAND(992, Update3D),
    ZYR_COMMAND(993, Render2DBack),
    ZYR_COMMAND(994, Render2DFront),
    ZYR_COMMAND(1085, SetGlobal3DDepth),
    ZYR_COMMAND(1215, SetVSync),
};
}  // namespace

// The span covers the whole array, with a size fixed at compile time. TheTable copies its entries
// once at first use.
std::span<const CommandInfo> DisplayCommands() { return kDisplay; }

}  // namespace ZYR
