// The text-input overlay on a real screen (Xvfb + Mesa): backdrop over the borders too, frame,
// white box with the line clipped to it, the cursor kept inside the box as the line grows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/driver/display.h"
#include "engine/driver/frame.h"
#include "engine/input/input_state.h"
#include "engine/input/text_input.h"
#include "engine/render/gl_api.h"
#include "tests/support/screen_engine.h"
#include "tests/support/screen_required.h"

namespace ZYR {
namespace {

struct Pixel {
  int r, g, b;
  bool Near(int wr, int wg, int wb) const {
    return std::abs(r - wr) <= 3 && std::abs(g - wg) <= 3 && std::abs(b - wb) <= 3;
  }
};

// The window is 400 x 300; the 100 x 100 virtual screen shows at device x 50..349, 3 pixels a unit.
constexpr int kWidth = 400, kHeight = 300;

Pixel ReadDevice(int x, int y) {
  uint8_t p[4] = {};
  gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl::ReadPixels(x, kHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  return {p[0], p[1], p[2]};
}

class TextInputOverlay : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    home = TestSupport::MakePrivateHome("zyr-overlay");
    started = TestSupport::StartEngineOnWindow("overlay", kWidth, kHeight);
  }
  static void TearDownTestSuite() { TestSupport::StopEngineOnWindow(started, home); }
  void SetUp() override {
    if (!started) ZYR_SCREEN_UNAVAILABLE("the window or engine did not start: " << TestSupport::ScreenStartFailure());
    SetClearColor(200, 0, 0);
    SetBorderColor(0, 0, 200);
  }
  void TearDown() override { EndTextInput(); }
  static void DrawFrame() {
    ClearScreen();
    Render();
  }
  static inline std::string home;
  static inline bool started = false;
};

TEST_F(TextInputOverlay, BackdropFrameBoxAndLine) {
  BeginTextInput("MMM");
  DrawFrame();
  EXPECT_TRUE(ReadDevice(10, 10).Near(0, 0, 100)) << "backdrop over the border";
  EXPECT_TRUE(ReadDevice(200, 250).Near(100, 0, 0)) << "backdrop over the virtual screen";
  // Box: 250 pixels wide from device x 75, rows 100..121; frame 4 pixels around it.
  EXPECT_TRUE(ReadDevice(72, 110).Near(190, 190, 190)) << "frame";
  EXPECT_TRUE(ReadDevice(300, 110).Near(255, 255, 255)) << "box";
  int dark = 0;
  for (int x = 78; x < 120; x++)
    for (int y = 102; y < 120; y++) dark += ReadDevice(x, y).Near(0, 0, 0) ? 1 : 0;
  EXPECT_GT(dark, 20) << "the line in black";

  EndTextInput();
  DrawFrame();
  EXPECT_TRUE(ReadDevice(200, 250).Near(200, 0, 0)) << "no overlay after input ends";
}

TEST_F(TextInputOverlay, LongLineScrollsSoThatTheCursorStaysInTheBox) {
  BeginTextInput(std::string(80, 'M').c_str());
  DrawFrame();
  int cursorX = -1;
  for (int x = 60; x < 340; x++)
    if (ReadDevice(x, 110).Near(102, 213, 255)) cursorX = x;
  EXPECT_GE(cursorX, 300) << "cursor at the right end of the box";
  EXPECT_LE(cursorX, 325);
  EXPECT_TRUE(ReadDevice(327, 110).Near(190, 190, 190)) << "the line is clipped to the box";
  EXPECT_TRUE(ReadDevice(73, 110).Near(190, 190, 190)) << "the line is clipped to the box";

  // Home brings the start of the line back.
  KeyDown(36);
  UpdateTextInput(0.01f);
  EndInputFrame();
  KeyUp(36);
  EndInputFrame();
  DrawFrame();
  cursorX = -1;
  for (int x = 60; x < 340; x++)
    if (ReadDevice(x, 110).Near(102, 213, 255)) cursorX = x;
  EXPECT_GE(cursorX, 75);
  EXPECT_LE(cursorX, 82);
}

}  // namespace
}  // namespace ZYR
