// Locating an error in the program's source files.
#include <gtest/gtest.h>

#include "player/error_text.h"

namespace ZYR {
namespace {

const std::vector<IncludeLine> kTwoFiles = {{0, "main.agc"}, {120, "lib.agc"}};

TEST(ErrorText, IncludeLookup) {
  EXPECT_EQ(FindIncludeEntry(kTwoFiles, 130), 1);
  EXPECT_EQ(FindIncludeEntry(kTwoFiles, 120), 0);  // a start line belongs to the entry before
  EXPECT_EQ(FindIncludeEntry(kTwoFiles, 121), 1);
  EXPECT_EQ(FindIncludeEntry(kTwoFiles, 0), 0);
  const std::vector<IncludeLine> three = {{0, "a"}, {10, "b"}, {50, "c"}};
  EXPECT_EQ(FindIncludeEntry(three, 50), 1);
  EXPECT_EQ(FindIncludeEntry(three, 51), 2);
  // Lines compare unsigned: a negative line is far beyond every start.
  EXPECT_EQ(FindIncludeEntry(three, uint32_t(-1)), 2);
  EXPECT_EQ(FindIncludeEntry({}, 5), -1);
}

TEST(ErrorText, Messages) {
  EXPECT_EQ(ComposeErrorMessage("Sprite 3 does not exist", 130, kTwoFiles),
            "Sprite 3 does not exist at line 10 in lib.agc");
  EXPECT_EQ(ComposeErrorMessage("Sprite 3 does not exist", 120, kTwoFiles),
            "Sprite 3 does not exist at line 120 in main.agc");
  // One entry or none: the line as stored.
  EXPECT_EQ(ComposeErrorMessage("E", 130, {{100, "only.agc"}}), "E at line 130");
  EXPECT_EQ(ComposeErrorMessage("Application file does not exist", 0, {}),
            "Application file does not exist at line 0");
  // The entry found has no name.
  EXPECT_EQ(ComposeErrorMessage("E", 130, {{0, "main.agc"}, {120, ""}}), "E at line 130");
  EXPECT_EQ(ComposeErrorMessage(std::string(600, 'e').c_str(), 1, {}).size(), 511u);
  EXPECT_EQ(UncaughtExceptionMessage("boom"), "Uncaught exception: \n\nboom");
}

}  // namespace
}  // namespace ZYR
