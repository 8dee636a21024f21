// Commands that acquire images from the frame or the user, and print them.
#include "engine/commands/image_acquire.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/commands/command_lists.h"
#include "engine/core/report.h"
#include "engine/image/image.h"
#include "engine/image/image_chooser.h"
#include "engine/image/image_grab.h"
#include "engine/image/image_print.h"
#include "engine/image/image_registry.h"

namespace ZYR {

// Checks for ID 0 and a taken ID come first; the grab fills a fresh image before it has an ID, and
// if the frame cannot be read nothing is registered and the unique_ptr deletes it.
void GetImage(int id, float x, float y, float width, float height) {
  if (id == 0) {
    Error("Failed to get image - image ID must be greater than 0");
    return;
  }
  if (cImage* existing = Images().GetItem(id)) {
    Error("Failed to get image into image id " + std::to_string(id) + " - image already added with " +
          existing->GetFileName());
    return;
  }
  auto image = std::make_unique<cImage>();
  if (!GrabFrameRect(x, y, width, height, *image)) {
    Error("Failed to get image into image id " + std::to_string(id) + " - the frame could not be read");
    return;
  }
  image->SetID(id);
  Images().AddItem(image.release(), id);
}

int GetImage(float x, float y, float width, float height) {
  const int id = int(Images().GetFreeID());
  if (id == 0) {
    Error("Failed to get image - no free image IDs found");
    return 0;
  }
  // The overload above returns nothing, so registration of the ID tells success from failure.
  GetImage(id, x, y, width, height);
  return Images().GetItem(id) ? id : 0;
}

void PrintImage(int id, float size) {
  // Size is held to 0 to 100; !(size > 0) also turns NaN into 0. Example: 150 prints with 100, -5
  // with 0.
  if (!(size > 0)) size = 0;
  if (size > 100) size = 100;
  cImage* image = Images().GetItem(id);
  if (!image) {
    Error("Failed to print image " + std::to_string(id) + " - image does not exist ");
    return;
  }
  std::vector<uint8_t> pixels;
  // An image without area prints as an empty page.
  if (image->GetWidth() > 0 && image->GetHeight() > 0 && !image->GetPixels(pixels)) {
    Warning("Failed to print image " + std::to_string(id) + " - image pixels are not available");
    return;
  }
  std::string reason;
  // A null pixel pointer is passed for an image with no area, whose buffer stays empty.
  switch (PrintPicture(pixels.empty() ? nullptr : pixels.data(), int(image->GetWidth()), int(image->GetHeight()), size,
                       &reason)) {
    case PrintOutcome::Printed:
      break;
    case PrintOutcome::NoPrinter:
      // No print dialog exists here: without a printer there is nothing to choose from.
      Warning("Failed to print image " + std::to_string(id) + " - no print service is available");
      break;
    case PrintOutcome::Failed:
      Warning("Failed to print image " + std::to_string(id) + " - " + reason);
      break;
  }
}

int ShowChooseImageScreen() {
  // Returns 1 whether or not a dialog is opened; while one is already open no second one starts.
  if (ChoosingImage()) return 1;
  ChooseImageWithDialog();
  return 1;
}

int IsChoosingImage() { return ChoosingImage() ? 1 : 0; }

int GetChosenImage() {
  // 0 while the dialog is open or before a picture is chosen; the free ID is found before
  // TakeChosenImage is called.
  if (ChoosingImage() || !HasChosenImage()) return 0;
  const int id = int(Images().GetFreeID());
  if (id == 0) {
    // The picture keeps waiting for a later call.
    Error("Failed to choose image - no free image IDs found");
    return 0;
  }
  std::unique_ptr<cImage> image = TakeChosenImage();
  image->SetID(id);
  Images().AddItem(image.release(), id);
  return id;
}

namespace {

// The static_casts pick which GetImage overload each number binds to.
const CommandInfo kImageAcquireCommands[] = {
    ZYR_COMMAND_AS(847, "GetImage", static_cast<int (*)(float, float, float, float)>(&GetImage)),
    ZYR_COMMAND_AS(848, "GetImage", static_cast<void (*)(int, float, float, float, float)>(&GetImage)),
    ZYR_COMMAND(852, ShowChooseImageScreen),
    ZYR_COMMAND(853, IsChoosingImage),
    ZYR_COMMAND(854, GetChosenImage),
    ZYR_COMMAND(860, PrintImage),
};

}  // namespace

std::span<const CommandInfo> ImageAcquireCommands() { return kImageAcquireCommands; }

}  // namespace ZYR
