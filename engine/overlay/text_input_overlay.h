// The text-input overlay: while a line is being typed, a half-transparent backdrop over the whole
// window, a grey frame, a white box with the line in black and a blinking cursor, drawn after
// every other 2D item. The objects are made the first time input is shown and kept until exit.
// Main thread only.
#pragma once

namespace ZYR {

// Draws the overlay when text input is active (lays it out anew for each new input) and advances
// the cursor's blink by frameTime.
void DrawTextInputOverlay(float frameTime);
// Frees the overlay's sprites, text and font (at exit, while the GL context exists).
void ReleaseTextInputOverlay();

}  // namespace ZYR
