// Image commands: loading images and sub-images, deleting them, sizes, texture settings, and
// the operations on pixels (masks, transparent colour, copies, saving).
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/commands/command_lists.h"
#include "engine/core/report.h"
#include "engine/files/cfile.h"
#include "engine/image/image.h"
#include "engine/image/image_commands.h"
#include "engine/image/image_encode.h"
#include "engine/image/image_registry.h"
#include "vm/memory/machine_memory.h"

namespace ZYR {

namespace {

// A mode of 0 or 1 as given; anything else is 1.
int Mode01(int mode) { return mode == 0 ? 0 : 1; }

// Loads a new image and registers it under `id`; nothing is registered when even the
// fallback picture fails.
bool LoadInto(int id, const char* file, int blackTransparent) {
  // The ID is set before Load runs; when Load fails it goes back to 0 and the unique_ptr deletes
  // the image on return, so only a loaded image ever reaches the registry.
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
  // An unknown ID gives null without a message, so the per-image texture setters do nothing for
  // it.
  cImage* image = Images().GetItem(id);
  if (!image) return nullptr;
  if (image->IsSubImage()) {
    Error(atlasError);
    return nullptr;
  }
  return image;
}

}  // namespace

// Checks run in order: zero ID, then an ID already taken, which is refused with the existing
// image's file name rather than replaced; only then is the file loaded.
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

// GetFreeID gives 0 when no ID is free, and 0 is also this function's failure result, so callers
// test the returned ID against 0.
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

// The parent must already be registered. The new image gets its ID only after CutRegion succeeds;
// a failed cut returns false with no message from here, and the unique_ptr deletes the unused
// image.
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

// The parent ID is checked before the new ID, so a call with both 0 reports only the parent error.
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

// This lookup is the test for presence, since the size getters also return 0 for a registered
// image with no area, such as a zero-size CopyImage result.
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

// Sub-images are refused with an error through SettableImage; unknown IDs are ignored without a
// message.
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

// Mode01 folds every non-zero mode to 1: 0 stays 0, while 2 and -1 both become 1.
void SetDefaultMagFilter(int mode) { DefaultImageSettings().magFilter = Mode01(mode); }
void SetDefaultMinFilter(int mode) { DefaultImageSettings().minFilter = Mode01(mode); }
void SetDefaultWrapU(int mode) { DefaultImageSettings().wrapU = Mode01(mode); }
void SetDefaultWrapV(int mode) { DefaultImageSettings().wrapV = Mode01(mode); }
// These two flags use flag > 0, so a negative value means off here, unlike the mode setters above
// where it becomes 1.
void SetGenerateMipmaps(int flag) { DefaultImageSettings().generateMipmaps = flag > 0; }
void SetKeepImagePixels(int flag) { DefaultImageSettings().keepPixels = flag > 0; }

// ---- Operations on pixels ---------------------------------------------------------------------

void SetImageMask(int dstId, int srcId, int dstChannel, int srcChannel, int offsetX, int offsetY) {
  // Channels are checked before either image is looked up, so a bad channel is reported even for
  // unknown IDs.
  const std::string prefix = "Failed to set mask for image " + std::to_string(dstId);
  if (dstChannel < 1 || dstChannel > 4) {
    Error(prefix + " - destination channel must be between 1 and 4");
    return;
  }
  if (srcChannel < 1 || srcChannel > 4) {
    Error(prefix + " - source channel must be between 1 and 4");
    return;
  }
  cImage* dst = Images().GetItem(dstId);
  if (!dst) {
    Error(prefix + " - image does not exist ");
    return;
  }
  cImage* src = Images().GetItem(srcId);
  if (!src) {
    Error(prefix + " - source image does not exist ");
    return;
  }
  // A negative offset moves the source's start instead of the destination's.
  const int64_t dstX = offsetX < 0 ? 0 : offsetX, srcX = offsetX < 0 ? -int64_t(offsetX) : 0;
  // Offsets are widened to int64_t before negating, so negating the most negative int cannot
  // overflow. Example: offsetX -3 gives dstX 0 and srcX 3; offsetX 5 gives dstX 5 and srcX 0.
  const int64_t dstY = offsetY < 0 ? 0 : offsetY, srcY = offsetY < 0 ? -int64_t(offsetY) : 0;
  // A start past the far edge of either image returns with no error; a start exactly on the edge
  // passes, then w or h is 0 and the loop copies nothing.
  if (dstX > dst->GetWidth() || dstY > dst->GetHeight() || srcX > src->GetWidth() || srcY > src->GetHeight()) return;
  std::vector<uint8_t> to, from;
  if (!dst->GetPixels(to) || !src->GetPixels(from)) return;
  // The copied area is the overlap of both images from their starts. Example: destination 10 wide,
  // source 8 wide, offsetX 5 gives w = min(5, 8) = 5; offsetX -3 gives w = min(10, 5) = 5.
  const int64_t w = std::min<int64_t>(dst->GetWidth() - dstX, src->GetWidth() - srcX);
  const int64_t h = std::min<int64_t>(dst->GetHeight() - dstY, src->GetHeight() - srcY);
  // Pixels are 4 bytes each, row by row; only byte channel - 1 of each destination pixel changes.
  // Example: channel 4 of pixel (2, 1) in a 10-wide image is byte (1 * 10 + 2) * 4 + 3 = 51.
  for (int64_t y = 0; y < h; ++y)
    for (int64_t x = 0; x < w; ++x)
      to[size_t(((dstY + y) * dst->GetWidth() + dstX + x) * 4 + dstChannel - 1)] =
          from[size_t(((srcY + y) * src->GetWidth() + srcX + x) * 4 + srcChannel - 1)];
  dst->PutPixels(to);
}

void SetImageTransparentColor(int id, int red, int green, int blue) {
  cImage* image = Images().GetItem(id);
  if (!image) {
    Error("Failed to set image transparent color" + std::to_string(id) + " - image does not exist ");
    return;
  }
  // Components are clamped before comparing, so 300 matches 255 and -5 matches 0.
  const int r = std::clamp(red, 0, 255), g = std::clamp(green, 0, 255), b = std::clamp(blue, 0, 255);
  std::vector<uint8_t> px;
  if (!image->GetPixels(px)) return;
  // Every pixel's alpha is rewritten, exact RGB matches to 0 and all others to 255. Example:
  // colour (255, 0, 255) turns (255, 0, 255, 128) to alpha 0 and (254, 0, 255, 128) to alpha 255.
  for (size_t i = 0; i < px.size(); i += 4) px[i + 3] = (px[i] == r && px[i + 1] == g && px[i + 2] == b) ? 0 : 255;
  image->PutPixels(px);
}

void CopyImage(int newId, int srcId, int x, int y, int width, int height) {
  if (Images().GetItem(newId)) {
    Error("Failed to copy to image " + std::to_string(newId) + " - image already exists ");
    return;
  }
  // Image 0 means "unregistered": nothing may be registered under it.
  if (newId == 0) {
    Error("Failed to copy to image 0 - image ID must be greater than 0");
    return;
  }
  cImage* src = Images().GetItem(srcId);
  if (!src) {
    Error("Failed to copy from image " + std::to_string(srcId) + " - image does not exist ");
    return;
  }
  const int64_t sw = src->GetWidth(), sh = src->GetHeight();
  // x may equal the width and y the height; only a zero-size copy then passes the next check.
  if (x < 0 || x > sw || y < 0 || y > sh) {
    Error("Failed to copy from image " + std::to_string(srcId) + " - x,y values must be within the image bounds");
    return;
  }
  // Negative sizes would read before the rectangle; they fail like sizes that run past it.
  if (width < 0 || height < 0 || int64_t(x) + width > sw || int64_t(y) + height > sh) {
    // The sums are taken in int64_t so x + width cannot overflow int. Example: source 100 wide and
    // x 90: width 10 passes, width 11 fails.
    Error("Failed to copy from image " + std::to_string(srcId) + " - width,height values must be within the image bounds");
    return;
  }
  auto copy = std::make_unique<cImage>();
  copy->SetID(newId);
  // A zero width or height makes an empty image without reading the source's pixels.
  if (width == 0 || height == 0) {
    copy->MakeEmpty(uint32_t(width), uint32_t(height));
  } else {
    std::vector<uint8_t> px;
    if (!src->GetPixels(px)) {
      Error("Failed to copy from image " + std::to_string(srcId) + " - image pixels are not available");
      // The ID is cleared before the early return; the unique_ptr then deletes the unregistered
      // copy.
      copy->SetID(0);
      return;
    }
    std::vector<uint8_t> part(size_t(width) * size_t(height) * 4);
    // Each row starts at byte ((y + row) * source width + x) * 4 and copies width * 4 bytes.
    // Example: source 10 wide, x 2, y 1, width 3: row 0 copies bytes 48 to 59 into bytes 0 to 11.
    for (int row = 0; row < height; ++row)
      std::copy_n(&px[(size_t(y + row) * size_t(sw) + size_t(x)) * 4], size_t(width) * 4, &part[size_t(row) * size_t(width) * 4]);
    copy->CreateFromPixels(uint32_t(width), uint32_t(height), part.data(), false);
  }
  Images().AddItem(copy.release(), newId);
}

int CopyImage(int srcId, int x, int y, int width, int height) {
  const int id = int(Images().GetFreeID());
  if (id == 0) {
    Error("Failed to copy image - no free image IDs found");
    return 0;
  }
  // The overload above reports its own failures but returns nothing, so whether the ID got
  // registered decides between the ID and 0.
  CopyImage(id, srcId, x, y, width, height);
  return Images().GetItem(id) ? id : 0;
}

void SaveImage(int id, const char* file) {
  // Null and empty names are rejected first; null is what SaveImageCommand passes for an
  // unassigned name.
  if (!file || !*file) {
    Error("Failed to save image, the string has not been assigned a value");
    return;
  }
  cImage* image = Images().GetItem(id);
  if (!image) {
    Error("Failed to save image " + std::to_string(id) + " - image does not exist ");
    return;
  }
  std::vector<uint8_t> px, encoded;
  if (!image->GetPixels(px)) {
    Error("Failed to save image " + std::to_string(id) + " - image pixels are not available");
    return;
  }
  // The format follows the file name's extension, and encoding runs before the file is opened, so
  // an unsupported type fails before the file layer is used.
  if (!ImageEncode::EncodeByExtension(file, image->GetWidth(), image->GetHeight(), px.data(), encoded)) {
    Error("Failed to save image " + std::to_string(id) + " - cannot write an image of that type: " + file);
    return;
  }
  cFile out;
  if (!out.OpenToWrite(file)) return;  // the file layer reports why
  out.WriteData(encoded.data(), uint32_t(encoded.size()));
  out.Close();
}

char* GetImageFilename(int id) {
  cImage* image = Images().GetItem(id);
  if (!image) {
    Error("Failed to get file name for image " + std::to_string(id) + " - image does not exist ");
    // An unknown ID still yields a string, an empty one, after the error.
    return CopyText("");
  }
  return CopyText(image->GetFileName());
}

namespace {

// A file name the program never assigned reaches SaveImage as null and is reported.
void SaveImageCommand(int id, OptionalText file) { SaveImage(id, file.text); }

// Each entry binds a command number to a function; the static_casts pick which LoadImage,
// LoadSubImage or CopyImage overload a number calls.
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
    ZYR_COMMAND(845, SetImageMask),
    ZYR_COMMAND_AS(846, "SaveImage", &SaveImageCommand),
    ZYR_COMMAND(849, GetImageFilename),
    ZYR_COMMAND_AS(850, "CopyImage", static_cast<int (*)(int, int, int, int, int)>(&CopyImage)),
    ZYR_COMMAND_AS(851, "CopyImage", static_cast<void (*)(int, int, int, int, int, int)>(&CopyImage)),
    ZYR_COMMAND(837, SetDefaultWrapV),
    ZYR_COMMAND(1000, DeleteAllImages),
    ZYR_COMMAND(1001, SetImageTransparentColor),
    ZYR_COMMAND(1002, SetKeepImagePixels),
    // Assigned to images but with no behaviour: accepted and ignored.
    InertCommand(1023, "ImageReserved1023"),
    InertCommand(1024, "ImageReserved1024"),
};

}  // namespace

std::span<const CommandInfo> ImageCommands() { return kImageCommands; }

}  // namespace ZYR
