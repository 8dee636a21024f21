// cEditBox: an on-screen text field built from a border, a background and a cursor sprite and a
// text object, focused by a press or a command and typed into with the keyboard.
//
// Coordinates: a box fixed to the screen keeps its position, scissor and text in screen units;
// any other box in world units. Points given to HitTest and PlaceCursorAt are world points and
// are converted for a fixed box.
//
// Invariants:
// - 0 <= cursor <= text length after every operation.
// - The text object always shows the displayed string (the text, or one '*' per byte in
//   password mode), laid out at the box's current size; cursor placement, line counts and
//   scrolling all read that one layout, so they agree with what is drawn.
// - The text object and the three sprites belong to the box and are never in the sprite
//   manager or a registry: the box is the manager's item and draws them itself.
// - A font image the program gave is watched: when it is destroyed the shared font returns.
// Main thread only.
#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/cstring.h"
#include "engine/image/image.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/sprite_manager.h"
#include "engine/text/text.h"

namespace ZYR {

// The keys of one frame, as every focused box sees them (the repeating keys already resolved
// into "acts this frame").
struct EditBoxKeys {
  bool newChar = false;
  uint8_t character = 0;
  bool enter = false, escape = false;
  bool backspace = false, del = false;
  bool left = false, right = false, up = false, down = false;
  bool home = false, end = false;
};

class cEditBox final : public cSpriteMgrItem, public cImageUser {
 public:
  static constexpr float kDefaultTextSize = 14.4f;

  // `font` is the shared font the text shows when the program gives none.
  explicit cEditBox(cImage* font);
  ~cEditBox();
  cEditBox(const cEditBox&) = delete;
  cEditBox& operator=(const cEditBox&) = delete;

  int id = 0;

  // ---- Placement and size ---------------------------------------------------------------------
  void SetPosition(float px, float py);
  // Height too small for the text size shrinks the text size to 4/5 of the height.
  void SetSize(float w, float h);
  void SetDepth(int value);
  void SetBorderSize(float size);
  // Below 0 becomes 0; a height too small for the size gives height - height / 5.
  void SetTextSize(float size);
  void SetCursorWidth(float w);
  void SetScissor(float x1, float y1, float x2, float y2);
  void SetFixedToScreen(bool on);
  float GetX() const { return x; }
  float GetY() const { return y; }
  float GetWidth() const { return width; }
  float GetHeight() const { return height; }
  float GetTextSize() const { return textSize; }
  bool GetFixedToScreen() const { return fixedToScreen; }

  // ---- Appearance -----------------------------------------------------------------------------
  void SetBorderColor(int r, int g, int b, int a);
  void SetBackgroundColor(int r, int g, int b, int a);
  void SetTextColor(int r, int g, int b);
  void SetCursorColor(int r, int g, int b);
  // Null removes the image.
  void SetBorderImage(cImage* image);
  void SetBackgroundImage(cImage* image);
  // Null returns to the shared font. An extended font lets bytes 128..255 stay in the text.
  void SetFontImage(cImage* image);
  void SetExtendedFontImage(cImage* image);
  void SetCursorBlinkTime(float seconds);
  void SetVisible(bool on) { visible = on; }
  bool GetVisible() const { return visible; }
  void SetActive(bool on) { active = on; }
  bool GetActive() const { return active; }
  void SetPasswordMode(bool on);
  bool GetPasswordMode() const { return passwordMode; }
  void SetInputOption(int value) { inputOption = value == 1; }

  // ---- Text and editing rules -----------------------------------------------------------------
  // Sets the text and puts the cursor at its end.
  void SetText(const char* value);
  const char* GetText() const { return text.GetStr(); }
  uint32_t GetLength() const { return text.GetLength(); }
  int GetCursor() const { return cursor; }
  void SetMaxChars(int max) { maxChars = max; }
  void SetMaxLines(int max) { maxLines = max; }
  // Multi-line: Enter inserts a line break and the text wraps; the text is set again.
  void SetMultiLine(bool on);
  bool GetMultiLine() const { return multiLine; }
  // 1: wrap at the box width even when single-line.
  void SetWrapMode(int mode);
  // Lines of the text object's last layout.
  int GetLines() const { return static_cast<int>(textObject->GetLineCount()); }

  // ---- Focus ----------------------------------------------------------------------------------
  // Gaining focus makes this the system's focused box; losing it sets the changed flag.
  void SetFocus(bool on);
  bool HasFocus() const { return hasFocus; }
  bool HadFocus() const { return hadFocus; }
  // Read-and-clear of "lost focus since the last call".
  bool TakeChanged();
  // The bytes 128..255 removed by the last update, if any, for the one-time message.
  bool TakeExtendedWarning();

  // ---- Entry points of the input update -------------------------------------------------------
  // World point on the border (after the box's scissor), edges excluded.
  bool HitTest(float worldX, float worldY) const;
  // Cursor to the character nearest the world point; shows the cursor.
  void PlaceCursorAt(float worldX, float worldY);
  // One frame of keys for this box (does nothing unless focused, visible and active).
  void Update(const EditBoxKeys& keys);

  // ---- Drawing --------------------------------------------------------------------------------
  // Draws with its own state; `frameTime` drives the cursor blink.
  void Draw(float frameTime);
  // Where the cursor's line starts and where on it the cursor sits, in the box's units.
  void CursorPoint(float* px, float* lineTop) const;

  // Parts, for tests and drawing checks.
  const cText& TextObject() const { return *textObject; }
  const cSprite& BorderSprite() const { return *border; }
  const cSprite& CursorSprite() const { return *cursorSprite; }
  bool CursorVisible() const { return cursorVisible; }

  // cSpriteMgrItem.
  Kind ItemKind() const override { return kEditBox; }
  float ItemDepth() const override { return depth; }
  bool ItemBlended() const override { return true; }
  bool TakeDepthChanged() override;
  bool DepthChangePending() const override { return depthChanged; }
  void DrawItem() override;

  // cImageUser: a font the program gave is being destroyed.
  void ImageDeleted(cImage* image) override;

 private:
  void Layout();
  void ApplyWrapWidth();
  void ShowText();
  bool WrapsText() const { return multiLine || wrapMode == 1; }
  // Lines the displayed string needs, counting the empty line a final line break opens.
  int ShownLines() const;
  // Inserts one byte at the cursor and moves the cursor past it, unless that would take the text
  // past its line limit; then nothing changes. True when inserted.
  bool InsertAtCursor(char c);
  void ShowCursor();
  void StripExtendedCharacters();
  void PlaceCursorAtLocal(float px, float py);
  void ScrollToCursor();
  void WatchFont(cImage*& slot, cImage* image);
  // Screen rectangle (x1, y1, x2, y2) of a rectangle in the box's units.
  void ToScreenRect(float x1, float y1, float x2, float y2, float out[4]) const;

  float x = 0, y = 0;
  float depth = 0.001f;
  float width = 150, height = 18;
  float borderSize = 1;
  bool hasFocus = false;
  bool hadFocus = false;
  cString text;
  bool active = true;
  bool visible = true;
  float textSize = kDefaultTextSize;
  bool multiLine = false;
  bool depthChanged = false;
  bool fixedToScreen = false;
  bool passwordMode = false;
  bool inputOption = true;
  bool extendedFontSet = false;
  bool warned = false;
  bool warningDue = false;
  int wrapMode = 0;
  bool changed = false;
  int cursor = 0;
  float blinkCountdown = 0;
  float blinkTime = 0.6f;
  bool cursorVisible = true;
  int maxChars = 0;
  int maxLines = 0;
  float scissorX1 = 0, scissorY1 = 0, scissorX2 = 0, scissorY2 = 0;
  std::unique_ptr<cSprite> cursorSprite;
  std::unique_ptr<cSprite> border;
  std::unique_ptr<cSprite> background;
  std::unique_ptr<cText> textObject;
  float scrollX = 0, scrollY = 0;  // text offset from its laid-out place
  cImage* sharedFont = nullptr;
  cImage* fontImage = nullptr;     // the program's, watched
  cImage* extFontImage = nullptr;  // the program's, watched
};

}  // namespace ZYR
