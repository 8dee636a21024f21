// The texts of the standby screen: the last error on two lines and the version line.
#pragma once
#include <string>

namespace ZYR {

// The longest error text that fits on the first line.
constexpr size_t kStandbyLineLength = 35;

struct StandbyErrorLines {
  std::string line1;
  std::string line2;
};

// The error text followed, for a line above 0, by " at line N".
std::string StandbyErrorText(const std::string& error, int line);
// A text of at most 35 characters stays on line 1. A longer one is split at the last space at
// or before position 35: line 1 ends before that space, line 2 starts with it. Without such a
// space line 1 stays empty and line 2 holds the whole text.
StandbyErrorLines SplitStandbyError(const std::string& text);
// A compiler date ("Mmm dd yyyy", day padded with a space) as "Mmm DD YYYY".
std::string BuildDateText(const char* compilerDate);
// "<version> build <date>".
std::string VersionLine(const std::string& versionText, const std::string& buildDate);

}  // namespace ZYR
