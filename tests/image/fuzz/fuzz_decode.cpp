// libFuzzer target for the image decoders (PNG, JPEG, BMP, GIF). Not part of the CTest suite;
// build and run with tests/image/fuzz/run_fuzz.sh.
#include <cstddef>
#include <cstdint>

#include "engine/image/image_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace ZYR::ImageDecode;
  Picture picture;
  if (DecodeCodec(data, size, picture)) {
    if (picture.rgba.size() != size_t(picture.width) * picture.height * 4) __builtin_trap();
  }
  if (DecodeGIF(data, size, picture) == GifResult::Ok) {
    if (picture.rgba.size() != size_t(picture.width) * picture.height * 4) __builtin_trap();
  }
  return 0;
}
