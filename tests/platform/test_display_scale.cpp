// The window's display rules that need no display: which video driver is asked for first, and
// window coordinates against drawable pixels on high-DPI screens.
#include <gtest/gtest.h>

#include <string>

#include "platform/window.h"

namespace ZYR::Platform {
namespace {

TEST(PreferredVideoDriver, WaylandInsideAWaylandSessionUnlessADriverIsNamed) {
  struct Case {
    const char* wayland;
    const char* asked;
    const char* expected;  // null: SDL's own choice
  } cases[] = {
      {"wayland-0", nullptr, "wayland"},
      {"wayland-0", "", "wayland"},
      {"wayland-0", "x11", nullptr},
      {"wayland-0", "wayland", nullptr},  // SDL honours its own variable
      {nullptr, nullptr, nullptr},
      {"", nullptr, nullptr},
      {nullptr, "x11", nullptr},
  };
  for (const Case& c : cases) {
    const char* got = PreferredVideoDriver(c.wayland, c.asked);
    SCOPED_TRACE(std::string(c.wayland ? c.wayland : "(unset)") + " / " + (c.asked ? c.asked : "(unset)"));
    if (c.expected) {
      ASSERT_NE(got, nullptr);
      EXPECT_STREQ(got, c.expected);
    } else {
      EXPECT_EQ(got, nullptr);
    }
  }
}

TEST(WindowToPixels, ScalesByTheDrawableOverTheWindowAndBack) {
  struct Case {
    int coordinate, window, drawable, pixels;
  } cases[] = {
      {0, 640, 640, 0},         // no scaling
      {639, 640, 640, 639},
      {100, 640, 1280, 200},    // scale 2
      {639, 640, 1280, 1278},
      {100, 640, 960, 150},     // fractional scale 1.5
      {-10, 640, 1280, -20},    // outside the window while a button is held
      {300, 0, 1280, 300},      // no window size known: unchanged
      {300, 640, 0, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.coordinate) + " in " + std::to_string(c.window) + " -> " + std::to_string(c.drawable));
    EXPECT_EQ(WindowToPixels(c.coordinate, c.window, c.drawable), c.pixels);
    EXPECT_EQ(PixelsToWindow(c.pixels, c.window, c.drawable), c.coordinate);
  }
}

}  // namespace
}  // namespace ZYR::Platform
