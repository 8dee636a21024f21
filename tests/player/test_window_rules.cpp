// Size and placement of the player window.
#include <gtest/gtest.h>

#include "player/window_rules.h"

namespace ZYR {
namespace {

// Desktop is 1920 by 1080: too big gives 1920 - 15 = 1905 by 1080 - 80 = 1000; -1 centres at (1920
// - 320) / 2 = 800 and (1080 - 480) / 2 = 300; pushed back gives 1920 - 320 - 10 = 1590 and 1080 -
// 480 - 30 = 570; fullscreen ignores size, origin and frame.
TEST(WindowRules, PlacementTable) {
  const struct {
    const char* name;
    int width, height, x, y;
    bool fullscreen;
    int frameW, frameH;
    WindowPlacement expected;
  } cases[] = {
      {"fits, centred by the caller", 320, 480, 800, 300, false, 0, 0, {800, 300, 320, 480, false}},
      {"too big: desktop - 15 and - 80", 5000, 5000, 0, 0, false, 0, 0, {0, 0, 1905, 1000, false}},
      {"just fits the margins", 1905, 1000, 0, 0, false, 0, 0, {0, 0, 1905, 1000, false}},
      {"zero and negative sizes become 1", 0, -5, 10, 10, false, 0, 0, {10, 10, 1, 1, false}},
      {"-1 centres", 320, 480, -1, -1, false, 0, 0, {800, 300, 320, 480, false}},
      {"negative origin becomes 0", 320, 480, -7, -2, false, 0, 0, {0, 0, 320, 480, false}},
      {"pushed back from the right and bottom", 320, 480, 1800, 900, false, 10, 30, {1590, 570, 320, 480, false}},
      {"fullscreen=1 covers the desktop", 320, 480, 800, 300, true, 10, 30, {0, 0, 1920, 1080, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WindowPlacement p = PlaceWindow(1920, 1080, c.width, c.height, c.x, c.y, c.fullscreen, c.frameW, c.frameH);
    EXPECT_EQ(p.x, c.expected.x);
    EXPECT_EQ(p.y, c.expected.y);
    EXPECT_EQ(p.width, c.expected.width);
    EXPECT_EQ(p.height, c.expected.height);
    EXPECT_EQ(p.fullscreen, c.expected.fullscreen);
  }
  int x, y;
  // Odd sizes round down: (1920 - 321) / 2 = 799 and (1080 - 481) / 2 = 299.
  CentredOrigin(1920, 1080, 321, 481, &x, &y);
  EXPECT_EQ(x, 799);
  EXPECT_EQ(y, 299);
}

}  // namespace
}  // namespace ZYR
