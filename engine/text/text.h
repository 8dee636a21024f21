// cText: a string shown in a bitmap font, one glyph sprite per byte, laid out in lines and drawn
// in at most two texture batches (extended glyphs, then ASCII glyphs).
//
// Fonts: an ASCII font for codes 32..127 (glyph frames 1..96) and an extended font for codes
// 128..255 (frames 97..224). A font without named regions is cut as a grid (16 x 6 cells for
// ASCII, 16 x 8 for extended, integer division); a font with named regions gives one glyph per
// region named by the decimal code. Codes below 32 show frame 1 with zero width.
//
// Invariants:
// - The glyph capacity never shrinks and is never below the string length once a string is
//   set. Glyphs from the length up to the capacity are hidden.
// - The frame table (224 frames) belongs to the text; each glyph holds only the frame it shows.
//   Every image a glyph or the table points at is alive: the text is a text user of its own
//   fonts, and the default fonts it was built from are kept alive (or dropped from the text
//   first) by the text system.
// - Draw buffers hold at most kMaxGlyphsPerDraw glyphs, so 16-bit vertex indices never wrap; a
//   longer text is drawn in several batches.
// - A text is in its sprite manager's lists exactly while it has a manager and a depth above 0.
// Main thread only.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/cstring.h"
#include "engine/core/id_registry.h"
#include "engine/image/image.h"
#include "engine/render/quad_batch.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/sprite_manager.h"
#include "engine/text/text_internal.h"

namespace ZYR {

class cText final : public cSpriteMgrItem, public cImageUser {
 public:
  static constexpr uint32_t kMaxGlyphsPerDraw = QuadBatch::kIndexLimit;
  static constexpr int kAsciiFrames = 96;
  static constexpr int kFrameCount = 224;

  explicit cText(uint32_t glyphCapacity = 0);
  ~cText();
  cText(const cText&) = delete;
  cText& operator=(const cText&) = delete;

  // ---- String and layout --------------------------------------------------------------------
  void SetString(const char* text);
  const char* GetString() const { return text.GetStr(); }
  uint32_t GetLength() const { return text.GetLength(); }
  void SetPosition(float px, float py);
  void SetX(float px) { SetPosition(px, y); }
  void SetY(float py) { SetPosition(x, py); }
  float GetX() const { return x; }
  float GetY() const { return y; }
  void SetSize(float height);
  // Sets the current size again, so automatic glyph widths follow a changed display aspect.
  void ReapplySize() { SetSize(size); }
  float GetSize() const { return size; }
  void SetSpacing(float value);
  float GetSpacing() const { return spacing; }
  void SetLineSpacing(float value);
  float GetLineSpacing() const { return lineSpacing; }
  void SetAlignment(int mode);
  int GetAlignment() const { return alignment; }
  void SetMaxWidth(float width);
  float GetMaxWidth() const { return maxWidth; }
  float GetTotalWidth() const { return totalWidth; }
  float GetTotalHeight() const { return totalHeight; }
  uint32_t GetLineCount() const { return lineCount; }
  uint32_t GetCapacity() const { return capacity; }

  // ---- Appearance ---------------------------------------------------------------------------
  void SetDepth(int value);
  int GetDepth() const { return depth; }
  void SetVisible(bool on);
  bool GetVisible() const { return visible; }
  // Components arrive as unsigned values and are limited to 255 (a negative int becomes 255).
  void SetColor(uint32_t r, uint32_t g, uint32_t b, uint32_t a);
  void SetRed(uint32_t v);
  void SetGreen(uint32_t v);
  void SetBlue(uint32_t v);
  void SetAlpha(uint32_t v);
  uint32_t GetRed() const { return red; }
  uint32_t GetGreen() const { return green; }
  uint32_t GetBlue() const { return blue; }
  uint32_t GetAlpha() const { return alpha; }
  void SetFixedToScreen(bool on);
  bool GetFixedToScreen() const { return fixedToScreen != 0; }
  // All zero: no clipping; otherwise stored with the smaller coordinates first.
  void SetScissor(float x1, float y1, float x2, float y2);

  // ---- Fonts --------------------------------------------------------------------------------
  // Null returns to the default font.
  void SetFontImage(cImage* image);
  void SetExtendedFontImage(cImage* image);
  cImage* GetFontImage() const { return fontImage; }
  cImage* GetExtendedFontImage() const { return extFontImage; }

  // ---- Sprite manager -----------------------------------------------------------------------
  void SetSpriteManager(cSpriteMgr* manager);
  bool InSpriteList() const { return mgrNode != nullptr; }

  // ---- Per character (an index outside 0..capacity-1 is ignored; getters then give 0) ---------
  void SetCharPosition(int index, float cx, float cy);
  void SetCharX(int index, float cx);
  void SetCharY(int index, float cy);
  void SetCharAngleRad(int index, float radians);
  void SetCharColor(int index, int r, int g, int b, int a);
  // shift: 24 red, 16 green, 8 blue, 0 alpha.
  void SetCharColorComponent(int index, int shift, int value);
  float GetCharX(int index) const;
  float GetCharY(int index) const;
  float GetCharAngleRad(int index) const;
  int GetCharColorComponent(int index, int shift) const;
  // Glyph frame shown (1..224), width and the glyph itself; 0 / null outside the capacity.
  int GetCharFrame(int index) const;
  float GetCharWidth(int index) const;
  const cSprite* GetGlyph(int index) const;

  // ---- Queries, update, drawing --------------------------------------------------------------
  bool HitTest(float px, float py) const;
  void Update(float time);
  void Draw();
  // Draw calls issued by the last Draw.
  int LastDrawCalls() const { return lastDrawCalls; }

  // cSpriteMgrItem.
  Kind ItemKind() const override { return kText; }
  float ItemDepth() const override { return static_cast<float>(depth) / 10000.0f; }
  bool ItemBlended() const override { return true; }  // glyphs use transparency mode 1
  bool TakeDepthChanged() override;
  bool DepthChangePending() const override { return depthChanged; }
  bool TakeOrderChanged() override;
  void DrawItem() override { Draw(); }

  // cImageUser: one of the text's own fonts is being destroyed.
  void ImageDeleted(cImage* image) override;

  // ---- Used by the text system ---------------------------------------------------------------
  // Whether the glyphs may show frames of `image` as a default font.
  bool UsesDefaultImage(const cImage* image) const;
  // Lets go of every glyph image and frame; the next set string or draw rebuilds them.
  void DropGlyphImages();
  cText* NextText() const { return next; }

 private:
  void CreateGlyph(uint32_t index);
  void EnsureBuffers(uint32_t glyphs);
  void RefreshFrames();
  bool DefaultsChanged() const;
  void BuildFrames(bool extended);
  void ShowFrame(uint32_t index, int frame);
  void Layout();
  float LineWidth(uint32_t from, int to) const;
  void PlaceLine(uint32_t from, uint32_t to, float width, float lineTop, bool lastLine);
  float W(uint32_t index) const;
  int DrawBatch(cImage* font, bool extended, class cShader* shader);
  cSprite* Glyph(int index) const;

  cString text;
  uint32_t capacity = 0;
  std::vector<std::unique_ptr<cSprite>> glyphs;
  std::vector<uint8_t> glyphFrame;  // frame - 1 shown by each glyph
  float x = 0, y = 0;
  float angle = 0;
  int depth = 9;
  float size = 4;
  float totalWidth = 0, totalHeight = 0;
  float spacing = 0;
  float lineSpacing = 0;
  bool visible = true;
  uint32_t red = 255, green = 255, blue = 255, alpha = 255;
  int alignment = 0;
  cSpriteMgr* spriteMgr = nullptr;
  int fixedToScreen = 0;
  float maxWidth = 0;
  uint32_t lineCount = 0;
  float scissorX1 = 0, scissorY1 = 0, scissorX2 = 0, scissorY2 = 0;
  QuadBatch batch;  // one quad per glyph drawn
  bool depthChanged = false;
  cImage* fontImage = nullptr;
  cImage* const* fontGlyphs = nullptr;
  cImage* extFontImage = nullptr;
  cImage* const* extGlyphs = nullptr;
  cImage* lastDefaultFont = nullptr;
  cImage* lastDefaultExtFont = nullptr;
  std::vector<cSpriteFrame> frameTable;  // kFrameCount entries once built
  int lastDrawCalls = 0;

  friend void TextSystem::LinkText(cText* text);
  friend void TextSystem::UnlinkText(cText* text);
  cText* prev = nullptr;
  cText* next = nullptr;
};

// ---- The text system -------------------------------------------------------------------------

// The texts registry (64 buckets).
cIDRegistry<cText>& Texts();
// Destroys one registered text; an absent ID is ignored.
void DestroyTextByID(int id);
// Destroys every registered text.
void DestroyAllTexts();
// Every cText alive, registered or not (first of the list).
cText* FirstText();

// The default fonts, loaded from "ascii.png" / "asciiExt.png" on first need.
cImage* DefaultFontImage();
cImage* DefaultExtendedFontImage();
// Makes `image` the default font of texts; null loads "ascii.png" (resp. "asciiExt.png") anew.
// The image stays the caller's; if it is destroyed, the built-in default returns.
void SetDefaultFontImage(cImage* image);
void SetDefaultExtendedFontImage(cImage* image);

// The print text and the print buffer.
cText* PrintText();
cString& PrintBuffer();
// Engine start: creates the print text (capacity 100, depth 0) and sets it up.
void CreatePrintText();
// Print text defaults: alignment 0, white, size virtual width / 30, spacing 0, position (0, 0),
// fixed to the screen, its own fonts loaded anew from "ascii.png" and "asciiExt.png". Called at
// engine start and whenever an application is loaded.
void SetupPrintText();
// Sets the print text's string to the buffer and draws it.
void DrawPrintText();
void ClearPrintBuffer();
// Display changes: the print text's size follows.
void PrintTextVirtualResolutionChanged();
void PrintTextDisplayAspectChanged();

// Every registered text's glyph animations.
void UpdateTexts(float time);
// Registered texts outside the sprite manager's lists: the back pass draws those deeper than
// `threshold` (depth / 10000 > threshold), the front pass the others. Returns how many.
int DrawTextsOutsideManager(bool backPass, float threshold);

// Engine reset: every registered text destroyed, the built-in default fonts back, print size
// 100 / 30.
void ResetTexts();
// Clean-up: every text of the system, the print text and all font images it loaded.
void ReleaseTexts();

}  // namespace ZYR
