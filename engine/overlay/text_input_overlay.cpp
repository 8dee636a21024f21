// The text-input overlay's layout and drawing.
#include "engine/overlay/text_input_overlay.h"

#include <algorithm>
#include <memory>

#include "engine/image/image.h"
#include "engine/input/text_input.h"
#include "engine/render/display_state.h"
#include "engine/render/render_state.h"
#include "engine/sprite/sprite.h"
#include "engine/text/text.h"

namespace ZYR {
namespace {

struct Overlay {
  cSprite backdrop, frame, box, cursor;
  std::unique_ptr<cImage> font;
  std::unique_ptr<cText> text;
  unsigned laidOutFor = 0;  // the TextInputState::starts the layout belongs to
  float px = 1, py = 1;     // one device pixel in virtual units
  float boxX = 0, boxY = 0, boxWidth = 0;
  float textX = 0;
};

std::unique_ptr<Overlay> gOverlay;

void MakeFlat(cSprite& s, int r, int g, int b, int a) {
  s.Construct();
  s.SetFlag(cSprite::kViewTransformed, false);
  s.SetColor(r, g, b, a);
  s.SetTransparency(a < 255 ? 1 : 0);
}

Overlay& Objects() {
  if (gOverlay) return *gOverlay;
  gOverlay = std::make_unique<Overlay>();
  Overlay& o = *gOverlay;
  MakeFlat(o.backdrop, 0, 0, 0, 128);
  MakeFlat(o.frame, 190, 190, 190, 255);
  MakeFlat(o.box, 255, 255, 255, 255);
  MakeFlat(o.cursor, 102, 213, 255, 255);
  o.font = std::make_unique<cImage>();
  o.font->Load("/Arial.png", false);
  o.text = std::make_unique<cText>(30);
  o.text->SetFontImage(o.font.get());
  o.text->SetFixedToScreen(true);
  o.text->SetColor(0, 0, 0, 255);
  return o;
}

// Box 250 pixels wide (at most the virtual width), a third of the way down, centred.
void Layout(Overlay& o) {
  const DisplayState& d = Display();
  const float vw = static_cast<float>(d.virtualWidth), vh = static_cast<float>(d.virtualHeight);
  o.px = d.viewWidth > 0 ? vw / d.viewWidth : 1;
  o.py = d.viewHeight > 0 ? vh / d.viewHeight : 1;
  o.boxWidth = std::min(250 * o.px, vw);
  o.boxX = (vw - o.boxWidth) / 2;
  o.boxY = vh / 3;
  o.box.SetSize(o.boxWidth, 22 * o.py);
  o.box.SetPosition(o.boxX, o.boxY);
  o.frame.SetSize(o.boxWidth + 8 * o.px, 30 * o.py);
  o.frame.SetPosition((vw - (o.boxWidth + 8 * o.px)) / 2, o.boxY - 4 * o.py);
  o.cursor.SetSize(2 * o.px, 18 * o.py);
  o.textX = o.boxX + 3 * o.px;
  o.text->SetSize(20 * o.py);
  o.text->SetSpacing(o.py);
  o.text->SetPosition(o.textX, o.boxY + 2 * o.py);
}

// The cursor's x for the text placed at o.textX: before the character at the cursor, or after
// the last one.
float CursorX(const Overlay& o, int cursor) {
  const int length = static_cast<int>(o.text->GetLength());
  if (length == 0) return o.textX;
  if (cursor < length) return o.textX + o.text->GetCharX(cursor);
  return o.textX + o.text->GetCharX(length - 1) + o.text->GetCharWidth(length - 1);
}

}  // namespace

void DrawTextInputOverlay(float frameTime) {
  if (!TextInputActive()) return;
  Overlay& o = Objects();
  const TextInputState& input = TextInput();
  if (o.laidOutFor != input.starts) {
    Layout(o);
    o.laidOutFor = input.starts;
  }

  // Drawn in order over everything: no depth test; the backdrop reaches into the letterbox
  // borders, so the display's clipping is off until the end.
  Renderer::SetDepthTest(false);
  Renderer::SetClip(0, 0, 0, 0);
  const DisplayState& d = Display();
  o.backdrop.SetSize(d.virtualWidth + 2 * d.borderX, d.virtualHeight + 2 * d.borderY);
  o.backdrop.SetPosition(-d.borderX, -d.borderY);
  o.backdrop.Draw();
  o.frame.Draw();
  o.box.Draw();

  o.text->SetString(input.text.c_str());
  // Scroll the line so that the cursor stays inside the box, 2 pixels from either edge.
  const float boxRight = o.boxX + o.boxWidth;
  float cursorX = CursorX(o, input.cursor);
  if (cursorX > boxRight - 2 * o.py) {
    o.textX -= cursorX - (boxRight - 2 * o.py);
  } else if (cursorX < o.boxX + 2 * o.py) {
    o.textX = std::min(o.textX + (o.boxX + 2 * o.py - cursorX), o.boxX + 1);
  }
  o.text->SetX(o.textX);
  cursorX = CursorX(o, input.cursor);
  o.text->SetScissor(o.boxX, o.boxY, boxRight, o.boxY + 22 * o.py);
  o.text->Draw();

  BlinkTextInputCursor(frameTime);
  if (TextInput().cursorVisible) {
    o.cursor.SetPosition(cursorX, o.boxY + 2 * o.py);
    o.cursor.Draw();
  }
  Renderer::SetDepthTest(true);
  ApplyClip();
}

void ReleaseTextInputOverlay() {
  if (!gOverlay) return;
  // The text lets go of its font before the font goes.
  gOverlay->text.reset();
  gOverlay.reset();
}

}  // namespace ZYR
