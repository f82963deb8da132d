#include "chart/plot_ticks.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace varo {
namespace {

constexpr std::int64_t kSecond = 1000;
constexpr std::int64_t kMinute = 60 * kSecond;
constexpr std::int64_t kHour = 60 * kMinute;
constexpr std::int64_t kDay = 24 * kHour;

struct ValueCase {
  double low;
  double high;
  int most;
  double step;
  double first;
  double last;
  int decimals;
};

class ValueTicksTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ValueTicksTest, ChoosesARoundStepAndWholeSteps) {
  const ValueCase& c = GetParam();
  const ValueTicks ticks = ValueTicksFor(c.low, c.high, c.most);
  EXPECT_DOUBLE_EQ(ticks.step, c.step);
  EXPECT_DOUBLE_EQ(ticks.first, c.first);
  EXPECT_DOUBLE_EQ(ticks.last, c.last);
  EXPECT_EQ(ticks.decimals, c.decimals);
}

INSTANTIATE_TEST_SUITE_P(Table, ValueTicksTest,
                         ::testing::Values(ValueCase{-1.0, 1.0, 10, 0.5, -1.0, 1.0, 1},
                                           ValueCase{-0.24, 1.0, 10, 0.2, -0.4, 1.0, 1},
                                           ValueCase{0.0, 2.5, 6, 0.5, 0.0, 2.5, 1},
                                           ValueCase{-3.1, 12.7, 8, 5.0, -5.0, 15.0, 0},
                                           ValueCase{-0.02, 0.03, 12, 0.005, -0.02, 0.03, 3},
                                           ValueCase{-150.0, 1016.0, 10, 200.0, -200.0, 1200.0, 0},
                                           // A flat trace at zero still gets an axis around it.
                                           ValueCase{0.0, 0.0, 10, 0.2, -0.6, 0.6, 1},
                                           // Across zero three marks are the fewest.
                                           ValueCase{-0.1, 0.1, 2, 0.1, -0.1, 0.1, 1},
                                           ValueCase{5.0, 1.0, 10, 0.5, 1.0, 5.0, 1}));

struct HostileRange {
  const char* name;
  double low;
  double high;
  int most;
};

void PrintTo(const HostileRange& c, std::ostream* os) { *os << c.name; }

class HostileValueTicksTest : public ::testing::TestWithParam<HostileRange> {};

// The ticks are worked out in a child process that the alarm ends: a range
// that never gets its marks fails here instead of holding up the suite.
constexpr unsigned kTicksWaitSeconds = 30;

TEST_P(HostileValueTicksTest, GetsFewFiniteMarksOverWhatCanBeDrawn) {
  const HostileRange& c = GetParam();
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  const pid_t pid = ::fork();
  ASSERT_NE(pid, -1);
  if (pid == 0) {
    ::alarm(kTicksWaitSeconds);
    const ValueTicks ticks = ValueTicksFor(c.low, c.high, c.most);
    const bool sent = ::write(pipe_ends[1], &ticks, sizeof ticks) == sizeof ticks;
    ::_exit(sent ? 0 : 1);
  }
  ::close(pipe_ends[1]);
  ValueTicks ticks;
  const ssize_t got = ::read(pipe_ends[0], &ticks, sizeof ticks);
  ::close(pipe_ends[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "no marks within " << kTicksWaitSeconds << " s, or the child failed";
  ASSERT_EQ(got, static_cast<ssize_t>(sizeof ticks));
  ASSERT_TRUE(std::isfinite(ticks.step) && std::isfinite(ticks.first) && std::isfinite(ticks.last))
      << ticks.step << " " << ticks.first << " " << ticks.last;
  EXPECT_GT(ticks.step, 0);
  EXPECT_LT(ticks.first, ticks.last);
  const double marks = std::round((ticks.last - ticks.first) / ticks.step) + 1;
  EXPECT_LE(marks, std::max(c.most, 3));
  EXPECT_GE(ticks.decimals, 0);
  EXPECT_LE(ticks.decimals, 8);  // a millionth of the axis at most, in a short label
  // What a float holds is covered, but for the slack that keeps an end lying
  // on a mark from widening the axis.
  constexpr double kLargest = std::numeric_limits<float>::max();
  const double slack = ticks.step * 1e-6;
  for (const double end : {c.low, c.high}) {
    if (std::isnan(end)) continue;
    EXPECT_LE(ticks.first, std::clamp(end, -kLargest, kLargest) + slack);
    EXPECT_GE(ticks.last, std::clamp(end, -kLargest, kLargest) - slack);
  }
}

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kMostDouble = std::numeric_limits<double>::max();

INSTANTIATE_TEST_SUITE_P(
    Table, HostileValueTicksTest,
    ::testing::Values(
        HostileRange{"Infinite", -kInf, kInf, 10}, HostileRange{"InfiniteAbove", 0, kInf, 10},
        HostileRange{"InfiniteBelow", -kInf, 0, 10}, HostileRange{"NoNumbers", kNan, kNan, 10},
        HostileRange{"NoNumberAbove", -1, kNan, 10}, HostileRange{"NoNumberBelow", kNan, 1, 10},
        HostileRange{"BeyondAFloat", -1e39, 1e39, 10},
        HostileRange{"TheWholeDouble", -kMostDouble, kMostDouble, 10},
        HostileRange{"FlatAtAHugeValue", 1e300, 1e300, 10},
        HostileRange{"FlatAtTheLargestFloat", 3.4e38, 3.4e38, 10},
        HostileRange{"ASpeckAboveZero", 0, 1e-320, 10},
        HostileRange{"ANarrowRangeAway", 1.0, 1.0 + 1e-12, 10},
        HostileRange{"NoMarksAsked", -3, 3, 0}, HostileRange{"ManyMarks", -1, 1, 1000000}),
    [](const ::testing::TestParamInfo<HostileRange>& info) {
      return std::string(info.param.name);
    });

struct TimeCase {
  std::int64_t begin;
  std::int64_t end;
  PlotTimeKind kind;
  int most;
  std::vector<std::string> labels;
};

class TimeTicksTest : public ::testing::TestWithParam<TimeCase> {};

TEST_P(TimeTicksTest, MarksRoundTimesLabelledToTheStep) {
  const TimeCase& c = GetParam();
  std::vector<std::string> labels;
  for (const TimeTick& tick : TimeTicksFor(c.begin, c.end, c.kind, c.most)) {
    labels.push_back(tick.label);
  }
  EXPECT_EQ(labels, c.labels);
}

// 2026-12-24 in days since 1970-01-01.
constexpr std::int64_t kChristmasEve = 20811;

INSTANTIATE_TEST_SUITE_P(
    Table, TimeTicksTest,
    ::testing::Values(
        // A minute's recording from 10:05:07.120, six marks at most: 10 s.
        TimeCase{10 * kHour + 5 * kMinute + 7120,
                 10 * kHour + 6 * kMinute + 7120,
                 PlotTimeKind::kTimeOfDay,
                 6,
                 {"10:05:10", "10:05:20", "10:05:30", "10:05:40", "10:05:50", "10:06:00"}},
        // Under a second: tenths.
        TimeCase{kHour,
                 kHour + 450,
                 PlotTimeKind::kTimeOfDay,
                 5,
                 {"01:00:00.0", "01:00:00.1", "01:00:00.2", "01:00:00.3", "01:00:00.4"}},
        TimeCase{kHour + 3,
                 kHour + 9,
                 PlotTimeKind::kTimeOfDay,
                 3,
                 {"01:00:00.004", "01:00:00.006", "01:00:00.008"}},
        // Past midnight the clock starts again.
        TimeCase{23 * kHour + 10 * kMinute,
                 25 * kHour + 20 * kMinute,
                 PlotTimeKind::kTimeOfDay,
                 5,
                 {"23:30", "00:00", "00:30", "01:00"}},
        // A saved log names its date on the first mark and where it changes.
        TimeCase{kChristmasEve * kDay + 22 * kHour,
                 kChristmasEve* kDay + 26 * kHour,
                 PlotTimeKind::kDateTime,
                 3,
                 {"2026-12-24 22:00", "2026-12-25 00:00", "02:00"}},
        TimeCase{kChristmasEve * kDay,
                 (kChristmasEve + 3) * kDay,
                 PlotTimeKind::kDateTime,
                 4,
                 {"2026-12-24", "2026-12-25", "2026-12-26", "2026-12-27"}},
        // A year of records: whole quarters; six years: every second year.
        TimeCase{DaysFromCivil(2010, 1, 17) * kDay,
                 DaysFromCivil(2011, 1, 1) * kDay,
                 PlotTimeKind::kDateTime,
                 5,
                 {"2010-04", "2010-07", "2010-10", "2011-01"}},
        TimeCase{DaysFromCivil(2010, 1, 17) * kDay,
                 DaysFromCivil(2016, 5, 1) * kDay,
                 PlotTimeKind::kDateTime,
                 4,
                 {"2012", "2014", "2016"}}));

TEST(TimeTicksTest, StepsBeyondTheTableAreWholeMonthsOfThirtyDays) {
  EXPECT_EQ(TimeStepFor(0, 3000 * kDay, 10), 300 * kDay);
}

TEST(PlotTimeTest, ReadsTheFormsTheAxisShows) {
  struct Case {
    const char* text;
    bool has_date;
    std::int64_t day;
    std::int64_t ms_of_day;
  };
  for (const Case& c :
       {Case{"13:05", false, 0, 13 * kHour + 5 * kMinute},
        Case{"9:05:07", false, 0, 9 * kHour + 5 * kMinute + 7 * kSecond},
        Case{"10:05:07.12", false, 0, 10 * kHour + 5 * kMinute + 7120},
        Case{"2026-12-24 22:00", true, kChristmasEve, 22 * kHour},
        Case{"2026/12/24 22:00:01.120", true, kChristmasEve, 22 * kHour + 1120},
        Case{"2026-12-24T00:00:00", true, kChristmasEve, 0},
        Case{"2026-12-24", true, kChristmasEve, 0},
        Case{"2024-02-29", true, kChristmasEve - 1029, 0}, Case{"2000-02-29", true, 11016, 0}}) {
    const std::optional<PlotTimeGiven> given = ReadPlotTime(c.text);
    ASSERT_TRUE(given) << c.text;
    EXPECT_EQ(given->has_date, c.has_date) << c.text;
    EXPECT_EQ(given->day, c.day) << c.text;
    EXPECT_EQ(given->ms_of_day, c.ms_of_day) << c.text;
  }
  for (const char* bad :
       {"", "13", "24:00", "13:60", "13:05:07.1234", "13:05x", "2026-02-30", "2025-02-29",
        "2100-02-29", "2026-04-31", "2026-13-01 10:00", "2026-12-24 ", "tomorrow", "10s"}) {
    EXPECT_FALSE(ReadPlotTime(bad)) << bad;
  }
}

TEST(PlotTimeTest, ATimeOfDayFallsOnTheDayOfTheRangeThatHasItOrTheNearest) {
  struct Case {
    const char* name;
    std::int64_t first;
    std::int64_t last;
    std::int64_t ms_of_day;
    std::int64_t expected;
  };
  for (const Case& c :
       {Case{"past midnight", 23 * kHour, 25 * kHour, 30 * kMinute, kDay + 30 * kMinute},
        Case{"before midnight", 23 * kHour, 25 * kHour, 23 * kHour + kMinute, 23 * kHour + kMinute},
        // Twenty hours from 08:00: 02:00 is the next day's.
        Case{"near the end", 8 * kHour, 28 * kHour, 2 * kHour, kDay + 2 * kHour},
        // A file that begins at midnight, asked from before it.
        Case{"just before", kDay, kDay + 2 * kSecond, 23 * kHour + 59 * kMinute + 59 * kSecond,
             kDay - kSecond},
        Case{"just after", 10 * kHour, 11 * kHour, 11 * kHour + kMinute, 11 * kHour + kMinute},
        // Over two days the first one that has it.
        Case{"the first of two", 8 * kHour, kDay + 20 * kHour, 10 * kHour, 10 * kHour}}) {
    EXPECT_EQ(ResolvePlotTime({false, 0, c.ms_of_day}, PlotTimeKind::kTimeOfDay, c.first, c.last),
              c.expected)
        << c.name;
  }
  const PlotTimeGiven dated{true, kChristmasEve, kHour};
  EXPECT_FALSE(ResolvePlotTime(dated, PlotTimeKind::kTimeOfDay, 0, kHour));
  EXPECT_EQ(ResolvePlotTime(dated, PlotTimeKind::kDateTime, 0, kHour),
            kChristmasEve * kDay + kHour);
}

TEST(PlotTimeTest, CivilDatesRoundTrip) {
  EXPECT_EQ(DaysFromCivil(1970, 1, 1), 0);
  EXPECT_EQ(DaysFromCivil(2026, 12, 24), kChristmasEve);
  EXPECT_EQ(DaysFromCivil(2000, 3, 1) - DaysFromCivil(2000, 2, 28), 2);  // a leap day
  for (const std::int64_t days : {std::int64_t{-1}, std::int64_t{0}, std::int64_t{11016},
                                  kChristmasEve, std::int64_t{2932896}}) {
    int year = 0;
    int month = 0;
    int day = 0;
    CivilFromDays(days, year, month, day);
    EXPECT_EQ(DaysFromCivil(year, month, day), days);
  }
  EXPECT_EQ(PlotTimeText(kChristmasEve * kDay + 13 * kHour + 7, PlotTimeKind::kDateTime),
            "2026-12-24 13:00:00.007");
}

}  // namespace
}  // namespace varo
