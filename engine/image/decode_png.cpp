// PNG decoding through libpng, from memory, without gamma handling.
#include <png.h>

#include <csetjmp>
#include <cstring>

#include "engine/image/image_decode.h"

namespace ZYR::ImageDecode {

namespace {

struct Source {
  const uint8_t* data;
  size_t size;
  size_t pos;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
  Source* s = static_cast<Source*>(png_get_io_ptr(png));
  if (length > s->size - s->pos) png_error(png, "truncated");
  std::memcpy(out, s->data + s->pos, length);
  s->pos += length;
}

void Silent(png_structp, png_const_charp) {}

void Fail(png_structp png, png_const_charp) { longjmp(png_jmpbuf(png), 1); }

// Everything the decoder touches after setjmp lives here, so that a longjmp leaves nothing in
// an indeterminate state and every destructor still runs on return.
struct State {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::vector<png_bytep> rows;
};

bool Decode(State& st, Source& src, Picture& out) {
  if (setjmp(png_jmpbuf(st.png))) return false;
  png_set_read_fn(st.png, &src, &ReadFromMemory);
  png_set_user_limits(st.png, kMaxSide, kMaxSide);
  png_read_info(st.png, st.info);

  const png_uint_32 width = png_get_image_width(st.png, st.info);
  const png_uint_32 height = png_get_image_height(st.png, st.info);
  if (!SizeAllowed(width, height)) return false;
  const int colorType = png_get_color_type(st.png, st.info);
  const bool hasTRNS = png_get_valid(st.png, st.info, PNG_INFO_tRNS) != 0;

  // Palette and low-bit grey to 8 bits, tRNS to an alpha channel, 16 bits scaled to 8 (the
  // same rounding as other 8-bit readers), grey to RGB, and an opaque alpha added last.
  png_set_expand(st.png);
  png_set_scale_16(st.png);
  if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(st.png);
  png_set_filler(st.png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(st.png);
  png_read_update_info(st.png, st.info);
  if (png_get_rowbytes(st.png, st.info) != size_t(width) * 4) return false;

  out.width = width;
  out.height = height;
  out.hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || hasTRNS;
  out.rgba.assign(size_t(width) * height * 4, 0);
  st.rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y) st.rows[y] = out.rgba.data() + size_t(y) * width * 4;
  // The chunks after the pixel data are not needed; a file cut after them still loads.
  png_read_image(st.png, st.rows.data());
  return true;
}

}  // namespace

bool DecodePNG(const uint8_t* data, size_t size, Picture& out) {
  if (size < 8 || png_sig_cmp(data, 0, 8) != 0) return false;
  Source src{data, size, 0};
  State st;
  st.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, &Fail, &Silent);
  if (!st.png) return false;
  st.info = png_create_info_struct(st.png);
  bool ok = st.info && Decode(st, src, out);
  png_destroy_read_struct(&st.png, st.info ? &st.info : nullptr, nullptr);
  if (!ok) out = Picture{};
  return ok;
}

}  // namespace ZYR::ImageDecode
