// Load time of large pictures against ImageMagick decoding the same files to raw RGBA. A
// measurement, not a check: run with --gtest_also_run_disabled_tests --gtest_filter=*Speed*.
#include <chrono>
#include <functional>

#include "engine/image/image_decode.h"
#include "image_fixture.h"

namespace zyr_image_test {
namespace {

// Times one call of f with the monotonic steady clock, so a change to the wall clock during the
// run cannot skew the result, and returns the elapsed time in seconds as a double.
double Seconds(const std::function<void()>& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST_F(ImageTest, DISABLED_LoadSpeed) {
  Magick("-size 2048x2048 plasma:red-blue -seed 7 PNG24:'" + W + "big.png'");
  Magick("'" + W + "big.png' -quality 90 JPG:'" + W + "big.jpg'");
  for (const char* name : {"big.png", "big.jpg"}) {
    const std::string path = W + name;
    const std::string bytes = ReadAll(path);
    ZYR::ImageDecode::Picture picture;
    // Only the decoder is timed here, working on bytes already read into memory, so this figure
    // leaves out the file reading that LoadImage below includes.
    const double decode = Seconds([&] {
      ZYR::ImageDecode::DecodeCodec(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), picture);
    });
    const double load = Seconds([&] { ZYR::LoadImage(1, name); });
    // Frees slot 1 so the next file's LoadImage(1, ...) fills an empty slot again.
    ZYR::DeleteImage(1);
    // The output goes to /dev/null as raw 8-bit RGBA, so no file is written, but the time still
    // includes launching the command.
    const double magick = Seconds([&] { Shell(zyr_image_test::Magick("convert") + " '" + path + "' -depth 8 rgba:/dev/null"); });
    // A ratio above 1 means LoadImage took longer than convert.
    std::printf("%s: decode %.3f s, LoadImage %.3f s, convert to raw RGBA %.3f s, ratio load/convert %.2f\n", name,
                decode, load, magick, load / magick);
  }
}

}  // namespace
}  // namespace zyr_image_test
