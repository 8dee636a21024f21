// The two proportional glyph atlases of the default media, "/Arial.png" and "/Avenir.png",
// with their built-in region tables (used when no " subimages.txt" describes the image).
#pragma once
#include <cstddef>

namespace ZYR {

enum class DefaultFont { Arial, Avenir };

// One glyph: character code 32..126 and its rectangle inside the picture. Every region of a
// font has the same height.
struct DefaultFontRegion {
  int code, x, y, width, height;
};

const unsigned char* DefaultFontPng(DefaultFont font);
size_t DefaultFontPngSize(DefaultFont font);
// 95 regions, for codes 32..126 in order.
const DefaultFontRegion* DefaultFontRegions(DefaultFont font);
// The table for an image file name ending in "Arial.png" or "Avenir.png" (any case), else null.
const DefaultFontRegion* DefaultFontRegionsForFile(const char* fileName);

}  // namespace ZYR
