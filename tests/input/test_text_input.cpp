// The text-input line: characters, editing keys with their repeat, the ends of input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/input_state.h"
#include "engine/input/text_input.h"

namespace ZYR {
namespace {

// One sixtieth of a second: the default time Frame passes to UpdateTextInput, so held keys advance
// their repeat countdown by this much per frame.
constexpr float kFrame = 1.0f / 60.0f;

class TextInputTest : public ::testing::Test {
 protected:
  // Clears the hooks, input state and any line left from a previous test, so every test starts
  // with no line being typed and no cancel hook installed.
  void SetUp() override {
    SetInputHooks({});
    ResetInputState();
    ResetTextInput();
    Input().textInputActive = false;
  }
  void TearDown() override {
    SetInputHooks({});
    Input().textInputActive = false;
  }
  // One frame of the input update, as the engine runs it.
  static void Frame(float time = kFrame) {
    // The update has to see this frame's presses and characters before EndInputFrame closes the
    // frame.
    UpdateTextInput(time);
    EndInputFrame();
  }
  // Press and release land in the same frame, yet the first Frame still acts on the press, as the
  // Enter check in EnterCompletesAndEscapeCancels shows; the second Frame separates this tap from
  // the next step.
  static void Tap(int key) {
    KeyDown(key);
    KeyUp(key);
    Frame();
    Frame();
  }
};

TEST_F(TextInputTest, EditingKeysMoveTheCursorAndChangeTheLine) {
  struct Step {
    const char* what;
    // The codes are 8 backspace, 36 home, 46 delete, 39 right, 37 left and 35 end, as the step
    // names in the table below label them.
    int key;        // tapped when not 0
    char typed;     // typed when not 0
    const char* text;
    int cursor;
  };
  // Each row gives the text and cursor expected after its step, e.g. with the cursor at 0 in "ab",
  // typing 'x' gives "xab" with the cursor at 1, and delete then removes the 'a' after it.
  const std::vector<Step> steps = {
      {"start", 0, 0, "abc", 3},
      {"backspace", 8, 0, "ab", 2},
      {"home", 36, 0, "ab", 0},
      {"backspace at the start", 8, 0, "ab", 0},
      {"insert at the cursor", 0, 'x', "xab", 1},
      {"delete", 46, 0, "xb", 1},
      {"right", 39, 0, "xb", 2},
      {"right at the end", 39, 0, "xb", 2},
      {"delete at the end", 46, 0, "xb", 2},
      {"left", 37, 0, "xb", 1},
      {"end", 35, 0, "xb", 2},
      {"latin-1 character", 0, char(0xE9), "xb\xE9", 3},
  };
  BeginTextInput("abc");
  for (const Step& s : steps) {
    if (s.key) Tap(s.key);
    if (s.typed) {
      // The cast keeps 0xE9 as 233; a plain char would reach CharDown as a negative value.
      CharDown(static_cast<unsigned char>(s.typed));
      Frame();
    }
    EXPECT_EQ(TextInput().text, s.text) << s.what;
    EXPECT_EQ(TextInput().cursor, s.cursor) << s.what;
  }
  EXPECT_TRUE(TextInputActive());
}

// With a limit of 3, the fourth character 'd' is dropped; a negative limit is stored as 0.
TEST_F(TextInputTest, MaximumLengthRefusesTheCharacterJustTyped) {
  LimitTextInputLength(3);
  BeginTextInput(nullptr);
  for (char c : std::string("abcd")) {
    CharDown(static_cast<unsigned char>(c));
    Frame();
  }
  EXPECT_EQ(TextInput().text, "abc");
  LimitTextInputLength(-5);
  EXPECT_EQ(TextInput().maxChars, 0);
}

TEST_F(TextInputTest, SeveralCharactersOfOneEventArriveOneFrameEach) {
  BeginTextInput("");
  // All three characters are queued before any frame runs; lastChar already shows the first of
  // them.
  for (unsigned c : {unsigned('a'), unsigned('a'), 0xFCu}) CharDown(c);
  EXPECT_EQ(Input().lastChar, unsigned('a'));
  Frame();
  EXPECT_EQ(TextInput().text, "a");
  // Two equal characters in a row must still differ from previousLastChar, or the second 'a' would
  // not be typed.
  EXPECT_NE(Input().lastChar, Input().previousLastChar) << "the second 'a' is a new character";
  Frame();
  Frame();
  EXPECT_EQ(TextInput().text, "aa\xFC");
  // Once the queue is empty, a further frame adds nothing.
  Frame();
  EXPECT_EQ(TextInput().text, "aa\xFC");
}

TEST_F(TextInputTest, HeldBackspaceRepeatsAfterHalfASecondThenEveryTwentiethOfASecond) {
  BeginTextInput(std::string(100, 'x').c_str());
  KeyDown(8);
  Frame(0.01f);
  EXPECT_EQ(TextInput().text.size(), 99u) << "acts on the press";
  // Trace: 100 characters, 99 after the press; 3 × 0.125 s = 0.375 s is under the 0.5 s delay, so
  // the 4th frame at 0.5 s deletes one more (98); 20 frames of 1/32 s then delete every second
  // frame, 10 more, leaving 88.
  for (int i = 0; i < 3; i++) Frame(0.125f);  // 0.375 s held
  EXPECT_EQ(TextInput().text.size(), 99u);
  Frame(0.125f);  // 0.5 s
  EXPECT_EQ(TextInput().text.size(), 98u);
  // Frames of 1/32 s: the 0.05 s countdown runs out every second frame.
  for (int i = 0; i < 20; i++) Frame(0.03125f);
  EXPECT_EQ(TextInput().text.size(), 88u);
  KeyUp(8);
  Frame();
  Frame(1);
  EXPECT_EQ(TextInput().text.size(), 88u);
}

TEST_F(TextInputTest, EnterCompletesAndEscapeCancels) {
  // Static so the capture-less hook lambda can reach it.
  static int focusDropped = 0;
  InputHooks hooks;
  hooks.textInputCancelled = [] { focusDropped++; };
  SetInputHooks(hooks);

  BeginTextInput("name");
  KeyDown(13);
  KeyUp(13);
  Frame();
  // Enter ends input and keeps the text; wasActive stays true for exactly one more frame.
  EXPECT_FALSE(TextInputActive());
  EXPECT_TRUE(TextInput().wasActive);
  EXPECT_FALSE(TextInput().cancelled);
  EXPECT_EQ(TextInput().text, "name");
  Frame();
  EXPECT_FALSE(TextInput().wasActive);

  BeginTextInput("again");
  BeginTextInput("ignored while active");
  EXPECT_EQ(TextInput().text, "again");
  // Escape empties the line, sets cancelled and calls textInputCancelled once; Enter did not call
  // it.
  Tap(27);
  EXPECT_FALSE(TextInputActive());
  EXPECT_TRUE(TextInput().cancelled);
  EXPECT_EQ(TextInput().text, "");
  EXPECT_EQ(focusDropped, 1);

  // Presses are ignored while a line is typed.
  BeginTextInput("");
  // While a line is active, neither the mouse press nor touch 5 is recorded.
  MouseLeftButton(0, 1);
  TouchPressed(5, 1, 1);
  EXPECT_FALSE(Input().pointers[0].has_value() && (Input().pointers[0]->flags & kPointerLeftDown));
  EXPECT_EQ(FindTouchById(5), nullptr);
}

}  // namespace
}  // namespace ZYR
