// Modal message boxes. In non-interactive runs (ZYR_NO_DIALOGS=1, or no display) the caption
// and text go to stderr and the call returns at once; every automated test runs that way.
#pragma once

namespace ZYR::Platform {

// Shows a modal box with an OK button, on top of other windows.
void ShowMessageBox(const char* caption, const char* text);
// True when boxes are shown to a person rather than written to stderr.
bool DialogsAreInteractive();

}  // namespace ZYR::Platform
