// The input script reader: each event form, the frame order, and refusals with their line.
#include <gtest/gtest.h>

#include <string>

#include "player/input_script.h"

namespace ZYR {
namespace {

using Platform::WindowEventType;

TEST(InputScript, ReadsEveryEventFormInFrameOrder) {
  // The text mixes CRLF and LF endings, a blank line, padding spaces, a tab separator, trailing
  // comments and frames written out of order.
  const char* text =
      "# comment\r\n"
      "\n"
      "  5 key up 65   \n"
      "2 pointer move 120 -8\n"
      "2\tpointer down # left\n"
      "3 pointer up 2\n"
      "1 key down 13\n"
      "4 text \"a\\\"\\\\\xC3\xA9\" # typed\n";
  InputScript script;
  std::string error;
  ASSERT_TRUE(ParseInputScript(text, &script, &error)) << error;
  const auto& e = script.events;
  // Nine events: five come from single lines, and the text line adds four characters.
  ASSERT_EQ(e.size(), 9u);
  // Events are ordered by frame, so the frame-1 key down comes first even though it is written
  // near the end.
  EXPECT_EQ(e[0].frame, 1);
  EXPECT_EQ(e[0].event.type, WindowEventType::KeyDown);
  EXPECT_EQ(e[0].event.key, 13);
  EXPECT_EQ(e[1].event.type, WindowEventType::MouseMove);
  EXPECT_EQ(e[1].event.x, 120);
  EXPECT_EQ(e[1].event.y, -8);
  // Within frame 2 the file order is kept: the move comes before the button press.
  EXPECT_EQ(e[2].event.type, WindowEventType::MouseButton);  // file order kept within frame 2
  EXPECT_TRUE(e[2].event.down);
  // A pointer down with no button number uses button 1.
  EXPECT_EQ(e[2].event.button, 1);
  EXPECT_EQ(e[3].frame, 3);
  EXPECT_FALSE(e[3].event.down);
  EXPECT_EQ(e[3].event.button, 2);
  // Text: one character event per 8-bit character, escapes undone, UTF-8 turned to Latin-1.
  const int expected[] = {'a', '"', '\\', 0xE9};
  for (int i = 0; i < 4; i++) {
    EXPECT_EQ(e[4 + i].frame, 4);
    EXPECT_EQ(e[4 + i].event.type, WindowEventType::Character);
    EXPECT_EQ(e[4 + i].event.character, expected[i]);
  }
  // The frame-5 key up sorts last, although it is the first event line in the file.
  EXPECT_EQ(e[8].frame, 5);
  EXPECT_EQ(e[8].event.type, WindowEventType::KeyUp);
}

TEST(InputScript, RefusesBadLinesWithTheirNumber) {
  struct Case {
    const char* line;
    const char* reason;  // part of the message
  } cases[] = {
      {"key down 65", "frame number"},
      {"-1 key down 65", "frame number"},
      {"1x key down 65", "frame number"},
      {"3", "an event must follow"},
      {"3 mouse down", "unknown event 'mouse'"},
      {"3 key press 65", "'down' or 'up'"},
      {"3 key down 0", "1 to 255"},
      {"3 key down 256", "1 to 255"},
      {"3 key down A", "1 to 255"},
      {"3 key down 65 66", "unexpected '66'"},
      {"3 pointer move 10", "X and Y"},
      {"3 pointer move 10 y", "X and Y"},
      {"3 pointer down 4", "1, 2 or 3"},
      {"3 pointer drag", "'move', 'down' or 'up'"},
      {"3 text abc", "double-quoted"},
      {"3 text \"abc", "double-quoted"},
      {"3 text \"a\" b", "double-quoted"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    InputScript script;
    std::string error;
    // Each bad line is placed third, between two valid lines, so the message must begin with "3:
    // ".
    const std::string text = std::string("1 key down 65\n# fine\n") + c.line + "\n4 key up 65\n";
    EXPECT_FALSE(ParseInputScript(text, &script, &error));
    EXPECT_EQ(error.rfind("3: ", 0), 0u) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_TRUE(script.events.empty());
  }
}

}  // namespace
}  // namespace ZYR
