// What the window's input entries record.
#include <gtest/gtest.h>

#include "engine/core/report.h"
#include "engine/input/input_state.h"

namespace ZYR {
namespace {

float gClock = 0;

class InputEntries : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetInputState();
    InputHooks hooks;
    // Virtual coordinates are a tenth of the window's pixels here.
    hooks.deviceToVirtual = [](float dx, float dy, float* vx, float* vy) {
      *vx = dx / 10;
      *vy = dy / 10;
    };
    hooks.clock = [] { return gClock; };
    hooks.capturePress = [](bool, int, float x, float) { return x >= 90; };  // a control at the right
    SetInputHooks(hooks);
    gClock = 0;
  }
  void TearDown() override { SetInputHooks({}); }
};

TEST_F(InputEntries, Keys) {
  KeyDown(53);
  EXPECT_EQ(Input().keys[53], 1);
  EXPECT_EQ(Input().lastKey, 53);
  // Released before an update saw it: stays down, pending release.
  KeyUp(53);
  EXPECT_EQ(Input().keys[53], 1);
  EXPECT_EQ(Input().pendingRelease[53], 1);
  // Seen down at an update: released at once.
  Input().previousKeys[65] = 1;
  KeyDown(65);
  KeyUp(65);
  EXPECT_EQ(Input().keys[65], 0);
  EXPECT_EQ(Input().pendingRelease[65], 0);

  static std::string warned;
  SetWarningCallback([](const char* text) { warned = text; });
  KeyDown(300);
  EXPECT_EQ(warned, "KeyDown index out of range: 300");
  KeyUp(256);
  EXPECT_EQ(warned, "KeyUp index out of range: 256");
  SetWarningCallback(nullptr);
  EXPECT_EQ(Input().lastKey, 65);

  CharDown(31);
  EXPECT_EQ(Input().lastChar, 0u);
  Input().previousLastChar = 7;
  CharDown(233);
  EXPECT_EQ(Input().lastChar, 233u);
  EXPECT_EQ(Input().previousLastChar, 0u);
  CharDown(256);
  EXPECT_EQ(Input().lastChar, 233u);
}

TEST_F(InputEntries, MouseRecordsAndCapture) {
  EXPECT_FALSE(Input().pointers[0]);
  MouseMove(0, 500, 250);
  ASSERT_TRUE(Input().pointers[0]);
  EXPECT_FLOAT_EQ(Input().pointers[0]->x, 50);
  EXPECT_FLOAT_EQ(Input().pointers[0]->y, 25);
  MouseMove(4, 1, 1);  // beyond the four slots: ignored
  MouseLeftButton(0, 1);
  EXPECT_EQ(Input().pointers[0]->flags, uint32_t(kPointerLeftDown));
  // Once an update has seen a button down, its release takes effect at once.
  const uint32_t kButtonsAndCapture = kPointerLeftDown | kPointerRightDown | kPointerCaptured;
  UpdatePointerState();
  MouseLeftButton(0, 0);
  EXPECT_EQ(Input().pointers[0]->flags & kButtonsAndCapture, 0u);
  MouseMove(0, 950, 0);
  MouseLeftButton(0, 1);
  EXPECT_EQ(Input().pointers[0]->flags & kButtonsAndCapture, uint32_t(kPointerLeftDown | kPointerCaptured));
  UpdatePointerState();
  MouseLeftButton(0, 0);
  EXPECT_EQ(Input().pointers[0]->flags & kButtonsAndCapture, 0u);

  Input().textInputActive = true;
  MouseLeftButton(0, 1);
  MouseRightButton(0, 1);
  EXPECT_EQ(Input().pointers[0]->flags & kButtonsAndCapture, 0u);
  Input().textInputActive = false;
  MouseRightButton(0, 1);
  EXPECT_EQ(Input().pointers[0]->flags & kButtonsAndCapture, uint32_t(kPointerRightDown));
}

TEST_F(InputEntries, TouchLifecycle) {
  gClock = 2;
  TouchPressed(0, 100, 200);
  const TouchSlot& t = Input().touches[kTouchSlots - 1];  // the highest free slot is taken
  EXPECT_EQ(t.inUse, 1);
  EXPECT_EQ(t.id, kTouchIdZero);
  EXPECT_FLOAT_EQ(t.startX, 10);
  EXPECT_FLOAT_EQ(t.startY, 20);
  EXPECT_FLOAT_EQ(Input().lastTouchX, 10);

  TouchMoved(0, 160, 200);  // 6 units: not a drag yet
  EXPECT_EQ(t.type, kTouchUndecided);
  EXPECT_FLOAT_EQ(t.lastX, 10);
  EXPECT_FLOAT_EQ(t.currentX, 16);
  TouchMoved(0, 161, 200);
  EXPECT_EQ(t.type, kTouchDrag);

  gClock = 2.5f;
  TouchReleased(0, 100, 200);
  EXPECT_EQ(t.type, kTouchDrag);  // a drag stays a drag
  EXPECT_EQ(t.released, 1);
  EXPECT_FLOAT_EQ(t.time, 0.5f);

  // A touch released undecided becomes short; a captured touch leaves the last position alone.
  TouchPressed(7, 950, 10);
  const TouchSlot& c = Input().touches[kTouchSlots - 2];
  EXPECT_EQ(c.captured, 1);
  EXPECT_FLOAT_EQ(Input().lastTouchX, 10);
  TouchReleased(7, 950, 10);
  EXPECT_EQ(c.type, kTouchShort);

  // The same ID pressed again reuses its slot from fresh values.
  TouchPressed(7, 10, 10);
  EXPECT_EQ(c.released, 0);
  EXPECT_EQ(c.captured, 0);
  EXPECT_EQ(c.type, kTouchUndecided);
}

TEST_F(InputEntries, EleventhTouchIsDropped) {
  for (int id = 1; id <= kTouchSlots; id++) TouchPressed(id, id, id);
  TouchPressed(99, 5, 5);
  for (const TouchSlot& t : Input().touches) EXPECT_NE(t.id, 99);
  TouchMoved(99, 6, 6);  // unknown IDs change nothing
  Input().textInputActive = true;
  ResetInputState();
  TouchPressed(1, 1, 1);
  EXPECT_EQ(Input().touches[kTouchSlots - 1].inUse, 0);
  Input().textInputActive = false;
}

}  // namespace
}  // namespace ZYR
