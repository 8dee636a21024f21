// Calendar arithmetic on Unix seconds and the current local date and time.
#include "engine/commands/datetime.h"

#include <cstdio>
#include <ctime>

#include "engine/commands/command_lists.h"
#include "engine/core/calendar.h"

namespace ZYR {

namespace {
// Reads the wall clock and converts it with the reentrant localtime_r into a zero-initialised tm.
// The local time zone applies only to the three current-time commands, not to the Calendar
// conversions.
std::tm LocalNow() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}
}  // namespace

int IsLeapYear(int year) { return Calendar::IsLeapYear(year) ? 1 : 0; }

int DateToSeconds(int year, int month, int day, int hour, int minute, int second) {
  return Calendar::DateToSeconds(year, month, day, hour, minute, second);
}

// Each field getter converts the whole timestamp again and keeps one field. Reading all six fields
// of one time costs six conversions.
int YearFromSeconds(int seconds) { return Calendar::SecondsToDate(seconds).year; }
int MonthFromSeconds(int seconds) { return Calendar::SecondsToDate(seconds).month; }
int DayFromSeconds(int seconds) { return Calendar::SecondsToDate(seconds).day; }
int HourFromSeconds(int seconds) { return Calendar::SecondsToDate(seconds).hour; }
int MinuteFromSeconds(int seconds) { return Calendar::SecondsToDate(seconds).minute; }
int SecondFromSeconds(int seconds) { return Calendar::SecondsToDate(seconds).second; }

// tm_wday counts days from Sunday, which is 0, through Saturday, which is 6.
int CurrentWeekday() { return LocalNow().tm_wday; }

char* CurrentDateText() {
  std::tm t = LocalNow();
  char buffer[48];
  // tm_year counts from 1900 and tm_mon from 0, so 1900 is added to the year and 1 to the month. A
  // tm_mon of 0 prints as 01.
  int n = std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
  // n is the character count snprintf produced, which fits well within the 48-byte buffer.
  // CopyText therefore receives the exact text length.
  return CopyText(buffer, size_t(n));
}

char* CurrentTimeText() {
  std::tm t = LocalNow();
  char buffer[48];
  int n = std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
  return CopyText(buffer, size_t(n));
}

namespace {
// Opcodes need not be contiguous. 978, between 962 and 980, is bound in the camera table instead.
const CommandInfo kDateTime[] = {
    ZYR_COMMAND(955, IsLeapYear),
    ZYR_COMMAND(956, DateToSeconds),
    ZYR_COMMAND(957, YearFromSeconds),
    ZYR_COMMAND(958, MonthFromSeconds),
    ZYR_COMMAND(959, DayFromSeconds),
    ZYR_COMMAND(960, HourFromSeconds),
    ZYR_COMMAND(961, MinuteFromSeconds),
    ZYR_COMMAND(962, SecondFromSeconds),
    ZYR_COMMAND(980, CurrentWeekday),
    ZYR_COMMAND(981, CurrentDateText),
    ZYR_COMMAND(982, CurrentTimeText),
};
}  // namespace

std::span<const CommandInfo> DateTimeCommands() { return kDateTime; }

}  // namespace ZYR
