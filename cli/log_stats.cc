#include "cli/log_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <queue>
#include <utility>

#include "platform/number_text.h"

namespace varo {

namespace {

constexpr std::int64_t kMsPerDay = std::int64_t{24} * 60 * 60 * 1000;
// The intervals are counted exactly while they take at most this many values
// (a recording's take a handful); beyond it they are counted coarser, halving
// the resolution each time, so that memory stays bounded.
constexpr std::size_t kMostIntervalValues = 65536;

// The counts of the intervals between successive lines, for their median.
class IntervalCounts {
 public:
  void Add(std::int64_t interval) {
    const std::int64_t key = interval >> shift_;
    if (key == last_key_ && last_ != counts_.end()) {
      ++last_->second;
    } else {
      last_ = counts_.try_emplace(key, 0).first;
      ++last_->second;
      last_key_ = key;
      if (counts_.size() > kMostIntervalValues) Coarsen();
    }
    ++total_;
  }

  // The lower median (the interval of the middle one, or the lower of the two).
  std::int64_t Median() const {
    std::int64_t seen = 0;
    const std::int64_t middle = (total_ + 1) / 2;
    for (const auto& [key, count] : counts_) {
      seen += count;
      if (seen >= middle) return key * (std::int64_t{1} << shift_);
    }
    return 0;
  }

  // How many intervals are longer than limit.
  std::int64_t CountAbove(const std::function<bool(std::int64_t)>& longer) const {
    std::int64_t above = 0;
    for (const auto& [key, count] : counts_) {
      if (longer(key * (std::int64_t{1} << shift_))) above += count;
    }
    return above;
  }

 private:
  void Coarsen() {
    std::map<std::int64_t, std::int64_t> coarser;
    for (const auto& [key, count] : counts_) coarser[key >> 1] += count;
    counts_.swap(coarser);
    ++shift_;
    last_ = counts_.end();
  }

  std::map<std::int64_t, std::int64_t> counts_;
  std::map<std::int64_t, std::int64_t>::iterator last_ = counts_.end();
  std::int64_t last_key_ = 0;
  int shift_ = 0;
  std::int64_t total_ = 0;
};

struct Running {
  double max = 0;
  double min = 0;
  double sum = 0;
  double squares = 0;
  double peak = 0;
  std::int64_t peak_ms = 0;
  std::int64_t peak_line = 0;

  void Add(double value, const LogSample& sample, bool first) {
    if (first || value > max) max = value;
    if (first || value < min) min = value;
    sum += value;
    squares += value * value;
    if (first || std::fabs(value) > std::fabs(peak)) {
      peak = value;
      peak_ms = sample.time_ms;
      peak_line = sample.line;
    }
  }
};

// Longest first out of the queue's top is the shortest: it makes room.
struct LongerFirst {
  bool operator()(const TimeGap& a, const TimeGap& b) const {
    return a.length_ms != b.length_ms ? a.length_ms > b.length_ms : a.after_line < b.after_line;
  }
};

// Decimals with "." whatever the locale; "-0.000" would read as a value below zero.
std::string Fixed(double value, int decimals) {
  std::string text = FormatFixed(value, 0, decimals);
  if (text[0] == '-' && text.find_first_of("123456789") == std::string::npos) text.erase(0, 1);
  return text;
}

}  // namespace

LogStats ReadLogStats(const std::string& path) {
  LogReader reader(path);
  LogStats stats;
  stats.kind = reader.Kind();
  stats.converted = reader.Converted();
  stats.counts_per_g = reader.CountsPerG();
  stats.first_ms_of_day = reader.FirstMsOfDay();
  stats.axis_count = stats.kind == LogKind::kSavedLog ? 4 : 3;
  Running axes[4];
  IntervalCounts intervals;
  // The longest intervals so far: the gaps are among them once the median is known.
  std::priority_queue<TimeGap, std::vector<TimeGap>, LongerFirst> longest;
  LogSample sample;
  std::int64_t previous_ms = 0;
  std::int64_t previous_line = 0;
  while (reader.Next(sample)) {
    const bool first = stats.lines == 0;
    for (int axis = 0; axis < 3; ++axis) axes[axis].Add(sample.g[axis], sample, first);
    if (stats.axis_count == 4) axes[3].Add(sample.fourth, sample, first);
    if (first) {
      stats.first_ms = sample.time_ms;
    } else {
      const std::int64_t interval = sample.time_ms - previous_ms;
      intervals.Add(interval);
      if (interval > 0) {
        longest.push(TimeGap{previous_line, previous_ms, interval});
        if (longest.size() > kMostGapsListed) longest.pop();
      }
    }
    previous_ms = sample.time_ms;
    previous_line = sample.line;
    ++stats.lines;
  }
  stats.last_ms = previous_ms;
  stats.skipped = reader.Skipped();
  stats.ended_at_zero_byte = reader.EndedAtZeroByte();
  for (int axis = 0; axis < stats.axis_count && stats.lines > 0; ++axis) {
    const Running& running = axes[axis];
    AxisSummary& summary = stats.axes[axis];
    const auto count = static_cast<double>(stats.lines);
    summary = {
        running.max,  running.min,     running.sum / count, std::sqrt(running.squares / count),
        running.peak, running.peak_ms, running.peak_line};
  }
  if (stats.lines < 2) return stats;
  stats.interval_ms = intervals.Median();
  if (stats.interval_ms <= 0) return stats;
  const std::int64_t median = stats.interval_ms;
  // Longer than 1.5 times the median, in whole numbers.
  const auto longer = [median](std::int64_t interval) { return interval * 2 > median * 3; };
  stats.gap_count = intervals.CountAbove(longer);
  for (; !longest.empty(); longest.pop()) {
    if (longer(longest.top().length_ms)) stats.gaps.push_back(longest.top());
  }
  std::sort(stats.gaps.begin(), stats.gaps.end(),
            [](const TimeGap& a, const TimeGap& b) { return a.after_line < b.after_line; });
  stats.gap_count =
      std::max<std::int64_t>(stats.gap_count, static_cast<std::int64_t>(stats.gaps.size()));
  return stats;
}

std::string LogTimeText(const LogStats& stats, std::int64_t time_ms) {
  char text[48];
  if (stats.kind == LogKind::kRecording) {
    const std::int64_t ms = ((stats.first_ms_of_day + time_ms) % kMsPerDay + kMsPerDay) % kMsPerDay;
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", static_cast<int>(ms / 3600000),
                  static_cast<int>(ms / 60000 % 60), static_cast<int>(ms / 1000 % 60),
                  static_cast<int>(ms % 1000));
    return text;
  }
  // Days since 1970 as a date of the proleptic Gregorian calendar.
  const std::int64_t days = (time_ms >= 0 ? time_ms : time_ms - (kMsPerDay - 1)) / kMsPerDay;
  const std::int64_t ms = time_ms - days * kMsPerDay;
  const std::int64_t z = days + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t day_of_era = z - era * 146097;
  const std::int64_t year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const std::int64_t day_of_year =
      day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const std::int64_t mp = (5 * day_of_year + 2) / 153;
  const std::int64_t day = day_of_year - (153 * mp + 2) / 5 + 1;
  const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
  const std::int64_t year = year_of_era + era * 400 + (month <= 2 ? 1 : 0);
  std::snprintf(text, sizeof text, "%04lld-%02d-%02dT%02d:%02d:%02d.%03d",
                static_cast<long long>(year), static_cast<int>(month), static_cast<int>(day),
                static_cast<int>(ms / 3600000), static_cast<int>(ms / 60000 % 60),
                static_cast<int>(ms / 1000 % 60), static_cast<int>(ms % 1000));
  return text;
}

std::string SecondsText(std::int64_t ms) {
  const std::uint64_t magnitude =
      ms < 0 ? 0 - static_cast<std::uint64_t>(ms) : static_cast<std::uint64_t>(ms);
  char text[48];
  std::snprintf(text, sizeof text, "%s%llu.%03llu", ms < 0 ? "-" : "",
                static_cast<unsigned long long>(magnitude / 1000),
                static_cast<unsigned long long>(magnitude % 1000));
  return text;
}

std::string StatsText(const std::string& path, const LogStats& stats) {
  static const char* const kAxisNames[] = {"X", "Y", "Z", "fourth"};
  std::string out = path + ": ";
  out += stats.kind == LogKind::kRecording ? "a recording" : "a saved log";
  if (stats.converted) out += " (converted to CSV)";
  if (stats.counts_per_g > 0) out += ", 1 G = " + std::to_string(stats.counts_per_g) + " counts";
  out += "\n  lines      " + std::to_string(stats.lines);
  if (stats.skipped > 0) out += " (" + std::to_string(stats.skipped) + " damaged lines left out)";
  out += "\n";
  if (stats.ended_at_zero_byte)
    out += "  note       a zero byte ends the text: what follows it is not read\n";
  if (stats.lines == 0) return out + "  no line of its kind\n";
  out += "  first      " + LogTimeText(stats, stats.first_ms) + "\n";
  out += "  last       " + LogTimeText(stats, stats.last_ms) + "\n";
  out += "  duration   " + SecondsText(stats.last_ms - stats.first_ms) + " s\n";
  if (stats.lines >= 2)
    out += "  interval   " + SecondsText(stats.interval_ms) + " s (the median)\n";
  out += "  axis          max       min      mean       rms  peak (largest magnitude)\n";
  for (int axis = 0; axis < stats.axis_count; ++axis) {
    const AxisSummary& a = stats.axes[axis];
    char row[160];
    std::snprintf(row, sizeof row, "  %-7s %9s %9s %9s %9s  %s at %s (line %lld)\n",
                  kAxisNames[axis], Fixed(a.max, 3).c_str(), Fixed(a.min, 3).c_str(),
                  Fixed(a.mean, 3).c_str(), Fixed(a.rms, 3).c_str(), Fixed(a.peak, 3).c_str(),
                  LogTimeText(stats, a.peak_ms).c_str(), static_cast<long long>(a.peak_line));
    out += row;
  }
  out += stats.axis_count == 4 ? "  (X, Y, Z in G; the fourth value as written)\n" : "  (in G)\n";
  if (stats.lines < 2) return out;
  if (stats.interval_ms <= 0) {
    return out + "  gaps       not judged: the median interval is not above 0\n";
  }
  out += "  gaps       " + std::to_string(stats.gap_count) +
         " longer than 1.5 times the median interval";
  if (stats.gap_count > static_cast<std::int64_t>(stats.gaps.size())) {
    out += " (the " + std::to_string(stats.gaps.size()) + " longest listed)";
  }
  out += "\n";
  for (const TimeGap& gap : stats.gaps) {
    out += "    after line " + std::to_string(gap.after_line) + " at " +
           LogTimeText(stats, gap.from_ms) + ": " + SecondsText(gap.length_ms) + " s\n";
  }
  return out;
}

}  // namespace varo
