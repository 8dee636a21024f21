// Edit boxes on a real screen (Xvfb + Mesa): the parts' colours, glyphs from the grid font's
// cells, password stars, the cursor, clipping to the inner box and to the box's scissor, a box
// fixed to the screen against the view offset.
#include <cstdlib>

#include "engine/driver/frame.h"
#include "engine/render/gl_api.h"
#include "tests/edit_box/edit_box_fixture.h"
#include "tests/support/screen_engine.h"
#include "tests/support/screen_required.h"

namespace ZYR::editboxtest {
namespace {

// Virtual (vx, vy) of the 100 x 100 virtual screen in the 200 x 100 window: device x 50..150,
// one device pixel per unit, GL rows counted from the bottom.
Rgb PixelAt(float vx, float vy) {
  uint8_t p[4] = {};
  gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl::ReadPixels(50 + static_cast<int>(vx), 99 - static_cast<int>(vy), 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  return {p[0], p[1], p[2]};
}

::testing::AssertionResult Near(const Rgb& got, const Rgb& want) {
  if (std::abs(got.r - want.r) <= 3 && std::abs(got.g - want.g) <= 3 && std::abs(got.b - want.b) <= 3)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got " << got.r << "," << got.g << "," << got.b << " want " << want.r
                                       << "," << want.g << "," << want.b;
}

constexpr Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kYellow{255, 255, 0}, kBlack{0, 0, 0};

void DrawFrame() {
  ClearScreen();
  Render();
}

class EditBoxScreen : public EditBoxTest {
 protected:
  void SetUp() override {
    if (!screenReady) ZYR_SCREEN_UNAVAILABLE("the window or engine did not start: " << TestSupport::ScreenStartFailure());
    EditBoxTest::SetUp();
    SetClearColor(0, 0, 0);
    // Box 1: inner area (10, 10) to (90, 30), a red border 2 wide, green inside.
    MakeBox(1, 10, 10);
    SetEditBoxSize(1, 80, 20);
    SetEditBoxBorderSize(1, 2);
    SetEditBoxBorderColor(1, 255, 0, 0, 255);
    SetEditBoxBackgroundColor(1, 0, 255, 0, 255);
    SetEditBoxCursorColor(1, 255, 255, 0);
    SetEditBoxTextColor(1, 255, 255, 255);  // glyphs show their font cells' colours
  }
  // Centre of glyph `index` of box 1 on its first line.
  static float GlyphCentreX(int index) { return CharLeft(10, index) + kGlyph / 2; }
  static constexpr float kGlyphCentreY = 10 + kSize / 10 + kSize / 2;
};

TEST_F(EditBoxScreen, PartsGlyphsAndPasswordStars) {
  SetEditBoxText(1, "AB");
  SetEditBoxFocus(1, 0);
  DrawFrame();
  EXPECT_TRUE(Near(PixelAt(9, 20), kRed)) << "border";
  EXPECT_TRUE(Near(PixelAt(85, 25), kGreen)) << "background";
  EXPECT_TRUE(Near(PixelAt(95, 20), kBlack)) << "outside";
  EXPECT_TRUE(Near(PixelAt(GlyphCentreX(0), kGlyphCentreY), CellColour('A' - 32)));
  EXPECT_TRUE(Near(PixelAt(GlyphCentreX(1), kGlyphCentreY), CellColour('B' - 32)));

  SetEditBoxPasswordMode(1, 1);
  DrawFrame();
  for (int i = 0; i < 2; ++i) EXPECT_TRUE(Near(PixelAt(GlyphCentreX(i), kGlyphCentreY), CellColour('*' - 32))) << i;
  EXPECT_EQ(TakeError(), "");
}

TEST_F(EditBoxScreen, CursorShowsWhereAPressPutIt) {
  SetEditBoxText(1, "AB");
  // A press on the right half of 'A' puts the cursor between the glyphs.
  ASSERT_TRUE(CaptureEditBoxPress(GlyphCentreX(0) + 2, 20));
  ASSERT_EQ(EditBoxes().GetItem(1)->GetCursor(), 1);
  Frame();
  DrawFrame();
  // Cursor point: the left of glyph 1; the cursor starts s/20 left of it and is one pixel wide.
  const float cursorX = CharLeft(10, 1) - kSize / 20;
  EXPECT_TRUE(Near(PixelAt(cursorX, kGlyphCentreY), kYellow));
  EXPECT_TRUE(Near(PixelAt(GlyphCentreX(0), kGlyphCentreY), CellColour('A' - 32)));
  SetEditBoxActive(1, 0);
  DrawFrame();
  EXPECT_FALSE(Near(PixelAt(cursorX, kGlyphCentreY), kYellow)) << "an inactive box shows no cursor";
}

TEST_F(EditBoxScreen, LongTextScrollsAndStaysInsideTheBox) {
  // Twelve glyphs are wider than the box: the text scrolls so the cursor at the end shows, and
  // nothing is drawn over the border.
  SetEditBoxText(1, "ABCDEFGHIJKL");
  Frame();
  DrawFrame();
  for (float x : {8.5f, 9.5f}) EXPECT_TRUE(Near(PixelAt(x, kGlyphCentreY), kRed)) << x;
  for (float x : {90.5f, 91.5f}) EXPECT_TRUE(Near(PixelAt(x, kGlyphCentreY), kRed)) << x;
  const cText& t = EditBoxes().GetItem(1)->TextObject();
  const float lastLeft = t.GetX() + t.GetCharX(11);
  EXPECT_LT(lastLeft + kGlyph, 90.0f) << "the last glyph scrolled into view";
  EXPECT_TRUE(Near(PixelAt(lastLeft + kGlyph / 2, kGlyphCentreY), CellColour('L' - 32)));
  SetEditBoxScissor(1, 0, 0, 50, 100);
  DrawFrame();
  EXPECT_TRUE(Near(PixelAt(45, 29), kGreen));
  EXPECT_TRUE(Near(PixelAt(55, 29), kBlack)) << "right of the scissor nothing is drawn";
}

TEST_F(EditBoxScreen, FixedBoxesIgnoreTheViewOffset) {
  SetEditBoxFocus(1, 0);
  SetViewOffset(40, 0);
  DrawFrame();
  // The box moved 40 left with the view: inner area -30..50, border to 52.
  EXPECT_TRUE(Near(PixelAt(45, 25), kGreen));
  EXPECT_TRUE(Near(PixelAt(51, 25), kRed));
  EXPECT_TRUE(Near(PixelAt(55, 25), kBlack));
  FixEditBoxToScreen(1, 1);
  DrawFrame();
  EXPECT_TRUE(Near(PixelAt(55, 25), kGreen));
  EXPECT_TRUE(Near(PixelAt(9, 25), kRed));
  SetViewOffset(0, 0);
}

}  // namespace
}  // namespace ZYR::editboxtest
