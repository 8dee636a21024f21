// Text layout, per-character overrides, hit test, command texts and clamps; no display needed.
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/image/builtin_fonts.h"

#include "engine/commands/command_table.h"
#include "tests/text/text_fixture.h"
#include "vm/memory/machine_memory.h"

namespace ZYR::texttest {
namespace {

// Glyphs of these fonts are half as wide as they are high: at size 8 every glyph is 4 wide.
void UseHalfWidthFonts(int textId) {
  // Image 901 becomes the font for the first character range and image 902 the extended font;
  // every glyph of both is white, so colour plays no part in the layout checks below.
  MakeGridFont(901, 10, 20, 6, [](int) { return Rgb{255, 255, 255}; });
  MakeGridFont(902, 10, 20, 8, [](int) { return Rgb{255, 255, 255}; });
  SetTextFontImage(textId, 901);
  SetTextExtendedFontImage(textId, 902);
}

// One character's expected place; a case lists only the characters worth checking.
struct CharAt {
  int index;
  float x, y;  // relative to the text position
};

// Inputs to the layout (size, spacing, line spacing, wrap width with 0 meaning no wrap, alignment
// 0 left, 1 centred, 2 right) followed by the expected total width, total height, line count and
// character places.
struct LayoutCase {
  const char* name;
  const char* text;
  float size, spacing, lineSpacing, maxWidth;
  int alignment;
  float width, height;
  int lines;
  std::vector<CharAt> chars;
};

// Expected figures are worked out by hand for 4-wide glyphs at size 8 (2-wide at size 4).
const LayoutCase kCases[] = {
    {"plain", "abc", 8, 0, 0, 0, 0, 12, 8, 1, {{0, 0, 0}, {2, 8, 0}}},
    {"smaller size", "abc", 4, 0, 0, 0, 0, 6, 4, 1, {{2, 4, 0}}},
    {"spacing between glyphs only", "abc", 8, 1, 0, 0, 0, 14, 8, 1, {{1, 5, 0}, {2, 10, 0}}},
    {"negative spacing", "abc", 8, -1, 0, 0, 0, 10, 8, 1, {{2, 6, 0}}},
    {"empty text", "", 8, 0, 2, 0, 0, 0, -2, 0, {}},
    {"trailing newline", "abc\n", 8, 0, 2, 0, 0, 12, 8, 1, {}},
    {"two lines", "ab\ncd", 8, 0, 2, 0, 0, 8, 18, 2, {{3, 0, 10}, {4, 4, 10}}},
    {"blank line", "a\n\nb", 8, 0, 0, 0, 0, 4, 24, 3, {{3, 0, 16}}},
    {"control character has no width", "a\tb", 8, 0, 0, 0, 0, 8, 8, 1, {{2, 4, 0}}},
    {"wrap at the last space", "ab cd", 8, 0, 0, 14, 0, 12, 16, 2, {{2, 8, 0}, {3, 0, 8}, {4, 4, 8}}},
    {"long word broken after what fits", "abcdef", 8, 0, 0, 10, 0, 8, 24, 3, {{2, 0, 8}, {5, 4, 16}}},
    // The space that opens a line is not a break point.
    {"space first on its line", "aaa bbb", 8, 0, 0, 14, 0, 12, 24, 3, {{3, 0, 8}, {6, 0, 16}}},
    {"width below one glyph", "abc", 8, 0, 0, 1, 0, 4, 24, 3, {{1, 0, 8}}},
    {"centred", "ab", 8, 0, 0, 0, 1, 8, 8, 1, {{0, -4, 0}, {1, 0, 0}}},
    {"right", "ab", 8, 0, 0, 0, 2, 8, 8, 1, {{0, -8, 0}, {1, -4, 0}}},
    // A broken line's trailing space does not count towards alignment; the last line is never
    // adjusted.
    {"right, wrapped", "ab cd", 8, 0, 0, 14, 2, 12, 16, 2, {{0, -8, 0}, {2, 0, 0}, {3, -8, 8}}},
    {"centred, wrapped", "ab cd", 8, 0, 0, 14, 1, 12, 16, 2, {{0, -4, 0}, {3, -4, 8}}},
    {"right, last line keeps its space", "ab ", 8, 0, 0, 0, 2, 12, 8, 1, {{0, -12, 0}}},
    {"right, per line", "abc\nd", 8, 0, 0, 0, 2, 12, 16, 2, {{0, -12, 0}, {4, -4, 8}}},
};

// Runs each kCases entry through the TextTest fixture.
class LayoutTable : public TextTest, public ::testing::WithParamInterface<LayoutCase> {};

// Height here works out as lines times size plus line spacing between lines, e.g. "two lines"
// gives 2 * 8 + 2 = 18, and the empty text, with no lines and one negative gap, gives -2. The text
// sits at 50, 10, but the expected places stay relative to it, so that position never enters the
// figures.
TEST_P(LayoutTable, WidthHeightLinesAndPlaces) {
  const LayoutCase& c = GetParam();
  CreateText(1, "");
  UseHalfWidthFonts(1);
  SetTextPosition(1, 50, 10);
  SetTextSize(1, c.size);
  SetTextSpacing(1, c.spacing);
  SetTextLineSpacing(1, c.lineSpacing);
  SetTextMaxWidth(1, c.maxWidth);
  SetTextAlignment(1, c.alignment);
  // The string is set last, so the layout it triggers already uses every setting above.
  SetTextString(1, c.text);
  EXPECT_NEAR(GetTextTotalWidth(1), c.width, 1e-4);
  EXPECT_NEAR(GetTextTotalHeight(1), c.height, 1e-4);
  // The line count is read from the text object itself, since no command returns it.
  EXPECT_EQ(Texts().GetItem(1)->GetLineCount(), static_cast<uint32_t>(c.lines));
  for (const CharAt& at : c.chars) {
    EXPECT_NEAR(GetTextCharX(1, at.index), at.x, 1e-4) << "char " << at.index;
    EXPECT_NEAR(GetTextCharY(1, at.index), at.y, 1e-4) << "char " << at.index;
  }
  // No case may report an error, not even the empty text or the sub-glyph width.
  EXPECT_EQ(TakeError(), "");
}

// Test names may hold only letters, digits and underscores, so "right, per line" becomes
// "right__per_line".
INSTANTIATE_TEST_SUITE_P(Text, LayoutTable, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string n = info.param.name;
  for (char& ch : n)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
});

TEST_F(TextTest, DefaultGridFontIsMonospacedAndFollowsTheAspect) {
  // The built-in grid has 10 x 16 cells; a display aspect twice as wide halves glyph widths.
  CreateText(1, "iW");
  SetTextSize(1, 16);
  // At size 16 a 10 x 16 cell gives glyphs 10 wide, so "iW" is 20.
  EXPECT_NEAR(GetTextTotalWidth(1), 20, 1e-4);
  Display().stretch = 2.0f;  // what a display aspect twice the virtual one gives
  // The string is set again so the new stretch is picked up by a fresh layout.
  SetTextString(1, "iW");
  EXPECT_NEAR(GetTextTotalWidth(1), 10, 1e-4);
  // Display() is shared by every test in the process, so the stretch is put back to keep later
  // widths whole.
  Display().stretch = 1.0f;
}

TEST_F(TextTest, BuiltInProportionalFontGivesGlyphsTheirOwnWidths) {
  uint32_t bytes = 0;
  const uint8_t* png = BuiltinFonts::ArialPNG(bytes);
  // The built-in PNG is written into the write area, where the load below looks for it.
  std::ofstream(writeRoot + "Arial.png", std::ios::binary).write(reinterpret_cast<const char*>(png), bytes);
  LoadImage(8, "/Arial.png");
  // Without regions the image would be laid out as a grid, with every glyph the same width.
  ASSERT_TRUE(Images().GetItem(8)->HasRegions());
  CreateText(1, "");
  SetTextFontImage(1, 8);
  SetTextSize(1, 10);
  SetTextString(1, "iW ");
  cText* t = Texts().GetItem(1);
  EXPECT_GT(t->GetCharWidth(0), 0);
  EXPECT_LT(t->GetCharWidth(0), t->GetCharWidth(1));
  // Height follows the size for every glyph, even though the widths differ.
  for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(t->GetGlyph(i)->height, 10);
  // The space counts with its own width, and with spacing left at zero the total is exactly the
  // sum of the three.
  EXPECT_NEAR(GetTextTotalWidth(1), t->GetCharWidth(0) + t->GetCharWidth(1) + t->GetCharWidth(2), 1e-4);
  // Removed so later tests find the write area as it was.
  std::filesystem::remove(writeRoot + "Arial.png");
}

TEST_F(TextTest, CharacterOverridesSurviveMovesButNotLayout) {
  CreateText(1, "abc");
  UseHalfWidthFonts(1);
  SetTextSize(1, 8);
  SetTextCharPosition(1, 1, 20, 30);
  // Character places are relative to the text, so moving the text leaves override 20, 30 in place
  // and char 2 at its laid-out 2 * 4 = 8.
  SetTextPosition(1, 5, 6);
  EXPECT_FLOAT_EQ(GetTextCharX(1, 1), 20);
  EXPECT_FLOAT_EQ(GetTextCharY(1, 1), 30);
  EXPECT_FLOAT_EQ(GetTextCharX(1, 2), 8);
  SetTextX(1, 7);
  EXPECT_FLOAT_EQ(GetTextCharX(1, 1), 20);
  // The unary + turns each captureless lambda into a plain function pointer, so the list has one
  // element type.
  for (auto relayout : {+[] { SetTextSize(1, 8); }, +[] { SetTextSpacing(1, 0); }, +[] { SetTextAlignment(1, 0); },
                        +[] { SetTextString(1, "abc"); }}) {
    SetTextCharPosition(1, 1, 20, 30);
    relayout();
    // Every setter relays out even when its value does not change (size already 8, same string),
    // dropping the override back to 1 * 4 = 4, 0.
    EXPECT_FLOAT_EQ(GetTextCharX(1, 1), 4);
    EXPECT_FLOAT_EQ(GetTextCharY(1, 1), 0);
  }

  SetTextCharAngle(1, 0, -90);
  // Angles are read back in 0..360, so -90 comes back as 270.
  EXPECT_NEAR(GetTextCharAngle(1, 0), 270, 1e-3);
  SetTextCharColor(1, 2, 300, 10, 20, 30);
  // 300 is clamped to 255.
  EXPECT_EQ(GetTextCharColorRed(1, 2), 255);
  EXPECT_EQ(GetTextCharColorGreen(1, 2), 10);
  SetTextCharColorAlpha(1, 2, 7);
  EXPECT_EQ(GetTextCharColorAlpha(1, 2), 7);
  EXPECT_EQ(GetTextColorRed(1), 255);  // the text's own colour is untouched

  // Indexes outside the glyphs, negative ones included, are ignored without a report.
  for (int index : {-1, -100000, 3, 1 << 30}) {
    SetTextCharPosition(1, index, 1, 1);
    SetTextCharColor(1, index, 1, 1, 1, 1);
    SetTextCharAngleRad(1, index, 1);
    // Getters return 0 for such indexes.
    EXPECT_EQ(GetTextCharX(1, index), 0);
    EXPECT_EQ(GetTextCharColorRed(1, index), 0);
  }
  EXPECT_EQ(TakeError(), "");
}

TEST_F(TextTest, HitTestFollowsAlignmentAndScissor) {
  CreateText(1, "ab");
  UseHalfWidthFonts(1);
  SetTextSize(1, 8);
  SetTextPosition(1, 50, 10);
  // Centred, "ab" is 8 wide about x 50, giving 46..54.
  SetTextAlignment(1, 1);  // spans x 46..54, y 10..18
  EXPECT_EQ(GetTextHitTest(1, 47, 12), 1);
  EXPECT_EQ(GetTextHitTest(1, 53.9f, 17.9f), 1);
  EXPECT_EQ(GetTextHitTest(1, 55, 12), 0);
  EXPECT_EQ(GetTextHitTest(1, 45, 12), 0);
  EXPECT_EQ(GetTextHitTest(1, 50, 9), 0);
  SetTextAlignment(1, 2);  // spans x 42..50
  EXPECT_EQ(GetTextHitTest(1, 43, 12), 1);
  EXPECT_EQ(GetTextHitTest(1, 51, 12), 0);
  // Only x from 0 to 45 stays visible, so 47 now misses while 43 still hits.
  SetTextScissor(1, 45, 20, 0, 0);  // stored as 0..45, 0..20
  EXPECT_EQ(GetTextHitTest(1, 43, 12), 1);
  EXPECT_EQ(GetTextHitTest(1, 47, 12), 0);
  // An all-zero scissor turns clipping off again.
  SetTextScissor(1, 0, 0, 0, 0);
  EXPECT_EQ(GetTextHitTest(1, 47, 12), 1);
}

TEST_F(TextTest, ClampsAndDefaults) {
  CreateText(1, "x");
  // These are the defaults of a new text.
  EXPECT_EQ(GetTextDepth(1), 9);
  EXPECT_FLOAT_EQ(GetTextSize(1), 4);
  EXPECT_EQ(GetTextVisible(1), 1);
  SetTextColor(1, 300, -1, 12, 255);
  EXPECT_EQ(GetTextColorRed(1), 255);
  EXPECT_EQ(GetTextColorGreen(1), 255);  // taken as unsigned, so -1 is large
  EXPECT_EQ(GetTextColorBlue(1), 12);
  SetTextColorBlue(1, -5);
  // -5 becomes a large unsigned value and is clamped to 255 like the green above.
  EXPECT_EQ(GetTextColorBlue(1), 255);
  EXPECT_EQ(Texts().GetItem(1)->GetGlyph(0)->GetColorComponent(8), 255);
  SetTextAlignment(1, 7);
  // Alignment is clamped to 0..2.
  EXPECT_EQ(Texts().GetItem(1)->GetAlignment(), 2);
  SetTextAlignment(1, -3);
  EXPECT_EQ(Texts().GetItem(1)->GetAlignment(), 0);
  SetTextSize(1, -4);
  EXPECT_FLOAT_EQ(GetTextSize(1), 0);
  SetTextMaxWidth(1, -4);
  EXPECT_FLOAT_EQ(Texts().GetItem(1)->GetMaxWidth(), 0);
  SetTextVisible(1, 0);
  EXPECT_EQ(GetTextVisible(1), 0);
  SetTextVisible(1, 2);
  // Any non-zero visibility counts as 1.
  EXPECT_EQ(GetTextVisible(1), 1);
  SetTextString(1, "h\xe9llo");  // bytes, not UTF-8
  EXPECT_EQ(GetTextLength(1), 5);
  // A character's frame is its byte minus 31, so 0xe9 gives 202 and 'h' (104) gives 73.
  EXPECT_EQ(Texts().GetItem(1)->GetCharFrame(1), 0xe9 - 31);
  EXPECT_EQ(Texts().GetItem(1)->GetCharFrame(0), 'h' - 31);
  SetTextString(1, "\t");
  // A control character gets frame 1 rather than a frame worked out from its byte.
  EXPECT_EQ(Texts().GetItem(1)->GetCharFrame(0), 1);
  char* copy = GetTextString(1);
  EXPECT_STREQ(copy, "\t");
  // GetTextString hands back a copy in machine memory that the caller frees by its offset.
  MachineMemory::Free(MachineMemory::OffsetOf(copy));
  EXPECT_EQ(TakeError(), "");
}

TEST_F(TextTest, CommandsReportWithTheirOwnTexts) {
  struct Expect {
    std::function<void()> call;
    const char* message;
  };
  CreateText(0, "zero");  // ID 0 is accepted
  EXPECT_EQ(GetTextExists(0), 1);
  const Expect cases[] = {
      {[] { CreateText(0, "again"); }, "Failed to add text 0 - ID already exists"},
      {[] { SetTextString(-7, "x"); }, "Text -7 does not exist"},
      {[] { GetTextTotalWidth(12); }, "Text 12 does not exist"},
      {[] { SetTextFontImage(5, 1); }, "Failed to set text font image - Text 5 does not exist"},
      {[] { SetTextFontImage(0, -1); }, "Failed to set text font image - Image 4294967295 does not exist"},
      {[] { SetTextExtendedFontImage(5, 1); }, "Failed to set text extended font image - Text 5 does not exist"},
      {[] { SetTextExtendedFontImage(0, 3); }, "Failed to set text extended font image - Image 3 does not exist"},
      {[] { SetTextDefaultFontImage(4); }, "Failed to set text default font image - Image 4 does not exist"},
      {[] { SetTextDefaultExtendedFontImage(4); },
       "Failed to set text default extended font image - Image 4 does not exist"},
  };
  // Each call must leave exactly one report; TakeError fails the test on two.
  for (const Expect& e : cases) {
    e.call();
    EXPECT_EQ(TakeError(), e.message);
  }
  // Silent ones.
  EXPECT_EQ(GetTextExists(77), 0);
  // Deleting a missing text is silent, unlike reading its string below.
  DeleteText(77);
  EXPECT_EQ(TakeError(), "");
  char* missing = GetTextString(77);
  EXPECT_STREQ(missing, "");
  // Even the empty string returned for a missing text is allocated and must be freed.
  MachineMemory::Free(MachineMemory::OffsetOf(missing));
  EXPECT_EQ(TakeError(), "Text 77 does not exist");

  // Both forms of each overloaded command are bound, and no opcode twice.
  for (int op : {516, 517, 572, 573, 574, 576, 577, 578, 582, 583, 882, 1013}) ASSERT_NE(FindCommand(op), nullptr) << op;
  // 574 is the float form of Print, so the overloads are told apart by their argument letters.
  EXPECT_STREQ(FindCommand(574)->name, "Print");
  EXPECT_STREQ(FindCommand(574)->args, "f");
  EXPECT_STREQ(FindCommand(517)->args, "s");
  EXPECT_EQ(FindCommand(517)->result, 'i');

  const int id = CreateText("auto");
  // The first ID handed out automatically in this process is 10001.
  EXPECT_EQ(id, 10001);
  EXPECT_EQ(GetTextLength(id), 4);
  DeleteAllText();
  // DeleteAllText removes the automatic ID and ID 0 alike.
  EXPECT_EQ(GetTextExists(id), 0);
  EXPECT_EQ(GetTextExists(0), 0);
}

TEST_F(TextTest, TextsSitInTheManagerListsWhileTheirDepthIsAboveZero) {
  CreateText(1, "a");
  cText* t = Texts().GetItem(1);
  EXPECT_TRUE(t->InSpriteList());
  SetTextDepth(1, 0);
  EXPECT_FALSE(t->InSpriteList());
  SetTextDepth(1, 20);
  EXPECT_TRUE(t->InSpriteList());
  // A depth of 6000 is deeper than the 3D scene: after the next maintenance it sits in a back
  // list. Texts are blended items.
  SetTextDepth(1, 6000);
  // Depth is divided by 10000 for the item, so 6000 gives 0.6.
  EXPECT_EQ(t->ItemDepth(), 0.6f);
  EXPECT_TRUE(t->ItemBlended());
  DeleteText(1);
  // After deletion no glyph of the text may stay in any manager list.
  for (int l = 0; l < cSpriteMgr::kListCount; ++l) EXPECT_EQ(SpriteMgr().ListSize(l), 0);
}

TEST_F(TextTest, PrintFormatsIntoTheBuffer) {
  ClearPrintBuffer();
  Print("a");
  Print("");
  Print(-12);
  Print(1.5f);
  PrintC("b");
  PrintC("");
  PrintC(7);
  PrintC(0.25f);
  // Print ends each item with a newline, even an empty one, and PrintC does not; floats get six
  // decimals.
  EXPECT_STREQ(PrintBuffer().GetStr(), "a\n\n-12\n1.500000\nb70.250000");
  ClearPrintBuffer();
  EXPECT_STREQ(PrintBuffer().GetStr(), "");
}

TEST_F(TextTest, LongTextsKeepEveryGlyph) {
  std::string s(20000, 'a');
  CreateText(1, s.c_str());
  UseHalfWidthFonts(1);
  SetTextSize(1, 8);
  cText* t = Texts().GetItem(1);
  // The capacity grows to the full 20000 glyphs without truncation.
  EXPECT_EQ(t->GetCapacity(), 20000u);
  // Char 19999 lies at 19999 * 4 = 79996; the loose tolerance allows for float rounding at that
  // size.
  EXPECT_NEAR(GetTextCharX(1, 19999), 19999 * 4, 0.5);
  // A shorter string keeps the capacity and hides the rest.
  SetTextString(1, "ab");
  EXPECT_EQ(t->GetCapacity(), 20000u);
  // Glyphs past the new length stay allocated but are hidden.
  EXPECT_FALSE(t->GetGlyph(2)->HasFlag(cSprite::kVisible));
  EXPECT_TRUE(t->GetGlyph(1)->HasFlag(cSprite::kVisible));
}

}  // namespace
}  // namespace ZYR::texttest
