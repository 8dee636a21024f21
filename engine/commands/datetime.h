// Calendar arithmetic on Unix seconds (no time zone) and the current local date and time.
#pragma once

namespace ZYR {

int IsLeapYear(int year);
int DateToSeconds(int year, int month, int day, int hour, int minute, int second);
int YearFromSeconds(int seconds);
int MonthFromSeconds(int seconds);
int DayFromSeconds(int seconds);
int HourFromSeconds(int seconds);
int MinuteFromSeconds(int seconds);
int SecondFromSeconds(int seconds);

int CurrentWeekday();
char* CurrentDateText();
char* CurrentTimeText();

}  // namespace ZYR
