#include "chart/plot_ticks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

namespace varo {

namespace {

constexpr std::int64_t kMsPerSecond = 1000;
constexpr std::int64_t kMsPerMinute = 60 * kMsPerSecond;
constexpr std::int64_t kMsPerHour = 60 * kMsPerMinute;

// The steps a time axis is marked in: each divides the next larger unit.
constexpr std::int64_t kTimeSteps[] = {1,
                                       2,
                                       5,
                                       10,
                                       20,
                                       50,
                                       100,
                                       200,
                                       500,
                                       kMsPerSecond,
                                       2 * kMsPerSecond,
                                       5 * kMsPerSecond,
                                       10 * kMsPerSecond,
                                       15 * kMsPerSecond,
                                       30 * kMsPerSecond,
                                       kMsPerMinute,
                                       2 * kMsPerMinute,
                                       5 * kMsPerMinute,
                                       10 * kMsPerMinute,
                                       15 * kMsPerMinute,
                                       30 * kMsPerMinute,
                                       kMsPerHour,
                                       2 * kMsPerHour,
                                       3 * kMsPerHour,
                                       6 * kMsPerHour,
                                       12 * kMsPerHour,
                                       kPlotMsPerDay,
                                       2 * kPlotMsPerDay,
                                       7 * kPlotMsPerDay,
                                       14 * kPlotMsPerDay,
                                       30 * kPlotMsPerDay};
constexpr std::int64_t kLongestStep = 30 * kPlotMsPerDay;
// Beyond two weeks a date-time axis is marked in calendar months.
constexpr std::int64_t kMonthlySteps = 14 * kPlotMsPerDay;

constexpr int kLeastValueMarks = 3;
// A G axis spans a millionth of a G at least, far below one count of any model:
// its marks need a handful of decimals, not hundreds.
constexpr double kNarrowestRange = 1e-6;
// A flat trace at a huge value is widened by a part of it.
constexpr double kNarrowestRelative = 1e-6;

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

std::int64_t CeilDiv(std::int64_t a, std::int64_t b) { return -FloorDiv(-a, b); }

std::int64_t TicksBetween(std::int64_t begin, std::int64_t end, std::int64_t step) {
  return FloorDiv(end, step) - CeilDiv(begin, step) + 1;
}

// Decimals of the seconds that a step needs: 0 for whole seconds.
int SecondDecimals(std::int64_t step) {
  if (step % kMsPerSecond == 0) return 0;
  if (step % 100 == 0) return 1;
  if (step % 10 == 0) return 2;
  return 3;
}

std::string ClockText(std::int64_t ms_of_day, bool seconds, int decimals) {
  const auto hour = static_cast<int>(ms_of_day / kMsPerHour);
  const auto minute = static_cast<int>(ms_of_day / kMsPerMinute % 60);
  const auto second = static_cast<int>(ms_of_day / kMsPerSecond % 60);
  const auto ms = static_cast<int>(ms_of_day % kMsPerSecond);
  char text[32];
  if (!seconds) {
    std::snprintf(text, sizeof text, "%02d:%02d", hour, minute);
  } else if (decimals == 0) {
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", hour, minute, second);
  } else {
    static constexpr int kScale[] = {1, 100, 10, 1};
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%0*d", hour, minute, second, decimals,
                  ms / kScale[decimals]);
  }
  return text;
}

std::string DateText(std::int64_t days) {
  int year = 0;
  int month = 0;
  int day = 0;
  CivilFromDays(days, year, month, day);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
  return text;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Exactly count digits at the front of text, taken off it.
bool TakeDigits(std::string_view& text, std::size_t count, int& value) {
  if (text.size() < count) return false;
  value = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (!IsDigit(text[i])) return false;
    value = value * 10 + (text[i] - '0');
  }
  text.remove_prefix(count);
  return true;
}

bool TakeChar(std::string_view& text, char c) {
  if (text.empty() || text[0] != c) return false;
  text.remove_prefix(1);
  return true;
}

}  // namespace

ValueTicks ValueTicksFor(double low, double high, int most) {
  // A range across zero needs a mark below it, one at it and one above it.
  if (most < kLeastValueMarks) most = kLeastValueMarks;
  // The plot keeps its values as float: an end beyond that is held to it, and
  // an end that is no number is taken as zero.
  constexpr double kLargest = std::numeric_limits<float>::max();
  low = std::isnan(low) ? 0 : std::clamp(low, -kLargest, kLargest);
  high = std::isnan(high) ? 0 : std::clamp(high, -kLargest, kLargest);
  if (high < low) std::swap(low, high);
  if (!(high > low)) {
    // Half a G either way, and more where half a G is lost in the value's digits.
    const double half = std::max(0.5, std::fabs(low) * kNarrowestRelative);
    low -= half;
    high += half;
  }
  if (high - low < kNarrowestRange) {
    const double middle = low / 2 + high / 2;
    low = middle - kNarrowestRange / 2;
    high = middle + kNarrowestRange / 2;
  }
  // A little slack, so a range that ends on a mark is not widened by a step.
  constexpr double kSlack = 1e-9;
  // Both within a float's range and the range at least kNarrowestRange: every
  // logarithm below is finite and small. A step of widest's power of ten is
  // longer than the range, which then takes three marks at most.
  const double range = high - low;
  const int smallest = static_cast<int>(std::floor(std::log10(range / most))) - 1;
  const int widest = static_cast<int>(std::ceil(std::log10(range))) + 1;
  ValueTicks ticks;
  for (int exponent = smallest; exponent <= widest; ++exponent) {
    for (const int mantissa : {1, 2, 5}) {
      const double step = mantissa * std::pow(10.0, exponent);
      const double first = std::floor(low / step + kSlack);
      const double last = std::ceil(high / step - kSlack);
      ticks.step = step;
      ticks.first = first * step;
      ticks.last = last * step;
      ticks.decimals = exponent < 0 ? -exponent : 0;
      if (last - first + 1 <= most) return ticks;
    }
  }
  return ticks;
}

std::int64_t TimeStepFor(std::int64_t begin, std::int64_t end, int most) {
  if (most < 1) most = 1;
  for (const std::int64_t step : kTimeSteps) {
    if (TicksBetween(begin, end, step) <= most) return step;
  }
  const std::int64_t months = CeilDiv(end - begin, kLongestStep * most);
  return months * kLongestStep;
}

namespace {

// A saved log over months is marked on the first days of whole months, or of
// whole years: "2010-03", "2011".
std::vector<TimeTick> CalendarTicks(std::int64_t begin, std::int64_t end, int most) {
  static constexpr int kMonthSteps[] = {1, 2, 3, 6, 12, 24, 60, 120, 240, 600, 1200};
  int year = 0;
  int month = 0;
  int day = 0;
  CivilFromDays(FloorDiv(begin, kPlotMsPerDay), year, month, day);
  const int first_month = year * 12 + month - 1;
  CivilFromDays(FloorDiv(end, kPlotMsPerDay), year, month, day);
  const int last_month = year * 12 + month - 1;
  int step = kMonthSteps[0];
  for (const int months : kMonthSteps) {
    step = months;
    if ((last_month - first_month) / months + 1 <= most) break;
  }
  std::vector<TimeTick> ticks;
  for (int m = (first_month + step - 1) / step * step; m <= last_month + 1; m += step) {
    const std::int64_t ms = DaysFromCivil(m / 12, m % 12 + 1, 1) * kPlotMsPerDay;
    if (ms < begin || ms > end) continue;
    char text[16];
    if (step % 12 == 0) {
      std::snprintf(text, sizeof text, "%04d", m / 12);
    } else {
      std::snprintf(text, sizeof text, "%04d-%02d", m / 12, m % 12 + 1);
    }
    ticks.push_back({ms, text});
  }
  return ticks;
}

}  // namespace

std::vector<TimeTick> TimeTicksFor(std::int64_t begin, std::int64_t end, PlotTimeKind kind,
                                   int most) {
  const std::int64_t step = TimeStepFor(begin, end, most);
  if (kind == PlotTimeKind::kDateTime && step > kMonthlySteps) {
    return CalendarTicks(begin, end, most);
  }
  const bool seconds = step % kMsPerMinute != 0;
  const int decimals = SecondDecimals(step);
  std::vector<TimeTick> ticks;
  std::int64_t previous_day = 0;
  for (std::int64_t ms = CeilDiv(begin, step) * step; ms <= end; ms += step) {
    const std::int64_t day = FloorDiv(ms, kPlotMsPerDay);
    const std::int64_t ms_of_day = ms - day * kPlotMsPerDay;
    TimeTick tick{ms, ""};
    const bool dated = kind == PlotTimeKind::kDateTime;
    if (dated && step % kPlotMsPerDay == 0) {
      tick.label = DateText(day);
    } else {
      tick.label = ClockText(ms_of_day, seconds, decimals);
      if (dated && (ticks.empty() || day != previous_day)) {
        tick.label = DateText(day) + " " + tick.label;
      }
    }
    previous_day = day;
    ticks.push_back(tick);
  }
  return ticks;
}

std::string PlotTimeText(std::int64_t ms, PlotTimeKind kind) {
  const std::int64_t day = FloorDiv(ms, kPlotMsPerDay);
  const std::string clock = ClockText(ms - day * kPlotMsPerDay, true, 3);
  return kind == PlotTimeKind::kTimeOfDay ? clock : DateText(day) + " " + clock;
}

std::optional<PlotTimeGiven> ReadPlotTime(std::string_view text) {
  PlotTimeGiven given;
  int year = 0;
  int month = 0;
  int day = 0;
  if (text.size() >= 10 && (text[4] == '-' || text[4] == '/')) {
    const char separator = text[4];
    if (!TakeDigits(text, 4, year) || !TakeChar(text, separator) || !TakeDigits(text, 2, month) ||
        !TakeChar(text, separator) || !TakeDigits(text, 2, day) || !IsCivilDate(year, month, day)) {
      return std::nullopt;
    }
    given.has_date = true;
    given.day = DaysFromCivil(year, month, day);
    if (text.empty()) return given;
    if (!TakeChar(text, ' ') && !TakeChar(text, 'T')) return std::nullopt;
  }
  int hour = 0;
  int minute = 0;
  int second = 0;
  int ms = 0;
  const std::size_t hour_digits = text.size() > 1 && text[1] == ':' ? 1 : 2;
  if (!TakeDigits(text, hour_digits, hour) || !TakeChar(text, ':') ||
      !TakeDigits(text, 2, minute) || hour > 23 || minute > 59) {
    return std::nullopt;
  }
  if (TakeChar(text, ':')) {
    if (!TakeDigits(text, 2, second) || second > 59) return std::nullopt;
    if (TakeChar(text, '.')) {
      const std::size_t digits = text.size();
      if (digits < 1 || digits > 3 || !TakeDigits(text, digits, ms)) return std::nullopt;
      for (std::size_t i = digits; i < 3; ++i) ms *= 10;
    }
  }
  if (!text.empty()) return std::nullopt;
  given.ms_of_day = ((std::int64_t{hour} * 60 + minute) * 60 + second) * 1000 + ms;
  return given;
}

std::optional<std::int64_t> ResolvePlotTime(const PlotTimeGiven& given, PlotTimeKind kind,
                                            std::int64_t first, std::int64_t last) {
  if (given.has_date) {
    if (kind == PlotTimeKind::kTimeOfDay) return std::nullopt;
    return given.day * kPlotMsPerDay + given.ms_of_day;
  }
  const std::int64_t day_before = FloorDiv(first, kPlotMsPerDay) - 1;
  const std::int64_t day_after = FloorDiv(last, kPlotMsPerDay) + 1;
  std::int64_t nearest = day_before * kPlotMsPerDay + given.ms_of_day;
  std::int64_t nearest_distance = std::numeric_limits<std::int64_t>::max();
  for (std::int64_t day = day_before; day <= day_after; ++day) {
    const std::int64_t ms = day * kPlotMsPerDay + given.ms_of_day;
    if (ms >= first && ms <= last) return ms;
    const std::int64_t distance = ms < first ? first - ms : ms - last;
    if (distance < nearest_distance) {
      nearest = ms;
      nearest_distance = distance;
    }
  }
  return nearest;
}

}  // namespace varo
