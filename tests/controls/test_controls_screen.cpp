// Virtual controls on a real screen (Xvfb + Mesa): the default artwork in the button's colour,
// the pressed face after a press at the button's place, hiding, a custom face, and the joystick's
// knob following a drag. The 200 x 100 window shows the 100 x 100 virtual screen at device x
// 50..150, one device pixel per unit.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/controls/controls_commands.h"
#include "engine/core/report.h"
#include "engine/driver/display.h"
#include "engine/driver/engine.h"
#include "engine/driver/engine_hooks.h"
#include "engine/driver/frame.h"
#include "engine/image/image.h"
#include "engine/image/image_registry.h"
#include "engine/input/input_state.h"
#include "engine/render/display_state.h"
#include "engine/render/gl_api.h"
#include "tests/support/screen_engine.h"
#include "tests/support/screen_required.h"

namespace ZYR {
namespace {

struct Pixel {
  int r, g, b;
};

Pixel At(int vx, int vy) {
  uint8_t p[4] = {};
  gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl::ReadPixels(50 + vx, 99 - vy, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  return {p[0], p[1], p[2]};
}

void DrawFrame() {
  ClearScreen();
  Render();
}

// Device pixels of a virtual position in this window.
void MouseAt(int vx, int vy) { MouseMove(0, 50 + vx, vy); }

class ControlsScreen : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    home = TestSupport::MakePrivateHome("zyr-controls");
    started = TestSupport::StartEngineOnWindow("controls test", 200, 100);
  }
  static void TearDownTestSuite() {
    TestSupport::StopEngineOnWindow(started, home);
    started = false;
  }

  void SetUp() override {
    if (!started) ZYR_SCREEN_UNAVAILABLE("the window or engine did not start: " << TestSupport::ScreenStartFailure());
    ResetEngine();
    SetVirtualResolution(100, 100);
    ASSERT_FLOAT_EQ(Display().stretch, 1.0f);
    SetErrorMode(0);
    Hooks::ConnectInput();  // the player's own wiring: window pixels, press capture
  }
  void TearDown() override {
    if (started) ResetEngine();
    SetErrorMode(1);
  }

  static inline std::string home;
  static inline bool started = false;
};

TEST_F(ControlsScreen, ButtonShowsItsColourItsPressedFaceAndHides) {
  AddVirtualButton(1, 30, 50, 20);
  SetVirtualButtonColor(1, 255, 0, 0);
  SetVirtualButtonAlpha(1, 255);
  SetVirtualButtonText(1, "A");
  DrawFrame();
  const Pixel up = At(30, 45);
  EXPECT_GT(up.r, 180);
  EXPECT_LT(up.g, 20);
  EXPECT_LT(up.b, 20);
  EXPECT_LT(At(5, 50).r, 10);  // outside the button

  MouseAt(30, 50);
  MouseLeftButton(0, 1);
  Hooks::AdvanceInput();
  DrawFrame();
  const Pixel down = At(30, 45);
  EXPECT_GT(down.r, 90);
  EXPECT_LT(down.r, up.r - 40) << "the pressed face is darker";
  MouseLeftButton(0, 0);
  Hooks::AdvanceInput();

  SetVirtualButtonVisible(1, 0);
  DrawFrame();
  EXPECT_LT(At(30, 45).r, 10);

  // A custom face: a solid white picture, tinted by the button's colour.
  std::vector<uint8_t> white(16 * 16 * 4, 255);
  auto* img = new cImage();
  img->SetID(7);
  ASSERT_TRUE(img->CreateFromPixels(16, 16, white.data()));
  Images().AddItem(img, 7);
  SetVirtualButtonVisible(1, 1);
  SetVirtualButtonColor(1, 0, 255, 0);
  SetVirtualButtonImageUp(1, 7);
  DrawFrame();
  const Pixel custom = At(22, 42);  // near the corner, where the default artwork is round
  EXPECT_LT(custom.r, 10);
  EXPECT_GT(custom.g, 245);
  EXPECT_EQ(GetErrorOccurred(), 0);
}

TEST_F(ControlsScreen, JoystickKnobFollowsTheDrag) {
  AddVirtualJoystick(1, 50, 50, 40);
  SetVirtualJoystickAlpha(1, 0, 255);  // the knob alone: 28 units wide
  DrawFrame();
  EXPECT_GT(At(50, 50).r, 150);
  EXPECT_LT(At(64, 50).r, 40) << "beyond the knob at rest";

  MouseAt(55, 50);
  MouseLeftButton(0, 1);
  MouseAt(95, 50);  // past the rim: the knob moves size/8 = 5 units right
  Hooks::AdvanceInput();
  DrawFrame();
  EXPECT_GT(At(64, 50).r, 150);
  EXPECT_LT(At(39, 50).r, 40);
  MouseLeftButton(0, 0);
}

}  // namespace
}  // namespace ZYR
