#include "recording/log_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "platform/civil_date.h"
#include "platform/line_file.h"
#include "platform/number_text.h"
#include "platform/platform_error.h"
#include "platform/samples.h"
#include "recording/log_format.h"
#include "recording/record_line.h"

namespace varo {

namespace {

constexpr std::string_view kScaleTag = kLogScaleTag;
// The header rows `varo-log convert` writes.
constexpr std::string_view kConvertedRecording = "seconds,time,x_g,y_g,z_g";
constexpr std::string_view kConvertedSavedLog = "time,x_g,y_g,z_g,fourth,flag";
constexpr std::int64_t kMsPerDay = std::int64_t{24} * 60 * 60 * 1000;
// A time of day more than half a day before the line above it is the next
// day's: a recording never pauses that long, and a clock set back by an hour
// must not add a day.
constexpr std::int64_t kNextDayStep = kMsPerDay / 2;
// The values the instrument can give: signed-byte counts, and in G at most
// those counts (its smallest 1 G is one count). A line beyond them is damaged.
constexpr double kLeastG = static_cast<double>(kLeastCount) / kLeastCountsPerG;
constexpr double kMostG = static_cast<double>(kMostCount) / kLeastCountsPerG;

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

// A signed decimal integer of at most 9 digits, nothing else: "-085", "0050".
bool SignedInteger(std::string_view text, std::int32_t& value) {
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) text.remove_prefix(1);
  int magnitude = 0;
  if (text.size() > 9 || !Digits(text, magnitude)) return false;
  value = negative ? -magnitude : magnitude;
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

// A time text with its milliseconds, "10:23:45.005".
bool StampOfDay(std::string_view stamp, std::int64_t& ms_of_day) {
  if (stamp.size() < 4 || stamp[stamp.size() - 4] != '.') return false;
  int ms = 0;
  return Digits(stamp.substr(stamp.size() - 3), ms) &&
         TimeOfDay(stamp.substr(0, stamp.size() - 4), ms, ms_of_day);
}

// The parts of a real-time line; IsRecordLine has checked its layout.
struct RecordingLine {
  std::string_view stamp;  // the time text with "." and its milliseconds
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
  return parts;
}

// A finite decimal number and nothing else ("inf" and "nan" are no values).
bool Number(std::string_view text, double& value) {
  const char* const end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  return !text.empty() && error == std::errc() && stop == end && std::isfinite(value);
}

// A value in G that the instrument can give.
bool ValueInG(std::string_view text, double& value) {
  return Number(text, value) && value >= kLeastG && value <= kMostG;
}

// A count that the instrument can give.
bool Count(std::string_view text, std::int32_t& value) {
  return SignedInteger(text, value) && value >= kLeastCount && value <= kMostCount;
}

// "2010/01/17 20:21:39.420" (separators as shape gives them) as milliseconds
// since 1970, for a date and time that can exist.
bool DateTime(std::string_view stamp, std::string_view shape, std::int64_t& ms) {
  if (stamp.size() != shape.size()) return false;
  for (std::size_t i = 0; i < shape.size(); ++i) {
    if (shape[i] == 'd' ? !IsDigit(stamp[i]) : stamp[i] != shape[i]) return false;
  }
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int milliseconds = 0;
  Digits(stamp.substr(0, 4), year);
  Digits(stamp.substr(5, 2), month);
  Digits(stamp.substr(8, 2), day);
  Digits(stamp.substr(11, 2), hour);
  Digits(stamp.substr(14, 2), minute);
  Digits(stamp.substr(17, 2), second);
  Digits(stamp.substr(20, 3), milliseconds);
  // The decoder writes what the bits say; one impossible date would make a
  // tool that reads the column fail on all of it.
  if (!IsCivilDate(year, month, day) || hour > 23 || minute > 59 || second > 59) {
    return false;
  }
  ms = ((DaysFromCivil(year, month, day) * 24 + hour) * 60 + minute) * 60000 +
       std::int64_t{second} * 1000 + milliseconds;
  return true;
}

// The CSV field of a row that begins at at, unquoted when it is quoted (its
// text then kept in unquoted, reserved to hold the row); at is left behind it,
// on the comma after it or the row's end when it is written as convert writes
// fields. False for a quote that is not closed.
bool NextCsvField(std::string_view line, std::size_t& at, std::string& unquoted,
                  std::string_view& field) {
  if (at < line.size() && line[at] == '"') {
    const std::size_t start = unquoted.size();
    ++at;
    for (;;) {
      if (at >= line.size()) return false;
      if (line[at] == '"') {
        if (at + 1 < line.size() && line[at + 1] == '"') {
          unquoted += '"';
          at += 2;
          continue;
        }
        ++at;
        break;
      }
      unquoted += line[at++];
    }
    field = std::string_view(unquoted).substr(start);
    return true;
  }
  std::size_t comma = line.find(',', at);
  if (comma == std::string_view::npos) comma = line.size();
  field = line.substr(at, comma - at);
  at = comma;
  return true;
}

// The fields of a CSV row that convert wrote, count of them and no more; a
// quoted field is given unquoted, its text kept in unquoted (reserved to hold
// them all).
bool CsvFields(std::string_view line, std::string_view* fields, std::size_t count,
               std::string& unquoted) {
  std::size_t at = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (!NextCsvField(line, at, unquoted, fields[i])) return false;
    const bool last = i + 1 == count;
    if (last ? at != line.size() : at >= line.size() || line[at] != ',') return false;
    ++at;
  }
  return true;
}

// Seconds with three decimals, "-3599.500", as milliseconds.
bool Seconds(std::string_view text, std::int64_t& ms) {
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) text.remove_prefix(1);
  if (text.size() < 5 || text[text.size() - 4] != '.' || text.size() > 16) return false;
  std::int64_t value = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i == text.size() - 4) continue;
    if (!IsDigit(text[i])) return false;
    value = value * 10 + (text[i] - '0');
  }
  ms = negative ? -value : value;
  return true;
}

// The replay reads a number as the C library's readers do: after blanks and
// an optional "+", as much of it as the field begins with.
const char* NumberStart(const char* at, const char* end) {
  while (at != end && (*at == ' ' || (*at >= '\t' && *at <= '\r'))) ++at;
  if (at != end && *at == '+' && at + 1 != end && *(at + 1) != '-') ++at;
  return at;
}

constexpr auto kMostInt32 = std::numeric_limits<std::int32_t>::max();
constexpr auto kLeastInt32 = std::numeric_limits<std::int32_t>::min();

std::int32_t Clamped(std::int64_t value) {
  return value > kMostInt32    ? kMostInt32
         : value < kLeastInt32 ? kLeastInt32
                               : static_cast<std::int32_t>(value);
}

// A product of counts and G toward zero, held to 32 bits.
std::int32_t CountsOf(double product) {
  const double counts = std::trunc(product);
  return counts >= static_cast<double>(kMostInt32)    ? kMostInt32
         : counts <= static_cast<double>(kLeastInt32) ? kLeastInt32
                                                      : static_cast<std::int32_t>(counts);
}

// A value in G as the replay always read one: in single precision, the
// product in double (0.58 G at 50 counts is 28, -0.24 G is -11).
bool ReplayG(const char* start, const char* end, std::int32_t counts_per_g, std::int32_t& value) {
  float g = 0.0F;
  if (std::from_chars(start, end, g).ec != std::errc() || !std::isfinite(g)) return false;
  value = CountsOf(static_cast<double>(g) * counts_per_g);
  return true;
}

// Counts at the file's 1 G (0: as they stand) scaled to counts_per_g.
bool ReplayCounts(const char* start, const char* end, std::int32_t counts_per_g,
                  std::int32_t file_counts_per_g, std::int32_t& value) {
  std::int64_t counts = 0;
  if (std::from_chars(start, end, counts).ec != std::errc()) return false;
  value = file_counts_per_g == 0
              ? Clamped(counts)
              : Clamped(std::int64_t{Clamped(counts)} * counts_per_g / file_counts_per_g);
  return true;
}

// A converted saved log's value in G, the counts over its 1 G: a decimal as
// convert writes it ("-1.02", "0.333333") is taken exactly, so that it gives
// the counts its saved log gives at any 1 G (-1.02 as a binary fraction times
// 50 is -50.99...). Nine digits either side of the point keep the product in
// 64 bits; a number of another form is taken in double.
bool ReplayDecimalG(const char* start, const char* end, std::int32_t counts_per_g,
                    std::int32_t& value) {
  constexpr std::size_t kExactDigits = 9;
  double g = 0.0;
  const auto [stop, error] = std::from_chars(start, end, g);
  if (error != std::errc() || !std::isfinite(g)) return false;
  std::string_view text(start, static_cast<std::size_t>(stop - start));
  const bool negative = text[0] == '-';
  if (negative) text.remove_prefix(1);
  const std::size_t point = text.find('.');
  std::string_view whole = text.substr(0, point);
  std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  while (!whole.empty() && whole[0] == '0') whole.remove_prefix(1);
  while (!fraction.empty() && fraction.back() == '0') fraction.remove_suffix(1);
  int whole_value = 0;
  int fraction_value = 0;
  if (whole.size() > kExactDigits || fraction.size() > kExactDigits ||
      (!whole.empty() && !Digits(whole, whole_value)) ||
      (!fraction.empty() && !Digits(fraction, fraction_value))) {
    value = CountsOf(g * counts_per_g);
    return true;
  }
  std::int64_t unit = 1;
  for (std::size_t i = 0; i < fraction.size(); ++i) unit *= 10;
  const std::int64_t scale = counts_per_g < 0 ? -std::int64_t{counts_per_g} : counts_per_g;
  const std::int64_t magnitude = whole_value * scale + fraction_value * scale / unit;
  value = Clamped(negative != (counts_per_g < 0) ? -magnitude : magnitude);
  return true;
}

[[noreturn]] void NeitherKind(const std::string& name, std::string_view first) {
  throw PlatformError("\"" + name + "\" is neither a recording nor a saved log of varo-chart: " +
                      "its first line \"" + ShownLine(first) +
                      R"(" is neither a time of day with X, Y and Z in G nor "@1G=" and its 1 G.)");
}

}  // namespace

std::string ShownLine(std::string_view line) {
  constexpr std::size_t kMostShown = 40;
  std::string shown;
  for (const char c : line.substr(0, kMostShown)) {
    shown += c >= ' ' && c <= '~' ? c : '?';
  }
  if (line.size() > kMostShown) shown += "...";
  return shown;
}

bool LogLineReader::TakeHeaderRow(std::string_view first_line) {
  if (first_line == kConvertedRecording) {
    layout_ = Layout::kConvertedRecording;
  } else if (first_line == kConvertedSavedLog) {
    layout_ = Layout::kConvertedSavedLog;
  } else {
    return false;
  }
  return true;
}

LogLineReader::LogLineReader(std::string_view first_line, const std::string& name) : name_(name) {
  if (TakeHeaderRow(first_line)) return;
  if (first_line.substr(0, kScaleTag.size()) == kScaleTag) {
    layout_ = Layout::kSavedLog;
    const std::string_view scale_text = first_line.substr(kScaleTag.size());
    const char* const scale_end = scale_text.data() + scale_text.size();
    const auto [end, error] = std::from_chars(scale_text.data(), scale_end, counts_per_g_);
    if (scale_text.empty() || !IsDigit(scale_text[0]) || error != std::errc() || end != scale_end ||
        counts_per_g_ <= 0) {
      throw PlatformError("\"" + name + "\" is a saved log whose first line \"" +
                          ShownLine(first_line) +
                          "\" gives no 1 G above 0: its counts cannot be put in G.");
    }
    return;
  }
  if (!IsRecordLine(first_line)) NeitherKind(name, first_line);
  first_line_is_sample_ = true;
  const std::string_view stamp = SplitRecordingLine(first_line).stamp;
  std::int64_t ms_of_day = 0;
  if (!StampOfDay(stamp, ms_of_day)) {
    throw PlatformError("\"" + name + "\" is a recording whose time of day \"" +
                        ShownLine(stamp.substr(0, stamp.size() - 4)) +
                        "\" is not hours, minutes and seconds (H:MM:SS, with AM or PM or "
                        "without): no seconds can be counted from it.");
  }
}

LogLineReader LogLineReader::ForReplay(std::string_view first_line, std::int32_t counts_per_g) {
  LogLineReader reader;
  reader.replay_ = true;
  reader.replay_counts_per_g_ = counts_per_g;
  // Whatever else it is, a line such as the recorder writes is replayed.
  reader.first_line_is_sample_ = IsRecordLine(first_line);
  if (reader.TakeHeaderRow(first_line)) return reader;
  if (first_line.substr(0, kScaleTag.size()) != kScaleTag) return reader;
  reader.layout_ = Layout::kSavedLog;
  const char* const end = first_line.data() + first_line.size();
  std::int64_t scale = 0;
  const char* const start = NumberStart(first_line.data() + kScaleTag.size(), end);
  if (std::from_chars(start, end, scale).ec == std::errc() && scale > 0 && scale <= kMostInt32) {
    reader.counts_per_g_ = static_cast<std::int32_t>(scale);
  }
  return reader;
}

bool LogLineReader::Read(std::string_view line, std::int64_t number, LogSample& sample) {
  if (replay_) {
    sample = LogSample{};
    sample.line = number;
    ReadForReplay(line, sample);
    return true;
  }
  LogSample read;
  read.line = number;
  bool taken = false;
  switch (layout_) {
    case Layout::kRecording:
      taken = ReadRecording(line, read);
      break;
    case Layout::kSavedLog:
      taken = ReadSavedRecord(line, read);
      break;
    case Layout::kConvertedRecording:
      taken = ReadConvertedRecording(line, read);
      break;
    case Layout::kConvertedSavedLog:
      taken = ReadConvertedSavedLog(line, read);
      break;
  }
  if (taken) sample = read;
  return taken;
}

// X, Y and Z are the fields behind the first (convert's recording: behind the
// second, its time of day); convert's rows are split as CSV, with their quotes.
void LogLineReader::ReadForReplay(std::string_view line, LogSample& sample) {
  const bool csv = Converted();
  const int first_axis_field = layout_ == Layout::kConvertedRecording ? 2 : 1;
  if (csv) {
    unquoted_.clear();
    unquoted_.reserve(line.size());
  }
  std::size_t at = 0;
  for (int field = 0; field < first_axis_field + kAxisCount; ++field) {
    std::string_view text;
    if (!csv) {
      const std::size_t comma = std::min(line.find(',', at), line.size());
      text = line.substr(at, comma - at);
      at = comma;
    } else if (!NextCsvField(line, at, unquoted_, text)) {
      break;  // a quote not closed: the line holds no more fields
    }
    const int axis = field - first_axis_field;
    std::int32_t value = 0;
    if (axis >= 0 && ReplayValue(text, value)) replayed_[static_cast<std::size_t>(axis)] = value;
    at = line.find(',', at);
    if (at == std::string_view::npos) break;
    ++at;
  }
  for (int axis = 0; axis < kAxisCount; ++axis) {
    sample.counts[axis] = replayed_[static_cast<std::size_t>(axis)];
  }
}

bool LogLineReader::ReplayValue(std::string_view field, std::int32_t& value) const {
  const char* const end = field.data() + field.size();
  const char* const start = NumberStart(field.data(), end);
  switch (layout_) {
    case Layout::kRecording:
    case Layout::kConvertedRecording:
      return ReplayG(start, end, replay_counts_per_g_, value);
    case Layout::kSavedLog:
      return ReplayCounts(start, end, replay_counts_per_g_, counts_per_g_, value);
    case Layout::kConvertedSavedLog:
      return ReplayDecimalG(start, end, replay_counts_per_g_, value);
  }
  return false;
}

std::int64_t LogLineReader::RunningMs(std::int64_t ms_of_day) {
  if (!started_) {
    started_ = true;
    first_ms_of_day_ = ms_of_day;
  } else if (previous_ms_of_day_ - ms_of_day > kNextDayStep) {
    ++days_;
  }
  previous_ms_of_day_ = ms_of_day;
  return ms_of_day + days_ * kMsPerDay - first_ms_of_day_;
}

bool LogLineReader::ReadRecording(std::string_view line, LogSample& sample) {
  if (!IsRecordLine(line)) return false;
  const RecordingLine parts = SplitRecordingLine(line);
  std::int64_t ms_of_day = 0;
  if (!StampOfDay(parts.stamp, ms_of_day)) return false;
  for (int axis = 0; axis < kAxisCount; ++axis) {
    const std::string_view value = parts.values[axis];
    // IsRecordLine has checked the digits: only a value beyond the instrument's fails.
    if (!ValueInG(value, sample.g[axis])) return false;
    sample.g_text[axis] = value;
  }
  sample.time_text = parts.stamp;
  sample.time_ms = RunningMs(ms_of_day);
  return true;
}

// "2010/01/17 20:21:39.420,-112,-085,-051,-17.8": a date and time that exist,
// three counts and the fourth value with "." and its flag character.
bool LogLineReader::ReadSavedRecord(std::string_view line, LogSample& sample) const {
  constexpr std::size_t kStampSize = 23;
  if (line.size() < kStampSize + 1 || line[kStampSize] != ',') return false;
  const std::string_view stamp = line.substr(0, kStampSize);
  if (!DateTime(stamp, "dddd/dd/dd dd:dd:dd.ddd", sample.time_ms)) return false;
  std::string_view rest = line.substr(kStampSize + 1);
  for (int axis = 0; axis < kAxisCount; ++axis) {
    const std::size_t comma = rest.find(',');
    if (comma == std::string_view::npos) return false;
    const std::string_view value = rest.substr(0, comma);
    if (!Count(value, sample.counts[axis])) return false;
    sample.g_text[axis] = value;
    sample.g[axis] = static_cast<double>(sample.counts[axis]) / counts_per_g_;
    rest.remove_prefix(comma + 1);
  }
  if (rest.size() < 3 || rest[rest.size() - 2] != '.' || rest.back() == ',' || rest.back() == ' ' ||
      !SignedInteger(rest.substr(0, rest.size() - 2), sample.fourth)) {
    return false;
  }
  sample.time_text = stamp;
  sample.has_fourth = true;
  sample.flag = rest.back();
  return true;
}

bool LogLineReader::ReadConvertedRecording(std::string_view line, LogSample& sample) {
  unquoted_.clear();
  unquoted_.reserve(line.size());
  std::string_view fields[5];
  if (!CsvFields(line, fields, 5, unquoted_) || !Seconds(fields[0], sample.time_ms)) return false;
  std::int64_t ms_of_day = 0;
  if (!StampOfDay(fields[1], ms_of_day)) return false;
  for (int axis = 0; axis < kAxisCount; ++axis) {
    if (!ValueInG(fields[axis + 2], sample.g[axis])) return false;
    sample.g_text[axis] = fields[axis + 2];
  }
  sample.time_text = fields[1];
  if (!started_) {
    started_ = true;
    first_ms_of_day_ = ((ms_of_day - sample.time_ms) % kMsPerDay + kMsPerDay) % kMsPerDay;
  }
  return true;
}

bool LogLineReader::ReadConvertedSavedLog(std::string_view line, LogSample& sample) {
  unquoted_.clear();
  unquoted_.reserve(line.size());
  std::string_view fields[6];
  if (!CsvFields(line, fields, 6, unquoted_) ||
      !DateTime(fields[0], "dddd-dd-ddTdd:dd:dd.ddd", sample.time_ms)) {
    return false;
  }
  for (int axis = 0; axis < kAxisCount; ++axis) {
    // The CSV does not keep the 1 G: held to what any model's gives.
    if (!ValueInG(fields[axis + 1], sample.g[axis])) return false;
    sample.g_text[axis] = fields[axis + 1];
  }
  if (!SignedInteger(fields[4], sample.fourth) || fields[5].size() != 1) return false;
  sample.time_text = fields[0];
  sample.has_fourth = true;
  sample.flag = fields[5][0];
  return true;
}

LogReader::LogReader(const std::string& path) : file_(std::make_unique<LineFile>(path)) {
  std::string_view first;
  const bool any = file_->Next(first);
  if (file_->EndedAtZeroByte() && (!any || file_->Unended())) {
    throw PlatformError("\"" + path + "\" is no text: it holds a zero byte in its first line, " +
                        "so it is neither a recording nor a saved log of varo-chart.");
  }
  if (!any) {
    throw PlatformError("\"" + path + "\" is empty: neither a recording nor a saved log of " +
                        "varo-chart.");
  }
  lines_read_ = 1;
  if (file_->Cut()) NeitherKind(path, first);
  lines_ = std::make_unique<LogLineReader>(first, path);
  // The first sample is read at once, so that a recording's time of day is known.
  if (!lines_->FirstLineIsSample()) {
    pending_ = ReadLine(first_);
  } else if (!(pending_ = lines_->Read(first, 1, first_))) {
    ++skipped_;
  }
}

LogReader::~LogReader() = default;

LogKind LogReader::Kind() const { return lines_->Kind(); }
bool LogReader::Converted() const { return lines_->Converted(); }
std::int64_t LogReader::FirstMsOfDay() const {
  return lines_->Kind() == LogKind::kRecording ? lines_->FirstMsOfDay() : 0;
}
std::int32_t LogReader::CountsPerG() const { return lines_->CountsPerG(); }
bool LogReader::EndedAtZeroByte() const { return file_->EndedAtZeroByte(); }

bool LogReader::Next(LogSample& sample) {
  if (pending_) {
    pending_ = false;
    sample = first_;
    return true;
  }
  return ReadLine(sample);
}

bool LogReader::ReadLine(LogSample& sample) {
  std::string_view line;
  while (file_->Next(line)) {
    ++lines_read_;
    if (!file_->Cut() && lines_->Read(line, lines_read_, sample)) return true;
    ++skipped_;
  }
  return false;
}

}  // namespace varo
