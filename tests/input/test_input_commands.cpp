// The pointer, touch and keyboard commands over the input state.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/commands/input.h"
#include "engine/input/input_state.h"
#include "engine/input/text_input.h"
#include "vm/memory/machine_memory.h"

namespace ZYR {
namespace {

// Fake engine time returned by the clock hook; tests set it by hand so hold times are exact
// numbers.
float gClock = 0;

class InputCommands : public ::testing::Test {
 protected:
  // Each test starts from empty input and text-input state with this fixture's hooks, so touches,
  // keys or hooks from an earlier test cannot leak in.
  void SetUp() override {
    ResetInputState();
    ResetTextInput();
    Input().textInputActive = false;
    InputHooks hooks;
    hooks.clock = [] { return gClock; };
    // A virtual control covers x >= 90.
    hooks.capturePress = [](bool, int, float x, float) { return x >= 90; };
    SetInputHooks(hooks);
    gClock = 0;
  }
  // Empty hooks stop later tests from calling this fixture's capture rule or its clock.
  void TearDown() override { SetInputHooks({}); }
  // One frame's input updates in engine order; EndInputFrame comes last, and the tests below show
  // that it clears the one-frame pressed and released flags.
  static void Frame() {
    UpdateTouches(gClock);
    UpdatePointerState();
    UpdateTextInput(1.0f / 60);
    EndInputFrame();
  }
  // The iterator returns 0 at the end of the list, which is why a touch with platform ID 0 is
  // listed as kTouchIdZero.
  static std::vector<int> ListedTouches(int includeUnknown) {
    std::vector<int> ids;
    for (int id = GetRawFirstTouchEvent(includeUnknown); id != 0; id = GetRawNextTouchEvent()) ids.push_back(id);
    return ids;
  }
};

TEST_F(InputCommands, TouchListHidesUndecidedAndCapturedTouches) {
  TouchPressed(1, 10, 10);
  TouchPressed(0, 20, 20);   // platform ID 0
  TouchPressed(3, 95, 10);   // on the control
  // With 0, undecided touches (1 and ID 0) are left out; with 1 they count, but touch 3, taken by
  // the control at x 95, is counted under neither.
  EXPECT_EQ(GetRawTouchCount(0), 0);
  EXPECT_EQ(GetRawTouchCount(1), 2);
  // Free slots are taken from the top: touch 1 sits in the last slot, so it comes last.
  EXPECT_EQ(ListedTouches(1), (std::vector<int>{kTouchIdZero, 1}));
  EXPECT_EQ(ListedTouches(0), std::vector<int>{});

  // The touch moves 17 - 10 = 7 units from its start, which is more than 6, so type 3 (drag) is
  // set and stays set.
  TouchMoved(1, 17, 10);  // more than 6 units from the start: a drag
  EXPECT_EQ(GetRawTouchType(1), 3);
  TouchMoved(1, 10, 10);  // back at the start: stays a drag
  EXPECT_EQ(GetRawTouchType(1), 3);
  EXPECT_EQ(ListedTouches(0), std::vector<int>{1});

  // ID 0 is found under 0 and under its stored value.
  EXPECT_EQ(GetRawTouchStartX(0), 20.0f);
  EXPECT_EQ(GetRawTouchStartX(kTouchIdZero), 20.0f);
  EXPECT_EQ(GetRawTouchLastX(1), 17.0f);
  EXPECT_EQ(GetRawTouchCurrentX(1), 10.0f);
  // Each touch carries its own int value, and negative values are kept as they are.
  SetRawTouchValue(1, -7);
  EXPECT_EQ(GetRawTouchValue(1), -7);
}

TEST_F(InputCommands, TouchClassificationOnTheEngineClock) {
  struct Case {
    const char* what;
    float heldFor;
    float moveBy;
    int typeBeforeRelease;
    int typeAfterRelease;
  };
  // The cases pin the limits: a hold needs strictly more than 1.0 s, and a drag needs a move of
  // more than 6 units, so exactly 6 stays undecided and turns into a tap (1) on release.
  const Case cases[] = {
      {"short tap", 0.5f, 0, 0, 1},
      {"held still past a second", 1.5f, 0, 2, 2},
      {"exactly one second is not yet a hold", 1.0f, 0, 0, 1},
      {"small move stays undecided", 0.2f, 6, 0, 1},
      {"drag", 0.2f, 6.5f, 3, 3},
  };
  // Window pixels are tenths of virtual units here, so moves of 6 and 6.5 units can be made.
  InputHooks hooks = InputHooksInUse();
  // Device x 300 + 65 = 365 becomes 36.5 virtual units against a start of 30.0, a move of 6.5.
  hooks.deviceToVirtual = [](float dx, float dy, float* vx, float* vy) {
    *vx = dx / 10;
    *vy = dy / 10;
  };
  SetInputHooks(hooks);
  int id = 100;
  for (const Case& c : cases) {
    // Each case starts with no touches and uses a new ID, so an earlier case's touch cannot affect
    // its type.
    ResetInputState();
    gClock = 10;
    TouchPressed(id, 300, 300);
    if (c.moveBy != 0) TouchMoved(id, 300 + int(c.moveBy * 10), 300);
    gClock = 10 + c.heldFor;
    UpdateTouches(gClock);
    EXPECT_EQ(GetRawTouchType(id), c.typeBeforeRelease) << c.what;
    TouchReleased(id, 300, 300);
    EXPECT_EQ(GetRawTouchType(id), c.typeAfterRelease) << c.what;
    // The time runs from the press at clock 10 to the release at 10 + heldFor.
    EXPECT_NEAR(GetRawTouchTime(id), c.heldFor, 1e-5) << c.what;
    id++;
  }
}

TEST_F(InputCommands, ReleasedTouchIsFreedAtTheSecondUpdateOrTheFirstAfterALookUp) {
  TouchPressed(1, 10, 10);
  TouchPressed(2, 20, 20);
  TouchReleased(1, 10, 10);
  TouchReleased(2, 20, 20);
  // Touch 2 is looked up after release and is freed at the first Frame; touch 1 is never looked
  // up, so it survives one Frame and goes at the second.
  EXPECT_EQ(GetRawTouchReleased(2), 1);  // looked up: freed at the next update
  Frame();
  EXPECT_EQ(ListedTouches(1), std::vector<int>{1});
  EXPECT_EQ(GetRawTouchCount(1), 1);
  Frame();
  EXPECT_EQ(GetRawTouchCount(1), 0);
  // Unknown IDs: released, everything else 0.
  for (int id : {2, 999, -1, INT_MIN, INT_MAX}) {
    EXPECT_EQ(GetRawTouchReleased(id), 1) << id;
    EXPECT_EQ(GetRawTouchType(id), 0) << id;
    EXPECT_EQ(GetRawTouchCurrentY(id), 0.0f) << id;
    EXPECT_EQ(GetRawTouchValue(id), 0) << id;
    // Setting a value on an unknown ID must change nothing and must not fail.
    SetRawTouchValue(id, 5);
  }
  // An eleventh touch while ten are down is dropped.
  for (int id = 1; id <= 11; id++) TouchPressed(id, id, 1);
  EXPECT_EQ(GetRawTouchCount(1), 10);
  EXPECT_EQ(GetRawTouchReleased(11), 1);
}

TEST_F(InputCommands, MouseEdgesAndCapture) {
  EXPECT_EQ(GetRawMouseX(), 0.0f);  // no record yet
  MouseMove(0, 40, 30);
  MouseLeftButton(0, 1);
  MouseRightButton(0, 1);
  EXPECT_EQ(GetRawMouseX(), 40.0f);
  EXPECT_EQ(GetRawMouseY(), 30.0f);
  EXPECT_EQ(GetRawMouseLeftPressed(), 1);
  EXPECT_EQ(GetRawMouseRightPressed(), 1);
  // After Frame, the one-frame pressed flag clears while the held state stays 1.
  Frame();
  EXPECT_EQ(GetPointerPressed(), 1);
  EXPECT_EQ(GetRawMouseLeftPressed(), 0);
  EXPECT_EQ(GetRawMouseLeftState(), 1);
  EXPECT_EQ(GetRawMouseRightState(), 1);
  MouseLeftButton(0, 0);
  MouseRightButton(0, 0);
  EXPECT_EQ(GetRawMouseLeftReleased(), 1);
  EXPECT_EQ(GetRawMouseRightReleased(), 1);
  Frame();
  EXPECT_EQ(GetPointerReleased(), 1);
  EXPECT_EQ(GetRawMouseLeftReleased(), 0);

  // A press on a virtual control reaches neither the raw mouse nor the pointer.
  MouseMove(0, 95, 30);
  MouseLeftButton(0, 1);
  EXPECT_EQ(GetRawMouseLeftPressed(), 0);
  EXPECT_EQ(GetRawMouseLeftState(), 0);
  Frame();
  EXPECT_EQ(GetPointerPressed(), 0);
  EXPECT_EQ(GetPointerState(), 0);
  EXPECT_EQ(GetPointerX(), 95.0f);

  // Slots past 3 are ignored.
  MouseMove(4, 1, 1);
  MouseLeftButton(-1, 1);
  EXPECT_EQ(GetRawMouseX(), 95.0f);

  // Without a mouse the pointer follows the last touch that no control took.
  Input().mousePresent = 0;
  TouchPressed(7, 12, 13);
  // Touch 8 at x 99 is captured, so the pointer stays on touch 7.
  TouchPressed(8, 99, 99);
  EXPECT_EQ(GetPointerX(), 12.0f);
  EXPECT_EQ(GetPointerY(), 13.0f);
  Input().touchPresent = 0;
  EXPECT_EQ(GetPointerX(), 0.0f);
}

TEST_F(InputCommands, ClickBetweenTwoFramesIsPressedOneFrameAndReleasedTheNext) {
  MouseMove(0, 40, 30);
  // Press and release both happen before Frame, yet the press is still reported this frame and the
  // release the next, even when a second click follows in the same frame.
  for (int repeat = 0; repeat < 2; repeat++) {  // the second click is a double click in one frame
    MouseLeftButton(0, 1);
    MouseLeftButton(0, 0);
    MouseRightButton(0, 1);
    MouseRightButton(0, 0);
  }
  EXPECT_EQ(GetRawMouseLeftPressed(), 1);
  EXPECT_EQ(GetRawMouseRightPressed(), 1);
  Frame();
  EXPECT_EQ(GetPointerPressed(), 1);
  EXPECT_EQ(GetRawMouseLeftPressed(), 0);
  EXPECT_EQ(GetRawMouseLeftReleased(), 1);
  EXPECT_EQ(GetRawMouseRightReleased(), 1);
  Frame();
  EXPECT_EQ(GetPointerReleased(), 1);
  EXPECT_EQ(GetRawMouseLeftReleased(), 0);
  EXPECT_EQ(GetRawMouseLeftState(), 0);
}

TEST_F(InputCommands, KeysSeenForExactlyOneFrameAndHostileCodesReadAsUp) {
  // A key pressed and released within one frame still reads as down until Frame, and as released
  // for exactly one Frame after that.
  KeyDown(53);
  KeyUp(53);
  EXPECT_EQ(GetRawKeyPressed(53), 1);
  EXPECT_EQ(GetRawKeyState(53), 1);
  EXPECT_EQ(GetRawKeyReleased(53), 0);
  EXPECT_EQ(GetRawLastKey(), 53);
  Frame();
  EXPECT_EQ(GetRawKeyPressed(53), 0);
  EXPECT_EQ(GetRawKeyState(53), 0);
  EXPECT_EQ(GetRawKeyReleased(53), 1);
  Frame();
  EXPECT_EQ(GetRawKeyReleased(53), 0);

  // With every slot set, a 0 for an out-of-range code comes from the range check, not from an
  // empty table.
  for (int i = 0; i < 256; i++) Input().keys[i] = 1;
  for (int key : {-1, 256, 1000, INT_MIN, INT_MAX}) {
    EXPECT_EQ(GetRawKeyPressed(key), 0) << key;
    EXPECT_EQ(GetRawKeyState(key), 0) << key;
    EXPECT_EQ(GetRawKeyReleased(key), 0) << key;
  }
  // Codes outside the table leave the last key at 53.
  KeyDown(0xFFFFFFFFu);
  KeyUp(0x80000000u);
  EXPECT_EQ(GetRawLastKey(), 53);

  CharDown(0xE9);
  EXPECT_EQ(GetLastChar(), 0xE9);
}

TEST_F(InputCommands, DeviceFlagsAndTextInputStateAsDefined) {
  EXPECT_EQ(GetKeyboardExists(), 1);
  EXPECT_EQ(GetMouseExists(), 1);
  EXPECT_EQ(GetMultiTouchExists(), 1);
  Input().keyboardPresent = 0;
  Input().mousePresent = 0;
  Input().touchPresent = 0;
  // With no keyboard, GetKeyboardExists reports 2, while the mouse and touch commands report 0.
  EXPECT_EQ(GetKeyboardExists(), 2);
  EXPECT_EQ(GetMouseExists(), 0);
  EXPECT_EQ(GetMultiTouchExists(), 0);

  // 1 means no text entry is running; StartTextInput sets it to 0.
  EXPECT_EQ(GetTextInputState(), 1);
  StartTextInput("ab");
  EXPECT_EQ(GetTextInputState(), 0);
  EXPECT_EQ(GetTextInputCompleted(), 0);
  // Key 13 finishes the entry at the next Frame, which sets completed for one frame only.
  KeyDown(13);
  Frame();
  EXPECT_EQ(GetTextInputState(), 1);
  EXPECT_EQ(GetTextInputCompleted(), 1);
  EXPECT_EQ(GetTextInputCancelled(), 0);
  char* text = GetTextInput();
  EXPECT_STREQ(text, "ab");
  // The text lives in machine memory, and the caller frees it through its offset.
  MachineMemory::Free(MachineMemory::OffsetOf(text));
  Frame();
  EXPECT_EQ(GetTextInputCompleted(), 0);

  StartTextInput();
  StopTextInput();
  EXPECT_EQ(GetTextInputState(), 1);
  // A negative blink time is stored as 0.
  SetCursorBlinkTime(-1);
  EXPECT_EQ(TextInput().blinkTime, 0.0f);
}

TEST_F(InputCommands, DirectionFollowsTheArrowKeysWhenThereIsNoAccelerometer) {
  KeyDown(39);  // right
  KeyDown(40);  // down
  for (int i = 0; i < 3; i++) {
    UpdateKeyboardDirection();
    EndInputFrame();
  }
  // Each update moves the direction 5% of the remaining way towards 1: 1 - 0.95^3 = 0.142625 after
  // three updates, and the speed is that times sqrt(2).
  const float expected = 1 - 0.95f * 0.95f * 0.95f;
  EXPECT_NEAR(GetDirectionX(), expected, 1e-6);
  EXPECT_NEAR(GetDirectionY(), expected, 1e-6);
  EXPECT_NEAR(GetDirectionAngle(), 135.0f, 1e-3);
  EXPECT_NEAR(GetDirectionSpeed(), expected * 1.41421356f, 1e-5);
  // Without a keyboard the direction reads 0 even though the arrow keys are still held.
  Input().keyboardPresent = 0;
  EXPECT_EQ(GetDirectionX(), 0.0f);
  EXPECT_EQ(GetDirectionAngle(), 0.0f);
}

}  // namespace
}  // namespace ZYR
