// The capture view drawn on a real window (Xvfb + Mesa under the test script): the picture in
// the preview area the right way up, the strip and the two labelled buttons.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/camera/image_capture.h"
#include "engine/driver/engine.h"
#include "engine/render/gl_api.h"
#include "platform/window.h"
#include "tests/support/screen_engine.h"
#include "tests/support/screen_required.h"

namespace {

using ZYR::Platform::CameraStatus;

constexpr int kWidth = 640, kHeight = 480;
bool screenReady = false;

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(
    new ZYR::TestSupport::EngineWindowEnvironment("zyr-camera", "camera test", kWidth, kHeight, &screenReady));

// One still frame: quadrants red, green (top), blue, white (bottom).
class StillCamera final : public ZYR::CameraBackend {
 public:
  static constexpr int kW = 64, kH = 48;
  CameraStatus CountDevices(int* count) override {
    *count = 1;
    return CameraStatus::Ok;
  }
  CameraStatus Open() override { return CameraStatus::Ok; }
  CameraStatus ReadFrame(std::vector<uint8_t>* rgb, int* width, int* height) override {
    rgb->clear();
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const bool right = x >= kW / 2, bottom = y >= kH / 2;
        const uint8_t c[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
        const uint8_t* p = c[(bottom ? 2 : 0) + (right ? 1 : 0)];
        rgb->insert(rgb->end(), p, p + 3);
      }
    *width = kW;
    *height = kH;
    return CameraStatus::Ok;
  }
  void Close() override {}
};

struct Rgb {
  int r, g, b;
};

// Window pixel (origin top-left) read from the back buffer.
Rgb At(int x, int y) {
  uint8_t p[4] = {};
  ZYR::gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
  ZYR::gl::ReadPixels(x, kHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  return {p[0], p[1], p[2]};
}

void ExpectAt(int x, int y, Rgb want) {
  const Rgb got = At(x, y);
  EXPECT_NEAR(got.r, want.r, 2) << "at " << x << "," << y;
  EXPECT_NEAR(got.g, want.g, 2) << "at " << x << "," << y;
  EXPECT_NEAR(got.b, want.b, 2) << "at " << x << "," << y;
}

// Dark pixels inside a button's face: its label.
int DarkPixels(const ZYR::CaptureRect& r) {
  int dark = 0;
  for (int y = r.y + 2; y < r.y + r.height - 2; ++y)
    for (int x = r.x + 2; x < r.x + r.width - 2; ++x)
      if (At(x, y).r < 100) ++dark;
  return dark;
}

TEST(CaptureScreen, PictureStripAndButtons) {
  if (!screenReady) ZYR_SCREEN_UNAVAILABLE("the window or engine did not start: " << ::ZYR::TestSupport::ScreenStartFailure());
  ZYR::SetCameraBackend(std::make_unique<StillCamera>());
  ASSERT_EQ(ZYR::ShowImageCaptureScreen(), 1);
  ZYR::DrawImageCaptureView();

  // A 4:3 picture in the 640 x 432 preview: 576 x 432 at x 32, black bars beside it.
  ExpectAt(176, 108, {255, 0, 0});
  ExpectAt(464, 108, {0, 255, 0});
  ExpectAt(176, 324, {0, 0, 255});
  ExpectAt(464, 324, {255, 255, 255});
  ExpectAt(10, 200, {0, 0, 0});
  ExpectAt(630, 200, {0, 0, 0});

  const ZYR::CaptureViewLayout l = ZYR::ComputeCaptureViewLayout(kWidth, kHeight);
  ExpectAt(5, kHeight - 5, {48, 48, 48});
  ExpectAt(kWidth / 2, kHeight - 24, {48, 48, 48});  // the gap between the buttons
  for (const ZYR::CaptureRect* r : {&l.capture, &l.cancel}) {
    ExpectAt(r->x, r->y + r->height / 2, {112, 112, 112});
    ExpectAt(r->x + 3, r->y + 3, {224, 224, 224});
    ExpectAt(r->x - 1, r->y + r->height / 2, {48, 48, 48});
    ExpectAt(r->x + r->width, r->y + r->height / 2, {48, 48, 48});
  }
  EXPECT_GT(DarkPixels(l.capture), 20);
  EXPECT_GT(DarkPixels(l.cancel), 20);
  // "Capture" is the longer word.
  EXPECT_GT(DarkPixels(l.capture), DarkPixels(l.cancel));

  ZYR::RunCaptureAction(ZYR::kCaptureActionCancel);
  EXPECT_EQ(ZYR::IsCapturingImage(), 0);
  ZYR::SetCameraBackend(nullptr);
}

}  // namespace
