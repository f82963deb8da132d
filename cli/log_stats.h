#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "recording/log_reader.h"

namespace varo {

// One axis over a whole file: X, Y and Z in G; a saved log's fourth value as
// written.
struct AxisSummary {
  double max = 0;
  double min = 0;
  double mean = 0;
  double rms = 0;
  // The peak is the value of the largest magnitude (the first, if it comes
  // again), with its sign: -2.5 G beats 2 G.
  double peak = 0;
  std::int64_t peak_ms = 0;  // the time column's value, as LogSample has it
  std::int64_t peak_line = 0;
};

// Two successive lines of the file further apart in time than the rule
// allows: samples are missing between them.
struct TimeGap {
  std::int64_t after_line = 0;  // the line before the gap
  std::int64_t from_ms = 0;     // its time
  std::int64_t length_ms = 0;   // the time from that line to the next
};

struct LogStats {
  LogKind kind = LogKind::kRecording;
  bool converted = false;
  std::int32_t counts_per_g = 0;  // a saved log's 1 G; 0 when the file holds G
  std::int64_t first_ms_of_day = 0;
  std::int64_t lines = 0;    // lines of the file's kind, each a sample
  std::int64_t skipped = 0;  // damaged lines, left out
  bool ended_at_zero_byte = false;
  std::int64_t first_ms = 0;
  std::int64_t last_ms = 0;
  int axis_count = 3;  // 4 for a saved log
  AxisSummary axes[4];
  // The median of the intervals between successive lines; a gap is an
  // interval longer than 1.5 times it. No gaps are judged when it is 0 or
  // less, or when there are fewer than two lines.
  std::int64_t interval_ms = 0;
  std::vector<TimeGap> gaps;   // the longest kMostGapsListed, in the file's order
  std::int64_t gap_count = 0;  // all of them
};

// Gaps beyond these are counted, not listed: the list stays small whatever
// the file.
constexpr std::size_t kMostGapsListed = 1000;

// Reads the whole file once, line by line. Raises PlatformError as LogReader.
LogStats ReadLogStats(const std::string& path);

// A time of the file as its kind shows it: a recording's time of day,
// "10:23:45.005" (24 hours); a saved log's date and time,
// "2010-01-17T20:21:39.420".
std::string LogTimeText(const LogStats& stats, std::int64_t time_ms);

// Seconds with three decimals: "2.500".
std::string SecondsText(std::int64_t ms);

// The summary as a person reads it, a line a fact, ending in a line end.
std::string StatsText(const std::string& path, const LogStats& stats);

}  // namespace varo
