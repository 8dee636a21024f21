// Frame grabs: rectangle mapping, back-buffer read and un-blending.
#include "engine/image/image_grab.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/image/image.h"
#include "engine/render/debug_lines.h"
#include "engine/render/gl_api.h"

namespace ZYR {

namespace {

// base + span * v / extent, cut to 0..limit, then rounded. NaN lands on 0.
int MapToDevice(double base, double span, double v, double extent, int limit) {
  // For example, viewX 0, viewWidth 1280 and extent 640 map v = 320 to 640. std::lround rounds
  // halves away from zero.
  double p = base + span * v / extent;
  // A single test catches both negatives and NaN, because any comparison with NaN is false.
  if (!(p > 0)) p = 0;
  if (p > limit) p = limit;
  return static_cast<int>(std::lround(p));
}

}  // namespace

GrabRect ComputeGrabRect(const DisplayState& d, float x, float y, float width, float height) {
  GrabRect r;
  // Any display size that is not positive gives the all-zero rectangle.
  if (d.deviceWidth <= 0 || d.deviceHeight <= 0 || d.virtualWidth <= 0 || d.virtualHeight <= 0) return r;
  // The corner sums are taken in double, so large floats add without float overflow. fmin and fmax
  // order the corners when width or height is negative.
  const double x2 = double(x) + double(width), y2 = double(y) + double(height);
  const double left = std::fmin(x, x2), right = std::fmax(x, x2);
  const double top = std::fmin(y, y2), bottom = std::fmax(y, y2);
  const double vw = d.virtualWidth, vh = d.virtualHeight;
  const int x1 = MapToDevice(d.viewX, d.viewWidth, left, vw, d.deviceWidth);
  const int xEnd = MapToDevice(d.viewX, d.viewWidth, right, vw, d.deviceWidth);
  // Rows count upwards from the bottom of the window.
  const int yLow = MapToDevice(d.viewY, d.viewHeight, vh - bottom, vh, d.deviceHeight);
  // Virtual y grows downward while device rows grow upward, so the bottom edge gives the lower
  // row. With vh 480, bottom 480 maps to viewY.
  const int yHigh = MapToDevice(d.viewY, d.viewHeight, vh - top, vh, d.deviceHeight);
  r.x = x1;
  r.y = yLow;
  // Edges clamped to the same side of the window give a zero extent, never a negative one.
  r.width = std::max(0, xEnd - x1);
  r.height = std::max(0, yHigh - yLow);
  return r;
}

void UnblendClearColor(uint8_t* rgba, size_t pixelCount, unsigned clearColor) {
  const float clear[3] = {float((clearColor >> 16) & 255) / 255.0f, float((clearColor >> 8) & 255) / 255.0f,
                          float(clearColor & 255) / 255.0f};
  for (size_t i = 0; i < pixelCount; ++i) {
    uint8_t* p = rgba + i * 4;
    // Alpha 0 would divide by zero below.
    if (p[3] == 0) continue;
    const float a = float(p[3]) / 255.0f;
    for (int c = 0; c < 3; ++c) {
      float v = std::max(0.0f, float(p[c]) / 255.0f - (1.0f - a) * clear[c]);
      // Fully opaque pixels skip the division.
      if (p[3] < 255) v = std::min(1.0f, v / a);
      p[c] = static_cast<uint8_t>(std::lround(v * 255.0f));
    }
  }
}

bool ReadBackBuffer(const GrabRect& rect, std::vector<uint8_t>& rgba) {
  if (!gl::Ready()) return false;
  const size_t w = size_t(rect.width), h = size_t(rect.height), rowBytes = w * 4;
  std::vector<uint8_t> raw(rowBytes * h);
  rgba.assign(raw.size(), 0);
  // An empty rectangle reads nothing, and no GL state is touched.
  if (raw.empty()) return true;
  GLint oldAlignment = 4;
  // The pack alignment is saved and restored around the read, so other code sees it unchanged.
  // Alignment 1 packs rows at exactly w * 4 bytes, matching `raw`.
  gl::GetIntegerv(GL_PACK_ALIGNMENT, &oldAlignment);
  gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
  // The back buffer holds the frame not yet presented.
  gl::ReadBuffer(GL_BACK);
  gl::ReadPixels(rect.x, rect.y, rect.width, rect.height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  gl::PixelStorei(GL_PACK_ALIGNMENT, oldAlignment);
  // The frame buffer's first row is the bottom one.
  for (size_t row = 0; row < h; ++row) std::memcpy(&rgba[row * rowBytes], &raw[(h - 1 - row) * rowBytes], rowBytes);
  return true;
}

bool GrabFrameRect(float x, float y, float width, float height, cImage& into) {
  // Queued debug lines are drawn before the read so that they are part of the picture.
  DrawDebugLines();
  const DisplayState& d = Display();
  const GrabRect rect = ComputeGrabRect(d, x, y, width, height);
  if (rect.width == 0 || rect.height == 0) {
    // A rectangle without area still succeeds, as an image without area.
    into.MakeEmpty(uint32_t(rect.width), uint32_t(rect.height));
    return true;
  }
  std::vector<uint8_t> pixels;
  if (!ReadBackBuffer(rect, pixels)) return false;
  // The buffer holds 4 bytes per pixel, so its size / 4 is the pixel count.
  UnblendClearColor(pixels.data(), pixels.size() / 4, d.clearColor);
  return into.CreateFromPixels(uint32_t(rect.width), uint32_t(rect.height), pixels.data(), false);
}

}  // namespace ZYR
