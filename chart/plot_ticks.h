#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/civil_date.h"  // the days of the dates the axis names

namespace varo {

constexpr std::int64_t kPlotMsPerDay = std::int64_t{24} * 60 * 60 * 1000;

// How a plot's times read: a recording's in milliseconds since midnight of its
// first day (running on past 24 h), a saved log's in milliseconds since
// 1970-01-01 00:00 of its instrument's clock.
enum class PlotTimeKind { kTimeOfDay, kDateTime };

// Round marks on the G axis: every step from first to last, both included.
struct ValueTicks {
  double step = 1;
  double first = 0;
  double last = 0;
  int decimals = 0;  // enough to tell one mark from the next
};

// The marks for values from low to high, at most most of them (three at
// least): a step of 1, 2 or 5 times a power of ten, the range widened to whole
// steps. Any ends give finite marks: ends beyond a float's range are held to
// it, an end that is no number counts as 0, and a range is a millionth wide
// at least.
ValueTicks ValueTicksFor(double low, double high, int most);

struct TimeTick {
  std::int64_t ms = 0;
  std::string label;
};

// The smallest round step (1 ms to 30 days) that puts at most most marks
// between begin and end.
std::int64_t TimeStepFor(std::int64_t begin, std::int64_t end, int most);

// The marks at whole steps between begin and end, labelled as precisely as
// the step needs. Date-times name the date on the first mark and where it
// changes; over more than a few weeks they fall on the first days of whole
// months or years.
std::vector<TimeTick> TimeTicksFor(std::int64_t begin, std::int64_t end, PlotTimeKind kind,
                                   int most);

// A time to the millisecond, as a peak's label gives it.
std::string PlotTimeText(std::int64_t ms, PlotTimeKind kind);

// A time as given on the command line, in the forms the axis shows:
// "13:05", "13:05:07", "13:05:07.120", optionally after a date "2026-12-24"
// and a blank or "T"; or a date alone (its midnight).
struct PlotTimeGiven {
  bool has_date = false;
  std::int64_t day = 0;        // days since 1970-01-01, when has_date
  std::int64_t ms_of_day = 0;  // since that day's midnight
};
std::optional<PlotTimeGiven> ReadPlotTime(std::string_view text);

// The time a given text means for samples from first to last: a date-time as
// written; a time of day on the first day within that range that has it, or,
// when none has, on the day nearest to the range (a file of a run past
// midnight, asked from before midnight). None when a date is given for a
// recording, whose lines have none.
std::optional<std::int64_t> ResolvePlotTime(const PlotTimeGiven& given, PlotTimeKind kind,
                                            std::int64_t first, std::int64_t last);

}  // namespace varo
