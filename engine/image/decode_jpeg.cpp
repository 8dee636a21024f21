// JPEG decoding through libjpeg(-turbo), from memory. CMYK files (as written with an Adobe
// marker, inverted) are turned into RGB; orientation tags are not applied.
// jpeglib.h needs size_t and FILE declared before it.
#include <cstddef>
#include <cstdio>

#include <csetjmp>
#include <jpeglib.h>

#include "engine/image/image_decode.h"

namespace ZYR::ImageDecode {

namespace {

// The libjpeg error manager comes first so the pointer in cinfo->err can be cast back to the whole
// struct in Fail.
struct ErrorManager {
  jpeg_error_mgr base;
  jmp_buf jump;
};

// Every libjpeg fatal error jumps back to the setjmp in Decode. Warnings and messages are dropped.
void Fail(j_common_ptr cinfo) { longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1); }
void Silent(j_common_ptr, int) {}
void SilentOutput(j_common_ptr) {}

// Owned by DecodeJPEG outside the setjmp frame, so jpeg_destroy_decompress still runs after a
// jump.
struct State {
  jpeg_decompress_struct cinfo;
  ErrorManager err;
  std::vector<uint8_t> row;
};

bool Decode(State& st, const uint8_t* data, size_t size, Picture& out) {
  // Any libjpeg error after this point lands here and makes the decode fail.
  if (setjmp(st.err.jump)) return false;
  jpeg_mem_src(&st.cinfo, data, static_cast<unsigned long>(size));
  if (jpeg_read_header(&st.cinfo, TRUE) != JPEG_HEADER_OK) return false;
  if (!SizeAllowed(st.cinfo.image_width, st.cinfo.image_height)) return false;
  // CMYK and YCCK files are decoded as CMYK and converted below; every other file is written by
  // libjpeg straight into the output as RGBA.
  const bool cmyk = st.cinfo.jpeg_color_space == JCS_CMYK || st.cinfo.jpeg_color_space == JCS_YCCK;
  st.cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
  jpeg_start_decompress(&st.cinfo);
  const uint32_t width = st.cinfo.output_width, height = st.cinfo.output_height;
  // Both output spaces give four components per pixel; anything else cannot fill the RGBA rows.
  if (!SizeAllowed(width, height) || st.cinfo.output_components != 4) return false;
  out.width = width;
  out.height = height;
  out.hasAlpha = false;
  out.rgba.assign(size_t(width) * height * 4, 255);
  st.row.resize(size_t(width) * 4);
  while (st.cinfo.output_scanline < height) {
    uint8_t* dst = out.rgba.data() + size_t(st.cinfo.output_scanline) * width * 4;
    // CMYK rows go through the scratch row because the conversion needs all four inks before
    // writing RGB.
    JSAMPROW rowPtr = cmyk ? st.row.data() : dst;
    if (jpeg_read_scanlines(&st.cinfo, &rowPtr, 1) != 1) return false;
    if (cmyk) {
      for (uint32_t x = 0; x < width; ++x) {
        const uint8_t* p = &st.row[size_t(x) * 4];
        // Stored inverted: 255 means no ink.
        dst[x * 4 + 0] = uint8_t(unsigned(p[0]) * p[3] / 255);
        dst[x * 4 + 1] = uint8_t(unsigned(p[1]) * p[3] / 255);
        dst[x * 4 + 2] = uint8_t(unsigned(p[2]) * p[3] / 255);
        dst[x * 4 + 3] = 255;
      }
    } else {
      // The fourth byte is forced to 255, since JPEG has no alpha.
      for (uint32_t x = 0; x < width; ++x) dst[x * 4 + 3] = 255;
    }
  }
  jpeg_finish_decompress(&st.cinfo);
  return true;
}

}  // namespace

// Needs the JPEG start marker. The error hooks are installed before jpeg_create_decompress, and
// the decompressor is destroyed whatever Decode returns.
bool DecodeJPEG(const uint8_t* data, size_t size, Picture& out) {
  if (size < 3 || data[0] != 0xFF || data[1] != 0xD8) return false;
  State st;
  st.cinfo.err = jpeg_std_error(&st.err.base);
  st.err.base.error_exit = &Fail;
  st.err.base.emit_message = &Silent;
  st.err.base.output_message = &SilentOutput;
  jpeg_create_decompress(&st.cinfo);
  bool ok = Decode(st, data, size, out);
  jpeg_destroy_decompress(&st.cinfo);
  if (!ok) out = Picture{};
  return ok;
}

}  // namespace ZYR::ImageDecode
