/*
 * Compresses an 8-bit RGB or RGBA picture into a JPEG byte vector, with libjpeg writing into a
 * malloc'ed memory buffer. EncodeJpeg checks and clamps the inputs and installs an error manager
 * whose error_exit longjmps back into Compress. It then destroys the compressor and frees the
 * buffer on both the success and the failure path.
 */
#include "platform/jpeg_encoder.h"

#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>

namespace ZYR::Platform {

namespace {

// libjpeg reports failures by calling error_exit, which must not return: jump back out.
struct JpegError {
  // Must stay the first member: JpegFail casts the err pointer straight back to a JpegError.
  jpeg_error_mgr base;
  jmp_buf jump;
};
void JpegFail(j_common_ptr cinfo) { longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1); }
// Installed as output_message, so libjpeg prints no warnings or errors.
void JpegSilent(j_common_ptr) {}

struct JpegState {
  jpeg_compress_struct cinfo;
  JpegError err;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
};

bool Compress(JpegState& st, uint32_t width, uint32_t height, const uint8_t* pixels, int channels, int quality) {
  // A longjmp from any libjpeg call below lands here and returns false.
  if (setjmp(st.err.jump)) return false;
  jpeg_mem_dest(&st.cinfo, &st.buffer, &st.size);
  st.cinfo.image_width = width;
  st.cinfo.image_height = height;
  st.cinfo.input_components = channels;
  st.cinfo.in_color_space = channels == 4 ? JCS_EXT_RGBA : JCS_RGB;
  jpeg_set_defaults(&st.cinfo);
  jpeg_set_quality(&st.cinfo, quality, TRUE);
  jpeg_start_compress(&st.cinfo, TRUE);
  // Example: width 640 with 4 channels gives 2560 bytes per row.
  const size_t stride = size_t(width) * size_t(channels);
  while (st.cinfo.next_scanline < height) {
    JSAMPROW row = const_cast<uint8_t*>(pixels) + size_t(st.cinfo.next_scanline) * stride;
    jpeg_write_scanlines(&st.cinfo, &row, 1);
  }
  jpeg_finish_compress(&st.cinfo);
  return true;
}

}  // namespace

bool EncodeJpeg(uint32_t width, uint32_t height, const uint8_t* pixels, int channels, int quality,
                std::vector<uint8_t>& out) {
  out.clear();
  // 65500 is libjpeg's largest allowed dimension.
  if (!pixels || !width || !height || width > 65500 || height > 65500) return false;
  if (channels != 3 && channels != 4) return false;
  if (quality < 1) quality = 1;
  if (quality > 100) quality = 100;
  JpegState st;
  st.cinfo.err = jpeg_std_error(&st.err.base);
  st.err.base.error_exit = &JpegFail;
  st.err.base.output_message = &JpegSilent;
  jpeg_create_compress(&st.cinfo);
  const bool ok = Compress(st, width, height, pixels, channels, quality);
  jpeg_destroy_compress(&st.cinfo);
  // jpeg_mem_dest allocated the buffer with malloc, so it is copied out and then freed even after
  // a failure.
  if (ok && st.buffer) out.assign(st.buffer, st.buffer + st.size);
  std::free(st.buffer);
  return ok && !out.empty();
}

}  // namespace ZYR::Platform
