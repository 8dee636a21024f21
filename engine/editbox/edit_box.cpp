// Edit boxes: layout and size rules, focus, cursor placement, the keys of a frame, drawing.
#include "engine/editbox/edit_box.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/editbox/edit_box_system.h"
#include "engine/render/display_state.h"
#include "engine/render/gl_api.h"
#include "engine/render/render_state.h"

namespace ZYR {

namespace {

// Width of one device pixel in virtual units (0 before the window has an area).
float DevicePixelWidth() {
  // Divides the virtual width by the window's pixel width. For example, a virtual width of 1024
  // over a 2048-pixel view gives 0.5. SetTextSize uses it as the lowest cursor width, so the
  // cursor stays at least one device pixel wide.
  const DisplayState& d = Display();
  return d.viewWidth > 0 ? static_cast<float>(d.virtualWidth) / d.viewWidth : 0.0f;
}

// Clips drawing to a screen rectangle (x1 < x2, y1 < y2, virtual units, y downwards).
void ClipToScreenRect(const float r[4]) {
  // Maps virtual x to pixels as viewX + viewWidth * x / virtualWidth. For example, with a virtual
  // width of 1000 over 2000 pixels at viewX 0, r[0] = 100 gives 200. Rows are flipped from y-down
  // to GL's bottom-up: with a virtual height of 600 on a 600-pixel view, r[3] = 500 gives bottom =
  // 100.
  const DisplayState& d = Display();
  const float vw = static_cast<float>(d.virtualWidth), vh = static_cast<float>(d.virtualHeight);
  const int left = static_cast<int>(std::round(d.viewX + d.viewWidth * r[0] / vw));
  const int right = static_cast<int>(std::round(d.viewX + d.viewWidth * r[2] / vw));
  // GL counts rows from the bottom of the window.
  const int bottom = static_cast<int>(std::round(d.viewY + d.viewHeight * (vh - r[3]) / vh));
  const int top = static_cast<int>(std::round(d.viewY + d.viewHeight * (vh - r[1]) / vh));
  // An empty rectangle must still clip everything, never turn clipping off.
  Renderer::SetClip(left, bottom, std::max(right - left, 1), std::max(top - bottom, 1));
}

// Replaces whatever sprite the slot held with a freshly constructed, fully opaque one.
void MakePart(std::unique_ptr<cSprite>& part, int r, int g, int b) {
  part = std::make_unique<cSprite>();
  part->Construct();
  part->SetColor(r, g, b, 255);
}

}  // namespace

// ---- Construction ---------------------------------------------------------------------------------

cEditBox::cEditBox(cImage* font) : text("", 0), sharedFont(font) {
  MakePart(cursorSprite, 102, 213, 255);
  MakePart(border, 190, 190, 190);
  MakePart(background, 255, 255, 255);
  textObject = std::make_unique<cText>(30);
  textObject->SetColor(0, 0, 0, 255);
  if (sharedFont) textObject->SetFontImage(sharedFont);
  for (cSprite* s : {cursorSprite.get(), border.get(), background.get()}) s->SetDepth(10);
  textObject->SetDepth(10);
  // Every part must exist before this call, because it sizes the cursor sprite and lays out the
  // border, background and text.
  SetTextSize(kDefaultTextSize);
  // At 0, the first Draw flips cursorVisible and restarts the countdown at blinkTime.
  blinkCountdown = 0;
}

// Clearing the system's focused pointer here keeps it from pointing at a deleted box. Both font
// slots can hold the same image, so the second RemoveUser runs only for a different one.
cEditBox::~cEditBox() {
  if (mgrNode) SpriteMgr().RemoveItem(this);
  NoteEditBoxFocus(this, false);
  if (fontImage) fontImage->RemoveUser(this);
  if (extFontImage && extFontImage != fontImage) extFontImage->RemoveUser(this);
}

// ---- Placement and size ---------------------------------------------------------------------------

void cEditBox::Layout() {
  // The border grows by b on every side: a 150 x 18 box with border 1 gives a 152 x 20 border at
  // (x-1, y-1). Putting the text back at its laid-out place (inset s/10, 1.44 at size 14.4) is why
  // the scroll offsets return to 0.
  const float b = borderSize, s = textSize;
  border->SetSize(width + 2 * b, height + 2 * b);
  border->SetPosition(x - b, y - b);
  background->SetSize(width, height);
  background->SetPosition(x, y);
  scrollX = scrollY = 0;
  textObject->SetSpacing(s / 10);
  ApplyWrapWidth();
  textObject->SetPosition(x + s / 10, y + s / 10);
}

// With a text size of 14.4, a 150-wide box wraps at 147.12. When the box does not wrap, the width
// passed is 0.
void cEditBox::ApplyWrapWidth() { textObject->SetMaxWidth(WrapsText() ? width - textSize / 5 : 0); }

void cEditBox::SetPosition(float px, float py) {
  x = px;
  y = py;
  Layout();
}

void cEditBox::SetSize(float w, float h) {
  width = w;
  height = h;
  if (h < textSize + textSize / 5) {
    SetTextSize(h - h / 5);
  } else {
    Layout();
  }
}

// For example, a height of 18 and a size of 20 gives 18 < 24, so the size becomes 18 - 3.6 = 14.4.
// The cursor is then max(14.4 / 25 = 0.576, one device pixel) wide.
void cEditBox::SetTextSize(float size) {
  float s = std::max(size, 0.0f);
  if (height < s + s / 5) s = height - height / 5;
  // A box of negative height would give a negative size: no text rather than mirrored glyphs.
  s = std::max(s, 0.0f);
  textSize = s;
  textObject->SetSize(s);
  cursorSprite->SetSize(std::max(s / 25, DevicePixelWidth()), s);
  Layout();
}

// The sprite manager's depth is value / 10000, so 10 gives 0.001, the default. The parts take the
// integer as it is. depthChanged stays set until TakeDepthChanged reads it.
void cEditBox::SetDepth(int value) {
  depth = static_cast<float>(value) / 10000.0f;
  for (cSprite* s : {cursorSprite.get(), border.get(), background.get()}) s->SetDepth(value);
  textObject->SetDepth(value);
  depthChanged = true;
}

bool cEditBox::TakeDepthChanged() {
  const bool was = depthChanged;
  depthChanged = false;
  return was;
}

void cEditBox::SetBorderSize(float size) {
  borderSize = std::max(size, 0.0f);
  Layout();
}

// Keeps the current height. A later SetTextSize sets the width again to max(s/25, one device
// pixel).
void cEditBox::SetCursorWidth(float w) { cursorSprite->SetSize(std::max(w, 0.0f), cursorSprite->height); }

// All four at zero means no scissor; HitTest and Draw test for exactly that. Otherwise the corners
// are ordered, so (100, 50, 20, 10) is stored as (20, 10, 100, 50).
void cEditBox::SetScissor(float x1, float y1, float x2, float y2) {
  if (x1 == 0 && y1 == 0 && x2 == 0 && y2 == 0) {
    scissorX1 = scissorY1 = scissorX2 = scissorY2 = 0;
    return;
  }
  scissorX1 = std::min(x1, x2);
  scissorX2 = std::max(x1, x2);
  scissorY1 = std::min(y1, y2);
  scissorY2 = std::max(y1, y2);
}

// A fixed box's sprites skip the view transform. The text object gets the same setting through its
// own setter.
void cEditBox::SetFixedToScreen(bool on) {
  fixedToScreen = on;
  for (cSprite* s : {cursorSprite.get(), border.get(), background.get()}) s->SetFlag(cSprite::kViewTransformed, !on);
  textObject->SetFixedToScreen(on);
}

// ---- Appearance -----------------------------------------------------------------------------------

void cEditBox::SetBorderColor(int r, int g, int b, int a) { border->SetColor(r, g, b, a); }
void cEditBox::SetBackgroundColor(int r, int g, int b, int a) { background->SetColor(r, g, b, a); }
void cEditBox::SetTextColor(int r, int g, int b) {
  // Components as unsigned values limited to 255, as for texts: -1 is 255.
  textObject->SetColor(static_cast<uint32_t>(r), static_cast<uint32_t>(g), static_cast<uint32_t>(b), 255);
}
void cEditBox::SetCursorColor(int r, int g, int b) { cursorSprite->SetColor(r, g, b, 255); }

// Layout runs again after the image changes, which also puts the text back at its laid-out place.
void cEditBox::SetBorderImage(cImage* image) {
  border->SetImage(image);
  Layout();
}

void cEditBox::SetBackgroundImage(cImage* image) {
  background->SetImage(image);
  Layout();
}

// The old image stops being watched only if neither slot still holds it; the check runs after the
// slot is overwritten. For example, fontImage = extFontImage = A, then SetFontImage(B): A stays
// watched through extFontImage, and B is added.
void cEditBox::WatchFont(cImage*& slot, cImage* image) {
  cImage* old = slot;
  slot = image;
  if (old && old != image && old != fontImage && old != extFontImage) old->RemoveUser(this);
  if (image && image != old) image->AddUser(this);
}

// A null image shows the shared font. ShowText lays the text out again in the new font.
void cEditBox::SetFontImage(cImage* image) {
  WatchFont(fontImage, image);
  textObject->SetFontImage(image ? image : sharedFont);
  ShowText();
}

// extendedFontSet decides whether Update strips bytes 128..255 from the text.
void cEditBox::SetExtendedFontImage(cImage* image) {
  WatchFont(extFontImage, image);
  extendedFontSet = image != nullptr;
  textObject->SetExtendedFontImage(image ? image : sharedFont);
  ShowText();
}

void cEditBox::ImageDeleted(cImage* image) {
  // The image is going: forget it before the text object is pointed elsewhere.
  if (image == fontImage) {
    fontImage = nullptr;
    textObject->SetFontImage(sharedFont);
  }
  if (image == extFontImage) {
    extFontImage = nullptr;
    extendedFontSet = false;
    textObject->SetExtendedFontImage(sharedFont);
  }
  ShowText();
}

// At 0, every Draw finds the countdown at or below 0, so the cursor flips each frame.
void cEditBox::SetCursorBlinkTime(float seconds) { blinkTime = std::max(seconds, 0.0f); }

void cEditBox::SetPasswordMode(bool on) {
  passwordMode = on;
  ShowText();
}

// ---- Text -----------------------------------------------------------------------------------------

void cEditBox::ShowText() {
  // Password mode shows one star per byte, so the shown string and the text have the same length.
  // This lets PlaceCursorAtLocal's indices into the shown string serve as cursor positions in the
  // text.
  if (!passwordMode) {
    textObject->SetString(text.GetStr());
    return;
  }
  const std::string stars(text.GetLength(), '*');
  textObject->SetString(stars.c_str());
}

int cEditBox::ShownLines() const {
  // For example, text "ab\n" whose layout reports 1 line gives 2.
  const uint32_t n = text.GetLength();
  int lines = static_cast<int>(textObject->GetLineCount());
  if (n > 0 && text.GetStr()[n - 1] == '\n') ++lines;
  return lines;
}

// A null value sets empty text. For example, "abc" puts the cursor at 3.
void cEditBox::SetText(const char* value) {
  text.SetStr(value ? value : "");
  cursor = static_cast<int>(text.GetLength());
  ShowText();
}

void cEditBox::SetMultiLine(bool on) {
  multiLine = on;
  ApplyWrapWidth();
  // The copy keeps the source bytes apart from the text that SetStr overwrites. SetText also moves
  // the cursor to the end.
  cString current(text);
  SetText(current.GetStr());
}

void cEditBox::SetWrapMode(int mode) {
  wrapMode = mode;
  ApplyWrapWidth();
}

// Restarting the countdown keeps the cursor shown for a full blinkTime after each edit or move.
void cEditBox::ShowCursor() {
  cursorVisible = true;
  blinkCountdown = blinkTime;
}

// ShowText lays the text out before ShownLines counts. For example, with maxLines 1 and a line
// holding 10 glyphs, an 11th byte that wraps to a second line is removed again and false is
// returned.
bool cEditBox::InsertAtCursor(char c) {
  const int before = cursor;
  text.InsertCharAt(cursor, c);
  cursor = std::min(cursor + 1, static_cast<int>(text.GetLength()));
  ShowText();
  if (maxLines > 0 && ShownLines() > maxLines) {
    // Over the line limit: the byte just typed goes again, wherever it was typed; the text the
    // user had stays as it was.
    text.DeleteCharAt(before);
    cursor = before;
    ShowText();
    return false;
  }
  return true;
}

// Only bytes below 128 are kept. Each removed byte before the cursor moves the cursor back one.
// For example, "a", byte 200, "b" with the cursor at 2 gives "ab" with the cursor at 1.
void cEditBox::StripExtendedCharacters() {
  const uint32_t n = text.GetLength();
  const unsigned char* s = reinterpret_cast<const unsigned char*>(text.GetStr());
  std::string kept;
  kept.reserve(n);
  int removedBeforeCursor = 0;
  for (uint32_t i = 0; i < n; ++i) {
    if (s[i] < 128) {
      kept.push_back(static_cast<char>(s[i]));
    } else if (static_cast<int>(i) < cursor) {
      ++removedBeforeCursor;
    }
  }
  // When nothing was removed, the text, the cursor and the warning are left untouched.
  if (kept.size() == n) return;
  text.SetStr(kept.c_str());
  cursor = std::clamp(cursor - removedBeforeCursor, 0, static_cast<int>(text.GetLength()));
  // warned is never cleared, so each box raises the warning at most once.
  if (!warned) {
    warned = true;
    warningDue = true;
  }
}

bool cEditBox::TakeExtendedWarning() {
  const bool was = warningDue;
  warningDue = false;
  return was;
}

// ---- Focus ----------------------------------------------------------------------------------------

void cEditBox::SetFocus(bool on) {
  // changed is set only when a focused box loses focus. Gaining focus here leaves other boxes'
  // hasFocus unchanged; CaptureEditBoxPress clears the rest itself.
  if (!on && hasFocus) changed = true;
  hasFocus = on;
  NoteEditBoxFocus(this, on);
}

bool cEditBox::TakeChanged() {
  const bool was = changed;
  changed = false;
  return was;
}

// ---- Hit test and cursor placement ----------------------------------------------------------------

bool cEditBox::HitTest(float worldX, float worldY) const {
  // A fixed box keeps its position and scissor in screen units, so the world point is converted
  // first. The scissor test keeps points on its edges; the border test excludes them. For example,
  // x = 10, width 150 and border 1 accept 9 < px < 161.
  float px = worldX, py = worldY;
  if (fixedToScreen) {
    px = WorldToScreenX(worldX);
    py = WorldToScreenY(worldY);
  }
  const bool hasScissor = scissorX1 != 0 || scissorY1 != 0 || scissorX2 != 0 || scissorY2 != 0;
  if (hasScissor && (px < scissorX1 || px > scissorX2 || py < scissorY1 || py > scissorY2)) return false;
  const float b = borderSize;
  return px > x - b && px < x + width + b && py > y - b && py < y + height + b;
}

void cEditBox::PlaceCursorAt(float worldX, float worldY) {
  if (fixedToScreen) PlaceCursorAtLocal(WorldToScreenX(worldX), WorldToScreenY(worldY));
  else PlaceCursorAtLocal(worldX, worldY);
}

// The search works in three steps. First, find the first glyph whose line bottom lies below the
// point. Next, check whether the point is on the empty line a final break opens. Last, walk along
// that line to the glyph under the point.
void cEditBox::PlaceCursorAtLocal(float px, float py) {
  const cText& t = *textObject;
  const int n = static_cast<int>(t.GetLength());
  const float tx = t.GetX(), ty = t.GetY(), s = textSize;
  const char* shown = t.GetString();
  const bool finalBreak = n > 0 && shown[n - 1] == '\n';
  // Glyphs of one line share their top; anything closer than half a text size is the same line.
  auto sameLine = [&](int a, int b) { return std::fabs(t.GetCharY(a) - t.GetCharY(b)) < s / 2; };

  // n means the point lies below every line. A final line break counts its opened line as one more
  // text size of height.
  int target = n;
  for (int i = 0; i < n; ++i) {
    float bottom = ty + t.GetCharY(i) + s;
    if (i == n - 1 && finalBreak) bottom += s;
    if (bottom > py) {
      target = i;
      break;
    }
  }
  int placed = n;
  // A point on the line opened by a final break keeps placed at n, the end of the text.
  const bool onOpenLastLine = finalBreak && (target == n || (target == n - 1 && py >= ty + t.GetCharY(n - 1) + s));
  if (n > 0 && !onOpenLastLine) {
    if (target == n) {
      // Below every line: the last line, from its first glyph.
      target = n - 1;
      while (target > 0 && sameLine(target - 1, n - 1)) --target;
    }
    for (int j = target; j < n; ++j) {
      if (!sameLine(j, target)) {
        placed = j - 1;  // reaching the next line: before this line's last character
        break;
      }
      const float left = tx + t.GetCharX(j), w = t.GetCharWidth(j);
      // Past a glyph's midpoint the cursor goes after it. For example, left 20 and width 8 with px
      // 25 (> 24) gives j + 1.
      if (left + w > px) {
        placed = px > left + w / 2 ? j + 1 : j;
        break;
      }
    }
  }
  // If the walk passes the last glyph of the last line, placed stays n, the end.
  cursor = std::clamp(placed, 0, static_cast<int>(text.GetLength()));
  ShowCursor();
}

void cEditBox::CursorPoint(float* px, float* lineTop) const {
  const cText& t = *textObject;
  const int n = static_cast<int>(t.GetLength());
  // Clamped to the shown length, because the text object is read by index.
  const int c = std::clamp(cursor, 0, n);
  if (n == 0) {
    *px = t.GetX();
    *lineTop = t.GetY();
  } else if (c < n) {
    *px = t.GetX() + t.GetCharX(c);
    *lineTop = t.GetY() + t.GetCharY(c);
  } else if (t.GetString()[n - 1] == '\n') {
    // After a final line break: the start of the line it opens.
    *px = t.GetX();
    *lineTop = t.GetY() + t.GetCharY(n - 1) + textSize + t.GetLineSpacing();
  } else {
    *px = t.GetX() + t.GetCharX(n - 1) + t.GetCharWidth(n - 1);
    *lineTop = t.GetY() + t.GetCharY(n - 1);
  }
}

// ---- Keys of a frame ------------------------------------------------------------------------------

void cEditBox::Update(const EditBoxKeys& keys) {
  // Recorded before the keys can drop focus, so HadFocus is still true in the frame where Enter or
  // Escape ends it.
  hadFocus = hasFocus;
  if (!hasFocus || !visible || !active) return;
  // A maxChars of 0 means no limit.
  const auto atMaxChars = [&] { return maxChars > 0 && static_cast<int>(text.GetLength()) >= maxChars; };

  if (keys.newChar) {
    // Text already over the line limit, for example after SetText, takes no typed byte.
    if (atMaxChars() || (maxLines > 0 && ShownLines() > maxLines)) ShowCursor();
    else InsertAtCursor(static_cast<char>(keys.character));
  }
  if (keys.enter) {
    if (!multiLine) {
      SetFocus(false);
    } else if (atMaxChars() || (maxLines > 0 && ShownLines() >= maxLines) || !InsertAtCursor('\n')) {
      ShowCursor();
    }
  }
  if (keys.escape) SetFocus(false);

  if (keys.backspace) {
    // At the start there is nothing before the cursor to remove.
    if (cursor > 0) {
      text.DeleteCharAt(cursor - 1);
      --cursor;
    }
    ShowCursor();
  }
  if (keys.del) {
    // At the end there is nothing at the cursor to remove.
    if (cursor < static_cast<int>(text.GetLength())) text.DeleteCharAt(cursor);
    ShowCursor();
  }
  if (keys.left) {
    cursor = std::max(cursor - 1, 0);
    ShowCursor();
  }
  if (keys.right) {
    cursor = std::min(cursor + 1, static_cast<int>(text.GetLength()));
    ShowCursor();
  }
  if (keys.up || keys.down) {
    // Lays out this frame's edits first, so CursorPoint reads positions that match the text.
    ShowText();
    float cx = 0, lineTop = 0;
    CursorPoint(&cx, &lineTop);
    // The middle of the line above or below the cursor's line.
    const float step = keys.up ? -textSize : textSize;
    // For example, lineTop 40 and size 14.4 with Down give y = 40 + 7.2 + 14.4 = 61.6.
    PlaceCursorAtLocal(cx, lineTop + textSize / 2 + step);
  }
  // Unlike the other keys, End and Home do not restart the blink.
  if (keys.end) cursor = static_cast<int>(text.GetLength());
  if (keys.home) cursor = 0;

  // Runs after every edit of the frame, so a byte typed this frame is removed before it is drawn.
  if (!extendedFontSet) StripExtendedCharacters();
  ShowText();
}

// ---- Drawing --------------------------------------------------------------------------------------

void cEditBox::ToScreenRect(float x1, float y1, float x2, float y2, float out[4]) const {
  // A fixed box is already in screen units.
  if (fixedToScreen) {
    out[0] = x1, out[1] = y1, out[2] = x2, out[3] = y2;
    return;
  }
  out[0] = WorldToScreenX(x1);
  out[1] = WorldToScreenY(y1);
  out[2] = WorldToScreenX(x2);
  out[3] = WorldToScreenY(y2);
}

// Wrapping boxes scroll only vertically, other boxes only horizontally. For example, with y = 100,
// height 18, size 14.4 and lineTop 110, the bottom 124.4 exceeds 118, so dy = 116.56 - 124.4 =
// -7.84. Scrolling adds up until Layout clears it.
void cEditBox::ScrollToCursor() {
  const float s = textSize;
  float cx = 0, lineTop = 0;
  CursorPoint(&cx, &lineTop);
  float dx = 0, dy = 0;
  if (WrapsText()) {
    if (lineTop + s > y + height) dy = (y + height - s / 10) - (lineTop + s);
    else if (lineTop < y) dy = (y + s / 10) - lineTop;
  } else {
    if (cx + s / 5 > x + width) {
      dx = (x + width) - (cx + s / 5);
    } else if (cx < x + s) {
      // Never so far right that the text starts right of its laid-out place.
      dx = std::min((x + s) - cx, (x + s / 10) - textObject->GetX());
      // Clamped so this branch only ever scrolls the text right.
      dx = std::max(dx, 0.0f);
    }
  }
  if (dx == 0 && dy == 0) return;
  scrollX += dx;
  scrollY += dy;
  textObject->SetPosition(textObject->GetX() + dx, textObject->GetY() + dy);
}

// Uses the frame time UpdateEditBoxes stored for the frame.
void cEditBox::DrawItem() { Draw(EditBoxFrameTime()); }

void cEditBox::Draw(float frameTime) {
  if (!visible) return;
  const bool hasScissor = scissorX1 != 0 || scissorY1 != 0 || scissorX2 != 0 || scissorY2 != 0;
  float scissor[4] = {};
  if (hasScissor) ToScreenRect(scissorX1, scissorY1, scissorX2, scissorY2, scissor);

  // For example, blinkTime 0.6 at 60 frames per second flips the cursor every 36 frames.
  blinkCountdown -= frameTime;
  if (blinkCountdown <= 0) {
    blinkCountdown = blinkTime;
    cursorVisible = !cursorVisible;
  }
  // The blink, layout and scroll advance even when GL is not ready.
  ShowText();
  ScrollToCursor();
  if (!gl::Ready()) return;

  // The parts share one depth: each later part must draw over the earlier ones.
  Renderer::SetDepthTest(true);
  Renderer::SetDepthWrite(true);
  Renderer::SetDepthFunc(3);
  if (hasScissor) ClipToScreenRect(scissor);
  else ApplyClip();
  border->Draw();
  background->Draw();

  // The inner box, within the box's scissor.
  float clip[4];
  // The inner box intersected with the scissor. An empty result skips the text and cursor, while
  // the border and background are already drawn.
  ToScreenRect(x, y, x + width, y + height, clip);
  if (hasScissor) {
    clip[0] = std::max(clip[0], scissor[0]);
    clip[1] = std::max(clip[1], scissor[1]);
    clip[2] = std::min(clip[2], scissor[2]);
    clip[3] = std::min(clip[3], scissor[3]);
  }
  if (clip[0] < clip[2] && clip[1] < clip[3]) {
    ClipToScreenRect(clip);
    textObject->Draw();  // leaves the clip reset
    if (cursorVisible && hasFocus && active) {
      float cx = 0, lineTop = 0;
      CursorPoint(&cx, &lineTop);
      // The cursor is shifted left by textSize / 20, which is 0.72 at size 14.4.
      cursorSprite->SetPosition(cx - textSize / 20, lineTop);
      // Set again because drawing the text resets the clip.
      ClipToScreenRect(clip);
      cursorSprite->Draw();
    }
  }
  // Restores the clip and depth function for whatever draws next.
  ApplyClip();
  Renderer::SetDepthFunc(1);
}

}  // namespace ZYR
