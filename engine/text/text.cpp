// Text objects: glyph sprites, font frames, layout, per-character overrides, hit test, drawing.
#include "engine/text/text.h"

#include <algorithm>
#include <cmath>

#include "engine/render/builtin_shaders.h"
#include "engine/render/display_state.h"
#include "engine/render/gl_api.h"
#include "engine/render/render_state.h"
#include "engine/render/shader.h"
#include "engine/text/text_internal.h"

namespace ZYR {

namespace {

// The argument is unsigned, so anything above 255 becomes 255; for example 300 gives 255, and a
// negative int that was converted to a large unsigned value also gives 255.
uint32_t Limit255(uint32_t v) { return v > 255 ? 255 : v; }

// Usable named-glyph array: null when it has no entry at all, so the font is cut as a grid.
cImage* const* UsableGlyphs(cImage* const* glyphs, int count) {
  if (!glyphs) return nullptr;
  // A single non-null entry is enough to use the array; BuildFrames fills the missing entries with
  // a fallback glyph.
  for (int i = 0; i < count; ++i)
    if (glyphs[i]) return glyphs;
  return nullptr;
}

// Device pixel of a screen coordinate, y counted upwards from the bottom of the window.
int DeviceX(float vx) {
  // Maps a virtual x to the viewport's pixels: with viewX 0, viewWidth 800 and virtualWidth 100, a
  // vx of 25 gives 800 * 25 / 100 = 200.
  const DisplayState& d = Display();
  return static_cast<int>(std::round(d.viewX + d.viewWidth * vx / static_cast<float>(d.virtualWidth)));
}
int DeviceY(float vy) {
  const DisplayState& d = Display();
  const float vh = static_cast<float>(d.virtualHeight);
  // Virtual y grows downwards, so it is flipped: with viewY 0, viewHeight 600 and virtualHeight
  // 100, a vy of 25 gives 600 * 75 / 100 = 450.
  return static_cast<int>(std::round(d.viewY + d.viewHeight * (vh - vy) / vh));
}

}  // namespace

// ---- Construction and destruction -------------------------------------------------------------

cText::cText(uint32_t glyphCapacity) : text("", 0) {
  TextSystem::LinkText(this);
  // Records the defaults in use now, so a later DefaultsChanged check compares against this
  // moment.
  lastDefaultFont = DefaultFontImage();
  lastDefaultExtFont = DefaultExtendedFontImage();
  if (glyphCapacity > 0) {
    // CreateGlyph builds the frame table on its first call, so each glyph can show frame 1 right
    // away; Layout then positions the glyphs for the empty string.
    EnsureBuffers(glyphCapacity);
    glyphs.resize(glyphCapacity);
    glyphFrame.assign(glyphCapacity, 0);
    for (uint32_t i = 0; i < glyphCapacity; ++i) CreateGlyph(i);
    capacity = glyphCapacity;
    Layout();
  }
}

cText::~cText() {
  // The manager's node points back at this text, so the text leaves the lists before any member is
  // torn down.
  if (mgrNode && spriteMgr) spriteMgr->RemoveItem(this);
  glyphs.clear();
  frameTable.clear();
  if (fontImage) fontImage->RemoveTextUser(this);
  // When one image serves as both fonts, it is deregistered only once.
  if (extFontImage && extFontImage != fontImage) extFontImage->RemoveTextUser(this);
  TextSystem::UnlinkText(this);
  // Runs after the unlink, so the sweep no longer sees this text.
  TextSystem::SweepRetiredDefaults();
}

void cText::EnsureBuffers(uint32_t count) { batch.Reserve(count); }

void cText::CreateGlyph(uint32_t index) {
  // The comma operator builds both halves of the table, the ASCII half and then the extended half,
  // the first time any glyph is made.
  if (frameTable.empty()) BuildFrames(false), BuildFrames(true);
  auto glyph = std::make_unique<cSprite>();
  // The text registers with its font images; its glyphs do not.
  glyph->SetFlag(cSprite::kTrackImageUsers, false);
  glyph->SetDepth(depth);
  glyph->SetTransparency(1);
  glyph->SetColor(static_cast<int>(red), static_cast<int>(green), static_cast<int>(blue), static_cast<int>(alpha));
  // A text that is not fixed to the screen has glyphs that follow the view transform.
  glyph->SetFlag(cSprite::kViewTransformed, fixedToScreen == 0);
  glyphs[index] = std::move(glyph);
  glyphFrame[index] = 0;
  // Frame 1 is code 32, so a new glyph shows a space until a string is set.
  ShowFrame(index, 1);
  // A width of -1 asks for the automatic width, taken from the height and the frame's proportions.
  glyphs[index]->SetSize(-1, size);
  glyphs[index]->uvBorder = 0;
}

// ---- Font frames ---------------------------------------------------------------------------------

bool cText::DefaultsChanged() const {
  // Only the default fonts are compared, against the ones recorded the last time frames were
  // built.
  return DefaultFontImage() != lastDefaultFont || DefaultExtendedFontImage() != lastDefaultExtFont;
}

void cText::BuildFrames(bool extended) {
  // The table is sized only once, so building one half leaves the other half untouched.
  if (frameTable.size() != kFrameCount) frameTable.assign(kFrameCount, cSpriteFrame{});
  const int count = extended ? cImage::kExtGlyphCount : cImage::kGlyphCount;
  const int rows = extended ? 8 : 6;
  // Extended frames start after the 96 ASCII frames, so codes 128..255 land in frames 97..224.
  const int first = extended ? kAsciiFrames : 0;
  // The defaults are recorded whenever frames are built, so that a later check compares with
  // what the glyphs really show.
  lastDefaultFont = DefaultFontImage();
  lastDefaultExtFont = DefaultExtendedFontImage();

  cImage* source = extended ? extFontImage : fontImage;
  cImage* const* named = extended ? extGlyphs : fontGlyphs;
  if (!source) {
    source = extended ? lastDefaultExtFont : lastDefaultFont;
    // A default font gives named regions only if it has them; otherwise it is cut as a grid.
    named = source && source->HasRegions() ? (extended ? source->GetExtGlyphs() : source->GetGlyphs()) : nullptr;
  }
  named = UsableGlyphs(named, count);
  // With no font at all, the table keeps whatever entries it already had.
  if (!source) return;

  if (named) {
    // A missing name shows the array's first glyph (or the first that exists).
    cImage* fallback = named[0];
    // UsableGlyphs guarantees at least one non-null entry, so the fallback is never null.
    for (int i = 0; !fallback && i < count; ++i) fallback = named[i];
    for (int i = 0; i < count; ++i) {
      cImage* g = named[i] ? named[i] : fallback;
      cSpriteFrame& f = frameTable[first + i];
      f.uMin = g->GetUMin();
      f.vMin = g->GetVMin();
      f.uMax = g->GetUMax();
      f.vMax = g->GetVMax();
      f.frameWidth = static_cast<int>(g->GetWidth());
      f.frameHeight = static_cast<int>(g->GetHeight());
      f.frameImage = g;
    }
    return;
  }

  // Grid cut in pixels of the root texture, from the picture's top-left corner. A picture too
  // small for the grid still gets one-pixel cells rather than empty ones.
  const int cw = std::max(1, static_cast<int>(source->GetWidth()) / 16);
  // Integer division drops leftover pixels: a 256 x 96 ASCII picture gives 16 x 16 cells, while a
  // picture 10 pixels wide gives cells 1 pixel wide.
  const int ch = std::max(1, static_cast<int>(source->GetHeight()) / rows);
  float texW = static_cast<float>(source->GetTextureWidth());
  float texH = static_cast<float>(source->GetTextureHeight());
  // The picture may be a region of a larger texture, so the grid starts at its UV origin,
  // converted to texture pixels.
  float left = std::floor(source->GetUMin() * texW);
  float top = std::floor(source->GetVMin() * texH);
  // Without a texture size, the picture's own size stands in for it and the grid starts at 0, 0.
  if (texW <= 0 || texH <= 0) {
    texW = static_cast<float>(std::max(1u, source->GetWidth()));
    texH = static_cast<float>(std::max(1u, source->GetHeight()));
    left = top = 0;
  }
  for (int i = 0; i < count; ++i) {
    // Cell i sits in column i % 16 and row i / 16; for example, i = 33 is column 1, row 2, so px =
    // left + cw and py = top + 2 * ch.
    const float px = left + static_cast<float>((i % 16) * cw);
    const float py = top + static_cast<float>((i / 16) * ch);
    cSpriteFrame& f = frameTable[first + i];
    f.uMin = px / texW;
    f.vMin = py / texH;
    f.uMax = (px + static_cast<float>(cw)) / texW;
    f.vMax = (py + static_cast<float>(ch)) / texH;
    f.frameWidth = cw;
    f.frameHeight = ch;
    f.frameImage = source;
  }
}

void cText::RefreshFrames() {
  BuildFrames(false);
  BuildFrames(true);
  // Each glyph shows its current frame again, so it picks up the new UVs and image; the stored
  // value is the frame minus one.
  for (uint32_t i = 0; i < capacity; ++i) ShowFrame(i, glyphFrame[i] + 1);
  TextSystem::SweepRetiredDefaults();
}

void cText::ShowFrame(uint32_t index, int frame) {
  cSprite* g = glyphs[index].get();
  // Stored minus one in a byte: frames 1..224 become 0..223.
  glyphFrame[index] = static_cast<uint8_t>(frame - 1);
  const cSpriteFrame& f = frameTable[static_cast<size_t>(frame - 1)];
  if (g->image != f.frameImage) g->SetImage(f.frameImage);
  // Each glyph keeps a copy of just the one frame it shows, never the whole table.
  g->frames.assign(1, f);
  g->frameCount = 1;
  g->currentFrame = 0;
  g->frameSizeW = f.frameWidth;
  g->frameSizeH = f.frameHeight;
  g->uvBorder = 0;
}

void cText::DropGlyphImages() {
  for (auto& g : glyphs) {
    g->frames.clear();
    g->frameCount = 0;
    g->SetImage(nullptr);
  }
  frameTable.clear();
  // Clearing these and the table makes the next SetString or Draw rebuild the frames.
  lastDefaultFont = nullptr;
  lastDefaultExtFont = nullptr;
}

bool cText::UsesDefaultImage(const cImage* image) const {
  if (frameTable.empty()) return false;
  // Only counts for a font slot where the text has no font of its own.
  return (!fontImage && lastDefaultFont == image) || (!extFontImage && lastDefaultExtFont == image);
}

void cText::SetFontImage(cImage* image) {
  // Cleared first, so a new font without regions leaves no stale named glyphs behind.
  fontGlyphs = nullptr;
  if (image != fontImage) {
    // The old font stays registered while it is still the extended font.
    if (fontImage && fontImage != extFontImage) fontImage->RemoveTextUser(this);
    if (image) image->AddTextUser(this);
  }
  fontImage = image;
  if (image && image->HasRegions()) fontGlyphs = image->GetGlyphs();
  RefreshFrames();
  // A copy is passed because SetString overwrites `text`, which the pointer would otherwise point
  // into; setting the string again lays the text out with the new glyph widths.
  cString current(text);
  SetString(current.GetStr());
}

void cText::SetExtendedFontImage(cImage* image) {
  extGlyphs = nullptr;
  if (image != extFontImage) {
    if (extFontImage && extFontImage != fontImage) extFontImage->RemoveTextUser(this);
    if (image) image->AddTextUser(this);
  }
  extFontImage = image;
  if (image && image->HasRegions()) extGlyphs = image->GetExtGlyphs();
  RefreshFrames();
  cString current(text);
  SetString(current.GetStr());
}

void cText::ImageDeleted(cImage* image) {
  // A default font first makes way for its replacement, so that the refresh below cannot pick
  // the dying image up again.
  TextSystem::DefaultImageGone(image);
  // Setting null falls back to the default font and deregisters the dying image.
  if (image == fontImage) SetFontImage(nullptr);
  if (image == extFontImage) SetExtendedFontImage(nullptr);
}

// ---- String and layout ---------------------------------------------------------------------------

void cText::SetString(const char* value) {
  // Null is treated as an empty string.
  text.SetStr(value ? value : "");
  const uint32_t n = text.GetLength();
  // Glyph storage only ever grows; a shorter string hides the extra glyphs below instead of
  // freeing them.
  if (n > capacity) {
    EnsureBuffers(n);
    glyphs.resize(n);
    glyphFrame.resize(n, 0);
    for (uint32_t i = capacity; i < n; ++i) CreateGlyph(i);
    capacity = n;
  }
  // Frames are rebuilt when a default font in use has changed, or when they were dropped or never
  // built.
  if (((!fontImage || !extFontImage) && DefaultsChanged()) || (capacity > 0 && frameTable.empty())) RefreshFrames();

  const unsigned char* s = reinterpret_cast<const unsigned char*>(text.GetStr());
  for (uint32_t i = 0; i < n; ++i) {
    const unsigned c = s[i];
    // The frame is the code minus 31: 'A' (65) shows frame 34, and code 200 shows frame 169, which
    // lies in the extended half.
    ShowFrame(i, c >= 32 ? static_cast<int>(c) - 31 : 1);
    cSprite* g = glyphs[i].get();
    g->SetFlag(cSprite::kVisible, visible);
    g->uvBorder = 0;
    if (c >= 32) {
      g->SetSize(-1, g->height);
    } else {
      // Control characters take no room on the line.
      const float left = g->GetX();
      // The glyph is given zero width, and its left edge is put back afterwards, so it takes no
      // room at its place.
      g->SetSize(0, g->height);
      g->width = g->baseWidth = 0;
      g->offsetX = 0;
      g->x = left;
    }
  }
  Layout();
  // Glyphs past the string stay hidden; each glyph in the string takes the text's visibility.
  for (uint32_t i = n; i < capacity; ++i) glyphs[i]->SetFlag(cSprite::kVisible, false);
}

float cText::W(uint32_t index) const { return glyphs[index]->width; }

float cText::LineWidth(uint32_t from, int to) const {
  // `to` is signed, so a range with `to` just before `from` measures as 0.
  if (to < static_cast<int>(from)) return 0;
  float sum = 0;
  for (uint32_t k = from; k <= static_cast<uint32_t>(to); ++k) sum += W(k) + spacing;
  // Removes the spacing after the last glyph: widths 2, 3 and 4 with spacing 1 give 12 - 1 = 11.
  if (sum > 0) sum -= spacing;
  return sum;
}

void cText::PlaceLine(uint32_t from, uint32_t to, float width, float lineTop, bool lastLine) {
  // Alignment 1 centres the line on x and alignment 2 ends the line at x.
  float start = alignment == 1 ? -width / 2 : (alignment == 2 ? -width : 0);
  if (alignment != 0 && !lastLine) {
    // A trailing space or newline does not count towards centring or right alignment.
    const char c = text.GetStr()[to];
    if (c == ' ' || c == '\n') {
      const float trailing = W(to) + spacing;
      // The measured width includes the trailing character, so the line is shifted back by that
      // character's share, by half of it when centring.
      start += alignment == 1 ? trailing / 2 : trailing;
    }
  }
  for (uint32_t k = from; k <= to; ++k) {
    // Positions are absolute and reset any per-character offsets on this line.
    glyphs[k]->SetPosition(x + start, lineTop);
    start += W(k) + spacing;
  }
}

void cText::Layout() {
  const uint32_t n = text.GetLength();
  const char* s = text.GetStr();
  totalWidth = 0;
  lineCount = 0;
  alignment = std::clamp(alignment, 0, 2);
  float lineTop = y;
  const float h = size, L = lineSpacing, M = maxWidth;

  uint32_t start = 0;
  if (n > 0) {
    // A line break backs up to the last space inside the line. For example, with maximum width 10,
    // glyphs 3 wide and spacing 0, in "ab cd" the space (index 2) pushes the lookahead width to
    // 12, so the line "ab " ends there and "cd" starts a new line.
    int lastSpace = -1;
    float V = W(0);  // width of the line if the next character joined it
    for (uint32_t i = 0; i < n; ++i) {
      if (i + 1 < n) V += W(i + 1) + spacing;
      if (s[i] == ' ') lastSpace = static_cast<int>(i);
      bool lineEnds = false;
      // A maximum width of 0 turns wrapping off.
      if (M > 0 && M < V) {
        // Going back to the space makes the loop scan the following characters again for the next
        // line; a space at the very start of the line does not count.
        if (s[i] != '\n' && lastSpace > static_cast<int>(start)) i = static_cast<uint32_t>(lastSpace);
        lineEnds = true;
      }
      if (s[i] == '\n') lineEnds = true;
      if (lineEnds) {
        const float width = LineWidth(start, static_cast<int>(i));
        totalWidth = std::max(totalWidth, width);
        PlaceLine(start, i, width, lineTop, false);
        // The lookahead restarts with the first character of the new line.
        V = i + 1 < n ? W(i + 1) : 0;
        ++lineCount;
        // Lines go downwards, each size plus line spacing below the last.
        lineTop += h + L;
        start = i + 1;
        lastSpace = -1;
      }
    }
  }
  if (start < n) {
    const float width = LineWidth(start, static_cast<int>(n) - 1);
    totalWidth = std::max(totalWidth, width);
    PlaceLine(start, n - 1, width, lineTop, true);
    ++lineCount;
    // For example, three lines with size 4 and line spacing 1 give a height of 10 + 4 = 14.
    totalHeight = (lineTop - y) + h;
  } else {
    // Empty, or ending in a newline or a wrap: the empty line opened last has no height.
    totalHeight = (lineTop - y) - L;
  }
  // This also resets any per-character angles on every glyph, hidden ones included.
  for (auto& g : glyphs) g->SetAngleRad(angle);
}

void cText::SetPosition(float px, float py) {
  // Glyphs move with the text, keeping any per-character offsets; no layout pass.
  const float dx = px - x, dy = py - y;
  x = px;
  y = py;
  // Every glyph, hidden ones too, moves by the same offset.
  for (auto& g : glyphs) g->SetPosition(g->GetX() + dx, g->GetY() + dy);
}

void cText::SetSize(float height) {
  // A negative height becomes 0.
  size = std::max(height, 0.0f);
  for (auto& g : glyphs) g->SetSize(-1, size);
  Layout();
}

void cText::SetSpacing(float value) {
  spacing = value;
  Layout();
}

void cText::SetLineSpacing(float value) {
  lineSpacing = value;
  Layout();
}

void cText::SetAlignment(int mode) {
  alignment = std::clamp(mode, 0, 2);
  Layout();
}

void cText::SetMaxWidth(float width) {
  // A negative width becomes 0, which turns wrapping off.
  maxWidth = std::max(width, 0.0f);
  Layout();
}

// ---- Appearance ----------------------------------------------------------------------------------

void cText::SetDepth(int value) {
  depth = value;
  for (auto& g : glyphs) g->SetDepth(value);
  // The flag tells the manager, on its next pass, to place the text again.
  depthChanged = true;
  // Keeps the invariant that the text is in the lists only while its depth is above 0.
  if (value > 0 && !InSpriteList() && spriteMgr) spriteMgr->AddItem(this);
  else if (value <= 0 && InSpriteList() && spriteMgr) spriteMgr->RemoveItem(this);
}

bool cText::TakeDepthChanged() {
  const bool was = depthChanged;
  depthChanged = false;
  return was;
}

// Both queries read and clear the same flag, so a depth change triggers re-placement only once.
bool cText::TakeOrderChanged() { return TakeDepthChanged(); }

void cText::SetSpriteManager(cSpriteMgr* manager) {
  // Setting the same manager again changes nothing.
  if (manager == spriteMgr) return;
  if (InSpriteList() && spriteMgr) spriteMgr->RemoveItem(this);
  spriteMgr = manager;
  if (spriteMgr && depth > 0) spriteMgr->AddItem(this);
}

void cText::SetVisible(bool on) {
  visible = on;
  const uint32_t n = text.GetLength();
  // Hidden glyphs past the string stay hidden; SetString later applies `visible` to the glyphs in
  // the string.
  for (uint32_t i = 0; i < n && i < capacity; ++i) glyphs[i]->SetFlag(cSprite::kVisible, on);
}

void cText::SetColor(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  red = Limit255(r);
  green = Limit255(g);
  blue = Limit255(b);
  alpha = Limit255(a);
  for (auto& glyph : glyphs)
    glyph->SetColor(static_cast<int>(red), static_cast<int>(green), static_cast<int>(blue), static_cast<int>(alpha));
}

void cText::SetRed(uint32_t v) {
  red = Limit255(v);
  for (auto& g : glyphs) g->SetColorComponent(24, static_cast<int>(red));
}
void cText::SetGreen(uint32_t v) {
  green = Limit255(v);
  for (auto& g : glyphs) g->SetColorComponent(16, static_cast<int>(green));
}
void cText::SetBlue(uint32_t v) {
  blue = Limit255(v);
  for (auto& g : glyphs) g->SetColorComponent(8, static_cast<int>(blue));
}
void cText::SetAlpha(uint32_t v) {
  alpha = Limit255(v);
  for (auto& g : glyphs) g->SetColorComponent(0, static_cast<int>(alpha));
}

void cText::SetFixedToScreen(bool on) {
  fixedToScreen = on ? 1 : 0;
  for (auto& g : glyphs) g->SetFlag(cSprite::kViewTransformed, !on);
}

void cText::SetScissor(float x1, float y1, float x2, float y2) {
  // All four zero means no scissor.
  if (x1 == 0 && y1 == 0 && x2 == 0 && y2 == 0) {
    scissorX1 = scissorY1 = scissorX2 = scissorY2 = 0;
    return;
  }
  // Stored in order, so HitTest and Draw can compare against the corners directly.
  scissorX1 = std::min(x1, x2);
  scissorX2 = std::max(x1, x2);
  scissorY1 = std::min(y1, y2);
  scissorY2 = std::max(y1, y2);
}

// ---- Per character -------------------------------------------------------------------------------

cSprite* cText::Glyph(int index) const {
  // Negative indexes are out of range like those past the capacity.
  if (index < 0 || static_cast<uint32_t>(index) >= capacity) return nullptr;
  return glyphs[static_cast<size_t>(index)].get();
}

const cSprite* cText::GetGlyph(int index) const { return Glyph(index); }

void cText::SetCharPosition(int index, float cx, float cy) {
  // Offsets are relative to the text's position; a later Layout overwrites them.
  if (cSprite* g = Glyph(index)) g->SetPosition(x + cx, y + cy);
}
void cText::SetCharX(int index, float cx) {
  if (cSprite* g = Glyph(index)) g->SetPosition(x + cx, g->GetY());
}
void cText::SetCharY(int index, float cy) {
  if (cSprite* g = Glyph(index)) g->SetPosition(g->GetX(), y + cy);
}
void cText::SetCharAngleRad(int index, float radians) {
  if (cSprite* g = Glyph(index)) g->SetAngleRad(radians);
}
void cText::SetCharColor(int index, int r, int g, int b, int a) {
  if (cSprite* glyph = Glyph(index)) glyph->SetColor(r, g, b, a);
}
void cText::SetCharColorComponent(int index, int shift, int value) {
  if (cSprite* g = Glyph(index)) g->SetColorComponent(shift, value);
}
float cText::GetCharX(int index) const {
  const cSprite* g = Glyph(index);
  return g ? g->GetX() - x : 0.0f;
}
float cText::GetCharY(int index) const {
  const cSprite* g = Glyph(index);
  return g ? g->GetY() - y : 0.0f;
}
float cText::GetCharAngleRad(int index) const {
  const cSprite* g = Glyph(index);
  return g ? g->GetAngleRad() : 0.0f;
}
int cText::GetCharColorComponent(int index, int shift) const {
  const cSprite* g = Glyph(index);
  return g ? g->GetColorComponent(shift) : 0;
}
int cText::GetCharFrame(int index) const {
  // Adds back the one that ShowFrame subtracted.
  return Glyph(index) ? glyphFrame[static_cast<size_t>(index)] + 1 : 0;
}
float cText::GetCharWidth(int index) const {
  const cSprite* g = Glyph(index);
  return g ? g->width : 0.0f;
}

// ---- Hit test, update, drawing -------------------------------------------------------------------

bool cText::HitTest(float px, float py) const {
  const bool hasScissor = scissorX1 != 0 || scissorY1 != 0 || scissorX2 != 0 || scissorY2 != 0;
  // The scissor is compared in the same coordinates as the point, without conversion.
  if (hasScissor && (px < scissorX1 || px > scissorX2 || py < scissorY1 || py > scissorY2)) return false;
  const float dy = py - y;
  float dx = px - x;
  // The box is shifted to where the aligned lines start: with alignment 1, totalWidth 20 and x =
  // 50, a px of 45 gives dx = 5 + ... = -5 + 10 = 5, which is inside.
  if (alignment == 1) dx += totalWidth / 2;
  else if (alignment == 2) dx += totalWidth;
  return dx > 0 && dy > 0 && dx < totalWidth && dy < totalHeight;
}

void cText::Update(float time) {
  // Only glyphs within the string are animated.
  const uint32_t n = std::min(text.GetLength(), capacity);
  for (uint32_t i = 0; i < n; ++i) glyphs[i]->Update(time);
}

void cText::Draw() {
  lastDrawCalls = 0;
  // A refresh can change glyph widths, so the string is set and laid out again.
  if (((!fontImage || !extFontImage) && DefaultsChanged()) || (capacity > 0 && frameTable.empty())) {
    RefreshFrames();
    cString current(text);
    SetString(current.GetStr());
  }
  // Without a ready GL context, the method returns after the refresh and before any clip or draw,
  // with the count at 0.
  if (!gl::Ready()) return;

  // A box with zero width or height sets no clip.
  if (scissorX1 != scissorX2 && scissorY1 != scissorY2) {
    float x1 = scissorX1, y1 = scissorY1, x2 = scissorX2, y2 = scissorY2;
    if (!fixedToScreen) {
      x1 = WorldToScreenX(x1);
      x2 = WorldToScreenX(x2);
      y1 = WorldToScreenY(y1);
      y2 = WorldToScreenY(y2);
    }
    // DeviceY flips, so the larger virtual y becomes the device bottom, and the height is
    // DeviceY(y1) minus that.
    const int left = DeviceX(x1), bottom = DeviceY(y2);
    const int width = DeviceX(x2) - left, height = DeviceY(y1) - bottom;
    if (width > 0 && height > 0) Renderer::SetClip(left, bottom, width, height);
  }

  if (visible && text.GetLength() > 0) {
    cShader* shader = GetBuiltInShader(BuiltInShader::Textured2D);
    if (shader) {
      // Other items may have changed any render state, so the text sets its own before drawing.
      Renderer::BindVertexBuffer(0);
      Renderer::SetBlendMode(1);
      Renderer::SetCullMode(1);
      shader->Use();
      // Extended glyphs are drawn first, then ASCII glyphs, each with its own font or the current
      // default.
      cImage* ext = extFontImage ? extFontImage : DefaultExtendedFontImage();
      cImage* ascii = fontImage ? fontImage : DefaultFontImage();
      lastDrawCalls += DrawBatch(ext, true, shader);
      lastDrawCalls += DrawBatch(ascii, false, shader);
    }
  }
  ApplyClip();
}

int cText::DrawBatch(cImage* font, bool extended, cShader* shader) {
  const uint32_t slots = batch.Capacity();
  // No font, or no reserved buffer, means nothing is drawn.
  if (!font || slots == 0) return 0;
  const unsigned texture = font->GetTextureID();
  const uint32_t n = std::min(text.GetLength(), capacity);
  int calls = 0;
  uint32_t j = 0;
  // Binds the buffer, then the texture, then draws the j quads filled so far, counts the call and
  // restarts filling at slot 0.
  auto flush = [&] {
    if (j == 0) return;
    batch.Bind(shader);
    Renderer::BindTexture(texture, 0);
    batch.Draw(shader, j);
    ++calls;
    j = 0;
  };
  for (uint32_t i = 0; i < n; ++i) {
    // Frames above 96 belong to the extended font.
    const bool isExtended = glyphFrame[i] + 1 > kAsciiFrames;
    if (isExtended != extended) continue;
    cSprite* g = glyphs[i].get();
    // Glyphs that have no image, that are off screen, or whose image sits on another texture are
    // skipped, so they take no slot.
    if (!g->image || g->image->GetTextureID() != texture || !g->IsOnScreen()) continue;
    g->GetCorners(batch.Positions(j), batch.UVs(j), batch.Colours(j));
    // Past 16384 glyphs the batch is drawn and the buffers start again, so that vertex
    // numbers stay within 16 bits.
    if (++j == slots) flush();
  }
  // Draws the remainder; an empty batch issues no call.
  flush();
  return calls;
}

}  // namespace ZYR
