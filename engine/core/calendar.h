// Calendar arithmetic on signed 32-bit Unix seconds (seconds since 1970-01-01 00:00:00), with
// no time zone: the proleptic Gregorian calendar, negative years included.
#pragma once
#include <cstdint>

namespace ZYR::Calendar {

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);  // month 1 to 12

// Year clamped to -9999..9999, month to 1..12, day to 1..31; hour, minute and second are taken
// as given. The sum wraps in 32-bit arithmetic.
int32_t DateToSeconds(int year, int month, int day, int hour, int minute, int second);

struct Date {
  int year, month, day;       // month 1-12, day 1-31
  int hour, minute, second;
};
Date SecondsToDate(int32_t seconds);

}  // namespace ZYR::Calendar
