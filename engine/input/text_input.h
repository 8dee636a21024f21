// The modal text input: the line a program asks the user for, edited with the keyboard in the
// frame's input update. Only the state and the key handling live here; the overlay that shows
// the line is drawn by engine/overlay (it needs texts and sprites).
//
// The active flag is InputState::textInputActive, so that the press entries can ignore presses
// while a line is being typed. Main thread only.
#pragma once
#include <string>

namespace ZYR {

// The keys that repeat while held, in the order of TextInputState::repeat.
enum TextInputRepeatKey { kRepeatBackspace, kRepeatDelete, kRepeatLeft, kRepeatRight, kRepeatKeyCount };

struct TextInputState {
  bool wasActive = false;  // the active flag at the last update
  bool cancelled = false;
  std::string text;        // 8-bit characters
  int cursor = 0;          // character index, 0..text.size()
  bool cursorVisible = true;
  float blinkCountdown = 0;
  float blinkTime = 0.6f;  // seconds between cursor toggles
  int maxChars = 0;        // 0: unlimited
  float repeat[kRepeatKeyCount] = {};  // seconds until the held key acts again
  unsigned starts = 0;  // inputs started so far (the overlay lays itself out for each)
};

TextInputState& TextInput();
bool TextInputActive();

// Starts input with `initial` (null reads as empty), the cursor after its last character.
// Nothing happens while input is already active.
void BeginTextInput(const char* initial);
// Clears the active flag (the text stays readable).
void EndTextInput();
// Replaces the line and puts the cursor at its end (an edit box with focus mirrors its text).
void SetTextInputString(const char* text);
// Below 0 becomes 0.
void SetTextInputBlinkTime(float seconds);
void LimitTextInputLength(int maxChars);
// Shows the cursor and restarts its blink countdown (any editing action does).
void ShowTextInputCursor();
// The overlay's blink: counts the frame time down and toggles the cursor at 0.
void BlinkTextInputCursor(float frameTime);
// Back to the start values (empty line, default blink time, no maximum); the active flag is the
// input state's and stays as it is.
void ResetTextInput();

// The frame's text-input step: was-active = active, then, while active, the new character, Enter,
// Escape, Backspace, Delete, Left, Right (repeating 0.5 s after the press, then every 0.05 s),
// End and Home, read from the key tables before the keys move on.
void UpdateTextInput(float frameTime);

}  // namespace ZYR
