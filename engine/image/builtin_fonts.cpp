// The built-in font pictures and region tables (data in builtin_fonts_data.cpp).
#include "engine/image/builtin_fonts.h"

#include <cstring>

namespace ZYR::BuiltinFonts {

namespace Data {
extern const uint16_t kAsciiCells[96][16];
extern const uint16_t kAsciiExtCells[128][16];
extern const int kArialRegions[95][4];
extern const int kAvenirRegions[95][4];
extern const uint32_t kArialPNGSize;
extern const uint8_t kArialPNG[];
extern const uint32_t kAvenirPNGSize;
extern const uint8_t kAvenirPNG[];
}  // namespace Data

namespace {

constexpr int kCellWidth = 10, kCellHeight = 16, kColumns = 16;

// Filled on first lookup. Static storage starts zeroed, which is what Table tests.
Region arial[95], avenir[95];

// Copies the source rows only while entry 0's height is still zero; later calls return the filled
// table as it is.
const Region* Table(Region (&table)[95], const int (&source)[95][4]) {
  if (table[0].height == 0)
    for (int i = 0; i < 95; ++i) table[i] = Region{source[i][0], source[i][1], source[i][2], source[i][3]};
  return table;
}

}  // namespace

void GridFontPicture(bool extended, uint32_t& width, uint32_t& height, std::vector<uint8_t>& rgba) {
  const int cells = extended ? 128 : 96;
  const uint16_t (*bits)[16] = extended ? Data::kAsciiExtCells : Data::kAsciiCells;
  width = kColumns * kCellWidth;
  // Example: 96 cells make 6 rows of 16 pixels, 160 x 96; the extended 128 cells make 8 rows, 160
  // x 128.
  height = uint32_t(cells / kColumns * kCellHeight);
  rgba.assign(size_t(width) * height * 4, 255);
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 0;  // clear bits: transparent white
  for (int c = 0; c < cells; ++c) {
    const int originX = (c % kColumns) * kCellWidth, originY = (c / kColumns) * kCellHeight;
    for (int y = 0; y < kCellHeight; ++y)
      for (int x = 0; x < kCellWidth; ++x)
        if ((bits[c][y] >> x) & 1) rgba[(size_t(originY + y) * width + size_t(originX + x)) * 4 + 3] = 255;
  }
}

const Region* ProportionalRegions(const char* fileName) {
  if (!fileName) return nullptr;
  // The comparisons are exact and case-sensitive, so "arial.png" gets no table.
  if (!std::strcmp(fileName, "Arial.png") || !std::strcmp(fileName, "/Arial.png")) return Table(arial, Data::kArialRegions);
  if (!std::strcmp(fileName, "Avenir.png") || !std::strcmp(fileName, "/Avenir.png")) return Table(avenir, Data::kAvenirRegions);
  return nullptr;
}

const uint8_t* ArialPNG(uint32_t& size) {
  size = Data::kArialPNGSize;
  return Data::kArialPNG;
}

const uint8_t* AvenirPNG(uint32_t& size) {
  size = Data::kAvenirPNGSize;
  return Data::kAvenirPNG;
}

}  // namespace ZYR::BuiltinFonts
