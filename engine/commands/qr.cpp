// QR Code commands: making a QR image from a text and reading the text back from an image.
#include "engine/commands/qr.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/commands/command_lists.h"
#include "engine/core/report.h"
#include "engine/image/image.h"
#include "engine/image/image_registry.h"
#include "engine/image/qr_decoder.h"
#include "engine/image/qr_encoder.h"
#include "vm/memory/machine_memory.h"

namespace ZYR {

namespace {

constexpr int kModulePixels = 10;
constexpr int kQuietPixels = 10;

// The symbol as an opaque picture: black dark modules on white, with a white border.
std::vector<uint8_t> RenderSymbol(const QRSymbol& symbol, int& side) {
  side = symbol.size * kModulePixels + 2 * kQuietPixels;
  std::vector<uint8_t> rgba(size_t(side) * size_t(side) * 4, 255);
  for (int y = 0; y < symbol.size; ++y)
    for (int x = 0; x < symbol.size; ++x) {
      if (!symbol.Dark(x, y)) continue;
      for (int py = 0; py < kModulePixels; ++py) {
        uint8_t* row = &rgba[(size_t(kQuietPixels + y * kModulePixels + py) * size_t(side) +
                              size_t(kQuietPixels + x * kModulePixels)) * 4];
        for (int px = 0; px < kModulePixels; ++px) {
          row[px * 4 + 0] = row[px * 4 + 1] = row[px * 4 + 2] = 0;
        }
      }
    }
  return rgba;
}

}  // namespace

int EncodeQRCode(const char* text, int level) {
  if (!*text) return 0;
  const int id = int(Images().GetFreeID());
  if (id == 0) {
    Error("Failed to encode QR code - no free image IDs found");
    return 0;
  }
  QRSymbol symbol;
  if (!EncodeQR(std::string_view(text), QRLevel(std::clamp(level, 0, 3)), symbol)) {
    Warning("Failed to encode QR Code, string may be too long");
    return 0;
  }
  int side = 0;
  const std::vector<uint8_t> rgba = RenderSymbol(symbol, side);
  auto image = std::make_unique<cImage>();
  image->SetID(id);
  if (!image->CreateFromPixels(uint32_t(side), uint32_t(side), rgba.data(), /*replicateEdges=*/false)) {
    image->SetID(0);
    return 0;
  }
  Images().AddItem(image.release(), id);
  return id;
}

char* DecodeQRCode(int id) {
  cImage* image = Images().GetItem(id);
  if (!image) {
    Error("Failed to decode QR image " + std::to_string(id) + " - image does not exist ");
    return CopyText("");
  }
  std::vector<uint8_t> rgba;
  std::string text;
  if (!image->GetPixels(rgba) || !DecodeQR(rgba, int(image->GetWidth()), int(image->GetHeight()), text))
    return CopyText("");
  // Program texts end at their first zero byte, so a symbol holding one reads up to it.
  return CopyText(text.c_str());
}

namespace {

const CommandInfo kQRCommands[] = {
    ZYR_COMMAND(858, DecodeQRCode),
    ZYR_COMMAND(859, EncodeQRCode),
};

}  // namespace

std::span<const CommandInfo> QRCommands() { return kQRCommands; }

}  // namespace ZYR
