// The front end's pieces that need neither a window nor a network: the error lines and the
// version line of the standby screen, its layout, the exit gesture and the stream's down-scaling.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/exit_gesture.h"
#include "player/frame_scaler.h"
#include "player/standby_layout.h"
#include "player/launch_options.h"
#include "player/standby_texts.h"

namespace {

using namespace ZYR;

TEST(StandbyTexts, ErrorTextIsSplitAtTheLastSpaceWithinThirtyFiveCharacters) {
  const std::string thirtyFive(35, 'e');
  const std::string twenty(20, 'a');
  const std::string fifteen(15, 'b');
  struct Case {
    std::string text, line1, line2;
  } cases[] = {
      {"", "", ""},
      {thirtyFive, thirtyFive, ""},                          // exactly 35 stays on line 1
      {twenty + " " + fifteen, twenty, " " + fifteen},  // 36: 20 and 16, the second with the space
      {thirtyFive + " tail", thirtyFive, " tail"},                  // the space at position 35 counts
      {std::string(36, 'x'), "", std::string(36, 'x')},             // no space: all on line 2
      {"a " + std::string(40, 'y'), "a", " " + std::string(40, 'y')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const StandbyErrorLines lines = SplitStandbyError(c.text);
    EXPECT_EQ(lines.line1, c.line1);
    EXPECT_EQ(lines.line2, c.line2);
  }
}

TEST(StandbyTexts, ErrorLineAndVersionLine) {
  EXPECT_EQ(StandbyErrorText("Image 3 does not exist", 12), "Image 3 does not exist at line 12");
  EXPECT_EQ(StandbyErrorText("Image 3 does not exist", 0), "Image 3 does not exist");
  EXPECT_EQ(BuildDateText("Apr 11 2013"), "Apr 11 2013");
  EXPECT_EQ(BuildDateText("Dec  5 2026"), "Dec 05 2026");
  EXPECT_EQ(VersionLine(std::to_string(kPlayerVersion), "Apr 11 2013"), "10000008 build Apr 11 2013");
}

TEST(StandbyLayout, SpritesForBothShapesAreSquareOnScreen) {
  struct Case {
    float aspect;
    StandbyRect backdrop, spinner, logo, power;
  } cases[] = {
      {2.0f, {100, 200, 0, -50}, {35, 70, 32.5f, 15}, {25, 50, 37.5f, 25}, {5, 10, 94, 1}},
      {1.0f, {100, 100, 0, 0}, {70, 70, 15, 15}, {50, 50, 25, 25}, {10, 10, 89, 1}},
      {0.5f, {200, 100, -50, 0}, {70, 35, 15, 32.5f}, {50, 25, 25, 37.5f}, {20, 10, 79, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.aspect);
    const StandbyLayout l = ComputeStandbyLayout(c.aspect);
    const std::pair<StandbyRect, StandbyRect> pairs[] = {
        {l.backdrop, c.backdrop}, {l.spinner, c.spinner}, {l.logo, c.logo}, {l.power, c.power}};
    for (const auto& [got, want] : pairs) {
      EXPECT_FLOAT_EQ(got.width, want.width);
      EXPECT_FLOAT_EQ(got.height, want.height);
      EXPECT_FLOAT_EQ(got.x, want.x);
      EXPECT_FLOAT_EQ(got.y, want.y);
      // On a 100 x 100 virtual screen of aspect a, a square is a times as many x units as y units.
      EXPECT_FLOAT_EQ(got.width * c.aspect, got.height);
    }
  }
}

TEST(ExitGesture, HeldAtTheTopWithoutMovingForMoreThanFourSeconds) {
  // Virtual height 100 (the top zone ends at 8), device width 200 (moves up to 20 are allowed).
  struct Step {
    double time;
    PointerSample pointer;
    bool stops;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"held 4.1 s", {{1.0, {true, true, 50, 2}, false}, {4.9, {false, true, 50, 2}, false}, {5.1, {false, true, 52, 3}, true}}},
      {"released early", {{1.0, {true, true, 50, 2}, false}, {2.0, {false, false, 50, 2}, false}, {5.2, {false, false, 50, 2}, false}}},
      {"below the top", {{1.0, {true, true, 50, 9}, false}, {5.2, {false, true, 50, 9}, false}}},
      {"moved too far, then back",
       {{1.0, {true, true, 10, 2}, false}, {2.0, {false, true, 31, 2}, false}, {5.5, {false, true, 10, 2}, false}}},
      {"a new press restarts the timing",
       {{1.0, {true, true, 10, 2}, false}, {2.0, {false, true, 40, 2}, false}, {3.0, {true, true, 40, 2}, false},
        {6.9, {false, true, 40, 2}, false}, {7.1, {false, true, 40, 2}, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExitGesture gesture;
    for (const Step& s : c.steps) EXPECT_EQ(gesture.Update(s.pointer, s.time, 100, 200), s.stops) << "at " << s.time;
  }
}

TEST(FrameScaler, FrameSizeIsHalfTheDeviceWithinLimits) {
  int w = 0, h = 0;
  StreamFrameSize(640, 480, &w, &h);
  EXPECT_EQ(std::make_pair(w, h), std::make_pair(320, 240));
  StreamFrameSize(3000, 5, &w, &h);
  EXPECT_EQ(std::make_pair(w, h), std::make_pair(1024, 2));
  StreamFrameSize(1, 1, &w, &h);
  EXPECT_EQ(std::make_pair(w, h), std::make_pair(1, 1));
}

// Source pixels numbered k = 0, 1, ... with red k, green 2k and blue 255 - k.
std::vector<uint8_t> Numbered(int W, int H) {
  std::vector<uint8_t> source(CaptureBufferSize(W, H), 0);
  for (int k = 0; k < W * H; k++) {
    source[k * 3] = uint8_t(k);
    source[k * 3 + 1] = uint8_t(2 * k);
    source[k * 3 + 2] = uint8_t(255 - k);
  }
  return source;
}

TEST(FrameScaler, EachPixelIsTheMeanOfTheBlockAtTheFloatIndex) {
  // 4 x 2 to 2 x 1: blocks {0, 1, 4, 5} and {2, 3, 6, 7}.
  std::vector<uint8_t> out;
  ScaleStreamFrame(Numbered(4, 2), 4, 2, 2, 1, out);
  EXPECT_EQ(out, (std::vector<uint8_t>{2, 5, 252, 4, 9, 250}));
  // 5 x 3 to 2 x 1: column ratio 2.5, so the second block starts at trunc(2.5) = 2:
  // {2, 3, 7, 8} -> red 20 / 4 = 5, green 40 / 4 = 10, blue (1020 - 20) / 4 = 250.
  ScaleStreamFrame(Numbered(5, 3), 5, 3, 2, 1, out);
  EXPECT_EQ(out, (std::vector<uint8_t>{3, 6, 252, 5, 10, 250}));
  // 5 x 3 to 2 x 2 (not a size the stream picks, but the arithmetic holds): the second row
  // starts at source row trunc(1.5) = 1, pixel 5.
  ScaleStreamFrame(Numbered(5, 3), 5, 3, 2, 2, out);
  ASSERT_EQ(out.size(), 12u);
  EXPECT_EQ(out[6], (5 + 6 + 10 + 11) / 4);
  EXPECT_EQ(out[9], (7 + 8 + 12 + 13) / 4);
}

TEST(FrameScaler, TheLastBlockStaysInsideTheBufferAndShortBuffersGiveBlack) {
  // The bottom-right block reads the spare row and column (zeros); ASan checks the bounds.
  std::vector<uint8_t> out;
  for (int W : {1, 2, 3, 7, 33}) {
    for (int H : {1, 2, 5, 31}) {
      int w = 0, h = 0;
      StreamFrameSize(W, H, &w, &h);
      ScaleStreamFrame(Numbered(W, H), W, H, w, h, out);
      EXPECT_EQ(out.size(), size_t(w) * size_t(h) * 3);
    }
  }
  ScaleStreamFrame(std::vector<uint8_t>(10, 255), 4, 2, 2, 1, out);
  EXPECT_EQ(out, std::vector<uint8_t>(6, 0));
}

}  // namespace
