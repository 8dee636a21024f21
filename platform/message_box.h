// Modal message boxes. In non-interactive runs (ZYR_NO_DIALOGS=1, no display, or headless) the caption
// and text go to stderr and the call returns at once; every automated test runs that way.
#pragma once

namespace ZYR::Platform {

// Shows a modal box with an OK button, on top of other windows. With `owned` the box belongs to
// the player window (a full-screen window is minimised while it shows); otherwise it has no
// owner. Texts are 8-bit (Windows-1252).
void ShowMessageBox(const char* caption, const char* text, bool owned = true);
// True when boxes are shown to a person rather than written to stderr.
bool DialogsAreInteractive();

}  // namespace ZYR::Platform
