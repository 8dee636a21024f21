// Conversion between the engine's 8-bit texts (Windows-1252, which is Latin-1 plus printable
// characters in 0x80..0x9F) and the UTF-8 that SDL and the desktop use.
#pragma once
#include <string>

namespace ZYR::Platform {

// One 8-bit character per code point that has an 8-bit form; other code points and malformed
// bytes are dropped.
std::string Utf8ToEightBit(const char* utf8);
// Every byte becomes its UTF-8 form; the five bytes Windows-1252 leaves undefined become U+FFFD.
std::string EightBitToUtf8(const char* text);

}  // namespace ZYR::Platform
