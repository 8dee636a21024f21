// Typing into edit boxes through the input entries: insertion at the cursor, the editing keys at
// both ends, auto-repeat, limits that refuse only what was just typed, focus by press at
// positions computed from the box's placement, extended characters, password mode, deletion
// while focused.
#include <functional>
#include <vector>

#include "engine/image/image_commands.h"
#include "engine/image/image_registry.h"
#include "vm/memory/machine_memory.h"
#include "tests/edit_box/edit_box_fixture.h"

namespace ZYR::editboxtest {
namespace {

std::string Text(int id) {
  char* t = GetEditBoxText(id);
  std::string s = t;
  MachineMemory::Free(MachineMemory::OffsetOf(t));
  return s;
}

int Cursor(int id) { return EditBoxes().GetItem(id)->GetCursor(); }

TEST_F(EditBoxTest, KeysEditAtTheCursorAndAreSafeAtBothEnds) {
  MakeBox(1, 0, 0);
  struct Step {
    std::function<void()> act;
    const char* text;
    int cursor;
  };
  const std::vector<Step> steps = {
      {[] { Type("abc"); }, "abc", 3},
      {[] { Tap(37); }, "abc", 2},               // Left
      {[] { Type("X"); }, "abXc", 3},            // inserted at the cursor, not appended
      {[] { Tap(36); }, "abXc", 0},              // Home
      {[] { Tap(8); }, "abXc", 0},               // Backspace at the start: nothing
      {[] { Tap(37); }, "abXc", 0},              // Left at the start stays
      {[] { Tap(46); }, "bXc", 0},               // Delete at the cursor
      {[] { Tap(35); }, "bXc", 3},               // End
      {[] { Tap(46); }, "bXc", 3},               // Delete at the end: nothing
      {[] { Tap(39); }, "bXc", 3},               // Right at the end stays
      {[] { Tap(8); }, "bX", 2},                 // Backspace
      {[] { Type("b"); }, "bXb", 3},             // a repeated character is a new one
      {[] { Type("b"); }, "bXbb", 4},
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    steps[i].act();
    EXPECT_EQ(Text(1), steps[i].text) << "step " << i;
    EXPECT_EQ(Cursor(1), steps[i].cursor) << "step " << i;
  }
  EXPECT_EQ(TakeError(), "");
}

TEST_F(EditBoxTest, HeldKeysRepeatAfterHalfASecondThenEveryTwentiethOfOne) {
  MakeBox(1, 0, 0);
  SetEditBoxText(1, "abcdefghij");
  KeyDown(8);
  Frame(0.1f);
  EXPECT_EQ(Text(1), "abcdefghi") << "acts on the press";
  Frame(0.3f);
  EXPECT_EQ(Text(1), "abcdefghi") << "0.4 s held: no repeat yet";
  Frame(0.25f);
  EXPECT_EQ(Text(1), "abcdefgh") << "past 0.5 s: first repeat";
  Frame(0.05f);
  EXPECT_EQ(Text(1), "abcdefg") << "0.05 s later: next repeat";
  Frame(0.02f);
  EXPECT_EQ(Text(1), "abcdefg");
  KeyUp(8);
  Frame(0.2f);
  Frame(0.2f);
  EXPECT_EQ(Text(1), "abcdefg") << "released: no more";
}

TEST_F(EditBoxTest, LimitsRefuseOnlyWhatWasJustTyped) {
  // Max chars: a sixth character leaves the text as it was.
  MakeBox(1, 0, 0);
  SetEditBoxMaxChars(1, 5);
  Type("abcdef");
  EXPECT_EQ(Text(1), "abcde");

  // Max lines 2 in a multi-line box 100 wide: the wrap width 96.8 holds 8 glyphs a line.
  MakeBox(2, 0, 30);
  SetEditBoxMultiLine(2, 1);
  SetEditBoxMaxLines(2, 2);
  Type("ab");
  Tap(13);
  Type("cd");
  EXPECT_EQ(Text(2), "ab\ncd");
  Tap(13);
  EXPECT_EQ(Text(2), "ab\ncd") << "Enter on the second line inserts nothing";
  EXPECT_EQ(GetEditBoxHasFocus(2), 1) << "and a multi-line box keeps its focus";
  // Typing in the middle of the first line until it would wrap into a third line: the
  // character that would wrap is taken back, the user's "cd" stays.
  for (int i = 0; i < 4; ++i) Tap(37);
  EXPECT_EQ(Cursor(2), 1);
  Type("1234567");
  EXPECT_EQ(Text(2), "a123456b\ncd");
  EXPECT_EQ(Cursor(2), 7);
  EXPECT_EQ(GetEditBoxLines(2), 2);
  // A line break that opens an empty third line is refused too.
  Tap(35);
  Tap(13);
  EXPECT_EQ(Text(2), "a123456b\ncd");
}

TEST_F(EditBoxTest, WrappingFollowsMultiLineAndWrapMode) {
  MakeBox(1, 0, 0);
  SetEditBoxText(1, "aaa bbb ccc");
  EXPECT_EQ(GetEditBoxLines(1), 1) << "single-line: no wrapping";
  SetEditBoxWrapMode(1, 1);
  EXPECT_EQ(GetEditBoxLines(1), 2) << "wrap mode 1 wraps at the last space within 96.8";
  SetEditBoxWrapMode(1, 0);
  EXPECT_EQ(GetEditBoxLines(1), 1);
  SetEditBoxMultiLine(1, 1);
  EXPECT_EQ(GetEditBoxLines(1), 2);
  EXPECT_EQ(Cursor(1), 11) << "multi-line sets the text again: cursor at the end";
  SetEditBoxSize(1, 50, 60);
  EXPECT_EQ(GetEditBoxLines(1), 3) << "the wrap width follows the box width";
}

TEST_F(EditBoxTest, EnterAndEscapeEndSingleLineEditing) {
  MakeBox(1, 0, 0);
  EXPECT_EQ(GetCurrentEditBox(), 1);
  Type("ok");
  Tap(13);
  EXPECT_EQ(GetEditBoxHasFocus(1), 0);
  EXPECT_EQ(GetCurrentEditBox(), 0);
  EXPECT_EQ(GetEditBoxChanged(1), 1);
  EXPECT_EQ(GetEditBoxChanged(1), 0) << "read-and-clear";
  Type("x");
  EXPECT_EQ(Text(1), "ok") << "an unfocused box takes no characters";
  SetEditBoxFocus(1, 1);
  Tap(27);
  EXPECT_EQ(GetEditBoxHasFocus(1), 0);
  EXPECT_EQ(GetEditBoxChanged(1), 1);
  EXPECT_EQ(Text(1), "ok");
}

TEST_F(EditBoxTest, PressFocusesTheBoxUnderItAndPlacesTheCursorByGlyphMidpoints) {
  MakeBox(1, 0, 0);
  MakeBox(2, 0, 40);
  SetEditBoxText(1, "hello");
  SetEditBoxFocus(1, 0);
  GetEditBoxChanged(1);
  struct Case {
    float x, y;
    int focused;  // 0: none
    int cursor;
  };
  const Case cases[] = {
      {CharLeft(0, 2) + 3, 10, 1, 2},  // left half of glyph 2: before it
      {CharLeft(0, 2) + 7, 10, 1, 3},  // right half: after it
      {CharLeft(0, 0) - 0.5f, 10, 1, 0},
      {95, 10, 1, 5},                   // past the last glyph: the end
      {50, 50, 2, 0},                   // the other box (empty)
      {50, 30, 0, -1},                  // between the boxes: nobody
      {-0.5f, 10, 1, 0},                // on the border
      {-1.5f, 10, 0, -1},               // outside the border
  };
  for (const Case& c : cases) {
    const bool taken = CaptureEditBoxPress(c.x, c.y);
    EXPECT_EQ(taken, c.focused != 0) << c.x << "," << c.y;
    EXPECT_EQ(GetCurrentEditBox(), c.focused) << c.x << "," << c.y;
    EXPECT_EQ(GetEditBoxHasFocus(1) + GetEditBoxHasFocus(2), c.focused ? 1 : 0) << "one box holds focus";
    if (c.focused) {
      EXPECT_EQ(Cursor(c.focused), c.cursor) << c.x << "," << c.y;
    }
  }
  EXPECT_EQ(GetEditBoxChanged(1), 1) << "box 1 lost focus along the way";

  // Hidden and inactive boxes do not take presses.
  SetEditBoxVisible(1, 0);
  EXPECT_FALSE(CaptureEditBoxPress(10, 10));
  SetEditBoxVisible(1, 1);
  SetEditBoxActive(1, 0);
  EXPECT_FALSE(CaptureEditBoxPress(10, 10));
  EXPECT_EQ(TakeError(), "");
}

TEST_F(EditBoxTest, PressesMeetBoxesThroughTheViewUnlessFixedToTheScreen) {
  MakeBox(1, 20, 0);
  SetEditBoxFocus(1, 0);
  SetViewOffset(20, 0);
  EXPECT_TRUE(CaptureEditBoxPress(5, 10)) << "world x 25 is on the box";
  EXPECT_FALSE(CaptureEditBoxPress(105, 10)) << "world x 125 is past it";
  FixEditBoxToScreen(1, 1);
  EXPECT_FALSE(CaptureEditBoxPress(5, 10)) << "a fixed box stays at screen x 20";
  EXPECT_TRUE(CaptureEditBoxPress(25, 10));
  SetEditBoxScissor(1, 0, 0, 30, 100);
  EXPECT_FALSE(CaptureEditBoxPress(35, 10)) << "outside the box's scissor";
  EXPECT_TRUE(CaptureEditBoxPress(29, 10));
  SetViewOffset(0, 0);
}

TEST_F(EditBoxTest, CursorMovesBetweenLinesAndPressesPickTheLine) {
  MakeBox(1, 0, 0);
  SetEditBoxSize(1, 100, 60);
  SetEditBoxMultiLine(1, 1);
  SetEditBoxText(1, "abcd\nefgh\nij");
  const float line2 = 1.6f + kSize + kSize / 2;  // middle of the second line
  ASSERT_TRUE(CaptureEditBoxPress(CharLeft(0, 2) + 2, line2));
  EXPECT_EQ(Cursor(1), 7) << "before 'g'";
  Tap(38);  // Up
  EXPECT_EQ(Cursor(1), 2) << "before 'c'";
  Tap(40);  // Down
  Tap(40);
  EXPECT_EQ(Cursor(1), 12) << "the last line is shorter: its end";
  ASSERT_TRUE(CaptureEditBoxPress(90, line2));
  EXPECT_EQ(Cursor(1), 9) << "right of the second line: before its line break";
  ASSERT_TRUE(CaptureEditBoxPress(5, 58));
  EXPECT_EQ(Cursor(1), 10) << "below every line: the last line";
}

TEST_F(EditBoxTest, ExtendedCharactersNeedAnExtendedFontAndWarnOnce) {
  MakeBox(1, 0, 0);
  testing::internal::CaptureStderr();
  Type("a\xe9" "b\xfc");
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(Text(1), "ab");
  EXPECT_EQ(Cursor(1), 2);
  size_t count = 0;
  for (size_t at = said.find("This edit box does not support extended characters"); at != std::string::npos;
       at = said.find("This edit box does not support extended characters", at + 1))
    ++count;
  EXPECT_EQ(count, 1u) << said;

  MakeGridFont(91);
  SetEditBoxExtendedFontImage(1, 91);
  Type("\xe9");
  EXPECT_EQ(Text(1), "ab\xe9");
  DeleteImage(91);
  Frame();
  EXPECT_EQ(Text(1), "ab") << "the extended font went: so do the extended characters";
}

TEST_F(EditBoxTest, PasswordModeShowsStarsButKeepsTheText) {
  MakeBox(1, 0, 0);
  SetEditBoxPasswordMode(1, 1);
  Type("pw1");
  EXPECT_EQ(Text(1), "pw1");
  EXPECT_STREQ(EditBoxes().GetItem(1)->TextObject().GetString(), "***");
  SetEditBoxPasswordMode(1, 2);
  EXPECT_STREQ(EditBoxes().GetItem(1)->TextObject().GetString(), "pw1") << "only mode 1 hides";
}

TEST_F(EditBoxTest, DeletingAFocusedOrCapturedBoxIsSafe) {
  MakeBox(1, 0, 0);
  MakeBox(2, 0, 40);
  ASSERT_TRUE(CaptureEditBoxPress(10, 10));
  KeyDown(8);
  Frame();
  DeleteEditBox(1);
  EXPECT_EQ(FocusedEditBox(), nullptr);
  EXPECT_EQ(GetCurrentEditBox(), 0);
  Frame(0.6f);
  Type("z");
  KeyUp(8);
  Frame();
  EXPECT_EQ(Text(2), "");
  DeleteEditBox(1);  // again: ignored
  EXPECT_EQ(TakeError(), "");
  SetEditBoxFocus(2, 1);
  DeleteEditBox(2);
  DropEditBoxFocus();
  EXPECT_FALSE(CaptureEditBoxPress(10, 50)) << "no box left";
}

}  // namespace
}  // namespace ZYR::editboxtest
