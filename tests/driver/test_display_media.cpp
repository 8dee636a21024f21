// Default media: written into the write root when missing, and only those deleted at exit.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/driver/default_media.h"
#include "engine/files/file_paths.h"
#include "engine/image/builtin_fonts.h"

namespace ZYR {
namespace {

// A file that cannot be opened reads as an empty string.
std::string ReadAll(const std::string& path) {
  std::string out;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0) out.append(buf, n);
    std::fclose(f);
  }
  return out;
}

// Reads four bytes as a big-endian number. In a PNG, the width and height sit at offsets 16 and
// 20, after the 8-byte signature and the IHDR chunk's length and type fields.
uint32_t BigEndian(const std::string& s, size_t at) {
  return (uint32_t(uint8_t(s[at])) << 24) | (uint32_t(uint8_t(s[at + 1])) << 16) | (uint32_t(uint8_t(s[at + 2])) << 8) |
         uint8_t(s[at + 3]);
}

// HOME and XDG_DOCUMENTS_DIR point into a fresh temporary directory, so the write area is private
// to this test.
TEST(DefaultMedia, WritesMissingFilesAndDeletesOnlyItsOwn) {
  char dir[] = "/tmp/zyr-media-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  setenv("HOME", dir, 1);
  setenv("XDG_DOCUMENTS_DIR", (std::string(dir) + "/Documents").c_str(), 1);
  Files::InitFileAreas("mediatest");

  // The application's own button must survive both the writing and the clean-up.
  const std::string ownButton = Files::MakeWritePath("/Button.png");
  FILE* f = std::fopen(ownButton.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("mine", f);
  std::fclose(f);

  SetDefaultMediaLevel(7);
  EXPECT_EQ(GetDefaultMediaLevel(), 2);
  WriteDefaultMedia();
  const char* all[] = {"/JoystickOuter.png", "/JoystickInner.png", "/Button.png", "/ButtonDown.png",
                       "/Arial.png", "/Missing.png", "/Avenir.png", "/interpreter-backdrop.png",
                       "/interpreter-power.png", "/interpreter-logo.png", "/interpreter-spinner.png"};
  for (const char* name : all) {
    ASSERT_TRUE(Files::FileExistsInWriteArea(name)) << name;
    // Button.png is the application's own file here, so its content is checked only against
    // "mine".
    if (std::string(name) == "/Button.png") continue;
    const std::string png = ReadAll(Files::MakeWritePath(name));
    // 33 bytes covers the signature and the IHDR width and height fields that BigEndian reads.
    ASSERT_GT(png.size(), 33u) << name;
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8)) << name;
  }
  EXPECT_EQ(ReadAll(ownButton), "mine");
  const std::string missing = ReadAll(Files::MakeWritePath("/Missing.png"));
  EXPECT_EQ(BigEndian(missing, 16), 64u);  // width
  EXPECT_EQ(BigEndian(missing, 20), 64u);  // height

  DeleteWrittenDefaultMedia();
  for (const char* name : all)
    EXPECT_EQ(Files::FileExistsInWriteArea(name), std::string(name) == "/Button.png") << name;
  EXPECT_EQ(ReadAll(ownButton), "mine");

  SetDefaultMediaLevel(-3);
  EXPECT_EQ(GetDefaultMediaLevel(), 0);
  // At level 0 nothing is written, so the Missing.png removed above stays absent.
  WriteDefaultMedia();
  EXPECT_FALSE(Files::FileExistsInWriteArea("/Missing.png"));
  SetDefaultMediaLevel(1);
  std::system((std::string("rm -rf '") + dir + "'").c_str());
}

TEST(DefaultMedia, FontTablesShareOneHeightInsideThePicture) {
  for (const char* name : {"/Arial.png", "/Avenir.png"}) {
    uint32_t size = 0;
    // Index 2 tells "/Arial.png" ('r') apart from "/Avenir.png" ('v').
    const uint8_t* bytes = name[2] == 'r' ? BuiltinFonts::ArialPNG(size) : BuiltinFonts::AvenirPNG(size);
    const std::string png(reinterpret_cast<const char*>(bytes), size);
    const int w = static_cast<int>(BigEndian(png, 16)), h = static_cast<int>(BigEndian(png, 20));
    const BuiltinFonts::Region* r = BuiltinFonts::ProportionalRegions(name);
    ASSERT_NE(r, nullptr) << name;
    // Every one of the 95 regions must have the same height as the first and lie inside the
    // picture's width and height.
    for (int i = 0; i < 95; ++i) {
      EXPECT_EQ(r[i].height, r[0].height);
      EXPECT_GT(r[i].width, 0);
      EXPECT_GE(r[i].x, 0);
      EXPECT_GE(r[i].y, 0);
      EXPECT_LE(r[i].x + r[i].width, w);
      EXPECT_LE(r[i].y + r[i].height, h);
    }
  }
}

}  // namespace
}  // namespace ZYR
