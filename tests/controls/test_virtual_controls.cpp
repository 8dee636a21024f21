// Virtual joysticks and buttons pressed, dragged and released through the input entry points at
// positions computed from their placement, with the frame's real input update; the generic
// joystick and buttons falling back to the keyboard and to controls made on first use; bad
// indexes and controls deleted while held.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/controls/controls.h"
#include "engine/controls/controls_commands.h"
#include "engine/controls/physical_joysticks.h"
#include "engine/controls/virtual_controls.h"
#include "engine/driver/engine_hooks.h"
#include "engine/driver/frame.h"
#include "engine/input/input_state.h"
#include "engine/render/display_state.h"
#include "tests/support/report_capture.h"

namespace ZYR {
namespace {

class VirtualControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestSupport::CaptureReports();
    ResetDisplayState();
    ResetInputState();
    ResetControls();
    InputHooks hooks;
    // Window positions arrive in hundredths of a virtual unit, so presses can land between units.
    hooks.deviceToVirtual = [](float dx, float dy, float* vx, float* vy) {
      *vx = dx / 100;
      *vy = dy / 100;
    };
    hooks.capturePress = &CaptureVirtualControls;
    SetInputHooks(hooks);
  }

  void TearDown() override {
    ResetControls();
    ResetInputState();
    SetInputHooks(InputHooks{});
    ResetDisplayState();
    Frame().frameTime = 0;
    TestSupport::StopCapturingReports();
  }

  static int Device(float v) { return int(std::lround(v * 100)); }
  static void MouseTo(float x, float y) { MouseMove(0, Device(x), Device(y)); }
  static void MousePress(float x, float y) {
    MouseTo(x, y);
    MouseLeftButton(0, 1);
  }
  static void NextFrame() { Hooks::AdvanceInput(); }
  static bool MouseCaptured() { return (Input().pointers[0]->flags & kPointerCaptured) != 0; }
};

TEST_F(VirtualControlsTest, JoystickFollowsItsPointerToTheRimAndStaysHeldWhenItLeaves) {
  for (float stretch : {1.0f, 2.0f / 3.0f}) {
    SCOPED_TRACE("stretch " + std::to_string(stretch));
    Display().stretch = stretch;
    AddVirtualJoystick(1, 50, 50, 20);
    const float half = 10, halfDown = 10 * stretch;  // extents across and down

    MousePress(50 + 0.5f * half, 50);
    ASSERT_TRUE(MouseCaptured());
    NextFrame();
    EXPECT_EQ(Input().pointerDown, 0);  // the press belongs to the joystick, not the pointer
    EXPECT_NEAR(GetVirtualJoystickX(1), 0.5f, 1e-4f);
    EXPECT_NEAR(GetVirtualJoystickY(1), 0.0f, 1e-4f);

    struct Move {
      float dx, dy;  // in half extents
      float wantX, wantY;
    };
    const Move moves[] = {
        {0, 0.5f, 0, 0.5f},
        {-0.3f, -0.4f, -0.3f, -0.4f},
        {3, 0, 1, 0},                        // past the rim: length 1
        {10, 10, 0.70711f, 0.70711f},        // diagonal, far past the rim
        {-40, 0, -1, 0},                     // far off the joystick, still held
    };
    for (const Move& m : moves) {
      MouseTo(50 + m.dx * half, 50 + m.dy * halfDown);
      NextFrame();
      EXPECT_NEAR(VirtualJoystickAt(1)->valueX, m.wantX, 1e-3f) << m.dx << "," << m.dy;
      EXPECT_NEAR(VirtualJoystickAt(1)->valueY, m.wantY, 1e-3f) << m.dx << "," << m.dy;
    }

    // A deflection of 0.1 is inside the default dead zone of 0.15.
    MouseTo(50 + 0.1f * half, 50);
    NextFrame();
    EXPECT_EQ(GetVirtualJoystickX(1), 0.0f);
    SetVirtualJoystickDeadZone(0.05f);
    EXPECT_NEAR(GetVirtualJoystickX(1), 0.1f, 1e-3f);
    SetVirtualJoystickDeadZone(kDefaultDeadZone);

    MouseLeftButton(0, 0);
    NextFrame();
    EXPECT_EQ(VirtualJoystickAt(1)->valueX, 0.0f);
    EXPECT_EQ(VirtualJoystickAt(1)->valueY, 0.0f);
    DeleteVirtualJoystick(1);
  }
  EXPECT_TRUE(TestSupport::Errors().empty());
}

TEST_F(VirtualControlsTest, PressesLandWithinSizeAcrossAndSizeTimesStretchDown) {
  Display().stretch = 0.5f;
  AddVirtualButton(1, 50, 50, 20);  // covers 40..60 across, 45..55 down
  struct Case {
    float x, y;
    bool active;
    bool captured;
  };
  const Case cases[] = {
      {59.9f, 50, true, true}, {60.5f, 50, true, false}, {40.1f, 54.9f, true, true},
      {50, 55.5f, true, false}, {50, 44.5f, true, false}, {50, 50, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    SetVirtualButtonActive(1, c.active);
    MousePress(c.x, c.y);
    EXPECT_EQ(MouseCaptured(), c.captured);
    NextFrame();
    EXPECT_EQ(Input().pointerDown, c.captured ? 0 : 1);
    EXPECT_EQ(GetVirtualButtonState(1), c.captured ? 1 : 0);
    MouseLeftButton(0, 0);
    NextFrame();
  }
}

TEST_F(VirtualControlsTest, ButtonPressHoldAndReleaseByMouseAndByTouch) {
  struct Way {
    const char* name;
    std::function<void(float, float)> press, move, release;
  };
  const Way ways[] = {
      {"mouse", [](float x, float y) { MousePress(x, y); }, [](float x, float y) { MouseTo(x, y); },
       [](float, float) { MouseLeftButton(0, 0); }},
      {"touch", [](float x, float y) { TouchPressed(7, Device(x), Device(y)); },
       [](float x, float y) { TouchMoved(7, Device(x), Device(y)); },
       [](float x, float y) { TouchReleased(7, Device(x), Device(y)); }},
  };
  for (const Way& w : ways) {
    SCOPED_TRACE(w.name);
    AddVirtualButton(2, 80, 30, 10);
    w.press(82, 33);
    NextFrame();
    EXPECT_EQ(GetVirtualButtonPressed(2), 1);
    EXPECT_EQ(GetVirtualButtonState(2), 1);
    // Moving off the button keeps it down until the press ends.
    w.move(10, 90);
    NextFrame();
    EXPECT_EQ(GetVirtualButtonPressed(2), 0);
    EXPECT_EQ(GetVirtualButtonState(2), 1);
    w.release(10, 90);
    NextFrame();
    EXPECT_EQ(GetVirtualButtonReleased(2), 1);
    EXPECT_EQ(GetVirtualButtonState(2), 0);
    NextFrame();
    EXPECT_EQ(GetVirtualButtonReleased(2), 0);
    DeleteVirtualButton(2);
    NextFrame();
  }
}

TEST_F(VirtualControlsTest, ControlDeletedWhileHeldLetsGoSafely) {
  AddVirtualJoystick(1, 20, 20, 20);
  AddVirtualButton(3, 20, 20, 20);
  MousePress(25, 20);
  TouchPressed(0, Device(15), Device(20));  // the joystick and button are both under it
  NextFrame();
  ASSERT_EQ(GetVirtualButtonState(3), 1);
  DeleteVirtualJoystick(1);
  DeleteVirtualButton(3);
  MouseTo(30, 30);
  TouchMoved(0, Device(30), Device(30));
  NextFrame();

  // New controls in the same places are not held by the old press.
  AddVirtualJoystick(1, 20, 20, 20);
  AddVirtualButton(3, 20, 20, 20);
  NextFrame();
  EXPECT_EQ(GetVirtualButtonState(3), 0);
  EXPECT_EQ(GetVirtualJoystickX(1), 0.0f);
  // The old press stays hidden from the pointer until it ends.
  EXPECT_EQ(Input().pointerDown, 0);
  MouseLeftButton(0, 0);
  TouchReleased(0, Device(30), Device(30));
  NextFrame();
  NextFrame();
  EXPECT_FALSE(MouseCaptured());
  EXPECT_TRUE(TestSupport::Errors().empty());
}

TEST_F(VirtualControlsTest, GenericControlsUseTheKeyboardBeforeVirtualControls) {
  KeyDown(32);  // Space: generic button 1
  EXPECT_EQ(GetButtonPressed(1), 1);
  EXPECT_EQ(GetButtonState(1), 1);
  KeyDown(68);  // D: the keyboard joystick to the right
  Frame().frameTime = 1.0f / 60;
  NextFrame();
  EXPECT_EQ(GetButtonPressed(1), 0);
  EXPECT_EQ(GetButtonState(1), 1);
  KeyUp(32);
  EXPECT_EQ(GetButtonReleased(1), 1);
  for (int i = 0; i < 10; ++i) NextFrame();
  EXPECT_GT(GetJoystickX(), 0.0f);
  EXPECT_EQ(GetJoystickX(), Input().keyJoystickX);
  // With a keyboard nothing is placed on the screen.
  SetJoystickScreenPosition(50, 50, 10);
  SetButtonScreenPosition(2, 50, 50, 10);
  EXPECT_EQ(GetVirtualJoystickExists(1), 0);
  EXPECT_EQ(GetVirtualButtonExists(2), 0);
}

TEST_F(VirtualControlsTest, WithoutKeyboardTheGenericControlsAppearOnFirstUse) {
  Input().keyboardPresent = 0;
  Display().stretch = 2.0f / 3.0f;
  EXPECT_EQ(GetJoystickX(), 0.0f);
  ASSERT_EQ(GetVirtualJoystickExists(1), 1);
  // A quarter of the width, in the lower-left corner.
  const VirtualJoystick& j = *VirtualJoystickAt(1);
  EXPECT_FLOAT_EQ(j.size, 25.0f);
  EXPECT_FLOAT_EQ(j.x, 15.0f);
  EXPECT_FLOAT_EQ(j.y, 100.0f - 15.0f * 2.0f / 3.0f);

  MousePress(j.x + 0.5f * j.size / 2, j.y);
  NextFrame();
  EXPECT_NEAR(GetJoystickX(), 0.5f, 1e-3f);
  EXPECT_EQ(GetJoystickY(), 0.0f);
  MouseLeftButton(0, 0);
  NextFrame();

  // Generic button 2: a fifth of the height, in the right-hand column.
  EXPECT_EQ(GetButtonState(2), 0);
  const VirtualButton& b = *VirtualButtonAt(2);
  EXPECT_FLOAT_EQ(b.size, 20.0f);
  EXPECT_FLOAT_EQ(b.x, 86.0f);
  EXPECT_FLOAT_EQ(b.y, 70.0f);
  MousePress(b.x, b.y);
  NextFrame();
  EXPECT_EQ(GetButtonPressed(2), 1);
  EXPECT_EQ(GetButtonState(2), 1);
  MouseLeftButton(0, 0);

  SetButtonScreenPosition(2, 10, 10, 0.5f);
  EXPECT_FLOAT_EQ(VirtualButtonAt(2)->x, 10.0f);
  EXPECT_FLOAT_EQ(VirtualButtonAt(2)->size, 1.0f);
  SetJoystickScreenPosition(30, 40, 12);
  EXPECT_FLOAT_EQ(VirtualJoystickAt(1)->y, 40.0f);
  EXPECT_FLOAT_EQ(VirtualJoystickAt(1)->size, 12.0f);
}

TEST_F(VirtualControlsTest, BadIndexesAndMissingControlsReportTheirTexts) {
  AddVirtualButton(3, 50, 50, 10);
  AddVirtualJoystick(2, 50, 50, 10);
  struct Case {
    const char* what;
    std::function<void()> call;
    const char* error;
  };
  const Case cases[] = {
      {"button added twice", [] { AddVirtualButton(3, 10, 10, 10); },
       "Cannot add virtual button 3, a virtual button already exists at that index"},
      {"joystick added twice", [] { AddVirtualJoystick(2, 10, 10, 10); },
       "Cannot add virtual joystick 2, a virtual joystick already exists at that index"},
      {"joystick 0", [] { AddVirtualJoystick(0, 1, 1, 1); }, "Invalid virtual joystick index, valid range is 1-4"},
      {"joystick 5", [] { GetVirtualJoystickY(5); }, "Invalid virtual joystick index, valid range is 1-4"},
      {"button 13", [] { GetVirtualButtonState(13); }, "Invalid virtual button index, valid range is 1-12"},
      {"button -1", [] { DeleteVirtualButton(-1); }, "Invalid virtual button index, valid range is 1-12"},
      {"missing joystick", [] { GetVirtualJoystickX(1); }, "Virtual joystick 1 does not exist"},
      {"missing button", [] { SetVirtualButtonText(4, "A"); }, "Virtual button 4 does not exist"},
      {"inner image", [] { SetVirtualJoystickImageInner(2, 777); },
       "Failed to set joystick inner image, image 777 does not exist"},
      {"outer image", [] { SetVirtualJoystickImageOuter(2, 778); },
       "Failed to set joystick outer image, image 778 does not exist"},
      {"up image", [] { SetVirtualButtonImageUp(3, 779); }, "Failed to set button up image, image 779 does not exist"},
      {"down image", [] { SetVirtualButtonImageDown(3, 780); },
       "Failed to set button down image, image 780 does not exist"},
      {"empty slot deleted", [] { DeleteVirtualJoystick(4); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.call();
    EXPECT_EQ(TestSupport::TakeError(), c.error);
  }

  // Components are limited to 255 as unsigned values; sizes to at least 1.
  SetVirtualJoystickAlpha(2, -1, 300);
  EXPECT_EQ(VirtualJoystickAt(2)->outerAlpha, 255);
  EXPECT_EQ(VirtualJoystickAt(2)->innerAlpha, 255);
  SetVirtualButtonColor(3, -1, 256, 7);
  SetVirtualButtonAlpha(3, 1000);
  const VirtualButton& b = *VirtualButtonAt(3);
  EXPECT_EQ(b.red, 255);
  EXPECT_EQ(b.green, 255);
  EXPECT_EQ(b.blue, 7);
  EXPECT_EQ(b.alpha, 255);
  SetVirtualJoystickSize(2, -4);
  EXPECT_EQ(VirtualJoystickAt(2)->size, 1.0f);
}

}  // namespace
}  // namespace ZYR
