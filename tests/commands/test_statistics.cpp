// Frame statistics commands over the engine's counters, and the pointer warp without focus.
#include <gtest/gtest.h>

#include "engine/commands/device.h"
#include "engine/commands/statistics.h"
#include "engine/core/draw_counters.h"
#include "engine/driver/frame_stats.h"
#include "engine/input/input_state.h"

namespace ZYR {
namespace {

TEST(Statistics, CountersRestartPerPassAndRoundPixelsToEven) {
  DrawCounters::Reset();
  DrawCounters::BeginRender2DBack();
  // 2.5 device pixels round down to 2, 3.5 up to 4 (ties to even): 8 pixels.
  DrawCounters::AddSpritePixels(2.5f, 3.5f, 100, 100, 100, 100);
  // A 640x480 window over a 100x100 virtual screen: 10 units are 64 x 48 pixels.
  DrawCounters::AddSpritePixels(10, 10, 640, 480, 100, 100);
  DrawCounters::AddParticles(12);
  EXPECT_EQ(GetPixelsDrawn(), 8 + 64 * 48);
  EXPECT_EQ(GetParticlesDrawn(), 12);

  DrawCounters::BeginRender3D();
  DrawCounters::AddMesh(12, 8);  // indexed: 4 triangles
  DrawCounters::AddMesh(0, 9);   // not indexed: 3 triangles
  EXPECT_EQ(GetPolygonsDrawn(), 7);
  EXPECT_EQ(GetVerticesProcessed(), 17);
  // The 3D counters do not restart with the 2D pass, and the other way round.
  DrawCounters::BeginRender2DBack();
  EXPECT_EQ(GetPixelsDrawn(), 0);
  EXPECT_EQ(GetParticlesDrawn(), 0);
  EXPECT_EQ(GetPolygonsDrawn(), 7);
  DrawCounters::AddParticles(3);
  DrawCounters::BeginRender3D();
  EXPECT_EQ(GetVerticesProcessed(), 0);
  EXPECT_EQ(GetParticlesDrawn(), 3);

  DrawCounters::SpriteManager() = {5, 2, 40, 3};
  EXPECT_EQ(GetManagedSpriteCount(), 5);
  EXPECT_EQ(GetManagedSpriteReinsertedCount(), 2);
  EXPECT_EQ(GetManagedSpriteQuadCount(), 40);
  EXPECT_EQ(GetManagedSpriteDrawCalls(), 3);
  DrawCounters::Reset();
  EXPECT_EQ(GetManagedSpriteQuadCount(), 0);
}

TEST(Statistics, TimingsReadTheFrameRecord) {
  FrameStats::SetPhysicsTime(0.25f);
  EXPECT_EQ(GetPhysicsTime(), 0.25f);
  FrameStats::ResetTimings();
  EXPECT_EQ(GetPhysicsTime(), 0.0f);
  EXPECT_EQ(GetUpdateTime(), 0.0f);
  EXPECT_EQ(GetDrawingTime(), 0.0f);
  EXPECT_EQ(GetPresentTime(), 0.0f);
  EXPECT_EQ(GetScreenFPS(), FrameStats::ScreenFPS());
}

TEST(Statistics, MouseIsNotMovedWithoutFocus) {
  ResetInputState();
  SetMousePosition(50, 50);  // no window here, so it never has the focus
  EXPECT_FALSE(Input().pointers[0].has_value());
}

}  // namespace
}  // namespace ZYR
