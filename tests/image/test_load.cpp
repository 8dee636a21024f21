// Loading PNG, JPEG, BMP and GIF files made by ImageMagick, compared with ImageMagick's own
// decode; the alpha rules; broken and hostile files.
#include "image_fixture.h"

namespace zyr_image_test {
namespace {

using ZYR::Images;

// A 13 x 9 picture with a colour gradient and an alpha ramp, so every channel varies.
const char* kSource = "-size 13x9 gradient:red-blue \\( -size 13x9 gradient:white-black -rotate 90 -resize '13x9!' \\) "
                      "-alpha off -compose CopyOpacity -composite";

// One row per file: a name for the trace, the file name in the write area, the ImageMagick
// arguments that build it, the output format prefix, the largest per-channel difference allowed
// from ImageMagick's decode, and whether the engine must show it opaque.
struct Case {
  const char* name;
  const char* file;
  std::string make;    // convert arguments before the output file
  const char* format;  // output prefix
  int tolerance;       // per channel
  // When true, each alpha byte is compared against 255 rather than the reference alpha.
  bool opaque;         // every pixel loads opaque
};

// Each case is written by ImageMagick, decoded again by ImageMagick as the reference, then loaded
// by the engine under IDs 1 to 13, one per case, all kept loaded.
TEST_F(ImageTest, DecodedPixelsMatchImageMagick) {
  const Case cases[] = {
      {"png rgba", "a.png", kSource, "PNG32:", 0, false},
      {"png rgb", "b.png", "-size 13x9 gradient:yellow-navy", "PNG24:", 0, true},
      {"png grey", "c.png", "-size 13x9 gradient:white-black -colorspace Gray -depth 8", "PNG:", 0, true},
      {"png palette + tRNS", "d.png", std::string(kSource) + " -channel A -threshold 50% +channel -colors 16", "PNG8:", 0, false},
      {"png 16-bit", "e.png", std::string(kSource) + " -depth 16", "PNG64:", 1, false},
      {"png interlaced", "f.png", std::string(kSource) + " -interlace PNG", "PNG32:", 0, false},
      {"jpeg", "g.jpg", "-size 13x9 gradient:orange-teal -quality 90", "JPG:", 2, true},
      {"jpeg grey", "h.jpg", "-size 13x9 gradient:white-black -colorspace Gray", "JPG:", 2, true},
      {"jpeg cmyk", "m.jpg", "-size 13x9 gradient:orange-teal -colorspace CMYK -quality 95", "JPG:", 3, true},
      {"bmp 24", "i.bmp", "-size 13x9 gradient:yellow-navy", "BMP3:", 0, true},
      {"bmp 32 alpha", "j.bmp", kSource, "BMP:", 0, false},
      {"bmp 8 palette", "k.bmp", "-size 13x9 gradient:yellow-navy -colors 12 -type Palette", "BMP3:", 0, true},
      {"gif named png", "l.png", "-size 13x9 gradient:yellow-navy -colors 8", "GIF:", 0, true},
  };
  int id = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = W + c.file;
    // For the first row this runs kSource followed by "PNG32:'<W>a.png'".
    Magick(c.make + " " + c.format + "'" + path + "'");
    const Reference ref = Decode(path);
    // The engine is given only the bare file name and finds it in the write area W, where Magick
    // wrote the full path.
    ZYR::LoadImage(id, c.file);
    EXPECT_EQ(TakeError(), "");
    ASSERT_EQ(ZYR::GetImageWidth(id), float(ref.width));
    ASSERT_EQ(ZYR::GetImageHeight(id), float(ref.height));
    const std::vector<uint8_t> got = Pixels(id);
    ASSERT_EQ(got.size(), ref.rgba.size());
    int worst = 0;
    for (size_t i = 0; i < got.size(); ++i) {
      // Byte i belongs to pixel i / 4; i % 4 == 3 is that pixel's alpha.
      const bool alpha = i % 4 == 3;
      // For an opaque case such as JPEG the engine's alpha must be 255 whatever the reference
      // holds there.
      const int want = alpha && c.opaque ? 255 : ref.rgba[i];
      // Colour under a fully transparent pixel is not part of the picture.
      if (!alpha && ref.rgba[i - i % 4 + 3] == 0) continue;
      // worst keeps the largest difference over every channel of every pixel, and is checked
      // against the tolerance once after the loop; e.g. the 16-bit PNG passes with a largest
      // difference of 1.
      worst = std::max(worst, std::abs(int(got[i]) - want));
    }
    EXPECT_LE(worst, c.tolerance);
    ++id;
  }
}

// GIFs: interlaced rows, a frame offset inside the logical screen, a transparent index. The
// reference is ImageMagick's first frame flattened onto a transparent screen.
TEST_F(ImageTest, GifFirstFrameOnTransparentCanvas) {
  // Each GIF is named g<id>.gif and loaded under IDs 1 to 4.
  struct Gif {
    const char* name;
    std::string make;
  } gifs[] = {
      {"interlaced", "-size 11x19 gradient:red-blue -colors 16 -interlace GIF"},
      {"offset frame", "-size 6x5 gradient:lime-navy -colors 8 -repage 17x12+9+4"},
      {"transparent index", "-size 12x8 xc:red -fill blue -draw 'point 9,6' \\( -size 5x4 xc:none \\) -geometry +2+2 "
                             "-compose copy -composite"},
      {"two frames", "-size 5x5 xc:green -size 5x5 xc:yellow"},
  };
  int id = 1;
  for (const Gif& g : gifs) {
    SCOPED_TRACE(g.name);
    const std::string path = W + "g" + std::to_string(id) + ".gif";
    Magick(g.make + " GIF:'" + path + "'");
    // The "[0]" suffix makes ImageMagick read only the first frame, so the two-frame file must
    // load as its first frame, the green one.
    const Reference ref = Decode(path + "[0]", " -background none -layers flatten");
    ZYR::LoadImage(id, ("g" + std::to_string(id) + ".gif").c_str());
    EXPECT_EQ(TakeError(), "");
    // A GIF that loads correctly gives neither an error nor a warning.
    EXPECT_EQ(TakeWarning(), "");
    ASSERT_EQ(ZYR::GetImageWidth(id), float(ref.width));
    ASSERT_EQ(ZYR::GetImageHeight(id), float(ref.height));
    const std::vector<uint8_t> got = Pixels(id);
    ASSERT_EQ(got.size(), ref.rgba.size());
    int mismatches = 0;
    // Pixels are compared 4 bytes at a time: alpha must match exactly, and colour is compared only
    // where alpha is non-zero.
    for (size_t p = 0; p < got.size(); p += 4) {
      if (got[p + 3] != ref.rgba[p + 3]) ++mismatches;
      else if (got[p + 3] && std::memcmp(&got[p], &ref.rgba[p], 3) != 0) ++mismatches;
    }
    // Unlike the tolerance of the formats test, a single differing pixel fails.
    EXPECT_EQ(mismatches, 0);
    ++id;
  }
}

// Files written by netpbm rather than ImageMagick: a 13x9 picture of 12 colours (so the 4- and
// 8-bit palette forms hold it exactly) made by the test, converted by ppmtobmp and pnmtopng, must
// load pixel for pixel.
TEST_F(ImageTest, NetpbmFilesLoadExactly) {
  const int w = 13, h = 9;
  const uint8_t palette[12][3] = {{0, 0, 0},     {255, 255, 255}, {255, 0, 0},    {0, 255, 0},
                                  {0, 0, 255},   {255, 255, 0},   {0, 255, 255},  {255, 0, 255},
                                  {128, 64, 32}, {32, 128, 64},   {64, 32, 128},  {200, 150, 100}};
  // A binary PPM header, "P6\n13 9\n255\n", followed by 3 bytes per pixel in row order.
  std::string ppm = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
  std::vector<uint8_t> want;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Palette index (x * 3 + y * 5) % 12; e.g. pixel (1, 2) gives 13 % 12 = 1, white.
      const uint8_t* c = palette[(x * 3 + y * 5) % 12];
      ppm.append(reinterpret_cast<const char*>(c), 3);
      // want holds the same colours as RGBA with alpha 255, since PPM has no alpha and every
      // expected pixel is opaque.
      want.insert(want.end(), {c[0], c[1], c[2], 255});
    }
  WriteAll(tmp + "/p.ppm", ppm);
  const struct {
    const char* file;
    const char* command;
  } cases[] = {
      {"n24.bmp", "ppmtobmp -bpp 24"},
      {"n8.bmp", "ppmtobmp -bpp 8"},
      {"n4.bmp", "ppmtobmp -bpp 4"},
      {"n.png", "pnmtopng"},
  };
  int id = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // The tool's output is redirected into the write area, where LoadImage finds it by bare name.
    Shell(std::string(c.command) + " '" + tmp + "/p.ppm' >'" + W + c.file + "'");
    ZYR::LoadImage(id, c.file);
    EXPECT_EQ(TakeError(), "");
    ASSERT_EQ(ZYR::GetImageWidth(id), float(w));
    ASSERT_EQ(ZYR::GetImageHeight(id), float(h));
    // Compared byte for byte with no tolerance, for the 4- and 8-bit palette BMPs as much as for
    // the 24-bit one.
    EXPECT_EQ(Pixels(id), want);
    ++id;
  }
}

TEST_F(ImageTest, AlphaRules) {
  // Black transparency replaces alpha: pure black clear, everything else opaque.
  Magick("-size 4x1 xc:black -fill 'rgba(10,0,0,0.5)' -draw 'point 1,0' -fill 'rgb(0,0,1)' -draw 'point 2,0' "
         "-fill white -draw 'point 3,0' PNG32:'" + W + "k.png'");
  // The third argument 1 turns black transparency on for this load.
  ZYR::LoadImage(1, "k.png", 1);
  std::vector<uint8_t> px = Pixels(1);
  // px[3] is the pure black pixel, 0; px[7] was half-transparent in the file but becomes 255;
  // px[11] is rgb(0,0,1), one unit from black, so it stays opaque.
  EXPECT_EQ((std::vector<int>{px[3], px[7], px[11], px[15]}), (std::vector<int>{0, 255, 255, 255}));

  // A PNG whose alpha is zero everywhere is shown opaque.
  Magick("-size 3x2 xc:'rgba(20,30,40,0)' PNG32:'" + W + "clear.png'");
  // The loaded colour keeps the file's 20 in red, while the all-zero alpha is replaced by 255.
  ZYR::LoadImage(2, "clear.png");
  px = Pixels(2);
  EXPECT_EQ(px[0], 20);
  EXPECT_EQ(px[3], 255);

  // The alpha mask: set above 128 only.
  Magick("-size 3x1 xc:none -fill 'rgba(255,255,255,0.50196)' -draw 'point 0,0' "
         "-fill 'rgba(255,255,255,0.50588)' -draw 'point 1,0' -fill white -draw 'point 2,0' PNG32:'" + W + "m.png'");
  // 0.50196 * 255 rounds to 128 and 0.50588 * 255 to 129, so the two pixels straddle the mask
  // threshold; the assertions confirm the stored alphas before the mask is read.
  ZYR::LoadImage(3, "m.png");
  ZYR::cImage* m = Images().GetItem(3);
  px = Pixels(3);
  ASSERT_EQ(px[3], 128);
  ASSERT_EQ(px[7], 129);
  EXPECT_EQ(m->GetAlphaBit(0, 0), 0);
  EXPECT_EQ(m->GetAlphaBit(1, 0), 1);
  EXPECT_EQ(m->GetAlphaBit(2, 0), 1);
  // x 3 is past the 3-pixel width; coordinates outside the picture, negative ones included, read
  // as 0.
  EXPECT_EQ(m->GetAlphaBit(3, 0), 0);  // outside the picture
  EXPECT_EQ(m->GetAlphaBit(-1, 0), 0);
  EXPECT_EQ(TakeError(), "");
}

// pic.png exists in both W/media and read/media and the write area wins (5 wide); other.png exists
// only in read/media and is found there (3 wide); ascii.png and /asciiExt.png come from the
// built-in fonts.
TEST_F(ImageTest, FilesFoundInWriteAreaThenMediaAndBuiltInFonts) {
  std::filesystem::create_directories(W + "media");
  Magick("-size 2x2 xc:red PNG24:'" + read + "media/pic.png'");
  Magick("-size 3x3 xc:blue PNG24:'" + read + "media/other.png'");
  Magick("-size 5x5 xc:green PNG24:'" + W + "media/pic.png'");
  ZYR::Files::SetAppName("imagetest");  // current folder "media"
  ZYR::LoadImage(1, "pic.png");
  EXPECT_EQ(ZYR::GetImageWidth(1), 5.0f);
  ZYR::LoadImage(2, "other.png");
  EXPECT_EQ(ZYR::GetImageWidth(2), 3.0f);
  ZYR::LoadImage(3, "ascii.png");
  ZYR::LoadImage(4, "/asciiExt.png");
  EXPECT_EQ(TakeError(), "");
  EXPECT_EQ(ZYR::GetImageWidth(3), 160.0f);
  EXPECT_EQ(ZYR::GetImageHeight(3), 96.0f);
  // The leading-'/' name also loads, and with a different height from ascii.png, 128 against 96.
  EXPECT_EQ(ZYR::GetImageHeight(4), 128.0f);
  // Grid font pixels are white; "A" (code 65, column 1, row 2) has set bits in its cell.
  const std::vector<uint8_t> px = Pixels(3);
  int set = 0;
  // With cells 10 pixels wide and 16 high, column 1 spans x 10..19 and row 2 spans y 32..47.
  for (int y = 32; y < 48; ++y)
    for (int x = 10; x < 20; ++x) set += px[(y * 160 + x) * 4 + 3] == 255 && px[(y * 160 + x) * 4] == 255;
  EXPECT_GT(set, 10);
  // Column 9, the last column of the first cell column, must be transparent in all 96 rows.
  for (int y = 0; y < 96; ++y) EXPECT_EQ(px[(y * 160 + 9) * 4 + 3], 0) << "gutter column, row " << y;
}

// Broken and hostile files load the fallback picture with the report; nothing crashes.
TEST_F(ImageTest, BrokenFilesFallBackToMissing) {
  // The good files come first; the script below derives each broken file from them.
  Magick("-size 40x30 gradient:red-blue PNG24:'" + W + "good.png'");
  Magick("-size 40x30 gradient:red-blue JPG:'" + W + "good.jpg'");
  Magick("-size 40x30 gradient:red-blue BMP3:'" + W + "good.bmp'");
  // The script writes a truncated, an empty and a noise-filled PNG, a PNG with only an oversized
  // header, a truncated JPEG and BMP, and copies of the good BMP with header fields overwritten at
  // fixed offsets.
  Python(R"(
import struct, zlib, sys
W = sys.argv[1] if len(sys.argv) > 1 else ')" + W + R"('
def chunk(t, d): return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
png = open(W + 'good.png', 'rb').read()
open(W + 'cut.png', 'wb').write(png[:len(png) // 2])
open(W + 'empty.png', 'wb').write(b'')
open(W + 'noise.png', 'wb').write(bytes(range(256)) * 4)
hdr = struct.pack('>IIBBBBB', 100000, 100000, 8, 6, 0, 0, 0)
open(W + 'huge.png', 'wb').write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', hdr) + chunk(b'IDAT', zlib.compress(b'\0' * 64)) + chunk(b'IEND', b''))
jpg = open(W + 'good.jpg', 'rb').read()
open(W + 'cut.jpg', 'wb').write(jpg[:20])
bmp = bytearray(open(W + 'good.bmp', 'rb').read())
open(W + 'cut.bmp', 'wb').write(bmp[:len(bmp) // 2])
big = bytearray(bmp); big[18:26] = struct.pack('<ii', 1000000, 1000000)
open(W + 'huge.bmp', 'wb').write(big)
neg = bytearray(bmp); neg[18:22] = struct.pack('<i', -5)
open(W + 'negwidth.bmp', 'wb').write(neg)
off = bytearray(bmp); off[10:14] = struct.pack('<I', 0xFFFFFFF0)
open(W + 'offset.bmp', 'wb').write(off)
)");
  // absent.png does not exist at all and must behave like the broken files.
  for (const char* name : {"cut.png", "empty.png", "noise.png", "huge.png", "cut.jpg", "cut.bmp", "huge.bmp",
                           "negwidth.bmp", "offset.bmp", "absent.png"}) {
    SCOPED_TRACE(name);
    const int id = ZYR::LoadImage(name);
    // A failed load still returns an ID whose image is the 7 x 5 fallback, keeps the requested
    // file name and reports "Failed to load image: " with that name.
    ASSERT_NE(id, 0);
    const std::string error = TakeError();
    EXPECT_EQ(error.rfind("Failed to load image: ", 0), 0u) << error;
    EXPECT_NE(error.find(name), std::string::npos) << error;
    EXPECT_EQ(ZYR::GetImageWidth(id), 7.0f);
    EXPECT_EQ(ZYR::GetImageHeight(id), 5.0f);
    EXPECT_STREQ(Images().GetItem(id)->GetFileName(), name);
  }
  // Without the fallback picture nothing is registered.
  std::filesystem::remove(W + "Missing.png");
  ZYR::LoadImage(50, "absent.png");
  // The loader reports both names it tried, absent.png and then /Missing.png; nothing is
  // registered under 50 and the automatic-ID form returns 0.
  EXPECT_EQ(Errors(), (std::vector<std::string>{"Failed to load image: absent.png", "Failed to load image: /Missing.png"}));
  EXPECT_EQ(ZYR::GetImageExists(50), 0);
  EXPECT_EQ(ZYR::LoadImage("absent.png"), 0);
  // The two expected errors are cleared so they do not carry over.
  Errors().clear();
}

// GIF files written byte by byte: colour indices past the map, a frame running past the
// screen, no colour map at all, a huge screen, truncated data.
TEST_F(ImageTest, HostileGifs) {
  // gif() writes a header with the screen size, an optional colour map, an optional transparency
  // entry and one frame of fw x fh at (left, top) with LZW data; the files mix in-range and
  // out-of-range parts.
  Python(R"(
import struct
W = ')" + W + R"('
def lzw(indices, bits=3):
    # Fixed-width codes: a clear code before every 4 pixels keeps the table from growing past
    # the first width (codes of bits+1 bits).
    clear, end, width = 1 << bits, (1 << bits) + 1, bits + 1
    codes = []
    for i in range(0, len(indices), 4):
        codes.append(clear); codes += indices[i:i + 4]
    codes.append(end)
    acc = n = 0; out = bytearray()
    for c in codes:
        acc |= c << n; n += width
        while n >= 8: out.append(acc & 255); acc >>= 8; n -= 8
    if n: out.append(acc & 255)
    blocks = bytearray([bits])
    for i in range(0, len(out), 255):
        blocks.append(len(out[i:i + 255])); blocks += out[i:i + 255]
    return bytes(blocks + b'\0')
def gif(sw, sh, gct, frame, left, top, fw, fh, indices, transparent=None):
    d = b'GIF89a' + struct.pack('<HH', sw, sh)
    d += bytes([0x80 | 0, 0, 0]) + bytes(gct) if gct else bytes([0, 0, 0])
    if transparent is not None:
        d += bytes([0x21, 0xF9, 4, 1, 0, 0, transparent, 0])
    d += b',' + struct.pack('<HHHH', left, top, fw, fh) + bytes([0]) + lzw(indices) + b';'
    return d
two = [255, 0, 0, 0, 0, 255]   # 2-colour map: red, blue
open(W + 'badindex.gif', 'wb').write(gif(4, 1, two, 0, 0, 0, 4, 1, [0, 1, 5, 7]))
open(W + 'past.gif', 'wb').write(gif(4, 4, two, 0, 2, 3, 4, 4, [1] * 16))
open(W + 'nomap.gif', 'wb').write(gif(4, 1, None, 0, 0, 0, 4, 1, [0, 1, 0, 1]))
open(W + 'hugescreen.gif', 'wb').write(gif(65535, 65535, two, 0, 0, 0, 2, 1, [0, 1]))
open(W + 'trans.gif', 'wb').write(gif(3, 1, two, 0, 0, 0, 3, 1, [0, 1, 0], transparent=1))
good = gif(4, 1, two, 0, 0, 0, 4, 1, [0, 1, 0, 1])
open(W + 'cut.gif', 'wb').write(good[:16])
open(W + 'noimage.gif', 'wb').write(good[:13 + 6] + b';')
)");
  // Indices 0, 1, 5, 7 on a 2-colour map: pixel 0 is red and opaque, pixel 1 blue and opaque, and
  // indices 5 and 7 past the map give alpha 0.
  ZYR::LoadImage(1, "badindex.gif");
  std::vector<uint8_t> px = Pixels(1);
  EXPECT_EQ((std::vector<int>{px[0], px[3], px[6], px[7], px[11], px[15]}), (std::vector<int>{255, 255, 255, 255, 0, 0}));

  // A 4 x 4 frame at (2, 3) on a 4 x 4 screen; only 2 of its 16 pixels land on the screen and the
  // rest are dropped.
  ZYR::LoadImage(2, "past.gif");
  px = Pixels(2);
  int opaque = 0;
  for (size_t i = 3; i < px.size(); i += 4) opaque += px[i] == 255;
  EXPECT_EQ(opaque, 2);  // columns 2..3 of the bottom row
  // Row 3 of a 4-wide picture starts at pixel 12, so (3 * 4 + 2) * 4 + 3 is the alpha byte of x 2,
  // y 3.
  EXPECT_EQ(px[(3 * 4 + 2) * 4 + 3], 255);

  // Index 1 is the transparent one, so indices 0, 1, 0 give alphas 255, 0, 255, with no warning.
  ZYR::LoadImage(3, "trans.gif");
  px = Pixels(3);
  EXPECT_EQ((std::vector<int>{px[3], px[7], px[11]}), (std::vector<int>{255, 0, 255}));
  EXPECT_EQ(TakeWarning(), "");

  // Files that are read but cannot be parsed warn "Failed to parse gif image", while truncated or
  // absent ones warn "Failed to load gif image"; both still load the 7-wide fallback.
  for (const char* name : {"nomap.gif", "hugescreen.gif", "noimage.gif"}) {
    SCOPED_TRACE(name);
    const int id = ZYR::LoadImage(name);
    EXPECT_EQ(TakeWarning(), "Failed to parse gif image");
    EXPECT_EQ(ZYR::GetImageWidth(id), 7.0f);
  }
  for (const char* name : {"cut.gif", "absent.gif"}) {
    SCOPED_TRACE(name);
    const int id = ZYR::LoadImage(name);
    EXPECT_EQ(TakeWarning(), "Failed to load gif image");
    EXPECT_EQ(ZYR::GetImageWidth(id), 7.0f);
  }
  // The GIF failures are reported only as warnings, so no error is left.
  EXPECT_EQ(TakeError(), "");
}

}  // namespace
}  // namespace zyr_image_test
