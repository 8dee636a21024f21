// The setup file's key rules.
#include <gtest/gtest.h>

#include <climits>

#include "player/setup_file.h"

namespace ZYR {
namespace {

// Desktop size given to ParseSetup; a width or height that parses to 0 is replaced by it, while
// negative values are kept.
constexpr int kDesktopW = 1920;
constexpr int kDesktopH = 1080;

struct SetupCase {
  const char* name;
  const char* text;  // null: no file
  std::string title;
  // fullscreen and resolutionMode are stored as read, so values beyond 0 and 1 come back
  // unchanged.
  int width, height, fullscreen, resolutionMode;
};

TEST(SetupFile, KeyRulesTable) {
  // Defaults are 320 by 480 with an empty title; a number may have leading spaces and a sign,
  // stops at the first non-digit, reads as 0 when no digit follows, and saturates at INT_MAX; keys
  // match only exactly, with no spaces around them.
  const SetupCase cases[] = {
      {"missing file keeps defaults", nullptr, "", 320, 480, 0, 0},
      {"empty file keeps defaults", "", "", 320, 480, 0, 0},
      {"all keys", "title=My Game\nwidth=640\nheight=400\nfullscreen=1\nresolutionmode=1\n", "My Game", 640, 400, 1, 1},
      {"zero size takes the desktop", "width=0\nheight=0", "", kDesktopW, kDesktopH, 0, 0},
      {"no digits read as 0, hence the desktop", "width=abc\nheight=", "", kDesktopW, kDesktopH, 0, 0},
      {"leading spaces, sign, trailing text", "width=  +800px\nheight=-12", "", 800, -12, 0, 0},
      {"fullscreen=2 is stored as is", "fullscreen=2", "", 320, 480, 2, 0},
      {"keys are case-sensitive", "Width=100\nTITLE=x\nheight =5", "", 320, 480, 0, 0},
      {"unknown lines and garbage are ignored", "colour=red\n\x01\xff=\n=\nwidthx=5\n", "", 320, 480, 0, 0},
      {"title keeps the rest of the line", "title= a=b  ", " a=b  ", 320, 480, 0, 0},
      {"empty title", "title=", "", 320, 480, 0, 0},
      {"CR LF and lone CR end lines", "title=T\r\nwidth=700\rheight=300\r\n", "T", 700, 300, 0, 0},
      {"later lines win", "width=100\nwidth=200", "", 200, 480, 0, 0},
      {"value saturates", "width=99999999999999999999", "", INT_MAX, 480, 0, 0},
  };
  for (const SetupCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A null text becomes an empty optional, meaning no file; "" is an existing empty file, and
    // both keep the defaults.
    std::optional<std::string> text;
    if (c.text) text = std::string(c.text);
    PlayerSetup s = ParseSetup(text, kDesktopW, kDesktopH);
    EXPECT_EQ(s.title, c.title);
    EXPECT_EQ(s.width, c.width);
    EXPECT_EQ(s.height, c.height);
    EXPECT_EQ(s.fullscreen, c.fullscreen);
    EXPECT_EQ(s.resolutionMode, c.resolutionMode);
  }
}

TEST(SetupFile, TitleIsCutAt511Characters) {
  std::string longTitle(600, 'x');
  PlayerSetup s = ParseSetup("title=" + longTitle, kDesktopW, kDesktopH);
  // 600 characters after "title=" come back as the first 511.
  EXPECT_EQ(s.title, std::string(511, 'x'));
}

}  // namespace
}  // namespace ZYR
