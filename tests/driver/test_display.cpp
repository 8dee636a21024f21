// Display geometry, conversions, colours and frame-rate rules, without a window.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>

#include "engine/commands/command_table.h"
#include "engine/driver/display.h"
#include "engine/driver/engine.h"
#include "engine/driver/frame.h"
#include "engine/driver/frame_stats.h"

namespace ZYR {
namespace {

// Display state is global and shared by all tests, so each test starts from a reset.
class DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetDisplayState(); }
};

// The view and clip values are in device pixels. The border is measured in virtual units.
struct LetterboxCase {
  int deviceW, deviceH, virtualW, virtualH;
  float aspect;  // 0: follow the virtual resolution
  float viewX, viewY, viewW, viewH;
  float borderX, borderY;
  int clipX, clipY, clipW, clipH;
};

TEST_F(DisplayTest, LetterboxTable) {
  // Worked case: a 100x300 window with a 320x480 virtual area (aspect 2/3) gives a view 100 wide
  // and 150 high, placed at y = (300 - 150) / 2 = 75. The 75 px border over 150/480 px per unit is
  // 240 virtual units. With aspect 3 in a 300x300 window, the view is 300x100 at y 100, and the
  // border is 100 px at 1 px per unit, which is 100.
  const LetterboxCase cases[] = {
      // Portrait area in a wide window: 66.67 rounds to 67 for both the offset and the width.
      {200, 100, 100, 100, 2.0f / 3.0f, 67, 0, 67, 100, 100.0f, 0, 67, 0, 67, 100},
      // Square virtual space in a wide window: borders left and right.
      {200, 100, 100, 100, 0, 50, 0, 100, 100, 50, 0, 50, 0, 100, 100},
      // Tall window: borders top and bottom, in virtual units of the other axis.
      {100, 300, 320, 480, 0, 0, 75, 100, 150, 0, 240, 0, 75, 100, 150},
      // Same aspect: the whole window, no borders.
      {640, 480, 4, 3, 0, 0, 0, 640, 480, 0, 0, 0, 0, 640, 480},
      // Half-pixel offset rounds first; borders come from the rounded values.
      {101, 100, 100, 100, 0, 1, 0, 100, 100, 1, 0, 1, 0, 100, 100},
      // Fixed wide aspect in a square window.
      {300, 300, 100, 100, 3.0f, 0, 100, 300, 100, 0, 100, 0, 100, 300, 100},
  };
  for (const LetterboxCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.deviceW << "x" << c.deviceH << " virtual " << c.virtualW << "x" << c.virtualH
                                    << " aspect " << c.aspect);
    // Resetting per case stops an aspect set by SetDisplayAspect in one case from carrying into
    // the next.
    ResetDisplayState();
    UpdateDeviceSize(c.deviceW, c.deviceH);
    SetVirtualResolution(c.virtualW, c.virtualH);
    // When the aspect is 0, SetDisplayAspect is never called, so the aspect follows the virtual
    // resolution.
    if (c.aspect != 0) SetDisplayAspect(c.aspect);
    const DisplayState& d = Display();
    EXPECT_FLOAT_EQ(d.viewX, c.viewX);
    EXPECT_FLOAT_EQ(d.viewY, c.viewY);
    EXPECT_FLOAT_EQ(d.viewWidth, c.viewW);
    EXPECT_FLOAT_EQ(d.viewHeight, c.viewH);
    EXPECT_NEAR(d.borderX, c.borderX, 1e-4);
    EXPECT_NEAR(d.borderY, c.borderY, 1e-4);
    EXPECT_EQ(d.clipX, c.clipX);
    EXPECT_EQ(d.clipY, c.clipY);
    EXPECT_EQ(d.clipWidth, c.clipW);
    EXPECT_EQ(d.clipHeight, c.clipH);
    // The stretch is the display aspect over the virtual aspect. For example, 2/3 over 100/100
    // gives 0.667.
    EXPECT_NEAR(d.stretch, d.displayAspect / (float(c.virtualW) / c.virtualH), 1e-6);
  }
}

// A size with a zero side is ignored: the device size and every derived value stay as they were
// and remain finite.
TEST_F(DisplayTest, ZeroSizeWindowKeepsTheLastGeometry) {
  UpdateDeviceSize(200, 100);
  SetDisplayAspect(-1);  // follow the device
  const DisplayState before = Display();
  UpdateDeviceSize(0, 0);
  UpdateDeviceSize(0, 50);
  const DisplayState& d = Display();
  EXPECT_EQ(d.deviceWidth, 200);
  EXPECT_EQ(d.deviceHeight, 100);
  EXPECT_FLOAT_EQ(d.displayAspect, before.displayAspect);
  EXPECT_FLOAT_EQ(d.viewWidth, before.viewWidth);
  EXPECT_TRUE(std::isfinite(d.borderX));
  EXPECT_TRUE(std::isfinite(DeviceToVirtualX(10)));
  // Following the device: a resize changes the aspect.
  UpdateDeviceSize(100, 100);
  EXPECT_FLOAT_EQ(d.displayAspect, 1.0f);
}

TEST_F(DisplayTest, VirtualResolutionAndReportedSize) {
  // Virtual sizes below 1 are raised to 1 on each axis.
  SetVirtualResolution(0, -5);
  EXPECT_EQ(GetVirtualWidth(), 1);
  EXPECT_EQ(GetVirtualHeight(), 1);
  UpdateDeviceSize(320, 240);
  EXPECT_EQ(GetDeviceWidth(), 320);
  // Once a reported size is set, the device-size getters return it instead of the size the window
  // was updated to.
  SetReportedDeviceSize(640, 960);
  EXPECT_EQ(GetDeviceWidth(), 640);
  EXPECT_EQ(GetDeviceHeight(), 960);
}

// Here the view spans device x 50..150 at 1 px per virtual unit.
TEST_F(DisplayTest, ScissorAndScreenBounds) {
  UpdateDeviceSize(200, 100);
  SetVirtualResolution(100, 100);  // area 50..150, borderX 50
  EXPECT_FLOAT_EQ(GetScreenBoundsLeft(), 0);
  EXPECT_FLOAT_EQ(GetScreenBoundsRight(), 100);

  // Corners in either order; y is flipped (origin bottom-left).
  SetScissor(50, 75, 10, 25);
  const DisplayState& d = Display();
  EXPECT_EQ(d.clipX, 60);
  EXPECT_EQ(d.clipY, 25);
  EXPECT_EQ(d.clipWidth, 40);
  EXPECT_EQ(d.clipHeight, 50);
  EXPECT_FLOAT_EQ(GetScreenBoundsTop(), 0);

  // All zeros: no clipping at all, the bounds include the borders - and stays so on resize.
  SetScissor(0, 0, 0, 0);
  // OR-ing the four fields gives 0 only if every one of them is 0.
  EXPECT_EQ(d.clipX | d.clipY | d.clipWidth | d.clipHeight, 0);
  EXPECT_FLOAT_EQ(GetScreenBoundsLeft(), -50);
  EXPECT_FLOAT_EQ(GetScreenBoundsRight(), 150);
  EXPECT_FLOAT_EQ(GetScreenBoundsTop(), 0);
  EXPECT_FLOAT_EQ(GetScreenBoundsBottom(), 100);
  UpdateDeviceSize(300, 100);
  EXPECT_EQ(d.clipX | d.clipY | d.clipWidth | d.clipHeight, 0);
}

// A device position is viewX plus the virtual value times the scale, here 50 + v. Device 0 maps
// back to -50, which lies inside the left border.
TEST_F(DisplayTest, VirtualDeviceConversions) {
  UpdateDeviceSize(200, 100);
  SetVirtualResolution(100, 100);
  EXPECT_EQ(VirtualToDeviceX(0), 50);
  EXPECT_EQ(VirtualToDeviceX(100), 150);
  EXPECT_EQ(VirtualToDeviceY(25), 25);
  EXPECT_FLOAT_EQ(DeviceToVirtualX(100), 50);
  EXPECT_FLOAT_EQ(DeviceToVirtualX(0), -50);
  EXPECT_FLOAT_EQ(DeviceToVirtualY(75), 75);
}

// Each case is checked in both directions, so the screen-to-world functions must invert the
// world-to-screen functions for the same offset, zoom and mode.
TEST_F(DisplayTest, WorldScreenConversionsInBothZoomModes) {
  struct Case {
    int virtualW, virtualH;
    float offsetX, offsetY, zoom;
    int mode;
    float worldX, worldY, screenX, screenY;
  } cases[] = {
      // Mode 0: about the top-left corner, (world - offset) * zoom.
      {100, 100, 0, 0, 1, 0, 12.5f, -3, 12.5f, -3},
      {100, 200, 10, 20, 2, 0, 15, 30, 10, 20},
      {100, 200, 10, 20, 0.5f, 0, -10, 220, -10, 100},
      // Mode 1: about the centre, half + zoom * (world - offset - half).
      {100, 200, 10, 20, 2, 1, 60, 120, 50 + 2 * (60 - 10 - 50), 100 + 2 * (120 - 20 - 100)},
      {100, 200, 0, 0, 2, 1, 50, 100, 50, 100},  // the centre stays put
      {320, 480, -40, 8, 0.25f, 1, 0, 0, 160 + 0.25f * (0 + 40 - 160), 240 + 0.25f * (0 - 8 - 240)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " mode " << c.mode << " world " << c.worldX << ","
                                    << c.worldY);
    ResetDisplayState();
    SetVirtualResolution(c.virtualW, c.virtualH);
    SetViewOffset(c.offsetX, c.offsetY);
    SetViewZoom(c.zoom);
    SetViewZoomMode(c.mode);
    EXPECT_NEAR(WorldToScreenX(c.worldX), c.screenX, 1e-4);
    EXPECT_NEAR(WorldToScreenY(c.worldY), c.screenY, 1e-4);
    EXPECT_NEAR(ScreenToWorldX(c.screenX), c.worldX, 1e-3);
    EXPECT_NEAR(ScreenToWorldY(c.screenY), c.worldY, 1e-3);
  }
  // The out-of-range mode 5 is stored as 1.
  SetViewZoomMode(5);
  EXPECT_EQ(Display().viewZoomMode, 1);
  // Zero, negative, tiny and NaN zoom values all come back as the floor of 0.001.
  for (float zoom : {0.0f, -4.0f, 0.0005f, std::nanf("")}) {
    SetViewZoom(zoom);
    EXPECT_FLOAT_EQ(GetViewZoom(), 0.001f) << zoom;
  }
}

// Extreme sizes and aspects must still leave a view of at least one pixel inside the 640x480
// window, and finite borders, conversions and bounds.
TEST_F(DisplayTest, AbsurdSizesAndAspectsLeaveAUsableDisplay) {
  UpdateDeviceSize(640, 480);
  struct Case {
    int virtualW, virtualH;
    float aspect;  // 0: follow the virtual resolution
  } cases[] = {
      {2147483647, 1, 0}, {1, 2147483647, 0}, {100, 100, 1e30f}, {100, 100, 1e-30f},
      {100, 100, std::numeric_limits<float>::infinity()}, {100, 100, std::nanf("")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.virtualW << "x" << c.virtualH << " aspect " << c.aspect);
    SetVirtualResolution(c.virtualW, c.virtualH);
    if (c.aspect != 0 || std::isnan(c.aspect)) SetDisplayAspect(c.aspect);
    const DisplayState& d = Display();
    EXPECT_GE(d.viewWidth, 1);
    EXPECT_GE(d.viewHeight, 1);
    EXPECT_LE(d.viewX + d.viewWidth, 640);
    EXPECT_LE(d.viewY + d.viewHeight, 480);
    for (float v : {d.borderX, d.borderY, DeviceToVirtualX(320), DeviceToVirtualY(240), GetScreenBoundsRight()})
      EXPECT_TRUE(std::isfinite(v));
  }
  // NaN follows the virtual resolution, as 0 does.
  EXPECT_EQ(Display().aspectMode, AspectMode::FollowVirtual);
  EXPECT_FLOAT_EQ(GetDisplayAspect(), 1.0f);
}

TEST_F(DisplayTest, ColoursClampWithoutTouchingNeighbours) {
  // Each channel is clamped to 0..255 and packed as 0xRRGGBB, so (-1, 300, 5) becomes 00 FF 05.
  SetBorderColor(-1, 300, 5);
  EXPECT_EQ(Display().borderColor, 0x00FF05u);
  SetClearColor(-200, -1, 1000);
  EXPECT_EQ(Display().clearColor, 0x0000FFu);
  EXPECT_EQ(Display().borderColor, 0x00FF05u);  // differed from the old clear colour: stays

  ResetDisplayState();
  // Setting the clear colour moves the border colour with it only while the two were equal.
  SetClearColor(10, 20, 30);  // border equalled the old clear colour (black): follows
  EXPECT_EQ(Display().borderColor, 0x0A141Eu);
  SetBorderColor(1, 2, 3);
  SetClearColor(4, 5, 6);
  EXPECT_EQ(Display().borderColor, 0x010203u);
}

TEST_F(DisplayTest, OrientationBookkeeping) {
  EXPECT_EQ(GetOrientation(), 1);
  // Orientations are numbered 1 to 4. If the current one becomes disallowed, it moves to an
  // allowed one (3 here, then 4). If none is allowed, it stays where it was.
  SetOrientationAllowed(0, 0, 1, 1);
  EXPECT_EQ(GetOrientation(), 3);
  SetOrientationAllowed(1, 1, 1, 1);
  EXPECT_EQ(GetOrientation(), 3);  // still allowed: unchanged
  SetOrientationAllowed(0, 0, 0, 1);
  EXPECT_EQ(GetOrientation(), 4);
  SetOrientationAllowed(0, 0, 0, 0);
  EXPECT_EQ(GetOrientation(), 4);
}

// The first activation is the launch, not a resume. GetResumed clears as it reads, so the second
// read gives 0.
TEST_F(DisplayTest, ResumedOnlyAfterTheFirstActivation) {
  NotifyWindowActivated();
  EXPECT_EQ(GetResumed(), 0);
  NotifyWindowActivated();
  EXPECT_EQ(GetResumed(), 1);
  EXPECT_EQ(GetResumed(), 0);
}

// After the reset, the virtual area is 100x100 but the aspect is fixed at 2/3 rather than
// following it. All four orientations are allowed (15), and the frame cap is back to 1/60 with
// sleeping allowed.
TEST_F(DisplayTest, ResetEngineRestoresTheDefaults) {
  UpdateDeviceSize(200, 100);
  SetVirtualResolution(320, 480);
  SetClearColor(1, 2, 3);
  SetBorderColor(4, 5, 6);
  SetViewOffset(5, 5);
  SetViewZoom(3);
  SetViewZoomMode(1);
  SetScissor(0, 0, 0, 0);
  SetOrientationAllowed(0, 0, 1, 0);
  EnableClearColor(0);
  SetSyncRate(30, 1);
  ResetEngine();
  const DisplayState& d = Display();
  EXPECT_EQ(d.virtualWidth, 100);
  EXPECT_EQ(d.virtualHeight, 100);
  EXPECT_EQ(d.aspectMode, AspectMode::Fixed);
  EXPECT_FLOAT_EQ(d.displayAspect, 2.0f / 3.0f);
  EXPECT_EQ(d.clearColor | d.borderColor, 0u);
  EXPECT_EQ(d.viewOffsetX + d.viewOffsetY, 0);
  EXPECT_FLOAT_EQ(d.viewZoom, 1);
  EXPECT_EQ(d.viewZoomMode, 0);
  EXPECT_EQ(d.allowedOrientations, 15);
  EXPECT_TRUE(d.clearColorEveryFrame);
  EXPECT_FLOAT_EQ(GetScreenBoundsLeft(), 0);  // the default clip is back
  EXPECT_TRUE(Frame().sleepAllowed);
  EXPECT_FLOAT_EQ(Frame().minFrameTime, 1.0f / 60.0f);
}

// These are the observed values: a rate of 60 with mode 0 caps at 1/70, while mode 1 uses the
// exact rate and forbids sleeping. Rates below 1 remove the cap entirely (0).
TEST(FrameRateTest, SyncRateRules) {
  // Without a window there is no swap interval, so vertical sync never becomes active.
  SetSyncRate(60, 0);
  EXPECT_FLOAT_EQ(Frame().minFrameTime, 1.0f / 70.0f);
  EXPECT_TRUE(Frame().sleepAllowed);
  SetSyncRate(30, 1);
  EXPECT_FLOAT_EQ(Frame().minFrameTime, 1.0f / 30.0f);
  EXPECT_FALSE(Frame().sleepAllowed);
  EXPECT_FALSE(Frame().vsyncActive);
  SetSyncRate(0.5f, 0);
  EXPECT_FLOAT_EQ(Frame().minFrameTime, 0.0f);
  SetSyncRate(-3, 0);
  EXPECT_FLOAT_EQ(Frame().minFrameTime, 0.0f);
  SetVSync(1);
  EXPECT_FLOAT_EQ(Frame().minFrameTime, 1.0f / 70.0f);
  SetVSync(0);
  EXPECT_FALSE(Frame().vsyncActive);
  EXPECT_FLOAT_EQ(Frame().minFrameTime, 1.0f / 70.0f);  // turning sync off leaves the cap
}

// The sleep is the floor of the remaining milliseconds minus 3, or 0 when that floor is 3 or less
// or the frame is already late.
TEST(FrameRateTest, LimiterSleepsAllButThreeMilliseconds) {
  struct { float minFrame; double since; int ms; } cases[] = {
      {1.0f / 30, 0.0, 30},    // floor(33.3) = 33, minus 3
      {1.0f / 60, 0.010, 3},   // floor(6.67) = 6
      {1.0f / 60, 0.0136, 0},  // floor(3.07) = 3: not above 3, busy-wait only
      {1.0f / 60, 0.05, 0},    // already late
  };
  for (const auto& c : cases) EXPECT_EQ(LimiterSleepMs(c.minFrame, c.since), c.ms) << c.minFrame << " " << c.since;
}

TEST(FrameRateTest, SlowFrameIsCappedAfterSmoothing) {
  SetSyncRate(0, 0);
  // This Swap only sets the frame mark that the measured Swap after the sleep is timed from.
  Swap();
  // Fixing the smoothed rate at 60 makes the smoothed result predictable enough to compare
  // against.
  Frame().fpsSmoothed = 60;
  Sleep(300);
  Swap();
  EXPECT_FLOAT_EQ(GetFrameTime(), 0.2f);
  // Smoothed with the measured 0.3 s or more (57.17 or less), not the capped 0.2 s (57.25).
  EXPECT_LT(FrameStats::ScreenFPS(), 57.2f);
}

TEST(FrameRateTest, TimersAndSleep) {
  const auto start = std::chrono::steady_clock::now();
  // Negative sleeps, including the most negative int, return at once.
  Sleep(-5);
  Sleep(-2147483647);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));

  SetSyncRate(0, 0);
  Swap();
  Sleep(50);
  ResetTimer();
  EXPECT_LT(Timer(), 0.5f);  // loose: the machine may be busy
  EXPECT_EQ(GetSeconds(), 0);
  EXPECT_LT(GetMilliseconds(), 500);
  Swap();
  // The frame marks moved with the timer: the frame that spans the reset measures the 50 ms
  // sleep, not a negative or stale span.
  EXPECT_GE(GetFrameTime(), 0.04f);
  EXPECT_LE(GetFrameTime(), 0.2f);
}

// Opcodes 260 and 261 share the name Timer. 1169 and 1170 are both LoadShader with different
// signatures, so a name may appear under more than one opcode.
TEST(DisplayCommandTable, EveryOpcodeIsBoundWithItsSignature) {
  struct Expect {
    int opcode;
    const char* name;
    char result;
    const char* args;
  } expected[] = {
      {228, "WorldToScreenX", 'f', "f"}, {229, "WorldToScreenY", 'f', "f"}, {230, "ScreenToWorldX", 'f', "f"},
      {231, "ScreenToWorldY", 'f', "f"}, {232, "ReservedDisplaySetting1", 'v', "i"}, {233, "SetSyncRate", 'v', "fi"},
      {234, "SetOrientationAllowed", 'v', "iiii"}, {235, "ReservedDisplaySetting2", 'v', "i"},
      {236, "SetDisplayAspect", 'v', "f"}, {237, "GetDeviceWidth", 'i', ""}, {238, "GetDeviceHeight", 'i', ""},
      {239, "SetVirtualResolution", 'v', "ii"}, {240, "UpdateDeviceSize", 'v', "ii"}, {241, "GetVirtualWidth", 'i', ""},
      {242, "GetVirtualHeight", 'i', ""}, {243, "GetDisplayAspect", 'f', ""}, {244, "GetOrientation", 'i', ""},
      {247, "SetViewOffset", 'v', "ff"}, {248, "SetViewZoom", 'v', "f"}, {249, "SetViewZoomMode", 'v', "i"},
      {250, "GetViewOffsetX", 'f', ""}, {251, "GetViewOffsetY", 'f', ""}, {252, "GetViewZoom", 'f', ""},
      {253, "Sync", 'v', ""}, {255, "Update", 'v', "f"}, {256, "Render", 'v', ""}, {257, "Swap", 'v', ""},
      {260, "Timer", 'f', ""}, {261, "Timer", 'f', ""}, {262, "GetSeconds", 'i', ""}, {263, "GetFrameTime", 'f', ""},
      {275, "EnableClearDepth", 'v', "i"}, {276, "EnableClearColor", 'v', "i"}, {277, "SetBorderColor", 'v', "iii"},
      {278, "SetClearColor", 'v', "iii"}, {807, "Sleep", 'v', "i"}, {834, "SetScissor", 'v', "ffff"},
      {835, "GetResumed", 'i', ""}, {839, "Render3D", 'v', ""}, {840, "ClearScreen", 'v', ""},
      {841, "ClearDepthBuffer", 'v', ""}, {842, "ResetTimer", 'v', ""}, {843, "GetMilliseconds", 'i', ""},
      {986, "ReservedDisplaySetting3", 'v', "ii"}, {987, "GetScreenBoundsLeft", 'f', ""},
      {988, "GetScreenBoundsRight", 'f', ""}, {989, "GetScreenBoundsTop", 'f', ""},
      {990, "GetScreenBoundsBottom", 'f', ""}, {991, "Update2D", 'v', "f"}, {992, "Update3D", 'v', "f"},
      {993, "Render2DBack", 'v', ""}, {994, "Render2DFront", 'v', ""}, {1085, "SetGlobal3DDepth", 'v', "i"},
      {1215, "SetVSync", 'v', "i"},
      // Renderer.
      {1067, "DrawLine", 'v', "ffffiii"}, {1169, "LoadShader", 'i', "ss"}, {1170, "LoadShader", 'v', "iss"},
      {1171, "SetShaderConstantByName", 'v', "isffff"},
  };
  for (const Expect& e : expected) {
    const CommandInfo* c = FindCommand(e.opcode);
    ASSERT_NE(c, nullptr) << e.opcode;
    EXPECT_STREQ(c->name, e.name) << e.opcode;
    EXPECT_EQ(c->result, e.result) << e.opcode;
    EXPECT_STREQ(c->args, e.args) << e.opcode;
  }
  EXPECT_EQ(FindCommand(227), nullptr);  // frame-ending instructions belong to the machine
  EXPECT_EQ(FindCommand(985), nullptr);
}

}  // namespace
}  // namespace ZYR
