// Choosing a picture file with the desktop's open-file dialog. The chosen picture waits as an
// unregistered image until the program claims it; only one waits at a time.
#pragma once
#include <memory>

namespace ZYR {

class cImage;

// Shows the dialog ("Image Files": *.jpg *.png *.bmp, starting in the user's pictures folder)
// and waits for it. An unclaimed earlier choice is discarded first. A cancel warns
// "Open File Dialog Error: 0"; a dialog that fails warns with its error code (127 when the
// dialog program cannot be started). A chosen file becomes the waiting image, named
// "Chosen Image" (the missing-image picture when the file does not load).
void ChooseImageWithDialog();
// True while the dialog is open.
bool ChoosingImage();
// True when a chosen image waits to be claimed.
bool HasChosenImage();
// Hands the waiting image over (null when none); it no longer waits.
std::unique_ptr<cImage> TakeChosenImage();
// Destroys the waiting image, if any (engine reset and clean-up).
void DiscardChosenImage();

}  // namespace ZYR
