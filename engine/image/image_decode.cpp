// Format sniffing and the general codec.
#include "engine/image/image_decode.h"

#include <cstring>

namespace ZYR::ImageDecode {

// Each signature is tested only when enough bytes exist, so a 4-byte buffer can match only JPEG or
// BMP; the two-byte BMP test comes last.
Format Sniff(const uint8_t* data, size_t size) {
  static constexpr uint8_t kPNG[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (size >= 8 && std::memcmp(data, kPNG, 8) == 0) return Format::PNG;
  if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return Format::JPEG;
  if (size >= 6 && (std::memcmp(data, "GIF87a", 6) == 0 || std::memcmp(data, "GIF89a", 6) == 0)) return Format::GIF;
  if (size >= 2 && data[0] == 'B' && data[1] == 'M') return Format::BMP;
  return Format::Unknown;
}

// The product is computed only after both sides pass kMaxSide: 8192 x 8192 = 67,108,864 is
// allowed, 16384 x 16384 is refused.
bool SizeAllowed(uint64_t width, uint64_t height) {
  return width >= 1 && height >= 1 && width <= kMaxSide && height <= kMaxSide && width * height <= kMaxPixels;
}

bool DecodeCodec(const uint8_t* data, size_t size, Picture& out) {
  switch (Sniff(data, size)) {
    case Format::PNG: return DecodePNG(data, size, out);
    case Format::JPEG: return DecodeJPEG(data, size, out);
    case Format::BMP: return DecodeBMP(data, size, out);
    // GIF and unknown data both land here, leaving an empty Picture.
    default: out = Picture{}; return false;
  }
}

}  // namespace ZYR::ImageDecode
