// Parsing of the setup file's text.
#include <climits>
#include <cstdint>

#include "player/setup_file.h"

namespace ZYR {
namespace {

// Titles longer than this are cut to their first 511 characters.
constexpr size_t kTitleCapacity = 511;

// A fixed ASCII set, so parsing does not depend on the locale.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

}  // namespace

int SetupInteger(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) i++;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    i++;
  }
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; i++) {
    value = value * 10 + (text[i] - '0');
    // Capping at INT_MAX + 1 rather than INT_MAX lets "-2147483648" become exactly INT_MIN after
    // negation.
    if (value > int64_t(INT_MAX) + 1) value = int64_t(INT_MAX) + 1;  // saturate, no overflow
  }
  if (negative) value = -value;
  // Example: "3000000000" saturates to INT_MAX + 1 in the loop and is cut here to INT_MAX.
  if (value > INT_MAX) value = INT_MAX;
  if (value < INT_MIN) value = INT_MIN;
  return int(value);
}

void ApplySetupLine(PlayerSetup& setup, std::string_view line) {
  struct IntKey {
    std::string_view key;
    int PlayerSetup::*field;
  };
  static constexpr IntKey kIntKeys[] = {
      {"width=", &PlayerSetup::width},
      {"height=", &PlayerSetup::height},
      {"fullscreen=", &PlayerSetup::fullscreen},
      {"resolutionmode=", &PlayerSetup::resolutionMode},
  };
  constexpr std::string_view kTitle = "title=";
  // The title is checked before the integer keys, and no integer key is a prefix of another, so
  // each line sets at most one field.
  if (line.starts_with(kTitle)) {
    setup.title = std::string(line.substr(kTitle.size(), kTitleCapacity));
    return;
  }
  for (const IntKey& k : kIntKeys) {
    if (line.starts_with(k.key)) {
      // Only the text after "key=" is parsed, so "width=abc" sets width to 0.
      setup.*k.field = SetupInteger(line.substr(k.key.size()));
      return;
    }
  }
}

PlayerSetup ParseSetup(const std::optional<std::string>& fileText, int desktopWidth, int desktopHeight) {
  PlayerSetup setup;
  if (!fileText) return setup;
  std::string_view text = *fileText;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    ApplySetupLine(setup, text.substr(start, end - start));
    // A CR LF pair ends one line; "a\n\nb" yields an empty middle line, which matches no key and
    // is ignored.
    start = end;
    if (start < text.size() && text[start] == '\r') start++;
    if (start < text.size() && text[start] == '\n') start++;
  }
  // Only 0 takes the desktop size; a negative width or height is kept as read.
  if (setup.width == 0) setup.width = desktopWidth;
  if (setup.height == 0) setup.height = desktopHeight;
  return setup;
}

}  // namespace ZYR
