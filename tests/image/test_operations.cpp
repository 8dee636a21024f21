// Operations on pixels: channel masks, transparent colour, copies, saving, file names.
#include "image_fixture.h"

namespace zyr_image_test {
namespace {

using ZYR::Images;

TEST_F(ImageTest, MaskCopiesOneChannelWithOffsets) {
  // Source red channel = 20 * column.
  Python("open('" + W + "ramp.ppm', 'wb').write(b'P6 12 4 255\\n' + bytes(b for y in range(4) for x in range(12) for b in (20 * x, 7, 9)))\n");
  // The ramp is 12x4 (red 20·x, green 7, blue 9), which is wider than the 10x4 white target.
  Magick("'" + W + "ramp.ppm' PNG24:'" + W + "ramp.png'");
  Magick("-size 10x4 xc:white PNG24:'" + W + "white.png'");
  ZYR::LoadImage(1, "white.png");
  ZYR::LoadImage(2, "ramp.png");
  // Channels are numbered 1 to 4 in RGBA order, so destination channel 4 (byte 3) takes source
  // channel 1 (red). The offset -5 makes destination x read source x + 5. For example, x = 2 gets
  // 20·7 = 140. Columns 7 to 9 would read past the 12-wide source, so they keep 255.
  ZYR::SetImageMask(1, 2, 4, 1, -5, 0);
  ASSERT_EQ(TakeError(), "");
  std::vector<uint8_t> px = Pixels(1);
  for (int x = 0; x < 10; ++x) EXPECT_EQ(px[(2 * 10 + x) * 4 + 3], x < 7 ? 20 * (x + 5) : 255) << x;
  EXPECT_EQ(px[0], 255);  // other channels untouched
  // The alpha mask follows: column 1 has alpha 120, column 3 has 160.
  EXPECT_EQ(Images().GetItem(1)->GetAlphaBit(1, 0), 0);
  EXPECT_EQ(Images().GetItem(1)->GetAlphaBit(3, 0), 1);

  // A positive offset moves the destination; a start past the image does nothing.
  ZYR::SetImageMask(1, 2, 2, 3, 8, 1);
  px = Pixels(1);
  // Destination (8,1) takes the source blue (9) from (0,0) into its green channel. Row 0 lies
  // above the offset and keeps 255.
  EXPECT_EQ(px[(1 * 10 + 8) * 4 + 1], 9);
  EXPECT_EQ(px[(0 * 10 + 8) * 4 + 1], 255);
  ZYR::SetImageMask(1, 2, 1, 1, 11, 0);
  EXPECT_EQ(Pixels(1), px);

  // The channel range checks and the two existence checks each have their own text. The existence
  // messages end in a space, and the comparison includes that space.
  struct Case {
    int dst, src, dc, sc;
    const char* error;
  } cases[] = {
      {1, 2, 0, 1, "Failed to set mask for image 1 - destination channel must be between 1 and 4"},
      {1, 2, 5, 0, "Failed to set mask for image 1 - destination channel must be between 1 and 4"},
      {1, 2, 1, 5, "Failed to set mask for image 1 - source channel must be between 1 and 4"},
      {9, 2, 1, 1, "Failed to set mask for image 9 - image does not exist "},
      {1, 9, 1, 1, "Failed to set mask for image 1 - source image does not exist "},
  };
  for (const Case& c : cases) {
    ZYR::SetImageMask(c.dst, c.src, c.dc, c.sc, 0, 0);
    EXPECT_EQ(TakeError(), c.error);
  }
}

TEST_F(ImageTest, TransparentColorReplacesAlpha) {
  Magick("-size 3x1 xc:'rgba(0,0,255,0.5)' -fill red -draw 'point 0,0' -fill 'rgb(254,0,0)' -draw 'point 2,0' "
         "PNG32:'" + W + "c.png'");
  ZYR::LoadImage(1, "c.png");
  // 300 and -4 clamp to 255 and 0, so the key is pure red. Pixel 0 matches exactly and gets alpha
  // 0. The half-transparent blue pixel and the near-red (254) pixel both become fully opaque, so
  // every pixel's alpha is rewritten.
  ZYR::SetImageTransparentColor(1, 300, -4, 0);
  std::vector<uint8_t> px = Pixels(1);
  EXPECT_EQ((std::vector<int>{px[3], px[7], px[11]}), (std::vector<int>{0, 255, 255}));
  EXPECT_EQ(Images().GetItem(1)->GetAlphaBit(0, 0), 0);
  EXPECT_EQ(Images().GetItem(1)->GetAlphaBit(1, 0), 1);
  ZYR::SetImageTransparentColor(4, 0, 0, 0);
  // The expected text has no space between "color" and the ID.
  EXPECT_EQ(TakeError(), "Failed to set image transparent color4 - image does not exist ");
}

TEST_F(ImageTest, CopyImageRectangles) {
  Magick("-size 20x10 gradient:red-blue PNG24:'" + W + "s.png'");
  ZYR::LoadImage(1, "s.png");
  // The arguments are the new ID, the source, x, y, width and height. ImageMagick's crop of the
  // same 7x5 rectangle at (3,2) is the reference.
  ZYR::CopyImage(2, 1, 3, 2, 7, 5);
  ASSERT_EQ(TakeError(), "");
  Magick("'" + W + "s.png' -crop 7x5+3+2 +repage PNG24:'" + W + "crop.png'");
  EXPECT_EQ(Pixels(2), Decode(W + "crop.png").rgba);
  EXPECT_EQ(ZYR::GetImageWidth(2), 7.0f);

  ZYR::CopyImage(3, 1, 20, 0, 0, 10);  // x at the width with width 0: an empty image
  EXPECT_EQ(TakeError(), "");
  EXPECT_EQ(ZYR::GetImageWidth(3), 0.0f);
  EXPECT_EQ(ZYR::GetImageHeight(3), 10.0f);

  // x may equal the width 20 only when the width is 0. An x of 21 or -1, or a y of 11, lies
  // outside the image. The width and height checks refuse 19 + 2 > 20, a negative width, and a
  // height of 2147483647.
  struct Case {
    int newId, x, y, w, h;
    std::string error;
  } cases[] = {
      {1, 0, 0, 1, 1, "Failed to copy to image 1 - image already exists "},
      {0, 0, 0, 1, 1, "Failed to copy to image 0 - image ID must be greater than 0"},
      {5, 21, 0, 0, 1, "Failed to copy from image 1 - x,y values must be within the image bounds"},
      {5, -1, 0, 1, 1, "Failed to copy from image 1 - x,y values must be within the image bounds"},
      {5, 0, 11, 1, 1, "Failed to copy from image 1 - x,y values must be within the image bounds"},
      {5, 19, 0, 2, 1, "Failed to copy from image 1 - width,height values must be within the image bounds"},
      {5, 5, 5, -3, 2, "Failed to copy from image 1 - width,height values must be within the image bounds"},
      {5, 0, 0, 1, 2147483647, "Failed to copy from image 1 - width,height values must be within the image bounds"},
  };
  for (const Case& c : cases) {
    ZYR::CopyImage(c.newId, 1, c.x, c.y, c.w, c.h);
    EXPECT_EQ(TakeError(), c.error);
  }
  // None of the refused copies created image 5.
  EXPECT_EQ(ZYR::GetImageExists(5), 0);
  ZYR::CopyImage(5, 77, 0, 0, 1, 1);
  EXPECT_EQ(TakeError(), "Failed to copy from image 77 - image does not exist ");
  // With five arguments the new ID is chosen and returned; here it is a 4x4 copy from (0,0) of
  // image 1.
  EXPECT_GT(ZYR::CopyImage(1, 0, 0, 4, 4), 10000);
}

TEST_F(ImageTest, SaveImageRoundTrips) {
  // Alpha rises with the column (i/w), so the lossless saves must also keep an alpha that varies.
  Magick("-size 13x9 gradient:orange-purple -alpha set -channel A -fx 'i/w' +channel PNG32:'" + W + "src.png'");
  ZYR::LoadImage(1, "src.png");
  for (const char* name : {"out/a.png", "out/b.bmp", "out/c.JPG"}) {
    SCOPED_TRACE(name);
    ZYR::SaveImage(1, name);
    ASSERT_EQ(TakeError(), "");
    const std::string saved = W + name;
    // PNG and BMP must be pixel-identical; JPG is lossy and is checked against tolerances instead.
    if (std::string(name).find("JPG") == std::string::npos) {
      // compare -metric AE prints the count of differing pixels on stderr.
      const int status = std::system((zyr_image_test::Magick("compare") + " -metric AE '" + saved + "' '" + W +
                                      "src.png' null: 2>'" + tmp + "/ae.txt'").c_str());
      EXPECT_EQ(WEXITSTATUS(status), 0);
      EXPECT_EQ(ReadAll(tmp + "/ae.txt"), "0");
    } else {
      // Only RGB is compared, since JPEG has no alpha channel.
      const Reference got = Decode(saved), want = Decode(W + "src.png");
      ASSERT_EQ(got.rgba.size(), want.rgba.size());
      int worst = 0;
      for (size_t i = 0; i < got.rgba.size(); i += 4)
        for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(int(got.rgba[i + c]) - int(want.rgba[i + c])));
      EXPECT_LE(worst, 24);  // lossy, on a smooth gradient
      // The file decodes the same through djpeg (an independent decoder) as through our loader.
      Shell("djpeg -pnm -outfile '" + tmp + "/c.ppm' '" + saved + "'");
      std::istringstream ppm(ReadAll(tmp + "/c.ppm"));
      std::string magic;
      int w = 0, h = 0, maxval = 0;
      ppm >> magic >> w >> h >> maxval;
      // Skips the one whitespace byte after maxval, so the raster starts at the first pixel.
      ppm.get();
      ASSERT_EQ(magic, "P6");
      std::string rgb((std::istreambuf_iterator<char>(ppm)), std::istreambuf_iterator<char>());
      ZYR::LoadImage(2, name);
      const std::vector<uint8_t> ours = Pixels(2);
      // djpeg gives 3 bytes per pixel and the loader gives 4, hence the p*3 and p*4 indexing
      // below.
      ASSERT_EQ(size_t(w) * h * 3, rgb.size());
      ASSERT_EQ(size_t(w) * h * 4, ours.size());
      int apart = 0;
      for (size_t p = 0; p < size_t(w) * h; ++p)
        for (int c = 0; c < 3; ++c) apart = std::max(apart, std::abs(int(ours[p * 4 + c]) - int(uint8_t(rgb[p * 3 + c]))));
      // Two JPEG decoders may round differently, which the tolerance of 2 allows for.
      EXPECT_LE(apart, 2);
      ZYR::DeleteImage(2);
    }
  }
  // An empty name is refused with its own text.
  ZYR::SaveImage(1, "");
  EXPECT_EQ(TakeError(), "Failed to save image, the string has not been assigned a value");
  ZYR::SaveImage(3, "x.png");
  EXPECT_EQ(TakeError(), "Failed to save image 3 - image does not exist ");
  // An unsupported extension is refused before any file is written.
  ZYR::SaveImage(1, "x.tga");
  EXPECT_EQ(TakeError(), "Failed to save image 1 - cannot write an image of that type: x.tga");
  EXPECT_FALSE(Exists(W + "x.tga"));

  // The name comes back as passed to LoadImage, without the W directory. An absent image gives
  // empty text and an error.
  EXPECT_EQ(TakeText(ZYR::GetImageFilename(1)), "src.png");
  EXPECT_EQ(TakeText(ZYR::GetImageFilename(8)), "");
  EXPECT_EQ(TakeError(), "Failed to get file name for image 8 - image does not exist ");
}

}  // namespace
}  // namespace zyr_image_test
