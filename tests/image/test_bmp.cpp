// BMP files as common tools write them, compared with ImageMagick's own decode, and BMP files
// built byte by byte: run-length codes, palettes, row order, the alpha rule and hostile data.
#include "image_fixture.h"

namespace zyr_image_test {
namespace {

// 40 x 30: more colours than a 4-bit palette holds, so palette output is 8-bit (and RLE8 by
// default); the alpha ramp runs across the picture.
const char* kColours = "-size 40x30 gradient:yellow-navy -fill red -draw 'rectangle 5,5 12,20'";
const char* kAlpha = "-size 40x30 gradient:red-blue \\( -size 30x40 gradient:white-black -rotate 90 \\) "
                     "-alpha off -compose CopyOpacity -composite";

TEST_F(ImageTest, BmpVariantsMatchImageMagick) {
  const std::string convert = zyr_image_test::Magick("convert");
  struct Case {
    const char* name;
    std::string make;  // shell command; OUT stands for the output path
    // ImageMagick widens 4-bit channels by a shift (0xF -> 0xF0); we scale to the full range
    // (0xF -> 0xFF), which is its value with the high nibble repeated.
    bool nibbles = false;
  } cases[] = {
      {"8-bit default (RLE8, 124-byte header)", convert + " " + kColours + " -type palette BMP:OUT"},
      {"RLE8 40-byte header", convert + " " + kColours + " -colors 60 -type palette -compress RLE BMP3:OUT"},
      {"4-bit palette of 12", convert + " " + kColours + " -colors 12 -type palette BMP3:OUT"},
      {"1-bit", convert + " " + kColours + " -monochrome BMP3:OUT"},
      {"core header 8-bit", convert + " " + kColours + " -colors 60 -type palette BMP2:OUT"},
      {"core header 4-bit", convert + " " + kColours + " -colors 9 -type palette BMP2:OUT"},
      {"core header 24-bit", convert + " " + kColours + " BMP2:OUT"},
      {"24-bit", convert + " " + kColours + " BMP3:OUT"},
      {"16-bit 5-6-5", convert + " " + kColours + " -define bmp:subtype=RGB565 BMP:OUT"},
      {"16-bit 5-5-5", convert + " " + kColours + " -define bmp:subtype=RGB555 BMP:OUT"},
      {"16-bit 4-4-4-4 alpha", convert + " " + kAlpha + " -define bmp:subtype=ARGB4444 BMP:OUT", true},
      {"32-bit 124-byte header", convert + " " + kAlpha + " BMP:OUT"},
      {"32-bit 108-byte header", convert + " " + kAlpha + " -intent undefined -define bmp:format=bmp4 BMP:OUT"},
      {"32-bit 40-byte header", convert + " " + kAlpha + " -define bmp3:alpha=true BMP3:OUT"},
      {"netpbm 1-bit", convert + " " + kColours + " -monochrome ppm:- | ppmtobmp -bpp 1 >OUT"},
      {"netpbm core header 8-bit", convert + " " + kColours + " -colors 60 ppm:- | ppmtobmp -os2 -bpp 8 >OUT"},
      {"netpbm core header 4-bit", convert + " " + kColours + " -colors 9 ppm:- | ppmtobmp -os2 -bpp 4 >OUT"},
  };
  int id = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = "v" + std::to_string(id) + ".bmp";
    std::string command = c.make;
    command.replace(command.find("OUT"), 3, "'" + W + file + "'");
    Shell(command);
    const Reference ref = Decode(W + file);
    ZYR::LoadImage(id, file.c_str());
    EXPECT_EQ(TakeError(), "");
    ASSERT_EQ(ZYR::GetImageWidth(id), float(ref.width));
    ASSERT_EQ(ZYR::GetImageHeight(id), float(ref.height));
    const std::vector<uint8_t> got = Pixels(id);
    ASSERT_EQ(got.size(), ref.rgba.size());
    size_t firstDifference = got.size();
    for (size_t i = 0; i < got.size() && firstDifference == got.size(); ++i) {
      // Colour under a fully transparent pixel is not part of the picture.
      if (i % 4 != 3 && ref.rgba[i - i % 4 + 3] == 0) continue;
      const int want = c.nibbles ? ref.rgba[i] | ref.rgba[i] >> 4 : ref.rgba[i];
      if (got[i] != want) firstDifference = i;
    }
    EXPECT_EQ(firstDifference, got.size()) << "pixel " << firstDifference / 4 << " channel " << firstDifference % 4;
    ++id;
  }
}

// Little-endian bytes for building files.
void Put16(std::string& s, uint32_t v) { s += char(v), s += char(v >> 8); }
void Put32(std::string& s, uint32_t v) { Put16(s, v), Put16(s, v >> 16); }

struct Header {
  int32_t width, height;
  uint16_t bpp;
  uint32_t compression = 0;
  uint32_t colours = 0;                    // palette entries stored (0: as many as the depth allows)
  std::vector<uint32_t> palette = {};      // 0xRRGGBB
  std::vector<uint32_t> masks = {};        // after a 40-byte header, or inside a 108-byte one
  uint32_t headerSize = 40;
};

// A whole file: file header, info header, masks, palette, then `pixels`.
std::string Bmp(const Header& h, const std::string& pixels) {
  std::string info;
  Put32(info, h.headerSize);
  Put32(info, uint32_t(h.width));
  Put32(info, uint32_t(h.height));
  Put16(info, 1);
  Put16(info, h.bpp);
  Put32(info, h.compression);
  Put32(info, uint32_t(pixels.size()));
  Put32(info, 2835), Put32(info, 2835);
  Put32(info, h.colours);
  Put32(info, 0);
  for (uint32_t m : h.masks) Put32(info, m);
  if (h.headerSize > 40) info.resize(h.headerSize, '\0');
  for (uint32_t c : h.palette) Put32(info, c);
  std::string file = "BM";
  Put32(file, uint32_t(14 + info.size() + pixels.size()));
  Put32(file, 0);
  Put32(file, uint32_t(14 + info.size()));
  return file + info + pixels;
}

std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s += char(b);
  return s;
}

// Pixels 0xRRGGBBAA, top row first; empty when the file must fail to load.
using Expected = std::vector<uint32_t>;
constexpr uint32_t R = 0xFF0000FF, G = 0x00FF00FF, B = 0x0000FFFF, K = 0x000000FF, _ = 0;  // _: never written (transparent black)

TEST_F(ImageTest, BuiltBmpsDecodeOrFailCleanly) {
  const std::vector<uint32_t> rgb = {0xFF0000, 0x00FF00, 0x0000FF};
  struct Case {
    const char* name;
    std::string file;
    int width, height;
    Expected pixels;
  } cases[] = {
      // Run-length data, bottom row first.
      {"RLE8 runs, absolute, end of line, end of bitmap",
       Bmp({5, 2, 8, 1, 3, rgb}, Bytes({2, 0, 3, 1, 0, 0, 0, 3, 2, 1, 0, 0, 2, 0, 0, 1})),
       5, 2, {B, G, R, R, R, R, R, G, G, G}},
      {"RLE8 delta, early end of line, end of bitmap leave pixels clear",
       Bmp({4, 3, 8, 1, 3, rgb}, Bytes({1, 0, 0, 2, 2, 1, 1, 1, 0, 0, 1, 2, 0, 1})),
       4, 3, {B, _, _, _, _, _, _, G, R, _, _, _}},
      {"RLE4 runs alternate, absolute is padded",
       Bmp({6, 2, 4, 2, 3, rgb}, Bytes({5, 0x01, 0, 0, 0, 3, 0x21, 0x20, 1, 0x00, 0, 1})),
       6, 2, {B, G, B, R, _, _, R, G, R, G, R, _}},
      {"RLE8 run past the row end is clipped, not wrapped",
       Bmp({3, 2, 8, 1, 3, rgb}, Bytes({200, 1, 0, 0, 1, 2, 0, 1})), 3, 2, {B, _, _, G, G, G}},
      {"RLE8 delta past the picture ends it",
       Bmp({2, 2, 8, 1, 3, rgb}, Bytes({1, 0, 0, 2, 250, 250, 2, 1, 0, 1})), 2, 2, {_, _, R, _}},
      {"RLE8 absolute past the row end is clipped",
       Bmp({2, 1, 8, 1, 3, rgb}, Bytes({0, 5, 1, 2, 0, 1, 2, 0, 0, 1})), 2, 1, {G, B}},
      {"RLE8 index past the palette reads black", Bmp({2, 1, 8, 1, 3, rgb}, Bytes({2, 200, 0, 1})), 2, 1, {K, K}},
      {"RLE8 truncated keeps what was decoded", Bmp({3, 1, 8, 1, 3, rgb}, Bytes({1, 2, 0, 5, 1})), 3, 1, {B, _, _}},
      {"RLE8 ending inside a code", Bmp({3, 1, 8, 1, 3, rgb}, Bytes({1, 2, 0})), 3, 1, {B, _, _}},
      {"RLE4 in an 8-bit file fails", Bmp({2, 1, 8, 2, 3, rgb}, Bytes({2, 0, 0, 1})), 0, 0, {}},
      // Uncompressed.
      {"24-bit top-down", Bmp({1, -2, 24}, Bytes({0, 0, 255, 0, 255, 0, 0, 0})), 1, 2, {R, B}},
      {"24-bit bottom-up", Bmp({1, 2, 24}, Bytes({0, 0, 255, 0, 255, 0, 0, 0})), 1, 2, {B, R}},
      {"8-bit palette shorter than the depth, count left at zero",
       Bmp({3, 1, 8, 0, 0, rgb}, Bytes({2, 0, 7, 0})), 3, 1, {B, R, K}},
      {"1-bit two entries", Bmp({9, 1, 1, 0, 2, {0x00FF00, 0x0000FF}}, Bytes({0xAA, 0x80, 0, 0})), 9, 1,
       {B, G, B, G, B, G, B, G, B}},
      {"last row without padding", Bmp({1, 1, 24}, Bytes({255, 0, 0})), 1, 1, {B}},
      {"16-bit bit fields", Bmp({2, 1, 16, 3, 0, {}, {0xF800, 0x07E0, 0x001F}}, Bytes({0x00, 0xF8, 0x1F, 0x00})), 2, 1,
       {R, B}},
      {"32-bit alpha mask in a 108-byte header",
       Bmp({2, 1, 32, 3, 0, {}, {0xFF, 0xFF00, 0xFF0000, 0xFF000000}, 108}, Bytes({255, 0, 0, 0x80, 0, 0, 255, 0})),
       2, 1, {0xFF000080, 0x0000FF00}},
      // The alpha rule: no pixel with alpha means an unused fourth byte.
      {"32-bit alpha zero everywhere is opaque", Bmp({2, 1, 32}, Bytes({0, 0, 255, 0, 255, 0, 0, 0})), 2, 1, {R, B}},
      {"32-bit alpha kept", Bmp({2, 1, 32}, Bytes({0, 0, 255, 0, 255, 0, 0, 0x40})), 2, 1, {0xFF000000, 0x0000FF40}},
      // Hostile headers and data.
      {"huge size", Bmp({100000, 100000, 8, 1, 3, rgb}, Bytes({0, 1})), 0, 0, {}},
      {"huge RLE width", Bmp({20000, 1, 8, 1, 3, rgb}, Bytes({0, 1})), 0, 0, {}},
      {"truncated rows", Bmp({4, 4, 24}, Bytes({1, 2, 3})), 0, 0, {}},
      {"palette past the end", Bmp({2, 1, 8, 0, 200, rgb}, ""), 0, 0, {}},
      {"zero height", Bmp({2, 0, 24}, Bytes({0, 0, 0, 0, 0, 0, 0, 0})), 0, 0, {}},
      {"unknown compression", Bmp({1, 1, 24, 4}, Bytes({0, 0, 0, 0})), 0, 0, {}},
      {"header size past the end", Bmp({1, 1, 24, 0, 0, {}, {}, 4000}, "").substr(0, 60), 0, 0, {}},
  };
  int id = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = "b" + std::to_string(id) + ".bmp";
    WriteAll(W + file, c.file);
    ZYR::LoadImage(id, file.c_str());
    const std::string error = TakeError();
    if (c.pixels.empty()) {
      EXPECT_EQ(error.rfind("Failed to load image: ", 0), 0u) << error;
      EXPECT_NE(error.find(file), std::string::npos) << error;
      EXPECT_EQ(ZYR::GetImageWidth(id), 7.0f);  // the Missing picture
      ++id;
      continue;
    }
    EXPECT_EQ(error, "");
    ASSERT_EQ(ZYR::GetImageWidth(id), float(c.width));
    ASSERT_EQ(ZYR::GetImageHeight(id), float(c.height));
    const std::vector<uint8_t> px = Pixels(id);
    Expected got;
    for (size_t i = 0; i + 3 < px.size(); i += 4)
      got.push_back(uint32_t(px[i]) << 24 | uint32_t(px[i + 1]) << 16 | uint32_t(px[i + 2]) << 8 | px[i + 3]);
    EXPECT_EQ(got, c.pixels);
    ++id;
  }
}

}  // namespace
}  // namespace zyr_image_test
