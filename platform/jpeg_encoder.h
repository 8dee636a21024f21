// JPEG compression of 8-bit pictures into memory (libjpeg-turbo), so that no encoder type
// reaches the engine or the player and no temporary file is ever written.
#pragma once
#include <cstdint>
#include <vector>

namespace ZYR::Platform {

// Rows top first, `channels` bytes per pixel: 3 (RGB) or 4 (RGBA, alpha dropped). Quality is
// clamped to 1..100. Returns false, with `out` empty, for an empty or oversized picture or an
// encoder failure.
bool EncodeJpeg(uint32_t width, uint32_t height, const uint8_t* pixels, int channels, int quality,
                std::vector<uint8_t>& out);

}  // namespace ZYR::Platform
