// The text-input line and its key handling.
#include "engine/input/text_input.h"

#include <algorithm>

#include "engine/input/input_state.h"

namespace ZYR {
namespace {

// Keeps one text-input line in a file-level TextInputState and edits it from the shared key
// tables. BeginTextInput fills the line and raises the input state's active flag. While that flag
// is set, UpdateTextInput runs once per frame: it inserts the new character and applies the
// editing keys, and the finishing and cancelling keys clear the flag. Held editing keys repeat
// through per-key countdowns in the state's repeat array, and every edit restarts the cursor blink
// through ShowTextInputCursor. kFirstRepeat is the delay after a press and kNextRepeat the gap
// after that.
constexpr float kFirstRepeat = 0.5f;
constexpr float kNextRepeat = 0.05f;

TextInputState gText;

int Length() { return static_cast<int>(gText.text.size()); }

// True only on the frame the key goes down: it is down in the current table and up in the previous
// one.
bool KeyPressed(int key) { return Input().keys[key] && !Input().previousKeys[key]; }

// True when the held key acts this frame: at its press, then each time its countdown runs out.
bool KeyActs(int key, TextInputRepeatKey slot, float frameTime) {
  // Example at 60 fps (frameTime about 0.0167): the press frame acts and sets 0.5. About 30 frames
  // later the countdown passes 0, the key acts again and the countdown becomes 0.05, so the key
  // then acts about every third frame. A released key leaves its countdown alone; the next press
  // resets it.
  float& countdown = gText.repeat[slot];
  if (!Input().keys[key]) return false;
  if (!Input().previousKeys[key]) {
    countdown = kFirstRepeat;
    return true;
  }
  countdown -= frameTime;
  if (countdown > 0) return false;
  countdown = kNextRepeat;
  return true;
}

void InsertCharacter(char c) {
  // A full line refuses the character but still shows the cursor. maxChars 0 means no limit.
  if (gText.maxChars > 0 && Length() >= gText.maxChars) {
    ShowTextInputCursor();
    return;
  }
  // Clamped because TextInput() hands out the state by reference, so the cursor may have been set
  // outside 0..size.
  const int at = std::clamp(gText.cursor, 0, Length());
  gText.text.insert(gText.text.begin() + at, c);
  gText.cursor = std::min(at + 1, Length());
  ShowTextInputCursor();
}

}  // namespace

TextInputState& TextInput() { return gText; }

bool TextInputActive() { return Input().textInputActive; }

void BeginTextInput(const char* initial) {
  // A second call while active changes nothing, so the line being typed is not replaced.
  if (Input().textInputActive) return;
  gText.text = initial ? initial : "";
  gText.cursor = Length();
  gText.cancelled = false;
  gText.wasActive = true;
  // The overlay watches this count to lay itself out once per input.
  gText.starts++;
  // Clears the repeat countdowns so no held key carries a countdown over from the previous input.
  for (float& r : gText.repeat) r = 0;
  ShowTextInputCursor();
  Input().textInputActive = true;
}

void EndTextInput() { Input().textInputActive = false; }

void SetTextInputString(const char* text) {
  gText.text = text ? text : "";
  gText.cursor = Length();
}

void SetTextInputBlinkTime(float seconds) { gText.blinkTime = seconds < 0 ? 0 : seconds; }

void LimitTextInputLength(int maxChars) { gText.maxChars = maxChars < 0 ? 0 : maxChars; }

void ShowTextInputCursor() {
  gText.cursorVisible = true;
  gText.blinkCountdown = gText.blinkTime;
}

void BlinkTextInputCursor(float frameTime) {
  gText.blinkCountdown -= frameTime;
  if (gText.blinkCountdown <= 0) {
    gText.blinkCountdown = gText.blinkTime;
    gText.cursorVisible = !gText.cursorVisible;
  }
}

void ResetTextInput() {
  // starts survives the reset, so the overlay still sees each later input as new.
  const unsigned starts = gText.starts;
  gText = TextInputState{};
  gText.starts = starts;
}

void UpdateTextInput(float frameTime) {
  InputState& in = Input();
  // Updated even while inactive, so the frame after input ends reads false here.
  gText.wasActive = in.textInputActive;
  if (!in.textInputActive) return;

  // A character counts only when lastChar differs from the previous frame's value and lies in
  // 32..255. Codes below 32 are left to the key handling.
  if (in.lastChar != in.previousLastChar && in.lastChar >= 32 && in.lastChar <= 255) {
    InsertCharacter(static_cast<char>(in.lastChar));
  }
  if (KeyPressed(13)) {
    in.textInputActive = false;
    gText.cancelled = false;
  }
  // Cancelling empties the line, marks it cancelled, clears the flag and then calls the cancel
  // hook if one is set.
  if (KeyPressed(27)) {
    gText.text.clear();
    gText.cursor = 0;
    gText.cancelled = true;
    in.textInputActive = false;
    if (InputHooksInUse().textInputCancelled) InputHooksInUse().textInputCancelled();
  }
  // Clamped again before the editing keys, because the character and cancel steps above may have
  // changed the length.
  gText.cursor = std::clamp(gText.cursor, 0, Length());
  if (KeyActs(8, kRepeatBackspace, frameTime)) {
    if (gText.cursor > 0) {
      gText.text.erase(static_cast<size_t>(gText.cursor - 1), 1);
      gText.cursor--;
    }
    ShowTextInputCursor();
  }
  if (KeyActs(46, kRepeatDelete, frameTime)) {
    if (gText.cursor < Length()) gText.text.erase(static_cast<size_t>(gText.cursor), 1);
    ShowTextInputCursor();
  }
  if (KeyActs(37, kRepeatLeft, frameTime)) {
    if (gText.cursor > 0) gText.cursor--;
    ShowTextInputCursor();
  }
  if (KeyActs(39, kRepeatRight, frameTime)) {
    if (gText.cursor < Length()) gText.cursor++;
    ShowTextInputCursor();
  }
  // These jumps act only on the press: they do not repeat and do not restart the blink.
  if (KeyPressed(35)) gText.cursor = Length();
  if (KeyPressed(36)) gText.cursor = 0;
}

}  // namespace ZYR
