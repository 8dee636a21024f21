/*
 * Builds the standby screen's strings: an error text with its line number, that text split over
 * two display lines at a space, the compiler date with its day made two digits, and the version
 * line.
 */
#include "player/standby_texts.h"

#include <cstring>

namespace ZYR {

std::string StandbyErrorText(const std::string& error, int line) {
  if (line <= 0) return error;
  return error + " at line " + std::to_string(line);
}

StandbyErrorLines SplitStandbyError(const std::string& text) {
  if (text.size() <= kStandbyLineLength) return {text, ""};
  const size_t space = text.rfind(' ', kStandbyLineLength);
  if (space == std::string::npos) return {"", text};
  return {text.substr(0, space), text.substr(space)};
}

std::string BuildDateText(const char* compilerDate) {
  // "Mmm dd yyyy": the month, a day that may start with a space, the year.
  if (!compilerDate || std::strlen(compilerDate) != 11) return compilerDate ? compilerDate : "";
  std::string date(compilerDate);
  // Position 4 holds the day's tens digit, which is a space for days below 10. Writing '0' there
  // gives every date a two-digit day.
  if (date[4] == ' ') date[4] = '0';
  return date;
}

std::string VersionLine(const std::string& versionText, const std::string& buildDate) {
  return versionText + " build " + buildDate;
}

}  // namespace ZYR
