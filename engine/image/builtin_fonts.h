// The engine's built-in font data: the two grid font pictures used when no "ascii.png" or
// "asciiExt.png" exists, and the region tables of the proportional fonts "Arial.png" and
// "Avenir.png" (written out as default media).
//
// Grid fonts: 16 columns of 10 x 16 pixel cells; "ascii.png" holds codes 32..127 in 6 rows
// (160 x 96), "asciiExt.png" codes 128..255 in 8 rows (160 x 128). Code c sits in column
// (c - first) mod 16, row (c - first) div 16. Set bits are opaque white, clear bits transparent
// white; every cell keeps a clear one-pixel gutter so that filtering never bleeds a neighbour.
//
// Proportional fonts: 95 regions for codes 32..126 (named by the decimal code), all inside the
// picture and all of one height, so glyphs stretched to a text's size line up.
#pragma once
#include <cstdint>
#include <vector>

namespace ZYR::BuiltinFonts {

struct Region {
  int x, y, width, height;
};

// Builds the grid font picture (extended = "asciiExt.png") as RGBA pixels.
void GridFontPicture(bool extended, uint32_t& width, uint32_t& height, std::vector<uint8_t>& rgba);

// The 95-entry region table for a file name "Arial.png", "/Arial.png", "Avenir.png" or
// "/Avenir.png" (exactly), else null. Entry i is the region of code 32 + i.
const Region* ProportionalRegions(const char* fileName);

// The PNG files of the two proportional fonts, for the default media writer.
const uint8_t* ArialPNG(uint32_t& size);
const uint8_t* AvenirPNG(uint32_t& size);

}  // namespace ZYR::BuiltinFonts
