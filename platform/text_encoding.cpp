// 8-bit <-> UTF-8 conversion through the Windows-1252 table for 0x80..0x9F.
#include "platform/text_encoding.h"

#include <cstdint>

namespace ZYR::Platform {
namespace {

// Code points of 0x80..0x9F in Windows-1252; 0 where the code page leaves the byte undefined.
constexpr uint16_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Code points below 0x80 and in 0xA0..0xFF map to the same byte; anything else needs a table
// entry, and -1 means it has no 8-bit form.
int EightBitFromCodePoint(uint32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return int(cp);
  for (int i = 0; i < 32; i++) {
    if (kHighControls[i] != 0 && kHighControls[i] == cp) return 0x80 + i;
  }
  return -1;
}

// Callers pass at most 0xFFFF, which fits three bytes; for example 0xE9 gives 0xC3 0xA9.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

}  // namespace

std::string Utf8ToEightBit(const char* utf8) {
  std::string out;
  if (!utf8) return out;
  const auto* p = reinterpret_cast<const unsigned char*>(utf8);
  while (*p) {
    uint32_t cp;
    int extra;
    if (*p < 0x80) {
      cp = *p;
      extra = 0;
    } else if ((*p & 0xE0) == 0xC0) {
      cp = *p & 0x1F;
      extra = 1;
    } else if ((*p & 0xF0) == 0xE0) {
      cp = *p & 0x0F;
      extra = 2;
    } else if ((*p & 0xF8) == 0xF0) {
      cp = *p & 0x07;
      extra = 3;
    } else {
      p++;  // stray continuation or invalid lead byte
      continue;
    }
    p++;
    bool ok = true;
    for (int i = 0; i < extra; i++) {
      // A NUL terminator also fails this test, so a sequence cut short at the end never reads past
      // it; p stays on the failing byte, which the next pass reads as a new lead byte.
      if ((*p & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (*p & 0x3F);
      p++;
    }
    if (!ok) continue;
    int c = EightBitFromCodePoint(cp);
    // Drops the -1 of unmapped code points and also a decoded 0, so the result never holds a NUL
    // byte.
    if (c > 0) out += char(c);
  }
  return out;
}

std::string EightBitToUtf8(const char* text) {
  std::string out;
  if (!text) return out;
  for (const auto* p = reinterpret_cast<const unsigned char*>(text); *p; p++) {
    uint32_t cp = *p;
    // Bytes outside 0x80..0x9F are their own code point, so byte 0xE9 becomes U+00E9.
    if (cp >= 0x80 && cp < 0xA0) cp = kHighControls[cp - 0x80] ? kHighControls[cp - 0x80] : 0xFFFD;
    AppendUtf8(out, cp);
  }
  return out;
}

}  // namespace ZYR::Platform
