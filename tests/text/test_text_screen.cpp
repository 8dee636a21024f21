// Texts on a real screen (Xvfb + Mesa): glyph selection from ImageMagick grid fonts, font
// fallback after deletion, printed text for one frame, long texts in several batches, depth
// order against sprites, scissor.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/driver/frame.h"
#include "engine/sprite/sprite_commands.h"
#include "tests/support/screen_engine.h"
#include "tests/support/screen_required.h"
#include "tests/text/text_fixture.h"

namespace ZYR::texttest {
namespace {

struct Pixel {
  int r, g, b;
};

// Virtual (vx, vy) of the 100 x 100 virtual screen in the 200 x 100 window: device x 50..150,
// one device pixel per unit, GL rows counted from the bottom.
Pixel ReadVirtual(float vx, float vy) {
  uint8_t p[4] = {};
  gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl::ReadPixels(50 + static_cast<int>(vx), 99 - static_cast<int>(vy), 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  return {p[0], p[1], p[2]};
}

#define EXPECT_RGB_AT(vx, vy, want)                                                                  \
  do {                                                                                               \
    const Pixel got_ = ReadVirtual(vx, vy);                                                          \
    const Rgb w_ = (want);                                                                           \
    EXPECT_TRUE(std::abs(got_.r - w_.r) <= 3 && std::abs(got_.g - w_.g) <= 3 && std::abs(got_.b - w_.b) <= 3) \
        << "at (" << (vx) << "," << (vy) << ") got " << got_.r << "," << got_.g << "," << got_.b      \
        << " want " << w_.r << "," << w_.g << "," << w_.b;                                           \
  } while (0)

void DrawFrame() {
  ClearScreen();
  Render();
}

std::string ConvertTool() {
  if (std::filesystem::exists("/usr/bin/convert-im6.q16")) return "/usr/bin/convert-im6.q16";
  return "/usr/bin/convert";
}

// Writes a grid font of 16 x `rows` cells of cw x ch pixels into the write root, cell k filled
// with colour(k), drawn by ImageMagick.
void MagickFont(const std::string& name, int rows, int cw, int ch, const std::function<Rgb(int)>& colour) {
  std::string draw;
  for (int k = 0; k < 16 * rows; ++k) {
    const Rgb c = colour(k);
    const int x = (k % 16) * cw, y = (k / 16) * ch;
    draw += "fill rgb(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ") rectangle " +
            std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(x + cw - 1) + "," +
            std::to_string(y + ch - 1) + " ";
  }
  const std::string cmd = ConvertTool() + " -size " + std::to_string(16 * cw) + "x" + std::to_string(rows * ch) +
                          " xc:none -draw '" + draw + "' PNG32:'" + writeRoot + name + "'";
  const int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;
}

Rgb AsciiCell(int k) { return {20 + (k % 16) * 14, 30 + (k / 16) * 40, 220}; }
Rgb ExtCell(int k) { return {20 + (k % 16) * 14, 20 + (k / 16) * 28, 60}; }
constexpr Rgb kBlack{0, 0, 0};

class TextScreen : public TextTest {
 protected:
  void SetUp() override {
    if (!screenReady) ZYR_SCREEN_UNAVAILABLE("the window or engine did not start: " << ::ZYR::TestSupport::ScreenStartFailure());
    TextTest::SetUp();
  }
};

TEST_F(TextScreen, GlyphsComeFromTheirFontCells) {
  MagickFont("fa.png", 6, 10, 16, AsciiCell);
  MagickFont("fe.png", 8, 10, 16, ExtCell);
  LoadImage(1, "fa.png");
  LoadImage(2, "fe.png");
  const unsigned char codes[] = {' ', 'A', 'z', '~', 127, '\t', 128, 200, 255, '!', 0};
  CreateText(1, reinterpret_cast<const char*>(codes));
  SetTextFontImage(1, 1);
  SetTextExtendedFontImage(1, 2);
  SetTextSize(1, 16);  // 10 x 16 cells: glyphs 10 wide
  SetTextPosition(1, 0, 10);
  // A size change gives control characters the width of frame 1 until the string is set again.
  EXPECT_FLOAT_EQ(Texts().GetItem(1)->GetCharWidth(5), 10);
  SetTextString(1, reinterpret_cast<const char*>(codes));
  DrawFrame();
  EXPECT_EQ(TakeError(), "");
  for (int i = 0; codes[i]; ++i) {
    const int c = codes[i];
    if (c < 32) {
      EXPECT_EQ(GetTextCharX(1, i + 1), GetTextCharX(1, i)) << "a control character takes no room";
      continue;
    }
    const float x = GetTextCharX(1, i);
    EXPECT_FLOAT_EQ(Texts().GetItem(1)->GetCharWidth(i), 10) << "code " << c;
    EXPECT_RGB_AT(x + 5, 18, c < 128 ? AsciiCell(c - 32) : ExtCell(c - 128));
  }
  EXPECT_EQ(Texts().GetItem(1)->LastDrawCalls(), 2);
}

TEST_F(TextScreen, NamedRegionFontsAreProportional) {
  // An atlas with regions named by character code: 'A' 10 wide, 'B' 20 wide, ' ' 10 wide.
  const std::string cmd = ConvertTool() + " -size 40x16 xc:none -draw 'fill rgb(255,0,0) rectangle 0,0 9,15 "
                          "fill rgb(0,255,0) rectangle 10,0 29,15 fill rgb(0,0,255) rectangle 30,0 39,15' PNG32:'" +
                          writeRoot + "prop.png'";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  {
    std::ofstream table(writeRoot + "prop subimages.txt");
    table << "65:0:0:10:16\n66:10:0:20:16\r\n32:30:0:10:16\n";
  }
  LoadImage(8, "prop.png");
  CreateText(1, "");
  SetTextFontImage(1, 8);
  SetTextSize(1, 16);
  SetTextPosition(1, 0, 10);
  SetTextString(1, "AB\x7f");  // 127 has no region: it shows the first entry, code 32
  cText* t = Texts().GetItem(1);
  EXPECT_FLOAT_EQ(t->GetCharWidth(0), 10);
  EXPECT_FLOAT_EQ(t->GetCharWidth(1), 20);
  EXPECT_FLOAT_EQ(t->GetCharWidth(2), 10);
  EXPECT_FLOAT_EQ(GetTextTotalWidth(1), 40);
  DrawFrame();
  EXPECT_RGB_AT(5, 18, (Rgb{255, 0, 0}));
  EXPECT_RGB_AT(20, 18, (Rgb{0, 255, 0}));
  EXPECT_RGB_AT(35, 18, (Rgb{0, 0, 255}));
  EXPECT_RGB_AT(45, 18, kBlack);
}

TEST_F(TextScreen, DeletingAFontFallsBackToTheDefault) {
  // A font twice as wide as the built-in one (20 x 16 cells), solid red.
  MagickFont("wide.png", 6, 20, 16, [](int) { return Rgb{255, 0, 0}; });
  LoadImage(3, "wide.png");
  CreateText(1, "AB");
  SetTextFontImage(1, 3);
  SetTextSize(1, 16);
  SetTextPosition(1, 0, 10);
  EXPECT_FLOAT_EQ(GetTextTotalWidth(1), 40);
  DrawFrame();
  EXPECT_RGB_AT(30, 18, (Rgb{255, 0, 0}));
  DeleteImage(3);
  cText* t = Texts().GetItem(1);
  EXPECT_EQ(t->GetFontImage(), nullptr);
  EXPECT_FLOAT_EQ(GetTextTotalWidth(1), 20);  // the built-in grid's 10 x 16 cells
  DrawFrame();
  EXPECT_RGB_AT(30, 18, kBlack);

  // A program image as the default font, then deleted: texts return to the built-in default.
  MagickFont("green.png", 6, 10, 16, [](int) { return Rgb{0, 255, 0}; });
  MagickFont("blue.png", 6, 10, 16, [](int) { return Rgb{0, 0, 255}; });
  LoadImage(4, "green.png");
  LoadImage(5, "blue.png");
  SetTextDefaultFontImage(4);
  CreateText(2, "  ");  // spaces: solid in these fonts, blank in the built-in one
  SetTextSize(2, 16);
  SetTextPosition(2, 0, 50);
  DrawFrame();
  EXPECT_RGB_AT(5, 58, (Rgb{0, 255, 0}));
  EXPECT_EQ(DefaultFontImage(), Images().GetItem(4));
  // A replaced default is picked up at the next draw; the old one may then go.
  SetTextDefaultFontImage(5);
  DrawFrame();
  EXPECT_RGB_AT(5, 58, (Rgb{0, 0, 255}));
  DeleteImage(4);
  DeleteImage(5);
  EXPECT_NE(DefaultFontImage(), nullptr);
  EXPECT_EQ(DefaultFontImage()->GetID(), 0);
  DrawFrame();
  EXPECT_RGB_AT(5, 58, kBlack);
  SetTextString(2, "AB");
  EXPECT_FLOAT_EQ(GetTextTotalWidth(2), 20);
  EXPECT_EQ(TakeError(), "");
}

TEST_F(TextScreen, PrintedTextAppearsForOneFrameOnly) {
  // The print text loads its own fonts from "ascii.png" at set-up: a solid yellow one here.
  MagickFont("ascii.png", 6, 10, 16, [](int) { return Rgb{255, 255, 0}; });
  SetupPrintText();
  std::filesystem::remove(writeRoot + "ascii.png");
  EXPECT_FLOAT_EQ(PrintText()->GetSize(), 100.0f / 30.0f);
  SetPrintSize(20);
  Print("AB");
  DrawFrame();
  EXPECT_RGB_AT(5, 10, (Rgb{255, 255, 0}));
  EXPECT_RGB_AT(5, 30, kBlack);  // one line only
  Swap();
  DrawFrame();
  EXPECT_RGB_AT(5, 10, kBlack);
  PrintC("A");
  SetPrintColor(255, 0, 255);
  DrawFrame();
  EXPECT_RGB_AT(5, 10, (Rgb{255, 0, 0}));  // yellow glyphs times magenta
  Swap();
  SetupPrintText();  // back to the built-in fonts and defaults
  EXPECT_EQ(PrintText()->GetRed(), 255u);
  EXPECT_EQ(PrintText()->GetGreen(), 255u);
}

TEST_F(TextScreen, LongTextsDrawInSeveralBatches) {
  MakeGridFont(6, 10, 20, 6, [](int) { return Rgb{0, 255, 255}; });
  const std::string s(20000, 'A');
  CreateText(1, s.c_str());
  SetTextFontImage(1, 6);
  SetTextSize(1, 1);  // glyphs 0.5 wide: 200 per line, 100 lines fill the screen
  SetTextMaxWidth(1, 100);
  EXPECT_FLOAT_EQ(GetTextTotalHeight(1), 100);
  DrawFrame();
  cText* t = Texts().GetItem(1);
  EXPECT_EQ(t->LastDrawCalls(), 2);  // 16384 glyphs, then the other 3616
  for (float y : {1.0f, 50.0f, 80.0f, 95.0f, 99.0f}) EXPECT_RGB_AT(50, y, (Rgb{0, 255, 255}));
}

TEST_F(TextScreen, DepthOrderAgainstSpritesAndScissor) {
  MakeGridFont(7, 10, 16, 6, [](int) { return Rgb{0, 255, 0}; });
  CreateSprite(1, 0);
  SetSpriteSize(1, 40, 40);
  SetSpritePosition(1, 0, 0);
  SetSpriteColor(1, 255, 0, 0, 255);
  SetSpriteDepth(1, 10);
  CreateText(1, "AA");
  SetTextFontImage(1, 7);
  SetTextSize(1, 16);
  SetTextPosition(1, 5, 5);
  SetTextDepth(1, 5);  // nearer than the sprite
  DrawFrame();
  EXPECT_RGB_AT(10, 13, (Rgb{0, 255, 0}));
  SetTextDepth(1, 20);  // behind it
  DrawFrame();
  EXPECT_RGB_AT(10, 13, (Rgb{255, 0, 0}));
  SetTextDepth(1, 0);  // outside the lists, drawn after them
  EXPECT_FALSE(Texts().GetItem(1)->InSpriteList());
  DrawFrame();
  EXPECT_RGB_AT(10, 13, (Rgb{0, 255, 0}));

  CreateText(2, "AA");
  SetTextFontImage(2, 7);
  SetTextSize(2, 16);
  SetTextPosition(2, 50, 50);
  SetTextScissor(2, 60, 100, 50, 0);
  DrawFrame();
  EXPECT_RGB_AT(55, 58, (Rgb{0, 255, 0}));
  EXPECT_RGB_AT(65, 58, kBlack);
  SetTextScissor(2, 0, 0, 0, 0);
  DrawFrame();
  EXPECT_RGB_AT(65, 58, (Rgb{0, 255, 0}));

  // The view moves texts in the world; a text fixed to the screen stays.
  SetViewOffset(20, 0);
  DrawFrame();
  EXPECT_RGB_AT(35, 58, (Rgb{0, 255, 0}));
  EXPECT_RGB_AT(65, 58, kBlack);
  FixTextToScreen(2, 1);
  DrawFrame();
  EXPECT_RGB_AT(65, 58, (Rgb{0, 255, 0}));
  SetViewOffset(0, 0);

  SetTextVisible(2, 0);
  DrawFrame();
  EXPECT_RGB_AT(55, 58, kBlack);
}

}  // namespace
}  // namespace ZYR::texttest
