// Calendar arithmetic on signed 32-bit Unix seconds.
#include "engine/core/calendar.h"

#include <algorithm>

namespace ZYR::Calendar {

namespace {
constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
inline int YearDays(int year) { return IsLeapYear(year) ? 366 : 365; }
}  // namespace

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  return month == 2 && IsLeapYear(year) ? 29 : kMonthDays[month - 1];
}

int32_t DateToSeconds(int year, int month, int day, int hour, int minute, int second) {
  year = std::clamp(year, -9999, 9999);
  month = std::clamp(month, 1, 12);
  day = std::clamp(day, 1, 31);
  // Days from 1970-01-01; a day past the end of its month simply runs into the next one.
  int64_t days = 0;
  if (year >= 1970) {
    for (int y = 1970; y < year; ++y) days += YearDays(y);
    for (int m = 1; m < month; ++m) days += DaysInMonth(year, m);
  } else {
    for (int y = year + 1; y <= 1969; ++y) days -= YearDays(y);
    for (int m = month + 1; m <= 12; ++m) days -= DaysInMonth(year, m);
    days -= DaysInMonth(year, month);
  }
  days += day - 1;
  uint32_t total = uint32_t(days) * 86400u + uint32_t(hour) * 3600u + uint32_t(minute) * 60u + uint32_t(second);
  return int32_t(total);
}

Date SecondsToDate(int32_t seconds) {
  Date d{};
  // Whole days since the epoch, rounded down for times before it.
  int64_t days = seconds >= 0 ? seconds / 86400 : -((-int64_t(seconds) + 86399) / 86400);
  int year = 1970;
  if (days >= 0) {
    while (days >= YearDays(year)) days -= YearDays(year++);
  } else {
    while (days < 0) days += YearDays(--year);
  }
  int month = 1;
  while (days >= DaysInMonth(year, month)) days -= DaysInMonth(year, month++);
  d.year = year;
  d.month = month;
  d.day = int(days) + 1;
  int32_t s = seconds >= 0 ? seconds : seconds % 86400 + 86400;
  d.hour = s / 3600 - (s / 86400) * 24;
  d.minute = s / 60 - (s / 3600) * 60;
  d.second = s % 60;
  return d;
}

}  // namespace ZYR::Calendar
