// Memory blocks: the registry, creation, typed access by offset, conversion to and from images.
#include "engine/image/memblock.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "engine/core/id_registry.h"
#include "engine/core/report.h"
#include "engine/image/image.h"
#include "engine/image/image_decode.h"
#include "engine/image/image_registry.h"

namespace ZYR {

// A function-local static, so the registry is built on first use whatever the order of static
// initialisation.
cIDRegistry<cMemblock>& Memblocks() {
  static cIDRegistry<cMemblock> registry(64);
  return registry;
}

namespace {

cIDRegistry<cMemblock>& Registry() { return Memblocks(); }

// Messages are formatted into 256 chars; vsnprintf cuts a longer one rather than overrunning the
// buffer.
void Report(const char* format, ...) {
  char text[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  Error(text);
}

// The texts of one kind of access.
struct AccessTexts {
  const char* missing;     // + id + " does not exist"
  const char* misaligned;  // (id, offset); null for bytes
  const char* outside;     // (id, offset, size)
};

// Byte access has no alignment text, so Locate skips the alignment check and any offset inside the
// block is accepted.
constexpr AccessTexts kGetByte{"Failed to get memblock byte, memblock ", nullptr,
                               "Failed to get byte from memblock %d, offset %d is greater than memblock size %d"};
constexpr AccessTexts kGetShort{"Failed to get memblock short, memblock ",
                                "Failed to get short from memblock %d, offset %d is not a multiple of 2",
                                "Failed to get short from memblock %d, offset %d is greater than memblock size %d"};
constexpr AccessTexts kGetInt{"Failed to get memblock int, memblock ",
                              "Failed to get int from memblock %d, offset %d is not a multiple of 4",
                              "Failed to get int from memblock %d, offset %d is greater than memblock size %d"};
constexpr AccessTexts kGetFloat{"Failed to get memblock float, memblock ",
                                "Failed to get float from memblock %d, offset %d is not a multiple of 4",
                                "Failed to get float from memblock %d, offset %d is greater than memblock size %d"};
constexpr AccessTexts kSetByte{"Failed to write memblock byte, memblock ", nullptr,
                               "Failed to write byte to memblock %d, offset %d is greater than memblock size %d"};
constexpr AccessTexts kSetShort{"Failed to write memblock short, memblock ",
                                "Failed to write short to memblock %d, offset %d is not a multiple of 2",
                                "Failed to write short to memblock %d, offset %d is greater than memblock size %d"};
constexpr AccessTexts kSetInt{"Failed to write memblock int, memblock ",
                              "Failed to write int to memblock %d, offset %d is not a multiple of 4",
                              "Failed to write int to memblock %d, offset %d is greater than memblock size %d"};
constexpr AccessTexts kSetFloat{"Failed to write memblock float, memblock ",
                                "Failed to write float to memblock %d, offset %d is not a multiple of 4",
                                "Failed to write float to memblock %d, offset %d is greater than memblock size %d"};

// The address of `width` bytes at `offset`, or null after reporting. The offset counts as
// unsigned (a negative one is huge) and the end is computed in 64 bits, so -1 or -4 can never
// wrap round to a position inside the block.
uint8_t* Locate(int id, int offset, uint32_t width, const AccessTexts& texts) {
  // The block is looked up first, so a missing block is reported before anything about the offset.
  cMemblock* block = Registry().GetItem(id);
  if (!block) {
    Error(std::string(texts.missing) + std::to_string(id) + " does not exist");
    return nullptr;
  }
  // Example: offset -1 becomes 4294967295, and start + 4 = 4294967299 in 64 bits is past any
  // block, so it can never wrap to 3.
  const uint64_t start = uint32_t(offset);
  // Alignment is checked before range, so offset 6 for an int is reported as misaligned (6 % 4 =
  // 2) even when it is also outside the block.
  if (texts.misaligned && start % width != 0) {
    Report(texts.misaligned, id, offset);
    return nullptr;
  }
  // The last valid start is size - width: in an 8-byte block, an int at 4 is accepted and an int
  // at 8 is reported.
  if (start + width > block->data.size()) {
    Report(texts.outside, id, offset, int(block->Size()));
    return nullptr;
  }
  return block->data.data() + start;
}

// The callers have already checked the ID and size. The unique_ptr owns the block until the
// registry takes it.
void CreateChecked(int id, uint32_t size) {
  auto block = std::make_unique<cMemblock>();
  block->id = id;
  block->data.assign(size, 0);  // zero-filled: a new block never shows old memory
  // release() hands ownership to the registry, which DeleteMemblock or DeleteAll later frees.
  Registry().AddItem(block.release(), id);
}

// memcpy moves the 4 bytes in host byte order at any address, with no alignment or aliasing
// requirement on the byte buffer.
void PutInt(uint8_t* p, int32_t v) { std::memcpy(p, &v, 4); }
int32_t ReadInt(const uint8_t* p) {
  int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

}  // namespace

cMemblock* FindMemblock(int id) { return Registry().GetItem(id); }

void DeleteAllMemblocks() { Memblocks().DeleteAll(); }

void CreateMemblock(int id, int size) {
  // Casting to unsigned makes a negative size huge, so one test refuses it: -1 becomes 4294967295.
  // Size 0 passes and makes an empty block.
  if (uint32_t(size) > kMaxMemblockSize) {
    Report("Failed to create memblock %d with size %d, max size is 100,000,000 bytes", id, size);
    return;
  }
  if (id == 0) {
    Report("Failed to create memblock %d, ID must be greater than 0", id);
    return;
  }
  // A duplicate ID is refused, and the existing block is kept untouched.
  if (Registry().GetItem(id)) {
    Error("Failed to create memblock " + std::to_string(id) + " - ID already exists");
    return;
  }
  CreateChecked(id, uint32_t(size));
}

int CreateMemblock(int size) {
  // GetFreeID yields 0 when no ID is free, which the check below reports.
  const int id = int(Registry().GetFreeID());
  if (uint32_t(size) > kMaxMemblockSize) {
    Report("Failed to create memblock %d with size %d, max size is 100,000,000 bytes", id, size);
    return 0;
  }
  if (id == 0) {
    Error("Failed to create memblock - No free IDs found");
    return 0;
  }
  CreateChecked(id, uint32_t(size));
  return id;
}

int GetMemblockExists(int id) { return Registry().GetItem(id) ? 1 : 0; }

void DeleteMemblock(int id) {
  // RemoveItem detaches the block from the registry, and this line frees it. An absent ID returns
  // null and is ignored without a report.
  if (cMemblock* block = Registry().RemoveItem(id)) delete block;
}

int GetMemblockSize(int id) {
  cMemblock* block = Registry().GetItem(id);
  if (!block) {
    Error("Failed to get memblock size, memblock " + std::to_string(id) + " does not exist");
    return 0;
  }
  return int(block->Size());
}

int GetMemblockByte(int id, int offset) {
  const uint8_t* p = Locate(id, offset, 1, kGetByte);
  // A missing block or bad offset returns 0, the same as a stored zero; only the report tells them
  // apart.
  return p ? *p : 0;
}

int GetMemblockShort(int id, int offset) {
  const uint8_t* p = Locate(id, offset, 2, kGetShort);
  if (!p) return 0;
  int16_t v;
  std::memcpy(&v, p, 2);
  // The two bytes are read as a signed value, so FF FF gives -1.
  return v;
}

int GetMemblockInt(int id, int offset) {
  const uint8_t* p = Locate(id, offset, 4, kGetInt);
  return p ? ReadInt(p) : 0;
}

float GetMemblockFloat(int id, int offset) {
  const uint8_t* p = Locate(id, offset, 4, kGetFloat);
  if (!p) return 0.0f;
  float v;
  std::memcpy(&v, p, 4);
  return v;
}

void SetMemblockByte(int id, int offset, int value) {
  // Out-of-range values are clamped, not wrapped: 300 stores 255 and -5 stores 0.
  if (uint8_t* p = Locate(id, offset, 1, kSetByte)) *p = uint8_t(value < 0 ? 0 : value > 255 ? 255 : value);
}

void SetMemblockShort(int id, int offset, int value) {
  if (uint8_t* p = Locate(id, offset, 2, kSetShort)) {
    // Clamped to the int16 range: 40000 stores 32767.
    const int16_t v = int16_t(value < -32768 ? -32768 : value > 32767 ? 32767 : value);
    std::memcpy(p, &v, 2);
  }
}

void SetMemblockInt(int id, int offset, int value) {
  if (uint8_t* p = Locate(id, offset, 4, kSetInt)) PutInt(p, value);
}

void SetMemblockFloat(int id, int offset, float value) {
  if (uint8_t* p = Locate(id, offset, 4, kSetFloat)) std::memcpy(p, &value, 4);
}

void CreateMemblockFromImage(int id, int imageId) {
  // An existing block under this ID is reported first, before the ID-zero and image checks.
  if (Registry().GetItem(id)) {
    Report("Failed to create memblock %d from image %d, memblock already exists", id, imageId);
    return;
  }
  // An entry under 0 could never be reached again by the delete and exists commands' rules.
  if (id == 0) {
    Report("Failed to create memblock %d, ID must be greater than 0", id);
    return;
  }
  cImage* image = Images().GetItem(imageId);
  if (!image) {
    Report("Failed to create memblock %d from image %d, image does not exist", id, imageId);
    return;
  }
  if (image->IsSubImage()) {
    Report("Failed to create memblock from image %d, atlas sub images are not supproted", imageId);
    return;
  }
  std::vector<uint8_t> pixels;
  // GetPixels failing leaves nothing registered.
  if (!image->GetPixels(pixels)) {
    Report("Failed to create memblock %d from image %d, unexpected error", id, imageId);
    return;
  }
  auto block = std::make_unique<cMemblock>();
  block->id = id;
  // A 12-byte header (width, height, bits per pixel) followed by the pixels. A 2 x 2 image gives
  // 12 + 16 = 28 bytes.
  block->data.resize(12 + pixels.size());
  PutInt(&block->data[0], int32_t(image->GetWidth()));
  PutInt(&block->data[4], int32_t(image->GetHeight()));
  PutInt(&block->data[8], 32);
  std::memcpy(&block->data[12], pixels.data(), pixels.size());
  // The block is registered only after it is fully filled, so a failure above leaves no entry.
  Registry().AddItem(block.release(), id);
}

int CreateMemblockFromImage(int imageId) {
  const int id = int(Registry().GetFreeID());
  if (id == 0) {
    Error("Failed to create memblock from image - No free IDs found");
    return 0;
  }
  CreateMemblockFromImage(id, imageId);
  // On failure, the ID-taking overload reports and registers nothing, so the lookup decides
  // between the new ID and 0.
  return Registry().GetItem(id) ? id : 0;
}

void CreateImageFromMemblock(int imageId, int id) {
  cMemblock* block = Registry().GetItem(id);
  if (!block) {
    Report("Failed to create image %d from memblock %d, memblock does not exist", imageId, id);
    return;
  }
  // Image 0 means "unregistered" to an image, so nothing may be registered under it.
  if (imageId == 0) {
    Report("Failed to create image %d from memblock %d, image ID must be greater than 0", imageId, id);
    return;
  }
  // The header's sizes are checked against the block before a byte past it is read.
  if (block->Size() < 12) {
    Report("Failed to create image %d from memblock %d, memblock is smaller than the image header", imageId, id);
    return;
  }
  // Only width and height are read; the bits-per-pixel field is not checked.
  const int32_t width = ReadInt(&block->data[0]), height = ReadInt(&block->data[4]);
  // Non-positive sizes are refused before the 64-bit casts, and the size must also pass
  // ImageDecode::SizeAllowed.
  if (width <= 0 || height <= 0 || !ImageDecode::SizeAllowed(uint64_t(width), uint64_t(height))) {
    Report("Failed to create image %d from memblock %d, invalid image size %dx%d", imageId, id, width, height);
    return;
  }
  // Computed in 64 bits so the product cannot wrap. A larger block is accepted, and the bytes
  // after the pixels are ignored.
  if (12 + uint64_t(width) * uint64_t(height) * 4 > block->Size()) {
    Report("Failed to create image %d from memblock %d, memblock is too small for a %dx%d image", imageId, id, width,
           height);
    return;
  }
  cImage* image = Images().GetItem(imageId);
  // An existing image is refilled in place, keeping its registration; its texture and regions are
  // released first.
  if (image) {
    image->ReleaseTextureAndRegions();
    image->CreateFromPixels(uint32_t(width), uint32_t(height), &block->data[12]);
    return;
  }
  // The unique_ptr owns the new image until the registry takes it with release().
  auto created = std::make_unique<cImage>();
  created->SetID(imageId);
  created->CreateFromPixels(uint32_t(width), uint32_t(height), &block->data[12]);
  Images().AddItem(created.release(), imageId);
}

int CreateImageFromMemblock(int id) {
  const int imageId = int(Images().GetFreeID());
  if (imageId == 0) {
    Error("Failed to create image from memblock - No free IDs found");
    return 0;
  }
  CreateImageFromMemblock(imageId, id);
  // As with memblocks, the registry lookup tells whether the creation succeeded.
  return Images().GetItem(imageId) ? imageId : 0;
}

}  // namespace ZYR
