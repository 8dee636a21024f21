// Halving the captured screen for the stream: each output pixel is the average of a 2 x 2 block
// of the source picked by float ratios, so the stream's pixels match the viewer's expectations
// bit for bit.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ZYR {

// The stream frame size for a device of W x H: half of each side, at most 1024, at least 1.
void StreamFrameSize(int deviceWidth, int deviceHeight, int* width, int* height);
// Bytes of the capture buffer for W x H RGB pixels: a row and a column more than the picture,
// so the 2 x 2 block of the last source pixel stays inside it.
size_t CaptureBufferSize(int deviceWidth, int deviceHeight);

// `source` holds (W + 1) x (H + 1) x 3 bytes, the picture in its first W x H x 3 (rows of W
// pixels). `out` receives w x h x 3 bytes. For output row i, column j the source pixel is
// trunc(trunc(i * H / h) * W + j * W / w) with 32-bit float ratios, and each component is the
// truncated mean of that pixel, its right neighbour and the two below them (index + W, + W + 1).
void ScaleStreamFrame(const std::vector<uint8_t>& source, int W, int H, int w, int h, std::vector<uint8_t>& out);

}  // namespace ZYR
