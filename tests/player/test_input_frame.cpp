// The per-frame advance of the input state.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/input_state.h"

namespace ZYR {
namespace {

class InputFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    SetInputHooks({});
    ResetInputState();
  }
  // Pressed and Released compare the current key array with the previous frame's copy, so each is
  // true only in the frame where the key changes.
  static bool Pressed(int k) { return Input().keys[k] && !Input().previousKeys[k]; }
  static bool Released(int k) { return !Input().keys[k] && Input().previousKeys[k]; }
};

TEST_F(InputFrame, TapBetweenUpdatesIsPressedForOneFrame) {
  KeyDown(65);
  // The release arrives before any frame end has seen the key down, so the key stays down with its
  // release pending and still counts as pressed this frame.
  KeyUp(65);
  EXPECT_TRUE(Pressed(65));
  // Ending the frame applies the pending release: the key now reads as released for exactly one
  // frame, and after the next frame end it reads as neither.
  EndInputFrame();
  EXPECT_FALSE(Pressed(65));
  EXPECT_TRUE(Released(65));
  EndInputFrame();
  EXPECT_FALSE(Released(65));
  EXPECT_EQ(Input().keys[65], 0);

  CharDown(100);
  EXPECT_NE(Input().lastChar, Input().previousLastChar);
  EndInputFrame();
  EXPECT_EQ(Input().lastChar, Input().previousLastChar);
}

TEST_F(InputFrame, TouchAgesAndIsFreed) {
  TouchPressed(1, 0, 0);
  TouchSlot& t = Input().touches[kTouchSlots - 1];
  float start = t.startTime;
  // The hold threshold lies between 0.9 s and 1.1 s after startTime.
  UpdateTouches(start + 0.9f);
  EXPECT_EQ(t.type, kTouchUndecided);
  UpdateTouches(start + 1.1f);
  EXPECT_EQ(t.type, kTouchHold);
  TouchReleased(1, 0, 0);
  // A released touch that was never looked up takes two updates to free: the first marks it
  // expired, the second frees the slot.
  UpdateTouches(start + 1.2f);  // release visible: marked expired
  EXPECT_EQ(t.inUse, 1);
  EXPECT_EQ(t.expired, 1);
  UpdateTouches(start + 1.3f);  // second update after the release
  EXPECT_EQ(t.inUse, 0);

  // Looked up by ID after its release: freed at the first update.
  TouchPressed(2, 0, 0);
  TouchReleased(2, 0, 0);
  // Marking the released touch as queried lets the very next update free it, skipping the expired
  // step.
  Input().touches[kTouchSlots - 1].queried = 1;
  UpdateTouches(start + 2);
  EXPECT_EQ(Input().touches[kTouchSlots - 1].inUse, 0);
}

TEST_F(InputFrame, PointerMergesMouseAndTouch) {
  InputHooks hooks;
  hooks.capturePress = [](bool, int, float x, float) { return x > 50; };
  SetInputHooks(hooks);
  MouseMove(0, 10, 10);
  MouseLeftButton(0, 1);
  UpdatePointerState();
  EXPECT_EQ(Input().pointerDown, 1);
  EXPECT_EQ(Input().previousPointerDown, 0);
  EXPECT_EQ(Input().pointers[0]->flags & kPointerLeftWasDown, uint32_t(kPointerLeftWasDown));
  MouseLeftButton(0, 0);
  MouseMove(0, 90, 10);
  // This press lands where the capture hook returns true, so it does not count toward pointerDown.
  MouseLeftButton(0, 1);  // lands on a control: not the pointer
  UpdatePointerState();
  EXPECT_EQ(Input().pointerDown, 0);
  EXPECT_EQ(Input().previousPointerDown, 1);

  // With no mouse present, the touch alone drives the merged pointer.
  Input().mousePresent = 0;
  TouchPressed(3, 10, 10);
  UpdatePointerState();
  EXPECT_EQ(Input().pointerDown, 1);
}

TEST_F(InputFrame, KeyboardDirectionAndJoystick) {
  KeyDown(39);  // Right
  UpdateKeyboardDirection();
  // The first update jumps to 0.05. Each later update closes one twentieth of the gap to 1, so the
  // second gives 0.05 + 0.95 / 20 = 0.0975.
  EXPECT_FLOAT_EQ(Input().directionX, 0.05f);
  UpdateKeyboardDirection();
  EXPECT_FLOAT_EQ(Input().directionX, 0.05f + 0.95f / 20);
  Input().keys[39] = 0;
  UpdateKeyboardDirection();
  UpdateKeyboardDirection();
  EXPECT_FLOAT_EQ(Input().directionX, 0);

  KeyDown(68);  // D
  UpdateKeyboardJoystick(0.1f);
  // One update of 0.1 s with D held moves X by 0.3.
  EXPECT_NEAR(Input().keyJoystickX, 0.3f, 1e-6);
  KeyDown(16);  // Shift halves the step and the limit
  for (int i = 0; i < 50; i++) UpdateKeyboardJoystick(0.1f);
  // With Shift held, fifty updates settle at 0.5, half the unshifted limit.
  EXPECT_FLOAT_EQ(Input().keyJoystickX, 0.5f);
  Input().keys[16] = 0;
  KeyDown(83);  // S too: the length stays within 1
  for (int i = 0; i < 50; i++) UpdateKeyboardJoystick(0.1f);
  // With D and S held together, the diagonal is clamped to length 1, so each axis ends near
  // sqrt(0.5).
  EXPECT_NEAR(std::hypot(Input().keyJoystickX, Input().keyJoystickY), 1.0f, 1e-5);
  Input().keys[68] = Input().keys[83] = 0;
  UpdateKeyboardJoystick(0.1f);
  // With every key released, one update scales each axis by 0.8, so X goes from sqrt(0.5) to 0.8 *
  // sqrt(0.5).
  EXPECT_NEAR(Input().keyJoystickX, 0.8f * std::sqrt(0.5f), 1e-5);
}

}  // namespace
}  // namespace ZYR
