/*
 * Sizes the stream frame and the capture buffer, then fills the stream frame by sampling the
 * capture with float ratios. ScaleStreamFrame needs a source of at least CaptureBufferSize(W, H)
 * bytes and positive sizes, or it leaves the frame all zero.
 */
#include "player/frame_scaler.h"

#include <algorithm>

namespace ZYR {

void StreamFrameSize(int deviceWidth, int deviceHeight, int* width, int* height) {
  *width = std::clamp(deviceWidth / 2, 1, 1024);
  *height = std::clamp(deviceHeight / 2, 1, 1024);
}

size_t CaptureBufferSize(int deviceWidth, int deviceHeight) {
  // Negative sides count as 0; for example, 4 x 2 gives (4 + 1) * (2 + 1) * 3 = 45 bytes.
  return size_t(std::max(deviceWidth, 0) + 1) * size_t(std::max(deviceHeight, 0) + 1) * 3;
}

void ScaleStreamFrame(const std::vector<uint8_t>& source, int W, int H, int w, int h, std::vector<uint8_t>& out) {
  out.assign(size_t(std::max(w, 0)) * size_t(std::max(h, 0)) * 3, 0);
  if (W <= 0 || H <= 0 || w <= 0 || h <= 0 || source.size() < CaptureBufferSize(W, H)) return;
  const float rowRatio = float(H) / float(h);
  const float columnRatio = float(W) / float(w);
  // The block's last byte must stay inside the source, whatever the float rounding gives.
  const size_t pixels = source.size() / 3;
  // The highest pixel whose 2 x 2 block fits: the block reaches pixel p + W + 1, so p may be at
  // most pixels - W - 2.
  const size_t last = pixels > size_t(W) + 2 ? pixels - size_t(W) - 2 : 0;
  uint8_t* o = out.data();
  for (int i = 0; i < h; i++) {
    const int sourceRow = int(float(i) * rowRatio);
    for (int j = 0; j < w; j++) {
      // For example, with W = 8 and w = 4 the column ratio is 2, so column 3 of row 0 reads source
      // pixel 6.
      const float sum = float(sourceRow * W) + float(j) * columnRatio;
      const size_t p = std::min(size_t(std::max(sum, 0.0f)), last);
      const uint8_t* a = source.data() + p * 3;
      const uint8_t* b = a + size_t(W) * 3;
      for (int c = 0; c < 3; c++) *o++ = uint8_t((a[c] + a[c + 3] + b[c] + b[c + 3]) / 4);
    }
  }
}

}  // namespace ZYR
