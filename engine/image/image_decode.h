// Decoding image files held in memory into 32-bit RGBA pictures.
//
// PNG (libpng), JPEG (libjpeg-turbo) and BMP (our own reader) form the general codec; GIF has its
// own decoder that follows the GIF record structure (first frame only, drawn onto a transparent
// canvas of the logical screen). The format is chosen from the file's first bytes, never from
// its name. No gamma or colour-profile conversion is applied anywhere: pixel values are those
// stored in the file (16-bit samples scaled to 8 bits).
//
// Every decoder treats its input as hostile: sizes are checked before anything is allocated,
// truncated data fails cleanly and no read or write leaves its buffer.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ZYR::ImageDecode {

// Largest side and pixel count a decoded picture may have (the texture limit of the renderer).
constexpr uint32_t kMaxSide = 16384;
constexpr uint64_t kMaxPixels = 64ull * 1024 * 1024;

enum class Format { Unknown, PNG, JPEG, BMP, GIF };

struct Picture {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 bytes, top row first
  // The file stores an alpha channel of its own (false for JPEG, 24-bit BMP, PNG without alpha
  // or transparency chunk): without one every pixel is opaque.
  bool hasAlpha = false;
};

Format Sniff(const uint8_t* data, size_t size);
// True when width and height are both in 1..kMaxSide and their product within kMaxPixels.
bool SizeAllowed(uint64_t width, uint64_t height);

bool DecodePNG(const uint8_t* data, size_t size, Picture& out);
bool DecodeJPEG(const uint8_t* data, size_t size, Picture& out);
bool DecodeBMP(const uint8_t* data, size_t size, Picture& out);

// GIF: the logical screen becomes a transparent canvas; the first image descriptor is drawn at
// its position with its local colour map (else the global one), interlaced rows in the four
// standard passes; a graphics-control extension before it names the transparent index.
// Frame pixels outside the canvas are clipped; indices outside the colour map are transparent.
enum class GifResult { Ok, OpenFailed, NoImage };
GifResult DecodeGIF(const uint8_t* data, size_t size, Picture& out);

// The general codec: PNG, JPEG or BMP by the first bytes.
bool DecodeCodec(const uint8_t* data, size_t size, Picture& out);

}  // namespace ZYR::ImageDecode
