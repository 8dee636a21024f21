// The chosen-image state and the dialog run.
#include "engine/image/image_chooser.h"

#include <string>

#include "engine/core/report.h"
#include "engine/image/image.h"
#include "platform/base/paths.h"
#include "platform/open_file_dialog.h"

namespace ZYR {

namespace {

bool choosing = false;
// A plain pointer: nothing is destroyed at process exit, after the image bookkeeping it would
// reach may already be gone. Reset and clean-up discard it in time.
cImage* chosen = nullptr;

}  // namespace

void ChooseImageWithDialog() {
  DiscardChosenImage();
  choosing = true;
  Platform::OpenFileDialogRequest request;
  request.title = "Choose Image";
  request.filterName = "Image Files";
  request.patterns = "*.jpg *.png *.bmp";
  request.startFolder = Platform::PicturesFolder();
  const Platform::OpenFileDialogResult result = Platform::ShowOpenFileDialog(request);
  if (result.outcome == Platform::OpenFileDialogResult::Outcome::Chosen) {
    auto image = std::make_unique<cImage>();
    // The file is opened by its full path, outside the application's folders.
    if (image->LoadChosen(result.path)) chosen = image.release();
  } else {
    const int code = result.outcome == Platform::OpenFileDialogResult::Outcome::Failed ? result.errorCode : 0;
    Warning("Open File Dialog Error: " + std::to_string(code));
  }
  choosing = false;
}

bool ChoosingImage() { return choosing; }

bool HasChosenImage() { return chosen != nullptr; }

std::unique_ptr<cImage> TakeChosenImage() {
  std::unique_ptr<cImage> taken(chosen);
  chosen = nullptr;
  return taken;
}

void DiscardChosenImage() {
  delete chosen;
  chosen = nullptr;
}

}  // namespace ZYR
