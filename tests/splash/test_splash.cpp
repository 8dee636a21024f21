// The start-up splash: "/ZYRSplash.png" (written by ImageMagick here) is shown by InitEngine,
// drawn on the first frame and gone from the second; without the file nothing changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/driver/engine.h"
#include "engine/files/file_paths.h"
#include "engine/render/display_state.h"
#include "engine/render/gl_api.h"
#include "engine/sprite/sprite_manager.h"
#include "tests/support/report_capture.h"
#include "tests/support/screen_engine.h"
#include "tests/support/screen_required.h"

namespace ZYR {
namespace {

using TestSupport::Warnings;

// How often the start reported the splash (other subsystems may warn too: no sound device here).
int SplashWarnings() {
  const std::vector<std::string> warnings = Warnings();
  return int(std::count(warnings.begin(), warnings.end(), "Displayed Splash Screen"));
}

// The window's centre after one frame is rendered (read before the present clears it).
uint32_t CentreAfterRender() {
  Update(0);
  Render();
  uint8_t p[4] = {};
  gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl::ReadPixels(100, 50, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  Swap();
  return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
}

class SplashTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home = TestSupport::MakePrivateHome("zyr-splash");
    ASSERT_FALSE(home.empty());
    Files::InitFileAreas("splashtest");
    TestSupport::CaptureReports();
  }
  void TearDown() override {
    TestSupport::StopEngineOnWindow(started, home);
    TestSupport::StopCapturingReports();
  }
  void Start() {
    started = TestSupport::StartEngineOnWindow("splash test", 200, 100);
    if (!started) ZYR_SCREEN_UNAVAILABLE("no display, or the window or engine did not start");
  }

  std::string home;
  bool started = false;
};

TEST_F(SplashTest, ShownOnTheFirstFrameAndRemovedOnTheSecond) {
  const std::string file = Files::MakeWritePath("/ZYRSplash.png");
  ASSERT_TRUE(Files::CreateFoldersForWritePath("/ZYRSplash.png"));
  ASSERT_EQ(std::system(("convert -size 40x20 xc:'#e02080' 'PNG32:" + file + "'").c_str()), 0);
  Start();
  if (!started) return;

  EXPECT_EQ(SplashWarnings(), 1);
  const DisplayState& d = Display();
  EXPECT_EQ(d.virtualWidth, 40);
  EXPECT_EQ(d.virtualHeight, 20);
  // The aspect fixed to 1 first, the virtual resolution then makes it follow the picture.
  EXPECT_EQ(d.aspectMode, AspectMode::FollowVirtual);
  EXPECT_FLOAT_EQ(d.displayAspect, 2.0f);
  EXPECT_EQ(d.allowedOrientations, 4 | 8);  // wider than tall: the two landscape ones

  EXPECT_EQ(CentreAfterRender(), 0xe02080u);
  EXPECT_EQ(CentreAfterRender(), 0x000000u);
  for (int list = 0; list < cSpriteMgr::kListCount; ++list) EXPECT_EQ(SpriteMgr().ListSize(list), 0) << list;
}

TEST_F(SplashTest, WithoutTheFileNothingIsShownOrChanged) {
  Start();
  if (!started) return;
  EXPECT_EQ(SplashWarnings(), 0);
  EXPECT_EQ(Display().virtualWidth, 100);
  EXPECT_EQ(Display().virtualHeight, 100);
  EXPECT_EQ(CentreAfterRender(), 0x000000u);
}

}  // namespace
}  // namespace ZYR
