// Percent escaping of 8-bit texts.
#include "engine/core/percent_escape.h"

#include <array>

namespace ZYR {

namespace {

// Whitespace plus every printable ASCII byte that is neither a digit nor a letter; bytes of 128
// and above are never escaped.
constexpr std::array<bool, 256> MakeEscapeSet() {
  std::array<bool, 256> set{};
  set['\t'] = set['\n'] = set['\r'] = set[' '] = true;
  for (int c = 33; c <= 47; ++c) set[c] = true;
  for (int c = 58; c <= 64; ++c) set[c] = true;
  for (int c = 91; c <= 96; ++c) set[c] = true;
  for (int c = 123; c <= 126; ++c) set[c] = true;
  return set;
}
constexpr std::array<bool, 256> kEscaped = MakeEscapeSet();
constexpr char kHex[] = "0123456789ABCDEF";

// Value of an upper-case hexadecimal digit, or -1.
inline int UpperHex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

size_t PercentEscapedLength(const char* text, size_t size) {
  size_t n = size;
  for (size_t i = 0; i < size; ++i)
    if (kEscaped[static_cast<unsigned char>(text[i])]) n += 2;
  return n;
}

void PercentEscape(const char* text, size_t size, char* out) {
  for (size_t i = 0; i < size; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (kEscaped[c]) {
      *out++ = '%';
      *out++ = kHex[c >> 4];
      *out++ = kHex[c & 15];
    } else {
      *out++ = static_cast<char>(c);
    }
  }
}

size_t PercentUnescape(const char* text, size_t size, char* out) {
  char* start = out;
  size_t i = 0;
  while (i < size) {
    // A '%' followed by fewer than two characters is copied as it is.
    if (text[i] != '%' || i + 2 >= size) {
      *out++ = text[i++];
      continue;
    }
    char hi = text[i + 1], lo = text[i + 2];
    int low = UpperHex(lo);
    // Only %09, %0A and %0D are accepted below '2'; printable needs a high digit 2 to 7 and an
    // upper-case low digit, excluding %7F, so lower-case digits are dropped.
    bool control = hi == '0' && (lo == '9' || lo == 'A' || lo == 'D');
    bool printable = hi >= '2' && hi <= '7' && low >= 0 && !(hi == '7' && lo == 'F');
    if (control || printable) *out++ = static_cast<char>((hi - '0') * 16 + low);
    // Any other sequence starting with '%' is dropped whole.
    i += 3;
  }
  // Never more than size, since each accepted or dropped sequence takes three input bytes and
  // writes at most one.
  return static_cast<size_t>(out - start);
}

}  // namespace ZYR
