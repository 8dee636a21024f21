// Calendar arithmetic against python3's calendar/datetime, and the local date/time texts
// against `date` under a fixed time zone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <sstream>

#include "engine/commands/datetime.h"
#include "oracle.h"

namespace ZYR {
namespace {

using TestSupport::Python;
using TestSupport::RunCommand;
using TestSupport::Take;

TEST(Calendar, LeapYears) {
  for (int y : {2000, 2012, 2024, 1600, 0, -4, -400, 4}) EXPECT_EQ(IsLeapYear(y), 1) << y;
  for (int y : {1900, 2100, 2013, -100, -1, 1}) EXPECT_EQ(IsLeapYear(y), 0) << y;
}

TEST(Calendar, DateToSecondsMatchesTimegmWithWrap) {
  // calendar.timegm lets days run past the month end and takes any hour, minute and second,
  // like the command does after its clamps; the sum wraps to 32 bits.
  struct Case { int y, mo, d, h, mi, s; };
  const Case cases[] = {{1970, 1, 1, 0, 0, 0},     {1969, 12, 31, 23, 59, 59}, {2012, 3, 1, 0, 0, 0},
                        {2012, 2, 29, 12, 0, 0},   {2038, 1, 19, 3, 14, 7},    {2038, 1, 19, 3, 14, 8},
                        {1901, 12, 13, 20, 45, 52}, {1901, 12, 13, 20, 45, 51}, {1, 1, 1, 0, 0, 0},
                        {9999, 12, 31, 23, 59, 59}, {1600, 2, 29, 0, 0, 0},    {1899, 2, 31, 0, 0, 0},
                        {2023, 4, 31, 0, 0, 0},     {2000, 6, 15, -5, 0, 0},   {1950, 7, 4, 100, -3000, 99999},
                        {2100, 3, 1, 0, 0, 0},      {1000, 12, 31, 0, 0, 0},   {1970, 1, 1, 0, 0, -1}};
  std::ostringstream script;
  script << "import calendar\nfor c in [";
  for (const Case& c : cases) script << "(" << c.y << "," << c.mo << "," << c.d << "," << c.h << "," << c.mi << "," << c.s << "),";
  script << "]:\n    v = calendar.timegm(c)\n    print(((v + 2**31) % 2**32) - 2**31)\n";
  auto lines = Python(script.str());
  ASSERT_EQ(lines.size(), std::size(cases));
  for (size_t i = 0; i < lines.size(); ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(DateToSeconds(c.y, c.mo, c.d, c.h, c.mi, c.s), std::stol(lines[i])) << c.y << "-" << c.mo << "-" << c.d;
  }
  // Month and day are clamped, year to +-9999; hour, minute and second are not.
  EXPECT_EQ(DateToSeconds(2000, 13, 40, 0, 0, 0), DateToSeconds(2000, 12, 31, 0, 0, 0));
  EXPECT_EQ(DateToSeconds(2000, -3, 0, 0, 0, 0), DateToSeconds(2000, 1, 1, 0, 0, 0));
  EXPECT_EQ(DateToSeconds(20000, 1, 1, 0, 0, 0), DateToSeconds(9999, 1, 1, 0, 0, 0));
  EXPECT_EQ(DateToSeconds(-20000, 1, 1, 0, 0, 0), DateToSeconds(-9999, 1, 1, 0, 0, 0));
  // Years before 1 follow the same rule: year 0 is a leap year, -1 is not.
  EXPECT_EQ(uint32_t(DateToSeconds(1, 1, 1, 0, 0, 0) - DateToSeconds(0, 1, 1, 0, 0, 0)), 366u * 86400u);
  EXPECT_EQ(uint32_t(DateToSeconds(0, 1, 1, 0, 0, 0) - DateToSeconds(-1, 1, 1, 0, 0, 0)), 365u * 86400u);
}

TEST(Calendar, SecondsToDateMatchesDatetime) {
  const int seconds[] = {0, -1, 1, 86399, 86400, -86400, -86401, 951782400, 951868800, 1330560000,
                         2147483647, INT32_MIN, -2147483647, 68169600, -31536000, 1234567890, -1234567890};
  std::ostringstream script;
  script << "import datetime\nfor s in [";
  for (int s : seconds) script << s << ",";
  script << "]:\n    t = datetime.datetime(1970, 1, 1) + datetime.timedelta(seconds=s)\n"
            "    print(t.year, t.month, t.day, t.hour, t.minute, t.second)\n";
  auto lines = Python(script.str());
  ASSERT_EQ(lines.size(), std::size(seconds));
  for (size_t i = 0; i < lines.size(); ++i) {
    int s = seconds[i];
    std::ostringstream got;
    got << YearFromSeconds(s) << " " << MonthFromSeconds(s) << " " << DayFromSeconds(s) << " " << HourFromSeconds(s)
        << " " << MinuteFromSeconds(s) << " " << SecondFromSeconds(s);
    EXPECT_EQ(got.str(), lines[i]) << s;
  }
  // Round trip of a leap day.
  int s = DateToSeconds(2012, 3, 1, 0, 0, 0);
  EXPECT_EQ(YearFromSeconds(s), 2012);
  EXPECT_EQ(MonthFromSeconds(s), 3);
  EXPECT_EQ(DayFromSeconds(s), 1);
  EXPECT_EQ(DayFromSeconds(s - 1), 29);
}

TEST(LocalTime, TextsFollowTheTimeZone) {
  const char* old = std::getenv("TZ");
  std::string saved = old ? old : "";
  for (const char* zone : {"UTC", "Asia/Kolkata", "America/New_York"}) {
    setenv("TZ", zone, 1);
    tzset();
    // Retry if a second boundary falls between the two reads.
    for (int attempt = 0; attempt < 3; ++attempt) {
      std::string want = RunCommand(std::string("TZ=") + zone + " date '+%Y-%m-%d %H:%M:%S %w'");
      std::string got = Take(CurrentDateText()) + " " + Take(CurrentTimeText()) + " " + std::to_string(CurrentWeekday());
      if (!want.empty() && want.back() == '\n') want.pop_back();
      if (got == want || attempt == 2) {
        EXPECT_EQ(got, want) << zone;
        break;
      }
    }
  }
  if (old) setenv("TZ", saved.c_str(), 1); else unsetenv("TZ");
  tzset();
}

}  // namespace
}  // namespace ZYR
