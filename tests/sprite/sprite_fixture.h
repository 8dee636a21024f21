// Shared set-up of the sprite tests: one real window and GL context for the whole run (Xvfb +
// Mesa under the test script), images made from pixels, pixel read-back.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/report.h"
#include "engine/driver/display.h"
#include "engine/driver/engine.h"
#include "engine/image/image.h"
#include "engine/image/image_registry.h"
#include "engine/render/gl_api.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/sprite_commands.h"
#include "engine/sprite/sprite_manager.h"
#include "tests/support/screen_engine.h"
#include "tests/support/screen_required.h"

namespace ZYR::test {

// Set by the environment when the window and engine are up.
extern bool screenReady;

struct Pixel {
  int r, g, b, a;
};

// Device pixel with the origin at the bottom-left, as GL counts rows.
inline Pixel ReadPixel(int x, int y) {
  uint8_t p[4] = {};
  gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl::ReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  return {p[0], p[1], p[2], p[3]};
}

// Pixel at virtual (vx, vy) of a 100 x 100 virtual screen shown in the 200 x 100 window (the
// displayed area is device x 50..150, one device pixel per virtual unit, y downwards).
inline Pixel ReadVirtual(float vx, float vy) {
  return ReadPixel(50 + static_cast<int>(vx), 99 - static_cast<int>(vy));
}

inline bool Near(Pixel got, Pixel want, int tolerance = 3) {
  return std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
         std::abs(got.b - want.b) <= tolerance;
}

#define EXPECT_RGB_AT(vx, vy, R, G, B)                                                             \
  do {                                                                                             \
    const ::ZYR::test::Pixel got_ = ::ZYR::test::ReadVirtual(vx, vy);                              \
    EXPECT_TRUE(::ZYR::test::Near(got_, {R, G, B, 0}))                                             \
        << "at (" << (vx) << "," << (vy) << ") got " << got_.r << "," << got_.g << "," << got_.b; \
  } while (0)

// Registers an image of w x h pixels made from `rgba` (w * h * 4 bytes) under `id`.
inline cImage* MakeImage(int id, uint32_t w, uint32_t h, const std::vector<uint8_t>& rgba) {
  auto* img = new cImage();
  img->SetID(id);
  img->CreateFromPixels(w, h, rgba.data());
  Images().AddItem(img, id);
  return img;
}

inline cImage* MakeSolidImage(int id, uint32_t w, uint32_t h, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  for (size_t i = 0; i < px.size(); i += 4) {
    px[i] = r;
    px[i + 1] = g;
    px[i + 2] = b;
    px[i + 3] = a;
  }
  return MakeImage(id, w, h, px);
}

class SpriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!screenReady) ZYR_SCREEN_UNAVAILABLE("the window or engine did not start: " << ::ZYR::TestSupport::ScreenStartFailure());
    ResetEngine();
    SetVirtualResolution(100, 100);
    SetErrorMode(0);  // errors are recorded only; tests read LastErrorText()
    GetErrorOccurred();
  }
  void TearDown() override {
    if (screenReady) ResetEngine();
  }
};

}  // namespace ZYR::test
