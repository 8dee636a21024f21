// Error-box texts of the player.
#include "player/error_text.h"

#include <cstdio>

namespace ZYR {
namespace {
// Sizes the message buffer: snprintf keeps at most 511 characters and the terminator, and cuts
// longer texts.
constexpr size_t kMessageCapacity = 512;
}

int FindIncludeEntry(const std::vector<IncludeLine>& includes, uint32_t line) {
  if (includes.empty()) return -1;
  if (includes.size() < 2 || line <= includes[1].startLine) return 0;
  int found = 0;
  for (size_t i = 0; i < includes.size(); i++) {
    if (includes[i].startLine < line) found = int(i);
  }
  return found;
}

std::string ComposeErrorMessage(const char* error, int line, const std::vector<IncludeLine>& includes) {
  if (!error) error = "";
  char buffer[kMessageCapacity];
  // A table of one entry is not searched, so the line stays global.
  int entry = includes.size() > 1 ? FindIncludeEntry(includes, uint32_t(line)) : -1;
  if (entry < 0 || includes[entry].name.empty()) {
    std::snprintf(buffer, sizeof buffer, "%s at line %d", error, line);
  } else {
    int relative = int(uint32_t(line) - includes[entry].startLine);
    std::snprintf(buffer, sizeof buffer, "%s at line %d in %s", error, relative, includes[entry].name.c_str());
  }
  return buffer;
}

std::string UncaughtExceptionMessage(const std::string& lastError) {
  return "Uncaught exception: \n\n" + lastError;
}

}  // namespace ZYR
