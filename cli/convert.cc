#include "cli/convert.h"

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <string_view>
#include <system_error>

#include "platform/platform_error.h"
#include "recording/log_format.h"
#include "recording/record_line.h"
#include "recording/replay_reader.h"

namespace varo {

namespace {

constexpr std::string_view kScaleTag = kLogScaleTag;
constexpr std::int64_t kMsPerDay = std::int64_t{24} * 60 * 60 * 1000;
// A time of day more than half a day before the line above it is the next
// day's: a recording never pauses that long, and a clock set back by an hour
// must not add a day.
constexpr std::int64_t kNextDayStep = kMsPerDay / 2;
// Decimals of a value in G when its 1 G has a factor other than 2 and 5, so
// that no decimal is exact: enough to give back the counts for any 1 G below a
// million.
constexpr int kInexactDecimals = 6;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool Digits(std::string_view text, int& value) {
  if (text.empty()) return false;
  value = 0;
  for (const char c : text) {
    if (!IsDigit(c)) return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

// A signed decimal integer, nothing else: "-085", "0050".
bool SignedInteger(std::string_view text) {
  if (!text.empty() && text[0] == '-') text.remove_prefix(1);
  int ignored = 0;
  return text.size() <= 9 && Digits(text, ignored);
}

bool EqualsIgnoringCase(std::string_view text, std::string_view upper) {
  if (text.size() != upper.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c =
        text[i] >= 'a' && text[i] <= 'z' ? static_cast<char>(text[i] - 'a' + 'A') : text[i];
    if (c != upper[i]) return false;
  }
  return true;
}

// The milliseconds since midnight of a time text as the writing machine's
// locale gave it: "9:05:07" or "13.05.07" (any one separator, used twice), or
// "1:05:07 PM" with AM or PM after an optional blank.
bool TimeOfDay(std::string_view text, std::int32_t milliseconds, std::int64_t& ms_of_day) {
  std::size_t hour_digits = 0;
  while (hour_digits < text.size() && hour_digits < 3 && IsDigit(text[hour_digits])) {
    ++hour_digits;
  }
  if (hour_digits < 1 || hour_digits > 2 || text.size() < hour_digits + 6) return false;
  const char separator = text[hour_digits];
  if (text[hour_digits + 3] != separator) return false;
  int hour = 0;
  int minute = 0;
  int second = 0;
  if (!Digits(text.substr(0, hour_digits), hour) ||
      !Digits(text.substr(hour_digits + 1, 2), minute) ||
      !Digits(text.substr(hour_digits + 4, 2), second) || minute > 59 || second > 59) {
    return false;
  }
  std::string_view rest = text.substr(hour_digits + 6);
  if (!rest.empty()) {
    if (rest[0] == ' ') rest.remove_prefix(1);
    const bool pm = EqualsIgnoringCase(rest, "PM");
    if (!pm && !EqualsIgnoringCase(rest, "AM")) return false;
    if (hour < 1 || hour > 12) return false;
    hour = hour % 12 + (pm ? 12 : 0);
  } else if (hour > 23) {
    return false;
  }
  ms_of_day = ((std::int64_t{hour} * 60 + minute) * 60 + second) * 1000 + milliseconds;
  return true;
}

// The parts of a real-time line; IsRecordLine has checked its layout.
struct RecordingLine {
  std::string_view stamp;  // the time text with "." and its milliseconds
  std::string_view time_text;
  std::int32_t milliseconds = 0;
  std::string_view values[kAxisCount];
};

RecordingLine SplitRecordingLine(std::string_view line) {
  RecordingLine parts;
  std::string_view head = line;
  for (int axis = kAxisCount - 1; axis >= 0; --axis) {
    const std::size_t comma = head.rfind(',');
    std::string_view value = head.substr(comma + 1);
    if (axis == kAxisX) value.remove_prefix(1);  // the blank after the time
    parts.values[axis] = value;
    head = head.substr(0, comma);
  }
  parts.stamp = head;
  parts.time_text = head.substr(0, head.size() - 4);
  int ms = 0;
  Digits(head.substr(head.size() - 3), ms);
  parts.milliseconds = ms;
  return parts;
}

// A value in G without the zeros the recorder pads it with: "-00.50" is
// "-0.50", "1016.00" stays.
void AppendUnpadded(std::string& out, std::string_view value) {
  if (!value.empty() && value[0] == '-') {
    out += '-';
    value.remove_prefix(1);
  }
  while (value.size() > 1 && value[0] == '0' && IsDigit(value[1])) value.remove_prefix(1);
  out += value;
}

// A field as CSV needs it: quoted when it holds a separator or a quote.
void AppendField(std::string& out, std::string_view text) {
  if (text.find_first_of(",\"") == std::string_view::npos) {
    out += text;
    return;
  }
  out += '"';
  for (const char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

void AppendFraction(std::string& out, std::int64_t value, std::int64_t unit, int decimals) {
  if (value < 0) out += '-';
  const std::uint64_t magnitude =
      value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  const auto whole = static_cast<std::uint64_t>(unit);
  out += std::to_string(magnitude / whole);
  if (decimals == 0) return;
  std::string fraction = std::to_string(magnitude % whole);
  out += '.';
  out.append(static_cast<std::size_t>(decimals) - fraction.size(), '0');
  out += fraction;
}

std::int64_t PowerOfTen(int exponent) {
  std::int64_t power = 1;
  for (int i = 0; i < exponent; ++i) power *= 10;
  return power;
}

// The decimals that give counts / counts_per_g exactly, or kInexactDecimals.
int ExactDecimals(std::int64_t counts_per_g) {
  int twos = 0;
  int fives = 0;
  while (counts_per_g % 2 == 0) {
    counts_per_g /= 2;
    ++twos;
  }
  while (counts_per_g % 5 == 0) {
    counts_per_g /= 5;
    ++fives;
  }
  const int decimals = twos > fives ? twos : fives;
  return counts_per_g == 1 && decimals <= kInexactDecimals ? decimals : kInexactDecimals;
}

// counts / counts_per_g with the given decimals, the last rounded half away
// from zero.
void AppendG(std::string& out, std::int32_t counts, std::int64_t counts_per_g, int decimals) {
  const std::int64_t unit = PowerOfTen(decimals);
  const std::int64_t scaled = std::int64_t{counts} * unit;
  const std::int64_t magnitude = scaled < 0 ? -scaled : scaled;
  const std::int64_t rounded = (magnitude * 2 + counts_per_g) / (counts_per_g * 2);
  AppendFraction(out, scaled < 0 && rounded != 0 ? -rounded : rounded, unit, decimals);
}

// A record line of a saved log, "2010/01/17 20:21:39.420,-112,-085,-051,-17.8",
// with a date and time that exist. date_time gets its ISO 8601 form.
bool SavedRecord(std::string_view line, std::string& date_time, std::string_view& fourth,
                 char& flag) {
  constexpr std::size_t kStampSize = 23;  // "2010/01/17 20:21:39.420"
  if (line.size() < kStampSize + 1 || line[kStampSize] != ',') return false;
  constexpr std::string_view kShape = "dddd/dd/dd dd:dd:dd.ddd";
  for (std::size_t i = 0; i < kStampSize; ++i) {
    if (kShape[i] == 'd' ? !IsDigit(line[i]) : line[i] != kShape[i]) return false;
  }
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
  Digits(line.substr(5, 2), month);
  Digits(line.substr(8, 2), day);
  Digits(line.substr(11, 2), hour);
  Digits(line.substr(14, 2), minute);
  Digits(line.substr(17, 2), second);
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59) {
    return false;
  }
  std::string_view rest = line.substr(kStampSize + 1);
  for (int axis = 0; axis < kAxisCount; ++axis) {
    const std::size_t comma = rest.find(',');
    if (comma == std::string_view::npos || !SignedInteger(rest.substr(0, comma))) return false;
    rest.remove_prefix(comma + 1);
  }
  // The fourth value, "." and one flag character.
  if (rest.size() < 3 || rest[rest.size() - 2] != '.' || rest.back() == ',' || rest.back() == ' ' ||
      !SignedInteger(rest.substr(0, rest.size() - 2))) {
    return false;
  }
  date_time.assign(line.substr(0, kStampSize));
  date_time[4] = '-';
  date_time[7] = '-';
  date_time[10] = 'T';
  fourth = rest.substr(0, rest.size() - 2);
  flag = rest.back();
  return true;
}

// A line quoted in a message: short, and only printable characters.
std::string Shown(std::string_view line) {
  constexpr std::size_t kMostShown = 40;
  std::string shown;
  for (const char c : line.substr(0, kMostShown)) {
    shown += c >= ' ' && c <= '~' ? c : '?';
  }
  if (line.size() > kMostShown) shown += "...";
  return shown;
}

ConvertedLog ConvertRecording(const StringList& lines, const std::string& name) {
  ConvertedLog log;
  log.kind = LogKind::kRecording;
  log.csv = "seconds,time,x_g,y_g,z_g\r\n";
  std::int64_t first = 0;
  std::int64_t previous = 0;
  std::int64_t days = 0;
  for (int i = 0; i < lines.Count(); ++i) {
    const std::string& line = lines.Get(i);
    if (!IsRecordLine(line)) {
      ++log.skipped;
      continue;
    }
    const RecordingLine parts = SplitRecordingLine(line);
    std::int64_t ms_of_day = 0;
    if (!TimeOfDay(parts.time_text, parts.milliseconds, ms_of_day)) {
      if (i == 0) {
        throw PlatformError("\"" + name + "\" is a recording whose time of day \"" +
                            Shown(parts.time_text) +
                            "\" is not hours, minutes and seconds (H:MM:SS, with AM or PM or "
                            "without): no seconds can be counted from it.");
      }
      ++log.skipped;
      continue;
    }
    if (i == 0) {
      first = ms_of_day;
    } else if (previous - ms_of_day > kNextDayStep) {
      ++days;
    }
    previous = ms_of_day;
    AppendFraction(log.csv, ms_of_day + days * kMsPerDay - first, 1000, 3);
    log.csv += ',';
    AppendField(log.csv, parts.stamp);
    for (const std::string_view value : parts.values) {
      log.csv += ',';
      AppendUnpadded(log.csv, value);
    }
    log.csv += "\r\n";
    ++log.rows;
  }
  return log;
}

ConvertedLog ConvertSavedLog(const StringList& lines, const std::string& name) {
  const std::string& scale_line = lines.Get(0);
  const std::string_view scale_text = std::string_view(scale_line).substr(kScaleTag.size());
  std::int32_t counts_per_g = 0;
  const char* const scale_end = scale_text.data() + scale_text.size();
  const auto [end, error] = std::from_chars(scale_text.data(), scale_end, counts_per_g);
  if (scale_text.empty() || !IsDigit(scale_text[0]) || error != std::errc() || end != scale_end ||
      counts_per_g <= 0) {
    throw PlatformError("\"" + name + "\" is a saved log whose first line \"" + Shown(scale_line) +
                        "\" gives no 1 G above 0: its counts cannot be put in G.");
  }
  ConvertedLog log;
  log.kind = LogKind::kSavedLog;
  log.csv = "time,x_g,y_g,z_g,fourth,flag\r\n";
  const int decimals = ExactDecimals(counts_per_g);
  ReplayReader reader(scale_line, counts_per_g);
  std::string date_time;
  for (int i = 1; i < lines.Count(); ++i) {
    const std::string& line = lines.Get(i);
    std::string_view fourth;
    char flag = 0;
    if (!SavedRecord(line, date_time, fourth, flag)) {
      ++log.skipped;
      continue;
    }
    // At the file's own 1 G the reader gives the counts as they stand.
    const ScaledSample counts = reader.Next(line);
    log.csv += date_time;
    for (const std::int32_t value : counts) {
      log.csv += ',';
      AppendG(log.csv, value, counts_per_g, decimals);
    }
    log.csv += ',';
    int fourth_value = 0;
    const bool negative = fourth[0] == '-';
    Digits(fourth.substr(negative ? 1 : 0), fourth_value);
    log.csv += std::to_string(negative ? -fourth_value : fourth_value);
    log.csv += ',';
    AppendField(log.csv, std::string_view(&flag, 1));
    log.csv += "\r\n";
    ++log.rows;
  }
  return log;
}

}  // namespace

ConvertedLog ConvertLog(const StringList& lines, const std::string& name) {
  if (lines.Count() == 0) {
    throw PlatformError("\"" + name + "\" is empty: neither a recording nor a saved log of " +
                        "varo-chart.");
  }
  const std::string& first = lines.Get(0);
  if (first.compare(0, kScaleTag.size(), kScaleTag) == 0) return ConvertSavedLog(lines, name);
  if (IsRecordLine(first)) return ConvertRecording(lines, name);
  throw PlatformError("\"" + name + "\" is neither a recording nor a saved log of varo-chart: " +
                      "its first line \"" + Shown(first) +
                      R"(" is neither a time of day with X, Y and Z in G nor "@1G=" and its 1 G.)");
}

std::string ConvertedName(const std::string& from) {
  constexpr std::string_view kCsv = ".csv";
  std::string base = from;
  if (base.size() > kCsv.size() &&
      EqualsIgnoringCase(std::string_view(base).substr(base.size() - kCsv.size()), ".CSV")) {
    base.resize(base.size() - kCsv.size());
  }
  return base + "-converted.csv";
}

ConvertedLog ConvertFile(const std::string& from, const std::string& to, bool force,
                         OutputFiles& files) {
  StringList lines;
  lines.LoadFromFile(from);
  ConvertedLog log = ConvertLog(lines, from);
  const std::string target = to.empty() ? ConvertedName(from) : to;
  std::error_code unknown;
  if (std::filesystem::equivalent(from, target, unknown)) {
    throw PlatformError("\"" + target +
                        "\" is the file being converted: it is never written over.");
  }
  std::unique_ptr<OutputFile> file = force ? files.Replace(target) : files.CreateNew(target);
  if (!file) {
    throw PlatformError("\"" + target + "\" exists and is kept: give another name, or force " +
                        "its replacement.");
  }
  file->Write(log.csv.data(), log.csv.size());
  return log;
}

}  // namespace varo
