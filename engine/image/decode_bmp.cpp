// BMP decoding: 1, 4 and 8 bits per pixel through a palette (uncompressed, or run-length encoded
// at 4 and 8 bits), 16 and 32 bits through bit-field masks (5-5-5 by default at 16 bits), 24
// bits; bottom-up or top-down rows; the 12-byte core header and the 40-byte header with its
// longer successors (masks and an alpha mask inside the header).
//
// Run-length data is decoded as far as it goes: pixels it never reaches (skipped by a delta, an
// early end of line or end of bitmap, or missing at the end of the file) stay transparent black,
// and runs or deltas that leave a row or the picture are clipped, never written.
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

constexpr uint32_t kRGB = 0, kRLE8 = 1, kRLE4 = 2, kBitFields = 3, kAlphaBitFields = 6;

// The colour table of a palette file; an index past its end reads as black.
struct Palette {
  uint8_t rgb[256][3] = {};
  uint32_t size = 0;
  void Put(uint32_t index, uint8_t* dst) const {
    if (index < size) std::memcpy(dst, rgb[index], 3);
    else dst[0] = dst[1] = dst[2] = 0;
    dst[3] = 255;
  }
};

// Decodes RLE4 or RLE8 data into `rgba` (cleared to transparent black by the caller). `y` counts
// rows in file order; `row` maps it to the picture's top-first order.
void DecodeRLE(const uint8_t* p, const uint8_t* end, bool four, const Palette& palette, int64_t width, int64_t height,
               bool topDown, uint8_t* rgba) {
  int64_t x = 0, y = 0;
  auto put = [&](uint32_t index) {
    if (x < width && y < height) {
      const int64_t row = topDown ? y : height - 1 - y;
      palette.Put(index, rgba + (size_t(row) * size_t(width) + size_t(x)) * 4);
    }
    ++x;
  };
  while (end - p >= 2 && y < height) {
    const uint32_t count = p[0], value = p[1];
    p += 2;
    if (count) {  // a run of one index (RLE4: two alternating indices)
      for (uint32_t i = 0; i < count && x < width; ++i) put(four ? (i & 1 ? value & 15 : value >> 4) : value);
    } else if (value == 0) {  // end of line
      x = 0;
      ++y;
    } else if (value == 1) {  // end of bitmap
      return;
    } else if (value == 2) {  // delta: move right and on to later rows
      if (end - p < 2) return;
      x += p[0];
      y += p[1];
      p += 2;
    } else {  // absolute: `value` literal indices, padded to a 16-bit boundary
      const int64_t bytes = four ? (value + 1) / 2 : value;
      const int64_t padded = (bytes + 1) & ~int64_t(1);
      if (end - p < bytes) return;
      for (uint32_t i = 0; i < value && x < width; ++i) put(four ? (i & 1 ? p[i / 2] & 15 : p[i / 2] >> 4) : p[i]);
      p += end - p < padded ? bytes : padded;
    }
  }
}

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

  const bool rle = compression == kRLE8 || compression == kRLE4;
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
  } else if (!rle || bpp != (compression == kRLE8 ? 8u : 4u)) {
    return false;
  }
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;

  // Palette after the header. A file that leaves the count at zero may still store fewer entries
  // than its depth allows; the pixel data then starts earlier and bounds the table.
  Palette palette;
  if (bpp <= 8) {
    const uint64_t start = 14 + uint64_t(headerSize);
    palette.size = paletteCount ? paletteCount : (1u << bpp);
    if (palette.size > (1u << bpp)) palette.size = 1u << bpp;
    if (!paletteCount && pixelOffset > start && start + uint64_t(palette.size) * paletteEntry > pixelOffset)
      palette.size = uint32_t((pixelOffset - start) / paletteEntry);
    if (start + uint64_t(palette.size) * paletteEntry > size) return false;
    for (uint32_t i = 0; i < palette.size; ++i) {
      const uint8_t* e = data + start + uint64_t(i) * paletteEntry;
      palette.rgb[i][0] = e[2];
      palette.rgb[i][1] = e[1];
      palette.rgb[i][2] = e[0];
    }
  }
  if (pixelOffset > size) return false;

  out.width = uint32_t(width);
  out.height = uint32_t(height);
  // The loader makes the picture opaque when no pixel has alpha, and always for 24-bit files.
  out.hasAlpha = bpp != 24;
  if (rle) {
    out.rgba.assign(size_t(width) * size_t(height) * 4, 0);
    DecodeRLE(data + pixelOffset, data + size, compression == kRLE4, palette, width, height, topDown, out.rgba.data());
    return true;
  }

  // The last row may lack its padding.
  const uint64_t stride = (uint64_t(width) * bpp + 31) / 32 * 4;
  const uint64_t lastRow = (uint64_t(width) * bpp + 7) / 8;
  if (stride * uint64_t(height - 1) + lastRow > size - pixelOffset) return false;
  // Without an alpha mask the fourth byte is unused.
  const bool maskedAlpha = alpha.mask != 0;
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
          palette.Put((src[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1), dst);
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
          dst[3] = maskedAlpha ? alpha.Get(p) : 255;
          break;
        }
      }
    }
  }
  return true;
}

}  // namespace ZYR::ImageDecode
