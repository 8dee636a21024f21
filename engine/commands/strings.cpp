// Text conversion and manipulation commands.
//
// Numbers are formatted and read in the C numeric locale whatever locale the process runs under,
// and integer reads saturate at the 32-bit range (the width of the program's integers) rather
// than at the host's 64-bit `long`. Every command makes one pass over its input and allocates its
// result once.
#include "engine/commands/strings.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>

#include "engine/commands/command_lists.h"
#include "engine/core/percent_escape.h"
#include "engine/core/report.h"
#include "engine/core/sha1.h"

namespace ZYR {

namespace {

constexpr size_t kMaxText = 100000000;  // the engine's longest text

// The C locale, for parsing floats independently of the process locale.
locale_t CLocale() {
  static locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
  return c;
}

inline bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

inline int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

// Reads an integer like strtol in the C locale with a 32-bit long: leading spaces, an optional
// sign, an optional "0x"/"0X" for base 16 (and base 0), base 0 choosing 16, 8 or 10 from the
// prefix; the value saturates at the 32-bit range. An invalid base or no digits give 0.
int ParseInt(const char* s, int base) {
  if (base < 0 || base == 1 || base > 36) return 0;
  while (IsSpace(*s)) ++s;
  bool negative = false;
  if (*s == '+' || *s == '-') negative = *s++ == '-';
  if ((base == 0 || base == 16) && s[0] == '0' && (s[1] == 'x' || s[1] == 'X') && DigitValue(s[2]) < 16) {
    s += 2;
    base = 16;
  } else if (base == 0) {
    base = s[0] == '0' ? 8 : 10;
  }
  const int64_t limit = negative ? 2147483648LL : 2147483647LL;
  int64_t value = 0;
  for (int d; (d = DigitValue(*s)) < base; ++s) {
    value = value * base + d;
    if (value > limit) value = limit;
  }
  return int(negative ? -value : value);
}

char* FormatFixed(double value, int decimals) {
  char buffer[400];  // "%.30f" of the largest float has about 70 characters
  auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  return CopyText(buffer, size_t(r.ptr - buffer));
}

inline size_t Length(const char* text) { return std::strlen(text); }

// The count of an argument taken as unsigned and limited to `length`.
inline size_t Limit(int count, size_t length) {
  uint32_t n = uint32_t(count);
  return n < length ? n : length;
}

// A 256-entry membership table for a delimiter set.
struct CharSet {
  bool in[256] = {};
  explicit CharSet(const char* chars) {
    for (; *chars; ++chars) in[static_cast<unsigned char>(*chars)] = true;
  }
  bool operator()(char c) const { return in[static_cast<unsigned char>(c)]; }
};

}  // namespace

char* IntToText(int value) {
  char buffer[16];
  auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
  return CopyText(buffer, size_t(r.ptr - buffer));
}

char* FloatToText(float value) { return FormatFixed(value, 6); }

char* FloatToTextDecimals(float value, int decimals) {
  uint32_t d = uint32_t(decimals);
  return FormatFixed(value, d > 30 ? 30 : int(d));
}

char* IntToBinaryText(int value) {
  uint32_t v = uint32_t(value);
  char buffer[32];
  int n = 0;
  do {
    buffer[31 - n++] = char('0' + (v & 1));
    v >>= 1;
  } while (v);
  return CopyText(buffer + 32 - n, size_t(n));
}

char* IntToHexText(int value) {
  char buffer[9];
  auto r = std::to_chars(buffer, buffer + sizeof buffer, uint32_t(value), 16);
  for (char* p = buffer; p < r.ptr; ++p)
    if (*p >= 'a') *p = char(*p - 'a' + 'A');
  return CopyText(buffer, size_t(r.ptr - buffer));
}

int TextToInt(const char* text) { return ParseInt(text, 10); }

int TextToIntBase(const char* text, int base) { return ParseInt(text, base); }

float TextToFloat(const char* text) {
  // Only a decimal number is read (no hexadecimal floats, infinities or NaNs): the longest
  // prefix of the form [spaces][sign]digits[.digits][(e|E)[sign]digits] goes to strtod.
  const char* s = text;
  while (IsSpace(*s)) ++s;
  const char* start = s;
  if (*s == '+' || *s == '-') ++s;
  const char* digits = s;
  while (*s >= '0' && *s <= '9') ++s;
  bool any = s > digits;
  if (*s == '.') {
    const char* fraction = ++s;
    while (*s >= '0' && *s <= '9') ++s;
    any = any || s > fraction;
  }
  if (!any) return 0.0f;
  if (*s == 'e' || *s == 'E') {
    const char* e = s + 1;
    if (*e == '+' || *e == '-') ++e;
    if (*e >= '0' && *e <= '9') {
      while (*e >= '0' && *e <= '9') ++e;
      s = e;
    }
  }
  std::string number(start, s);
  return float(strtod_l(number.c_str(), nullptr, CLocale()));
}

int TextFirstCode(const char* text) { return static_cast<signed char>(text[0]); }

int TextLength(const char* text) { return int(Length(text)); }

char* CodeToText(int code) {
  char c = char(code & 255);
  return CopyText(&c, c ? 1 : 0);
}

char* TextLeft(const char* text, int count) {
  return CopyText(text, Limit(count, Length(text)));
}

char* TextRight(const char* text, int count) {
  size_t length = Length(text);
  size_t n = Limit(count, length);
  return CopyText(text + length - n, n);
}

char* Mid(const char* text, int position, int count) {
  if (position == 0) {
    Error("Invalid position passed to Mid(), must be greater then 0.");
    return CopyText("");
  }
  size_t length = Length(text);
  int64_t start = int64_t(position) - 1;
  if (start < 0) start = 0;
  if (size_t(start) >= length || count == 0) return CopyText("");
  size_t rest = length - size_t(start);
  size_t n = count < 0 || size_t(count) > rest ? rest : size_t(count);
  return CopyText(text + start, n);
}

char* TextLower(const char* text) {
  size_t length = Length(text);
  char* out = NewText(length);
  if (!out) return nullptr;
  for (size_t i = 0; i < length; ++i) out[i] = text[i] >= 'A' && text[i] <= 'Z' ? char(text[i] + 32) : text[i];
  return out;
}

char* TextUpper(const char* text) {
  size_t length = Length(text);
  char* out = NewText(length);
  if (!out) return nullptr;
  for (size_t i = 0; i < length; ++i) out[i] = text[i] >= 'a' && text[i] <= 'z' ? char(text[i] - 32) : text[i];
  return out;
}

char* SpacesText(int count) {
  size_t n = count <= 0 ? 0 : size_t(count);
  if (n > kMaxText) n = kMaxText;  // never allocate more than the longest text
  char* out = NewText(n);
  if (out) std::memset(out, ' ', n);
  return out;
}

int TextCountTokens(const char* text, const char* delimiters) {
  if (!*text) return 0;
  if (!*delimiters) return 1;
  CharSet delimiter(delimiters);
  int count = 0;
  bool inToken = false;
  for (const char* p = text; *p; ++p) {
    bool isDelimiter = delimiter(*p);
    if (!isDelimiter && !inToken) ++count;
    inToken = !isDelimiter;
  }
  return count;
}

char* TextGetToken(const char* text, const char* delimiters, int index) {
  if (!*delimiters) return CopyText(text);
  if (index < 1) index = 1;
  CharSet delimiter(delimiters);
  const char* p = text;
  for (int64_t n = 1;; ++n) {
    while (*p && delimiter(*p)) ++p;
    if (!*p) return CopyText("");
    const char* start = p;
    while (*p && !delimiter(*p)) ++p;
    if (n == index) return CopyText(start, size_t(p - start));
  }
}

char* TextSha1(const char* text) {
  char hex[41];
  Sha1Hex(text, Length(text), hex);
  return CopyText(hex, 40);
}

char* EscapeText(const char* text) {
  size_t length = Length(text);
  size_t escaped = PercentEscapedLength(text, length);
  if (escaped > kMaxText) return CopyText("");  // longer than any text may be
  char* out = NewText(escaped);
  if (out) PercentEscape(text, length, out);
  return out;
}

char* UnescapeText(const char* text) {
  size_t length = Length(text);
  char* out = NewText(length);
  if (out) out[PercentUnescape(text, length, out)] = 0;
  return out;
}

namespace {
const CommandInfo kStrings[] = {
    ZYR_COMMAND(649, IntToText),
    ZYR_COMMAND(650, FloatToText),
    ZYR_COMMAND(651, FloatToTextDecimals),
    ZYR_COMMAND(652, IntToBinaryText),
    ZYR_COMMAND(653, IntToHexText),
    ZYR_COMMAND(655, TextToInt),
    ZYR_COMMAND(656, TextToIntBase),
    ZYR_COMMAND(657, TextLeft),
    ZYR_COMMAND(658, TextRight),
    ZYR_COMMAND(659, Mid),
    ZYR_COMMAND(660, TextFirstCode),
    ZYR_COMMAND(661, TextLength),
    ZYR_COMMAND(662, CodeToText),
    ZYR_COMMAND(663, TextLower),
    ZYR_COMMAND(664, TextUpper),
    ZYR_COMMAND(665, SpacesText),
    ZYR_COMMAND(884, TextToFloat),
    ZYR_COMMAND(885, TextCountTokens),
    ZYR_COMMAND(886, TextGetToken),
    ZYR_COMMAND(995, TextSha1),
    ZYR_COMMAND(996, EscapeText),
    ZYR_COMMAND(997, UnescapeText),
};
}  // namespace

std::span<const CommandInfo> StringCommands() { return kStrings; }

}  // namespace ZYR
