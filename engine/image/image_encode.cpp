// PNG (libpng), JPEG (the platform's encoder) and BMP (our own) encoders.
#include "engine/image/image_encode.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include <csetjmp>
#include <cstring>
#include <png.h>

#include "platform/jpeg_encoder.h"

namespace ZYR::ImageEncode {

namespace {

// libpng write callback: the I/O pointer is the output vector given to png_set_write_fn in
// WritePng, so each chunk libpng emits is appended in order and the whole file is built in memory.
void PngAppend(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}
// The bytes already sit in the vector, so there is nothing to flush.
void PngFlush(png_structp) {}
// libpng's error handler must not return; jumping back to the setjmp in WritePng makes WritePng
// return false.
void PngFail(png_structp png, png_const_charp) { longjmp(png_jmpbuf(png), 1); }
// Warnings are ignored, so they neither print nor stop the write.
void PngSilent(png_structp, png_const_charp) {}

// The libpng handles and the row-pointer table live in EncodePNG's frame, so they can still be
// destroyed after a longjmp out of WritePng.
struct PngState {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::vector<png_bytep> rows;
};

bool WritePng(PngState& st, uint32_t width, uint32_t height, const uint8_t* rgba, std::vector<uint8_t>& out) {
  // An error raised by any later libpng call in this function lands here with a nonzero value, and
  // WritePng returns false.
  if (setjmp(png_jmpbuf(st.png))) return false;
  png_set_write_fn(st.png, &out, &PngAppend, &PngFlush);
  png_set_IHDR(st.png, st.info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // One pointer per row into the caller's buffer; no pixels are copied. Row y starts at y * width
  // * 4, so width 3 gives offsets 0, 12 and 24. The const_cast only satisfies libpng's non-const
  // row type.
  st.rows.resize(height);
  for (uint32_t y = 0; y < height; ++y) st.rows[y] = const_cast<uint8_t*>(rgba) + size_t(y) * width * 4;
  png_set_rows(st.png, st.info, st.rows.data());
  png_write_png(st.png, st.info, PNG_TRANSFORM_IDENTITY, nullptr);
  return true;
}

// Little-endian, as every BMP field is stored: 0x1234 becomes the bytes 0x34, 0x12.
void Put16(std::vector<uint8_t>& o, uint32_t v) {
  o.push_back(uint8_t(v));
  o.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& o, uint32_t v) {
  Put16(o, v & 0xFFFF);
  Put16(o, v >> 16);
}

}  // namespace

bool EncodePNG(uint32_t width, uint32_t height, const uint8_t* rgba, std::vector<uint8_t>& out) {
  out.clear();
  // A zero side is refused before any libpng setup.
  if (!width || !height) return false;
  PngState st;
  st.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, &PngFail, &PngSilent);
  if (!st.png) return false;
  st.info = png_create_info_struct(st.png);
  // The && short-circuits, so WritePng runs only when the info struct was created.
  const bool ok = st.info && WritePng(st, width, height, rgba, out);
  // Frees both structures whether or not the write succeeded; when no info struct was created,
  // null is passed in its place.
  png_destroy_write_struct(&st.png, st.info ? &st.info : nullptr);
  // A failed write may have left part of a file behind, so the output is emptied.
  if (!ok) out.clear();
  return ok;
}

bool EncodeJPEG(uint32_t width, uint32_t height, const uint8_t* rgba, int quality, std::vector<uint8_t>& out) {
  // The 4 is the number of bytes per input pixel.
  return Platform::EncodeJpeg(width, height, rgba, 4, quality, out);
}

bool EncodeBMP(uint32_t width, uint32_t height, const uint8_t* rgba, std::vector<uint8_t>& out) {
  out.clear();
  if (!width || !height) return false;
  // The product is taken in 64 bits, so width times height cannot wrap.
  const uint64_t pixelBytes = uint64_t(width) * height * 4;
  // A 14-byte file header plus the 108-byte version 4 info header puts the pixels at offset 122.
  const uint32_t headerSize = 108, offset = 14 + headerSize;
  // The size fields are 32 bits wide. For example, 32768 x 32768 pixels is exactly 4 GiB of pixel
  // data, which with the header exceeds 0xFFFFFFFF and is refused.
  if (pixelBytes + offset > 0xFFFFFFFFull) return false;
  out.reserve(size_t(offset + pixelBytes));
  out.push_back('B');
  out.push_back('M');
  Put32(out, uint32_t(offset + pixelBytes));
  // Two reserved 16-bit fields.
  Put32(out, 0);
  Put32(out, offset);
  Put32(out, headerSize);
  Put32(out, width);
  Put32(out, height);  // positive: bottom row first
  // Colour planes, then bits per pixel.
  Put16(out, 1);
  Put16(out, 32);
  Put32(out, 3);  // bit fields
  Put32(out, uint32_t(pixelBytes));
  Put32(out, 2835);  // 72 dpi
  Put32(out, 2835);
  // Palette colour counts, both zero.
  Put32(out, 0);
  Put32(out, 0);
  // Red, green, blue and alpha masks within the little-endian 32-bit pixel; they match the B, G,
  // R, A byte order written below.
  Put32(out, 0x00FF0000);
  Put32(out, 0x0000FF00);
  Put32(out, 0x000000FF);
  Put32(out, 0xFF000000);
  Put32(out, 0x73524742);  // 'sRGB'
  for (int i = 0; i < 12; ++i) Put32(out, 0);  // end points and gamma, unused
  // Counts from height - 1 down to 0 without unsigned underflow, giving the bottom-up order that a
  // positive height declares. Each row is width * 4 bytes, already a multiple of 4, so no padding
  // is needed.
  for (uint32_t row = height; row-- > 0;) {
    const uint8_t* p = rgba + size_t(row) * width * 4;
    for (uint32_t x = 0; x < width; ++x, p += 4) {
      // RGBA in, BGRA out.
      out.push_back(p[2]);
      out.push_back(p[1]);
      out.push_back(p[0]);
      out.push_back(p[3]);
    }
  }
  return true;
}

bool EncodeByExtension(const std::string& fileName, uint32_t width, uint32_t height, const uint8_t* rgba,
                       std::vector<uint8_t>& out) {
  const size_t dot = fileName.rfind('.');
  std::string ext = dot == std::string::npos ? std::string() : fileName.substr(dot + 1);
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  if (ext == "png") return EncodePNG(width, height, rgba, out);
  if (ext == "jpg" || ext == "jpeg") return EncodeJPEG(width, height, rgba, 90, out);
  if (ext == "bmp") return EncodeBMP(width, height, rgba, out);
  out.clear();
  return false;
}

}  // namespace ZYR::ImageEncode
