// Frame grabs: the rectangle mapping and the un-blending alone, then grabs of a real frame on a
// window (Xvfb + Mesa under the test script; skipped without a display).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/commands/command_table.h"
#include "engine/commands/image_acquire.h"
#include "engine/core/report.h"
#include "engine/driver/display.h"
#include "engine/driver/engine.h"
#include "engine/driver/frame.h"
#include "engine/image/image.h"
#include "engine/image/image_grab.h"
#include "engine/image/image_registry.h"
#include "engine/render/debug_lines.h"
#include "engine/render/gl_api.h"
#include "engine/sprite/sprite_commands.h"
#include "tests/support/command_bindings.h"
#include "tests/support/screen_engine.h"
#include "tests/support/screen_required.h"

namespace {

using ZYR::GrabRect;

// A 200 x 100 window showing a 50 x 50 virtual screen: the displayed area is device x 50..150,
// two device pixels per virtual unit.
ZYR::DisplayState WideWindow() {
  ZYR::DisplayState d;
  d.deviceWidth = 200;
  d.deviceHeight = 100;
  d.virtualWidth = d.virtualHeight = 50;
  d.displayAspect = 1.0f;
  ZYR::ComputeDisplayGeometry(d);
  return d;
}

TEST(ImageAcquireOpcodes, EachCommandSitsAtItsOpcode) {
  ZYR::TestSupport::ExpectCommandBindings({
      {847, "GetImage", 'i', "ffff"},        {848, "GetImage", 'v', "iffff"}, {852, "ShowChooseImageScreen", 'i', ""},
      {853, "IsChoosingImage", 'i', ""},     {854, "GetChosenImage", 'i', ""}, {860, "PrintImage", 'v', "if"},
  });
}

TEST(GrabRect, VirtualRectanglesMapToBottomUpDevicePixels) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  struct Case {
    float x, y, w, h;
    GrabRect want;
  } cases[] = {
      {0, 0, 50, 50, {50, 0, 100, 100}},
      // Rows count from the bottom: virtual y 10..30 is device rows 40..80.
      {5, 10, 15, 20, {60, 40, 30, 40}},
      // Negative sizes name the same rectangle from its other corner.
      {20, 30, -15, -20, {60, 40, 30, 40}},
      {20, 10, -15, 20, {60, 40, 30, 40}},
      // Into the letterbox border on the left.
      {-10, 0, 20, 10, {30, 80, 40, 20}},
      // Cut to the window.
      {-1000, -5, 2000, 1e9f, {0, 0, 200, 100}},
      {100, 0, 10, 10, {200, 80, 0, 20}},
      // Without area.
      {10, 10, 0, 5, {70, 70, 0, 10}},
      {10, 10, 5, 0, {70, 80, 10, 0}},
      // Non-finite values never become a huge or undefined read.
      {nan, 0, 10, 10, {0, 80, 0, 20}},
      {0, 0, inf, 10, {50, 80, 150, 20}},
  };
  const ZYR::DisplayState d = WideWindow();
  for (const Case& c : cases) {
    const GrabRect r = ZYR::ComputeGrabRect(d, c.x, c.y, c.w, c.h);
    EXPECT_EQ(r.x, c.want.x) << c.x << "," << c.y << "," << c.w << "," << c.h;
    EXPECT_EQ(r.y, c.want.y) << c.x << "," << c.y << "," << c.w << "," << c.h;
    EXPECT_EQ(r.width, c.want.width) << c.x << "," << c.y << "," << c.w << "," << c.h;
    EXPECT_EQ(r.height, c.want.height) << c.x << "," << c.y << "," << c.w << "," << c.h;
  }
}

// What blend mode 1 leaves in a frame cleared to `clear` with alpha 0: colour
// src * a + clear * (1 - a), alpha a.
std::vector<uint8_t> BlendOverClear(const uint8_t src[4], const uint8_t clear[3]) {
  const float a = src[3] / 255.0f;
  std::vector<uint8_t> px(4);
  for (int c = 0; c < 3; ++c) px[c] = uint8_t(std::lround(src[c] * a + clear[c] * (1 - a)));
  px[3] = src[3];
  return px;
}

TEST(GrabUnblend, RecoversDrawnColoursOverTheClearColour) {
  const uint8_t clear[3] = {32, 64, 96};
  const unsigned packed = (32u << 16) | (64u << 8) | 96u;
  const uint8_t sources[][4] = {{200, 100, 50, 128}, {255, 255, 255, 200}, {0, 0, 0, 64}, {10, 240, 130, 30},
                                {90, 91, 92, 255}};
  for (const auto& src : sources) {
    std::vector<uint8_t> px = BlendOverClear(src, clear);
    ZYR::UnblendClearColor(px.data(), 1, packed);
    // Small alphas magnify the frame buffer's rounding; 30/255 allows about 255/30/2.
    const int tolerance = src[3] >= 64 ? 2 : 5;
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(px[c], src[c], tolerance) << "alpha " << int(src[3]) << " channel " << c;
    EXPECT_EQ(px[3], src[3]);
  }
}

TEST(GrabUnblend, ClampsAndKeepsTransparentPixels) {
  struct Case {
    uint8_t in[4];
    unsigned clear;
    uint8_t want[4];
  } cases[] = {
      // Alpha 0: as read, clear colour included.
      {{32, 64, 96, 0}, 0x204060, {32, 64, 96, 0}},
      // Opaque: nothing of the clear colour is in it, and no division.
      {{10, 20, 30, 255}, 0xFFFFFF, {10, 20, 30, 255}},
      // Darker than the clear colour's share: clamped at 0.
      {{0, 0, 0, 128}, 0xFFFFFF, {0, 0, 0, 128}},
      // Brighter than the alpha allows: clamped at 1 after dividing.
      {{255, 255, 255, 64}, 0x000000, {255, 255, 255, 64}},
      {{128, 0, 255, 64}, 0x000000, {255, 0, 255, 64}},
  };
  for (const Case& c : cases) {
    uint8_t px[4] = {c.in[0], c.in[1], c.in[2], c.in[3]};
    ZYR::UnblendClearColor(px, 1, c.clear);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(px[k], c.want[k]) << "case " << int(c.in[0]) << " channel " << k;
  }
}

// ---- On a real frame ---------------------------------------------------------------------------

bool screenReady = false;
std::string screenHome;

class GrabScreenTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    screenHome = ZYR::TestSupport::MakePrivateHome("zyr-grab");
    if (!screenHome.empty()) screenReady = ZYR::TestSupport::StartEngineOnWindow("grab test", 200, 100);
  }
  static void TearDownTestSuite() {
    ZYR::TestSupport::StopEngineOnWindow(screenReady, screenHome);
    screenReady = false;
  }
  void SetUp() override {
    if (!screenReady) ZYR_SCREEN_UNAVAILABLE("the window or engine did not start: " << ::ZYR::TestSupport::ScreenStartFailure());
    ZYR::ResetEngine();
    ZYR::SetVirtualResolution(50, 50);
    ZYR::SetErrorMode(0);
    ZYR::GetErrorOccurred();
    ZYR::SetClearColor(40, 80, 120);
    ZYR::SetBorderColor(0, 255, 0);
  }
  void TearDown() override {
    if (screenReady) ZYR::ResetEngine();
    ZYR::SetErrorMode(1);
  }

  static void Rect(int id, float x, float y, float w, float h, int r, int g, int b, int a) {
    ZYR::CreateSprite(id, 0);
    ZYR::SetSpriteSize(id, w, h);
    ZYR::SetSpritePosition(id, x, y);
    ZYR::SetSpriteColor(id, r, g, b, a);
    ZYR::SetSpriteTransparency(id, 1);
  }

  struct Picture {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgba;
    const uint8_t* At(uint32_t x, uint32_t y) const { return &rgba[(size_t(y) * width + x) * 4]; }
  };
  static Picture Take(int id) {
    Picture p;
    ZYR::cImage* image = ZYR::Images().GetItem(id);
    EXPECT_NE(image, nullptr) << "image " << id;
    if (!image) return p;
    p.width = image->GetWidth();
    p.height = image->GetHeight();
    EXPECT_TRUE(image->GetPixels(p.rgba));
    return p;
  }
};

#define EXPECT_PIXEL(pic, x, y, R, G, B, A)                                                           \
  do {                                                                                                \
    const uint8_t* p_ = (pic).At(x, y);                                                               \
    EXPECT_TRUE(std::abs(p_[0] - (R)) <= 2 && std::abs(p_[1] - (G)) <= 2 && std::abs(p_[2] - (B)) <= 2 && \
                std::abs(p_[3] - (A)) <= 2)                                                           \
        << "at (" << (x) << "," << (y) << ") got " << int(p_[0]) << "," << int(p_[1]) << "," << int(p_[2]) \
        << "," << int(p_[3]);                                                                         \
  } while (0)

TEST_F(GrabScreenTest, GrabsDrawnColoursAndTransparencyOfTheFrame) {
  // Un-blending needs the frame's own alpha: the window asks for 8 bits of it.
  GLint alphaBits = 0;
  ZYR::gl::GetIntegerv(GL_ALPHA_BITS, &alphaBits);
  EXPECT_EQ(alphaBits, 8);
  Rect(1, 5, 5, 10, 10, 255, 0, 0, 255);     // opaque red
  Rect(2, 20, 5, 10, 10, 200, 100, 50, 128); // half-transparent over the cleared frame
  Rect(3, 10, 10, 10, 10, 200, 100, 50, 128);  // half over the red, half over the cleared frame
  ZYR::SetSpriteDepth(3, 5);                   // in front of the red one
  ZYR::ClearScreen();
  ZYR::Render();

  ZYR::GetImage(7, 0, 0, 50, 25);
  EXPECT_EQ(ZYR::GetErrorOccurred(), 0) << ZYR::LastErrorText();
  const Picture pic = Take(7);
  ASSERT_EQ(pic.width, 100u);  // two device pixels per virtual unit
  ASSERT_EQ(pic.height, 50u);
  EXPECT_PIXEL(pic, 12, 12, 255, 0, 0, 255);     // opaque red
  EXPECT_PIXEL(pic, 45, 12, 200, 100, 50, 128);  // its own colour back, alpha kept
  // Over the opaque red the frame is opaque and the mix is what shows.
  EXPECT_PIXEL(pic, 25, 25, 227, 50, 25, 255);
  EXPECT_PIXEL(pic, 35, 35, 200, 100, 50, 128);
  // Untouched frame: the clear colour with alpha 0, as read.
  EXPECT_PIXEL(pic, 90, 45, 40, 80, 120, 0);
  EXPECT_PIXEL(pic, 2, 2, 40, 80, 120, 0);

  // The same rectangle named from its other corners, under a free ID.
  const int id = ZYR::GetImage(50, 25, -50, -25);
  EXPECT_GT(id, 10000);
  const Picture again = Take(id);
  EXPECT_EQ(again.width, pic.width);
  EXPECT_EQ(again.height, pic.height);
  EXPECT_EQ(again.rgba, pic.rgba);
  const int mixed = ZYR::GetImage(0, 25, 50, -25);
  EXPECT_EQ(Take(mixed).rgba, pic.rgba);
}

TEST_F(GrabScreenTest, FollowsTheLetterboxAndTheWindowEdges) {
  ZYR::ClearScreen();
  ZYR::Render();
  // From 10 units left of the displayed area: the left half is the green border.
  ZYR::GetImage(8, -10, 0, 20, 10);
  const Picture pic = Take(8);
  ASSERT_EQ(pic.width, 40u);
  ASSERT_EQ(pic.height, 20u);
  EXPECT_PIXEL(pic, 5, 10, 0, 255, 0, 0);
  EXPECT_PIXEL(pic, 19, 10, 0, 255, 0, 0);
  EXPECT_PIXEL(pic, 21, 10, 40, 80, 120, 0);
  // A rectangle far beyond the window holds only what the window has.
  ZYR::GetImage(9, -1000, -1000, 3000, 3000);
  const Picture all = Take(9);
  EXPECT_EQ(all.width, 200u);
  EXPECT_EQ(all.height, 100u);
}

TEST_F(GrabScreenTest, QueuedDebugLinesArePartOfThePicture) {
  ZYR::ClearScreen();
  ZYR::Render();
  ZYR::DrawLine(0, 5.25f, 50, 5.25f, 255, 255, 0);
  ASSERT_EQ(ZYR::QueuedDebugLineCount(), 1);
  ZYR::GetImage(10, 0, 0, 50, 10);
  EXPECT_EQ(ZYR::QueuedDebugLineCount(), 0);
  const Picture pic = Take(10);
  ASSERT_EQ(pic.height, 20u);
  int yellowRows = 0;
  for (uint32_t y = 0; y < pic.height; ++y) {
    const uint8_t* p = pic.At(50, y);
    if (p[0] == 255 && p[1] == 255 && p[2] == 0 && p[3] == 255) ++yellowRows;
  }
  EXPECT_GE(yellowRows, 1);
  EXPECT_PIXEL(pic, 50, 0, 40, 80, 120, 0);
}

TEST_F(GrabScreenTest, RefusesIdZeroAndTakenIdsAndGivesEmptyImagesForNoArea) {
  ZYR::ClearScreen();
  ZYR::Render();
  ZYR::GetImage(0, 0, 0, 10, 10);
  EXPECT_EQ(ZYR::LastErrorText(), "Failed to get image - image ID must be greater than 0");
  EXPECT_EQ(ZYR::Images().GetItem(0), nullptr);

  ZYR::GetImage(11, 0, 0, 10, 10);
  ZYR::cImage* first = ZYR::Images().GetItem(11);
  ASSERT_NE(first, nullptr);
  ZYR::GetErrorOccurred();
  ZYR::GetImage(11, 0, 0, 20, 20);
  EXPECT_EQ(ZYR::GetErrorOccurred(), 1);
  EXPECT_EQ(ZYR::LastErrorText(), "Failed to get image into image id 11 - image already added with ");
  EXPECT_EQ(ZYR::Images().GetItem(11), first);
  EXPECT_EQ(first->GetWidth(), 20u);

  // No area: an image without area, as a copy of an empty rectangle gives.
  ZYR::GetImage(12, 10, 10, 0, 5);
  EXPECT_EQ(ZYR::GetErrorOccurred(), 0);
  ZYR::cImage* empty = ZYR::Images().GetItem(12);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->GetWidth(), 0u);
  EXPECT_EQ(empty->GetHeight(), 10u);
}

}  // namespace
