// BMP decoding: uncompressed 1, 4, 8, 16, 24 and 32 bits per pixel, with or without bit-field
// masks, bottom-up or top-down rows. Compressed (RLE) files are refused.
#include <cstring>

#include "engine/image/image_decode.h"

namespace ZYR::ImageDecode {

namespace {

uint32_t U16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t U32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// One channel read through a bit mask, scaled to 0..255.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  uint32_t max = 0;
  void Set(uint32_t m) {
    mask = m;
    shift = 0;
    max = 0;
    if (!m) return;
    while (!((m >> shift) & 1)) ++shift;
    max = m >> shift;
  }
  uint8_t Get(uint32_t pixel) const {
    if (!mask) return 0;
    return uint8_t((uint64_t((pixel & mask) >> shift) * 255 + max / 2) / max);
  }
};

constexpr uint32_t kRGB = 0, kBitFields = 3, kAlphaBitFields = 6;

}  // namespace

bool DecodeBMP(const uint8_t* data, size_t size, Picture& out) {
  out = Picture{};
  if (size < 14 + 12 || data[0] != 'B' || data[1] != 'M') return false;
  const uint32_t pixelOffset = U32(data + 10);
  const uint32_t headerSize = U32(data + 14);
  if (headerSize < 12 || uint64_t(14) + headerSize > size) return false;
  const uint8_t* h = data + 14;

  int64_t width, height;
  uint32_t bpp, compression = kRGB, paletteCount = 0;
  int paletteEntry = 4;
  if (headerSize == 12) {  // the old core header
    width = U16(h + 4);
    height = int16_t(U16(h + 6));
    bpp = U16(h + 10);
    paletteEntry = 3;
  } else {
    if (headerSize < 40) return false;
    width = int32_t(U32(h + 4));
    height = int32_t(U32(h + 8));
    bpp = U16(h + 14);
    compression = U32(h + 16);
    paletteCount = U32(h + 32);
  }
  const bool topDown = height < 0;
  if (topDown) height = -height;
  if (width <= 0 || !SizeAllowed(uint64_t(width), uint64_t(height))) return false;

  Channel red, green, blue, alpha;
  if (compression == kBitFields || compression == kAlphaBitFields) {
    if (bpp != 16 && bpp != 32) return false;
    // Masks follow a 40-byte header, or sit inside the larger ones.
    if (uint64_t(14) + 40 + 12 > size) return false;
    red.Set(U32(h + 40));
    green.Set(U32(h + 44));
    blue.Set(U32(h + 48));
    if (compression == kAlphaBitFields || headerSize >= 56) {
      if (uint64_t(14) + 40 + 16 > size) return false;
      alpha.Set(U32(h + 52));
    }
  } else if (compression == kRGB) {
    if (bpp == 16) {
      red.Set(0x7C00), green.Set(0x03E0), blue.Set(0x001F);
    } else if (bpp == 32) {
      red.Set(0x00FF0000), green.Set(0x0000FF00), blue.Set(0x000000FF), alpha.Set(0xFF000000);
    }
  } else {
    return false;
  }
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;

  // Palette after the header (and after the three masks of a 40-byte bit-field header).
  uint8_t palette[256][3] = {};
  uint32_t paletteSize = 0;
  if (bpp <= 8) {
    paletteSize = paletteCount ? paletteCount : (1u << bpp);
    if (paletteSize > (1u << bpp)) paletteSize = 1u << bpp;
    const uint64_t start = 14 + uint64_t(headerSize);
    if (start + uint64_t(paletteSize) * paletteEntry > size) return false;
    for (uint32_t i = 0; i < paletteSize; ++i) {
      const uint8_t* e = data + start + uint64_t(i) * paletteEntry;
      palette[i][0] = e[2];
      palette[i][1] = e[1];
      palette[i][2] = e[0];
    }
  }

  const uint64_t stride = (uint64_t(width) * bpp + 31) / 32 * 4;
  if (pixelOffset > size || stride * uint64_t(height) > size - pixelOffset) return false;

  out.width = uint32_t(width);
  out.height = uint32_t(height);
  // Only a 32-bit file has room for alpha; whether it holds real alpha is decided later.
  out.hasAlpha = bpp == 32 && alpha.mask != 0;
  out.rgba.assign(size_t(width) * size_t(height) * 4, 255);
  for (int64_t row = 0; row < height; ++row) {
    const uint8_t* src = data + pixelOffset + stride * uint64_t(topDown ? row : height - 1 - row);
    uint8_t* dst = out.rgba.data() + size_t(row) * size_t(width) * 4;
    for (int64_t x = 0; x < width; ++x, dst += 4) {
      switch (bpp) {
        case 1:
        case 4:
        case 8: {
          const uint64_t bit = uint64_t(x) * bpp;
          const uint32_t index = (src[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
          // An index past the palette reads as black, never past the table.
          if (index < paletteSize) std::memcpy(dst, palette[index], 3);
          else dst[0] = dst[1] = dst[2] = 0;
          break;
        }
        case 24:
          dst[0] = src[x * 3 + 2];
          dst[1] = src[x * 3 + 1];
          dst[2] = src[x * 3 + 0];
          break;
        default: {
          const uint32_t p = bpp == 16 ? U16(src + x * 2) : U32(src + x * 4);
          dst[0] = red.Get(p);
          dst[1] = green.Get(p);
          dst[2] = blue.Get(p);
          dst[3] = out.hasAlpha ? alpha.Get(p) : 255;
          break;
        }
      }
    }
  }
  return true;
}

}  // namespace ZYR::ImageDecode
