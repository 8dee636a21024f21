// QR Codes: our encoder read back by zbarimg and sized like qrencode's symbols; qrencode's
// symbols read by our decoder; failures and their texts.
#include <cstdio>

#include "engine/commands/qr.h"
#include "engine/image/qr_decoder.h"
#include "engine/image/qr_encoder.h"
#include "image_fixture.h"

namespace zyr_image_test {
namespace {

using ZYR::Images;

// Standard output of a shell command (stderr dropped: zbarimg prints D-Bus noise there).
std::string Output(const std::string& command) {
  std::string out;
  FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  pclose(pipe);
  return out;
}

const char kLevelLetters[] = "LMQH";

// A text of `n` bytes that stays in byte mode.
std::string Bytes(size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s += char('a' + i % 26);
  return s;
}

// All byte values but zero (a program text ends at its first zero).
std::string Binary() {
  std::string s;
  for (int b = 1; b < 256; ++b) s += char(b);
  return s;
}

class QRTest : public ImageTest {
 protected:
  // Side in pixels of qrencode's picture of `text` (10 px modules, one module of quiet zone);
  // `forceBytes` makes it use 8-bit mode throughout.
  int QrencodeSide(const std::string& text, int level, bool forceBytes) {
    WriteAll(tmp + "/in.dat", text);
    const std::string png = tmp + "/ref.png";
    std::filesystem::remove(png);
    Shell(std::string("qrencode ") + (forceBytes ? "-8 " : "") + "-l " + kLevelLetters[level] + " -s 10 -m 1 -r '" +
          tmp + "/in.dat' -o '" + png + "'");
    // The width is the first field of the header chunk, at byte 16 of the file.
    const std::string bytes = ReadAll(png);
    if (bytes.size() < 24) return 0;
    return (uint8_t(bytes[16]) << 24) | (uint8_t(bytes[17]) << 16) | (uint8_t(bytes[18]) << 8) | uint8_t(bytes[19]);
  }

  // What zbarimg reads from image `id` saved as PNG.
  std::string Zbar(int id) {
    ZYR::SaveImage(id, "qr.png");
    EXPECT_EQ(TakeError(), "");
    return Output("zbarimg --raw -q -Sbinary '" + W + "qr.png'");
  }
};

TEST_F(QRTest, EncodedImagesReadBackAndMatchReferenceSizes) {
  struct Case {
    std::string text;
    bool byteMode;  // compare with qrencode forced to 8-bit mode
  } cases[] = {
      {"hello", true},
      {"http://example.com/some/path?query=1&b=2", true},
      {"01234567890123456789012345678901234567890", false},  // numeric mode
      {"HELLO WORLD $%*+-./:", false},                       // alphanumeric mode
      {Binary(), true},
      {Bytes(271), true},  // 10-L holds 271 bytes
      {Bytes(272), true},  // one more: 11-L
      {Bytes(1000), true},
  };
  for (const Case& c : cases)
    for (int level = 0; level < 4; ++level) {
      SCOPED_TRACE(c.text.substr(0, 20) + "... size " + std::to_string(c.text.size()) + " level " + kLevelLetters[level]);
      const int id = ZYR::EncodeQRCode(c.text.c_str(), level);
      ASSERT_GT(id, 0);
      EXPECT_EQ(Zbar(id), c.text);
      const int side = int(ZYR::GetImageWidth(id));
      EXPECT_EQ(ZYR::GetImageHeight(id), float(side));
      EXPECT_EQ(side, QrencodeSide(c.text, level, c.byteMode));
      ZYR::DeleteImage(id);
    }
  EXPECT_EQ(TakeWarning(), "");
  EXPECT_EQ(TakeError(), "");
}

// Every version's capacity at every level against qrencode: a byte text that fills version v
// exactly keeps version v, one byte more moves to v + 1.
TEST_F(QRTest, VersionCapacitiesMatchQrencode) {
  WriteAll(tmp + "/a.txt", std::string(3000, 'a'));
  std::string script = "cd '" + tmp + "'\n";
  std::vector<int> expected;
  for (int level = 0; level < 4; ++level)
    for (int v = 1; v <= 40; ++v) {
      const int countBits = v <= 9 ? 8 : 16;
      const int bytes = (ZYR::QRDataCapacityBits(v, ZYR::QRLevel(level)) - 4 - countBits) / 8;
      for (int extra = 0; extra < (v < 40 ? 2 : 1); ++extra) {
        script += "head -c " + std::to_string(bytes + extra) + " a.txt | qrencode -8 -l " + kLevelLetters[level] +
                  " -m 0 -t ASCII\necho\n";
        expected.push_back(4 * (v + extra) + 17);
      }
      // Our encoder fills each version to the same byte count.
      ZYR::QRSymbol symbol;
      ASSERT_TRUE(ZYR::EncodeQR(Bytes(size_t(bytes)), ZYR::QRLevel(level), symbol));
      EXPECT_EQ(symbol.version, v) << kLevelLetters[level];
      if (v == 40) {
        EXPECT_FALSE(ZYR::EncodeQR(Bytes(size_t(bytes) + 1), ZYR::QRLevel(level), symbol)) << kLevelLetters[level];
      }
    }
  WriteAll(tmp + "/sizes.sh", script);
  // One symbol per block of lines, blocks separated by an empty line.
  std::istringstream lines(Output("bash '" + tmp + "/sizes.sh'"));
  std::vector<int> sizes;
  int rows = 0;
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty()) {
      ++rows;
    } else if (rows > 0) {
      sizes.push_back(rows);
      rows = 0;
    }
  }
  EXPECT_EQ(sizes, expected);
}

// Every version (alignment pattern grids, version information from 7 on), filled to the last
// byte, at levels taken in turn: zbarimg and our own reader both read them.
TEST_F(QRTest, EveryVersionReadsBack) {
  std::string files;
  std::vector<std::string> texts;
  for (int v = 1; v <= 40; ++v) {
    const int level = v % 4;
    const int countBits = v <= 9 ? 8 : 16;
    std::string text = Bytes(size_t((ZYR::QRDataCapacityBits(v, ZYR::QRLevel(level)) - 4 - countBits) / 8));
    text[0] = char('0' + v % 10);  // no two alike
    const int id = ZYR::EncodeQRCode(text.c_str(), level);
    ASSERT_EQ(ZYR::GetImageWidth(id), float((4 * v + 17) * 10 + 20)) << v;
    EXPECT_EQ(TakeText(ZYR::DecodeQRCode(id)), text) << v;
    const std::string name = "v" + std::to_string(v) + ".png";
    ZYR::SaveImage(id, name.c_str());
    ZYR::DeleteImage(id);
    files += " '" + W + name + "'";
    texts.push_back(text);
  }
  // One result per line, in file order.
  std::istringstream lines(Output("zbarimg --raw -q" + files));
  std::vector<std::string> read;
  for (std::string line; std::getline(lines, line);) read.push_back(line);
  EXPECT_EQ(read, texts);
  EXPECT_EQ(TakeError(), "");
}

TEST_F(QRTest, PictureLayoutAndLevels) {
  const int id = ZYR::EncodeQRCode("QR", 0);  // version 1: 21 modules
  ASSERT_GT(id, 0);
  ASSERT_EQ(ZYR::GetImageWidth(id), 230.0f);
  ASSERT_EQ(ZYR::GetImageHeight(id), 230.0f);
  const std::vector<uint8_t> px = Pixels(id);
  auto at = [&](int x, int y) { return &px[(size_t(y) * 230 + size_t(x)) * 4]; };
  int black = 0;
  for (int y = 0; y < 230; ++y)
    for (int x = 0; x < 230; ++x) {
      const uint8_t* p = at(x, y);
      ASSERT_EQ(p[3], 255) << x << "," << y;
      ASSERT_TRUE((p[0] == 0 || p[0] == 255) && p[1] == p[0] && p[2] == p[0]) << x << "," << y;
      const bool frame = x < 10 || y < 10 || x >= 220 || y >= 220;
      if (frame) {
        ASSERT_EQ(p[0], 255) << "frame " << x << "," << y;
      }
      // Each module is one colour over its 10 x 10 pixels.
      if (!frame) {
        ASSERT_EQ(p[0], at(10 + (x - 10) / 10 * 10, 10 + (y - 10) / 10 * 10)[0]) << x << "," << y;
      }
      black += p[0] == 0;
    }
  // Finder corners dark, their separators light.
  for (auto [x, y] : {std::pair{10, 10}, {210, 10}, {10, 210}}) EXPECT_EQ(at(x, y)[0], 0);
  for (auto [x, y] : {std::pair{80, 80}, {140, 80}, {80, 140}}) EXPECT_EQ(at(x, y)[0], 255);
  EXPECT_GT(black, 0);

  // Levels outside 0..3 are clamped: the same pictures as L and H.
  const int low = ZYR::EncodeQRCode("clamp", -7), l = ZYR::EncodeQRCode("clamp", 0);
  const int high = ZYR::EncodeQRCode("clamp", 99), h = ZYR::EncodeQRCode("clamp", 3);
  EXPECT_EQ(Pixels(low), Pixels(l));
  EXPECT_EQ(Pixels(high), Pixels(h));
  EXPECT_NE(Pixels(l), Pixels(h));
  EXPECT_EQ(TakeError(), "");
}

TEST_F(QRTest, EncodeFailures) {
  // Empty: nothing at all.
  EXPECT_EQ(ZYR::EncodeQRCode("", 1), 0);
  EXPECT_EQ(TakeWarning(), "");
  // 40-H holds 1273 bytes; 40-L holds 2953.
  EXPECT_GT(ZYR::EncodeQRCode(Bytes(1273).c_str(), 3), 0);
  const int count = Images().GetCount();
  struct Case {
    size_t length;
    int level;
  } cases[] = {{1274, 3}, {2954, 0}, {100000, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(ZYR::EncodeQRCode(Bytes(c.length).c_str(), c.level), 0) << c.length;
    EXPECT_EQ(TakeWarning(), "Failed to encode QR Code, string may be too long") << c.length;
  }
  // 7089 digits fit 40-L in numeric mode; 7090 do not.
  EXPECT_GT(ZYR::EncodeQRCode(std::string(7089, '7').c_str(), 0), 0);
  EXPECT_EQ(ZYR::EncodeQRCode(std::string(7090, '7').c_str(), 0), 0);
  EXPECT_EQ(TakeWarning(), "Failed to encode QR Code, string may be too long");
  EXPECT_EQ(Images().GetCount(), count + 1);
  EXPECT_EQ(TakeError(), "");
}

// The check bytes of the "01234567" 1-M example symbol.
TEST(QREncoder, ReedSolomonCheckBytes) {
  const std::vector<uint8_t> data = {0x10, 0x20, 0x0C, 0x56, 0x61, 0x80, 0xEC, 0x11,
                                     0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11};
  EXPECT_EQ(ZYR::QRReedSolomon(data, 10),
            (std::vector<uint8_t>{0xA5, 0x24, 0xD4, 0xC1, 0xED, 0x36, 0xC7, 0x87, 0x2C, 0x55}));
}

TEST_F(QRTest, DecodesQrencodeSymbols) {
  struct Case {
    std::string text;
    std::string options;
  } cases[] = {
      {"hello world", "-l M"},
      {"0123456789", "-l H"},
      {Binary(), "-8 -l L"},
      {Bytes(900), "-8 -l Q"},
      {"on a transparent background", "-l M --background=FFFFFF00"},
      {"on transparent black", "-l Q --background=00000000"},
      {"small modules", "-l L -s 3 -m 4"},
  };
  int id = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    WriteAll(tmp + "/in.dat", c.text);
    const std::string name = "ref" + std::to_string(id) + ".png";
    Shell("qrencode " + c.options + (c.options.find("-s ") == std::string::npos ? " -s 10 -m 1" : "") + " -r '" + tmp +
          "/in.dat' -o '" + W + name + "'");
    ZYR::LoadImage(id, name.c_str());
    ASSERT_EQ(TakeError(), "");
    EXPECT_EQ(TakeText(ZYR::DecodeQRCode(id)), c.text);
    ++id;
  }
  // Our own symbols read back too, at every level.
  for (int level = 0; level < 4; ++level) {
    const int own = ZYR::EncodeQRCode("round trip", level);
    EXPECT_EQ(TakeText(ZYR::DecodeQRCode(own)), "round trip");
  }

  // No symbol: the empty text and no error.
  Magick("-size 120x90 gradient:red-blue PNG24:'" + W + "plain.png'");
  ZYR::LoadImage(50, "plain.png");
  EXPECT_EQ(TakeText(ZYR::DecodeQRCode(50)), "");
  ZYR::CopyImage(51, 50, 0, 0, 0, 10);  // no area at all
  EXPECT_EQ(TakeText(ZYR::DecodeQRCode(51)), "");
  EXPECT_EQ(TakeError(), "");

  EXPECT_EQ(TakeText(ZYR::DecodeQRCode(77)), "");
  EXPECT_EQ(TakeError(), "Failed to decode QR image 77 - image does not exist ");
}

TEST(QRDecoder, Luminance) {
  const uint8_t cases[][5] = {
      // r, g, b, a, grey
      {10, 20, 31, 255, 20},   // 61 / 3 = 20.33
      {10, 20, 32, 1, 21},     // 62 / 3 = 20.67
      {255, 255, 254, 128, 255},
      {0, 0, 0, 0, 255},  // fully transparent: the background shows, white
      {90, 90, 90, 0, 255},
  };
  for (const auto& c : cases) EXPECT_EQ(ZYR::QRLuminance(c), c[4]) << int(c[0]) << "," << int(c[3]);
}

}  // namespace
}  // namespace zyr_image_test
