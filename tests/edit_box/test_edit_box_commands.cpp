// Edit-box commands: creation and IDs, every command on a missing box, the size rules, the
// layout of the parts, colours that never spill, images that fall back silently.
#include <algorithm>
#include <functional>
#include <vector>

#include "engine/image/image_commands.h"
#include "engine/image/image_registry.h"
#include "vm/memory/machine_memory.h"
#include "tests/edit_box/edit_box_fixture.h"

namespace ZYR::editboxtest {
namespace {

TEST_F(EditBoxTest, CreationTakesAnyUnusedIdIncludingZero) {
  CreateEditBox(0);
  EXPECT_EQ(TakeError(), "");
  EXPECT_EQ(GetEditBoxExists(0), 1);
  CreateEditBox(5);
  CreateEditBox(5);
  EXPECT_EQ(TakeError(), "Failed to add edit box 5 - ID already exists");
  // The form that takes no ID hands back an ID that is not in use. Here that ID is 10001, and a
  // zero ID does not block it.
  EXPECT_EQ(CreateEditBox(), 10001);
  EXPECT_EQ(GetEditBoxExists(10001), 1);
  DeleteEditBox(10001);
  EXPECT_EQ(GetEditBoxExists(10001), 0);
  EXPECT_EQ(TakeError(), "");
  // Defaults.
  EXPECT_FLOAT_EQ(GetEditBoxWidth(5), 150);
  EXPECT_FLOAT_EQ(GetEditBoxHeight(5), 18);
  EXPECT_EQ(GetEditBoxActive(5), 1);
  EXPECT_EQ(GetEditBoxVisible(5), 1);
  EXPECT_EQ(GetEditBoxHasFocus(5), 0);
  EXPECT_FLOAT_EQ(EditBoxes().GetItem(5)->GetTextSize(), 14.4f);
}

TEST_F(EditBoxTest, EveryCommandOnAMissingBoxReportsItsId) {
  using Call = std::function<void(int)>;
  const std::vector<Call> calls = {
      [](int id) { GetEditBoxHasFocus(id); },
      [](int id) { SetEditBoxPosition(id, 1, 2); },
      [](int id) { SetEditBoxSize(id, 1, 2); },
      [](int id) { SetEditBoxDepth(id, 3); },
      [](int id) { SetEditBoxBorderSize(id, 3); },
      [](int id) { SetEditBoxBorderColor(id, 1, 2, 3, 4); },
      [](int id) { SetEditBoxBackgroundColor(id, 1, 2, 3, 4); },
      [](int id) { SetEditBoxText(id, "x"); },
      [](int id) { SetEditBoxTextColor(id, 1, 2, 3); },
      [](int id) { SetEditBoxCursorColor(id, 1, 2, 3); },
      [](int id) { SetEditBoxFontImage(id, 1); },
      [](int id) { SetEditBoxExtendedFontImage(id, 1); },
      [](int id) { SetEditBoxTextSize(id, 9); },
      [](int id) { SetEditBoxFocus(id, 1); },
      [](int id) { SetEditBoxActive(id, 1); },
      [](int id) { SetEditBoxVisible(id, 1); },
      [](int id) { SetEditBoxBorderImage(id, 1); },
      [](int id) { SetEditBoxBackgroundImage(id, 1); },
      [](int id) { SetEditBoxCursorBlinkTime(id, 1); },
      [](int id) { SetEditBoxCursorWidth(id, 1); },
      [](int id) { SetEditBoxMaxChars(id, 1); },
      [](int id) { SetEditBoxMaxLines(id, 1); },
      [](int id) { SetEditBoxMultiLine(id, 1); },
      [](int id) { SetEditBoxScissor(id, 1, 2, 3, 4); },
      [](int id) { SetEditBoxPasswordMode(id, 1); },
      [](int id) { SetEditBoxInputOption(id, 1); },
      [](int id) { SetEditBoxWrapMode(id, 1); },
      [](int id) { FixEditBoxToScreen(id, 1); },
      [](int id) { EXPECT_EQ(GetEditBoxX(id), 0.0f); },
      [](int id) { EXPECT_EQ(GetEditBoxY(id), 0.0f); },
      [](int id) { EXPECT_EQ(GetEditBoxWidth(id), 0.0f); },
      [](int id) { EXPECT_EQ(GetEditBoxHeight(id), 0.0f); },
      [](int id) { EXPECT_EQ(GetEditBoxChanged(id), 0); },
      [](int id) { EXPECT_EQ(GetEditBoxActive(id), 0); },
      [](int id) { EXPECT_EQ(GetEditBoxVisible(id), 0); },
      [](int id) { EXPECT_EQ(GetEditBoxLines(id), 0); },
      [](int id) {
        // GetEditBoxText returns a buffer in machine memory even for a missing box. The caller
        // must free that buffer by its offset.
        char* t = GetEditBoxText(id);
        EXPECT_STREQ(t, "");
        MachineMemory::Free(MachineMemory::OffsetOf(t));
      },
  };
  const struct {
    int id;
    const char* text;
  } ids[] = {{77, "Edit box 77 does not exist"}, {-1, "Edit box 4294967295 does not exist"}};
  for (const auto& id : ids) {
    for (size_t i = 0; i < calls.size(); ++i) {
      calls[i](id.id);
      EXPECT_EQ(TakeError(), id.text) << "call " << i;
    }
    // Deleting a missing box and asking whether it exists are the only calls here that stay
    // silent.
    DeleteEditBox(id.id);
    EXPECT_EQ(GetEditBoxExists(id.id), 0);
    EXPECT_EQ(TakeError(), "") << "deleting and asking never report";
  }
}

TEST_F(EditBoxTest, TextSizeFollowsTheHeight) {
  CreateEditBox(1);
  const cEditBox& box = *EditBoxes().GetItem(1);
  // This sentinel marks a case that changes only the height. The box keeps the size left by the
  // case before it.
  constexpr float kKeep = -1000;  // the size is not set
  struct Case {
    float width, height, size, want;
  };
  // The size is capped at height - height/5, so the text plus a fifth of the box must fit. For
  // example, 15 fits in 18 because 15 + 3 = 18, but 20 is cut to 14.4.
  const Case cases[] = {
      {150, 18, 20, 14.4f},   // 18 high refuses 20: 18 - 18/5
      {150, 18, 15, 15},      // 15 + 3 fits in 18
      {150, 10, kKeep, 8},       // a box made lower shrinks the size: 10 - 10/5
      {150, 18, -4, 0},       // below 0 becomes 0
      {150, 40, 30, 30},
      {150, -10, 5, 0},       // a negative height gives no text, not a negative size
  };
  // The cases run in order on one box, so each one starts from the state the last one left. The
  // third case shrinks the 15 from the second case down to 8.
  for (const Case& c : cases) {
    SetEditBoxSize(1, c.width, c.height);
    if (c.size != kKeep) SetEditBoxTextSize(1, c.size);
    EXPECT_FLOAT_EQ(box.GetTextSize(), c.want) << c.height << " / " << c.size;
    EXPECT_FLOAT_EQ(box.TextObject().GetSize(), c.want);
    // The cursor is as tall as the text, but never below 0.00001. So a size of 0 still gives the
    // cursor sprite a positive height.
    EXPECT_FLOAT_EQ(box.CursorSprite().height, std::max(c.want, 0.00001f));
    EXPECT_GE(box.CursorSprite().width, c.want / 25 - 1e-6f);
  }
}

TEST_F(EditBoxTest, PartsFollowPositionSizeAndBorder) {
  CreateEditBox(1);
  SetEditBoxPosition(1, 10, 20);
  SetEditBoxSize(1, 50, 30);
  SetEditBoxBorderSize(1, 2);
  // A size of 20 fits the 30-high box, because 30 - 30/5 = 24.
  SetEditBoxTextSize(1, 20);
  const cEditBox& box = *EditBoxes().GetItem(1);
  // The border sprite sits one border width outside the box on each side. Its left edge is 10 - 2
  // = 8, and its width is 50 + 2 * 2 = 54.
  EXPECT_FLOAT_EQ(box.BorderSprite().GetX(), 8);
  EXPECT_FLOAT_EQ(box.BorderSprite().GetY(), 18);
  EXPECT_FLOAT_EQ(box.BorderSprite().width, 54);
  EXPECT_FLOAT_EQ(box.BorderSprite().height, 34);
  EXPECT_FLOAT_EQ(box.TextObject().GetX(), 12);  // x + s/10
  EXPECT_FLOAT_EQ(box.TextObject().GetY(), 22);
  // The glyph spacing is the text size divided by 10, so 20 / 10 = 2. In the same way, spacing 1.6
  // at size 16 gives the fixture's advance of 11.6.
  EXPECT_FLOAT_EQ(box.TextObject().GetSpacing(), 2);
  SetEditBoxBorderSize(1, -3);
  EXPECT_FLOAT_EQ(box.BorderSprite().width, 50) << "a negative border is none";
  EXPECT_FLOAT_EQ(GetEditBoxX(1), 10);
  EXPECT_FLOAT_EQ(GetEditBoxY(1), 20);
}

TEST_F(EditBoxTest, ColoursStayWithinTheirChannel) {
  CreateEditBox(1);
  const cEditBox& box = *EditBoxes().GetItem(1);
  SetEditBoxBorderColor(1, -5, 300, 10, 20);
  // Each channel is clamped to 0..255 and packed as RGBA. So -5 becomes 00, 300 becomes FF, 10
  // becomes 0A and 20 becomes 14.
  EXPECT_EQ(box.BorderSprite().GetColor(), 0x00FF0A14u);
  SetEditBoxCursorColor(1, 1, -1, 3);
  // The cursor colour takes no alpha, so the lowest byte is always FF.
  EXPECT_EQ(box.CursorSprite().GetColor(), 0x010003FFu);
  SetEditBoxTextColor(1, -1, 7, 256);
  EXPECT_EQ(box.TextObject().GetRed(), 255u) << "texts read components as unsigned";
  EXPECT_EQ(box.TextObject().GetGreen(), 7u);
  // Blue is 256 clamped to 255, and alpha stays fully opaque.
  EXPECT_EQ(box.TextObject().GetBlue(), 255u);
  EXPECT_EQ(box.TextObject().GetAlpha(), 255u);
}

TEST_F(EditBoxTest, ImagesFallBackSilently) {
  CreateEditBox(1);
  const cEditBox& box = *EditBoxes().GetItem(1);
  cImage* shared = EditBoxFont();
  ASSERT_TRUE(shared->HasRegions()) << "the shared font is the proportional one";
  // A new box draws with the shared font until another image is set.
  EXPECT_EQ(box.TextObject().GetFontImage(), shared);
  SetEditBoxFontImage(1, 90);
  EXPECT_EQ(box.TextObject().GetFontImage(), Images().GetItem(90));
  SetEditBoxFontImage(1, 4444);
  EXPECT_EQ(box.TextObject().GetFontImage(), shared) << "unknown image: the shared font";
  SetEditBoxFontImage(1, 90);
  DeleteImage(90);
  EXPECT_EQ(box.TextObject().GetFontImage(), shared) << "a deleted font: the shared one again";
  // A grid font is used here as a plain image, just for the border.
  MakeGridFont(92);
  SetEditBoxBorderImage(1, 92);
  EXPECT_EQ(box.BorderSprite().image, Images().GetItem(92));
  SetEditBoxBorderImage(1, 4444);
  // The border has no shared fallback. An unknown or deleted image leaves the border with no image
  // at all.
  EXPECT_EQ(box.BorderSprite().image, nullptr);
  SetEditBoxBorderImage(1, 92);
  DeleteImage(92);
  EXPECT_EQ(box.BorderSprite().image, nullptr);
  // None of these fallbacks reports an error.
  EXPECT_EQ(TakeError(), "");
}

}  // namespace
}  // namespace ZYR::editboxtest
