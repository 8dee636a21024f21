// Image commands: loading images and sub-images, deleting them, sizes, texture settings.
#include <memory>
#include <string>

#include "engine/commands/command_lists.h"
#include "engine/core/report.h"
#include "engine/image/image.h"
#include "engine/image/image_commands.h"
#include "engine/image/image_registry.h"

namespace ZYR {

namespace {

// A mode of 0 or 1 as given; anything else is 1.
int Mode01(int mode) { return mode == 0 ? 0 : 1; }

// Loads a new image and registers it under `id`; nothing is registered when even the
// fallback picture fails.
bool LoadInto(int id, const char* file, int blackTransparent) {
  auto image = std::make_unique<cImage>();
  image->SetID(id);
  if (!image->Load(file, blackTransparent > 0)) {
    image->SetID(0);
    return false;
  }
  Images().AddItem(image.release(), id);
  return true;
}

// The image for a per-image texture setter: silent for an absent image, the atlas error for a
// sub-image.
cImage* SettableImage(int id, const char* atlasError) {
  cImage* image = Images().GetItem(id);
  if (!image) return nullptr;
  if (image->IsSubImage()) {
    Error(atlasError);
    return nullptr;
  }
  return image;
}

}  // namespace

void LoadImage(int id, const char* file, int blackTransparent) {
  if (id == 0) {
    Error(std::string("Failed to add image ") + file + " - image ID must be greater than 0");
    return;
  }
  if (cImage* existing = Images().GetItem(id)) {
    Error(std::string("Failed to add image ") + file + " into image id " + std::to_string(id) +
          " - image already added with " + existing->GetFileName());
    return;
  }
  LoadInto(id, file, blackTransparent);
}

void LoadImage(int id, const char* file) { LoadImage(id, file, 0); }

int LoadImage(const char* file, int blackTransparent) {
  const int id = int(Images().GetFreeID());
  if (id == 0) {
    Error(std::string("Failed to add image ") + file + " - no free image IDs found");
    return 0;
  }
  return LoadInto(id, file, blackTransparent) ? id : 0;
}

int LoadImage(const char* file) { return LoadImage(file, 0); }

namespace {

bool CutInto(int id, int parentId, const char* name) {
  cImage* parent = Images().GetItem(parentId);
  if (!parent) {
    Error(std::string("Failed to load sub image ") + name + " from parent image " + std::to_string(parentId) +
          " - parent image does not exist ");
    return false;
  }
  auto image = std::make_unique<cImage>();
  if (!image->CutRegion(parent, name, false)) return false;
  image->SetID(id);
  Images().AddItem(image.release(), id);
  return true;
}

}  // namespace

void LoadSubImage(int id, int parentId, const char* name) {
  if (parentId == 0) {
    Error("Error loading sub image " + std::to_string(id) + " - Parent image ID must be greater than 0");
    return;
  }
  if (id == 0) {
    Error(std::string("Failed to add image ") + name + " - image ID must be greater than 0");
    return;
  }
  if (cImage* existing = Images().GetItem(id)) {
    Error(std::string("Failed to load sub image ") + name + " into image id " + std::to_string(id) +
          " - image already added with " + existing->GetFileName());
    return;
  }
  CutInto(id, parentId, name);
}

int LoadSubImage(int parentId, const char* name) {
  if (parentId == 0) {
    Error("Error loading sub image 0 - Parent image ID must be greater than 0");
    return 0;
  }
  const int id = int(Images().GetFreeID());
  if (id == 0) {
    Error(std::string("Failed to load sub image ") + name + " from parent image " + std::to_string(parentId) +
          " - no free ID found");
    return 0;
  }
  return CutInto(id, parentId, name) ? id : 0;
}

int GetImageExists(int id) { return Images().GetItem(id) ? 1 : 0; }

void DeleteImage(int id) { DeleteImageByID(id); }

void DeleteAllImages() { DeleteAllRegisteredImages(); }

float GetImageWidth(int id) {
  cImage* image = Images().GetItem(id);
  return image ? float(image->GetWidth()) : 0.0f;
}

float GetImageHeight(int id) {
  cImage* image = Images().GetItem(id);
  return image ? float(image->GetHeight()) : 0.0f;
}

void SetImageMinFilter(int id, int mode) {
  if (cImage* image = SettableImage(id, "Cannot set min filter on a texture derived from an atlas texture."))
    image->SetMinFilter(mode);
}

void SetImageMagFilter(int id, int mode) {
  if (cImage* image = SettableImage(id, "Cannot set mag filter on a texture derived from an atlas texture."))
    image->SetMagFilter(mode);
}

void SetImageWrapU(int id, int mode) {
  if (cImage* image = SettableImage(id, "Cannot set UV repeat/clamp mode on a texture derived from an atlas texture."))
    image->SetWrapU(mode);
}

void SetImageWrapV(int id, int mode) {
  if (cImage* image = SettableImage(id, "Cannot set UV repeat/clamp mode on a texture derived from an atlas texture."))
    image->SetWrapV(mode);
}

void SetDefaultMagFilter(int mode) { DefaultImageSettings().magFilter = Mode01(mode); }
void SetDefaultMinFilter(int mode) { DefaultImageSettings().minFilter = Mode01(mode); }
void SetDefaultWrapU(int mode) { DefaultImageSettings().wrapU = Mode01(mode); }
void SetDefaultWrapV(int mode) { DefaultImageSettings().wrapV = Mode01(mode); }
void SetGenerateMipmaps(int flag) { DefaultImageSettings().generateMipmaps = flag > 0; }
void SetKeepImagePixels(int flag) { DefaultImageSettings().keepPixels = flag > 0; }

namespace {

const CommandInfo kImageCommands[] = {
    ZYR_COMMAND(245, SetDefaultMagFilter),
    ZYR_COMMAND(246, SetDefaultMinFilter),
    ZYR_COMMAND(259, SetGenerateMipmaps),
    ZYR_COMMAND_AS(280, "LoadImage", static_cast<void (*)(int, const char*, int)>(&LoadImage)),
    ZYR_COMMAND_AS(281, "LoadImage", static_cast<void (*)(int, const char*)>(&LoadImage)),
    ZYR_COMMAND_AS(283, "LoadImage", static_cast<int (*)(const char*, int)>(&LoadImage)),
    ZYR_COMMAND_AS(284, "LoadImage", static_cast<int (*)(const char*)>(&LoadImage)),
    ZYR_COMMAND_AS(285, "LoadSubImage", static_cast<void (*)(int, int, const char*)>(&LoadSubImage)),
    ZYR_COMMAND_AS(286, "LoadSubImage", static_cast<int (*)(int, const char*)>(&LoadSubImage)),
    ZYR_COMMAND(287, GetImageExists),
    ZYR_COMMAND(288, DeleteImage),
    ZYR_COMMAND(289, GetImageWidth),
    ZYR_COMMAND(290, GetImageHeight),
    ZYR_COMMAND(291, SetImageMinFilter),
    ZYR_COMMAND(292, SetImageMagFilter),
    ZYR_COMMAND(293, SetImageWrapU),
    ZYR_COMMAND(294, SetImageWrapV),
    ZYR_COMMAND(836, SetDefaultWrapU),
    ZYR_COMMAND(837, SetDefaultWrapV),
    ZYR_COMMAND(1000, DeleteAllImages),
    ZYR_COMMAND(1002, SetKeepImagePixels),
    // Assigned to images but with no behaviour: accepted and ignored.
    InertCommand(1023, "ImageReserved1023"),
    InertCommand(1024, "ImageReserved1024"),
};

}  // namespace

std::span<const CommandInfo> ImageCommands() { return kImageCommands; }

}  // namespace ZYR
