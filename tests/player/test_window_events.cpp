// From window events to the engine's input state.
#include <gtest/gtest.h>

#include "engine/input/input_state.h"
#include "player/window_events.h"

namespace ZYR {
namespace {

using Platform::WindowEvent;
using Platform::WindowEventType;

// Window key codes go in before the key map; alt marks the event as made while Alt was held.
WindowEvent Key(WindowEventType type, int key, bool alt = false) {
  WindowEvent e;
  e.type = type;
  e.key = key;
  e.altHeld = alt;
  return e;
}

class WindowEvents : public ::testing::Test {
 protected:
  // Hooks and input state are cleared so each test starts with no keys down and no last key.
  void SetUp() override {
    SetInputHooks({});
    ResetInputState();
  }
};

TEST_F(WindowEvents, KeysGoThroughTheKeyMap) {
  // Window code 101 maps to 53, which is stored both in keys and as lastKey.
  HandleWindowEvent(Key(WindowEventType::KeyDown, 101));  // keypad 5
  EXPECT_EQ(Input().keys[53], 1);
  EXPECT_EQ(Input().lastKey, 53);
  HandleWindowEvent(Key(WindowEventType::KeyDown, 121));  // F10
  HandleWindowEvent(Key(WindowEventType::KeyDown, 18));   // Alt
  // F10 and Alt map to 0, so neither is recorded and lastKey stays 53.
  EXPECT_EQ(Input().keys[121], 0);
  EXPECT_EQ(Input().keys[18], 0);
  EXPECT_EQ(Input().lastKey, 53);
  // With Alt held a key-down is a system key and not reported; its release still arrives.
  HandleWindowEvent(Key(WindowEventType::KeyDown, 65, true));
  EXPECT_EQ(Input().keys[65], 0);
  // Key 66 is marked down now and in the previous frame, so the release has a press to clear.
  Input().keys[66] = Input().previousKeys[66] = 1;
  HandleWindowEvent(Key(WindowEventType::KeyUp, 66, true));
  EXPECT_EQ(Input().keys[66], 0);
}

TEST_F(WindowEvents, ClicksMadeFromTouchesAreNotMousePresses) {
  WindowEvent click;
  click.type = WindowEventType::MouseButton;
  click.button = 1;
  click.down = true;
  click.fromTouch = true;
  HandleWindowEvent(click);
  // A click made from a touch either creates no pointer or leaves its flags at 0.
  EXPECT_TRUE(!Input().pointers[0] || Input().pointers[0]->flags == 0);
  click.fromTouch = false;
  HandleWindowEvent(click);
  ASSERT_TRUE(Input().pointers[0]);
  EXPECT_EQ(Input().pointers[0]->flags, uint32_t(kPointerLeftDown));

  WindowEvent touch;
  touch.type = WindowEventType::TouchDown;
  touch.touchId = 4;
  touch.x = 30;
  touch.y = 40;
  HandleWindowEvent(touch);
  touch.type = WindowEventType::TouchMove;
  touch.x = 50;
  HandleWindowEvent(touch);
  // The first touch lands in the last slot; startX keeps where it went down, currentX follows the
  // move.
  const TouchSlot& t = Input().touches[kTouchSlots - 1];
  EXPECT_EQ(t.id, 4);
  EXPECT_FLOAT_EQ(t.startX, 30);
  EXPECT_FLOAT_EQ(t.currentX, 50);
}

TEST_F(WindowEvents, OnlyQuitEndsThePump) {
  WindowEvent e;
  e.type = WindowEventType::Quit;
  // HandleWindowEvent returns true for Quit and false for a character, which is recorded as
  // lastChar.
  EXPECT_TRUE(HandleWindowEvent(e));
  e.type = WindowEventType::Character;
  e.character = 0xE9;
  EXPECT_FALSE(HandleWindowEvent(e));
  EXPECT_EQ(Input().lastChar, 0xE9u);
}

}  // namespace
}  // namespace ZYR
