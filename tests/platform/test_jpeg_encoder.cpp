// The in-memory JPEG encoder, checked by libjpeg-turbo's own command-line decoder (djpeg).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/jpeg_encoder.h"
#include "tests/support/scratch_dir.h"

namespace {

// A picture of three flat bands (red, green, blue) of `width` x `height` pixels.
std::vector<uint8_t> Bands(int width, int height, int channels) {
  // The buffer starts at 255 everywhere and the loop below writes only the first three channels,
  // so with four channels every pixel's fourth byte stays 255.
  std::vector<uint8_t> pixels(size_t(width) * height * channels, 255);
  for (int y = 0; y < height; y++) {
    // Integer division splits the rows into thirds: with height 48, rows 0 to 15 give band 0, rows
    // 16 to 31 band 1, and rows 32 to 47 band 2.
    const int band = y * 3 / height;
    for (int x = 0; x < width; x++) {
      uint8_t* p = &pixels[(size_t(y) * width + x) * channels];
      // The channel whose index equals the band is set to 240 and the other two to 16, so band 1
      // is green: 16, 240, 16.
      for (int c = 0; c < 3; c++) p[c] = c == band ? 240 : 16;
    }
  }
  return pixels;
}

TEST(JpegEncoder, DjpegDecodesWhatItWritesAtTheRightSizeAndColours) {
  ZYR::TestSupport::ScratchDir dir("jpeg");
  const int width = 24, height = 48;
  // The same picture is encoded from three- and four-channel buffers, and the decoded RGB is
  // checked the same way for both.
  for (int channels : {3, 4}) {
    SCOPED_TRACE(channels);
    std::vector<uint8_t> jpeg;
    ASSERT_TRUE(ZYR::Platform::EncodeJpeg(width, height, Bands(width, height, channels).data(), channels, 50, jpeg));
    // At least five bytes are required so that the two-byte start marker and the two-byte end
    // marker cannot overlap.
    ASSERT_GT(jpeg.size(), 4u);
    EXPECT_EQ(jpeg[0], 0xFF);
    EXPECT_EQ(jpeg[1], 0xD8);
    EXPECT_EQ(jpeg[jpeg.size() - 2], 0xFF);
    EXPECT_EQ(jpeg[jpeg.size() - 1], 0xD9);

    const std::string in = (dir.path / "frame.jpg").string(), out = (dir.path / "frame.ppm").string();
    std::ofstream(in, std::ios::binary).write(reinterpret_cast<const char*>(jpeg.data()), std::streamsize(jpeg.size()));
    // Requires djpeg on the PATH. Both paths are single-quoted for the shell, and any nonzero exit
    // status fails the test.
    ASSERT_EQ(std::system(("djpeg -pnm -outfile '" + out + "' '" + in + "'").c_str()), 0) << "djpeg (libjpeg-turbo-progs)";
    std::ifstream ppm(out, std::ios::binary);
    std::string magic;
    int w = 0, h = 0, max = 0;
    ppm >> magic >> w >> h >> max;
    // Skips the single whitespace byte between the PPM header and the binary pixels; without it,
    // every pixel read below would be shifted by one byte.
    ppm.get();
    ASSERT_EQ(magic, "P6");
    ASSERT_EQ(w, width);
    ASSERT_EQ(h, height);
    std::vector<uint8_t> rgb((std::istreambuf_iterator<char>(ppm)), std::istreambuf_iterator<char>());
    ASSERT_EQ(rgb.size(), size_t(width) * height * 3);
    // The middle of each band keeps its colour within the loss of quality 50.
    for (int band = 0; band < 3; band++) {
      // Reads the centre pixel of each 16-row band: row band * 16 + 8, column 12 of 24. For band 1
      // that is byte (24 * 24 + 12) * 3.
      const uint8_t* p = &rgb[(size_t(band * 16 + 8) * width + 12) * 3];
      for (int c = 0; c < 3; c++) EXPECT_NEAR(p[c], c == band ? 240 : 16, 12) << "band " << band << " channel " << c;
    }
  }
}

TEST(JpegEncoder, RefusesEmptyAndMalformedInput) {
  std::vector<uint8_t> jpeg(5, 1);
  const uint8_t pixel[4] = {1, 2, 3, 4};
  // The output is pre-filled with five bytes, so the next check shows that a refused call empties
  // it.
  EXPECT_FALSE(ZYR::Platform::EncodeJpeg(0, 1, pixel, 3, 50, jpeg));
  EXPECT_TRUE(jpeg.empty());
  EXPECT_FALSE(ZYR::Platform::EncodeJpeg(1, 1, nullptr, 3, 50, jpeg));
  EXPECT_FALSE(ZYR::Platform::EncodeJpeg(1, 1, pixel, 2, 50, jpeg));
  // A width of 70000 is above the 65535 that a JPEG frame header can hold.
  EXPECT_FALSE(ZYR::Platform::EncodeJpeg(70000, 1, pixel, 3, 50, jpeg));
  EXPECT_TRUE(ZYR::Platform::EncodeJpeg(1, 1, pixel, 4, 500, jpeg)) << "quality is clamped";
}

}  // namespace
