#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace varo {

class LineFile;

// What a file holds, as its first line tells.
enum class LogKind {
  kRecording,  // real-time lines: a time of day and X, Y, Z in G
  kSavedLog,   // a downloaded log: "@1G=nnn", then dated records in counts
};

// One line of a file, read.
struct LogSample {
  std::int64_t line = 0;  // 1-based line number in the file
  // A recording: milliseconds since its first line, running on across
  // midnight. A saved log: milliseconds since 1970-01-01 00:00 of the date and
  // time as written (no time zone: the instrument's clock).
  std::int64_t time_ms = 0;
  double g[3] = {};         // X, Y, Z in G (a saved log: counts / its 1 G)
  bool has_fourth = false;  // saved logs only
  std::int32_t fourth = 0;  // the fourth value as written

  // The line's own texts, for a copy that keeps every digit; valid until the
  // next line is read.
  // A recording: the time of day with its milliseconds ("10:23:45.000",
  // "1:05:07 PM.160"). A saved log: "2010/01/17 20:21:39.420". A converted
  // CSV: its time field, unquoted.
  std::string_view time_text;
  std::string_view g_text[3];   // X, Y, Z as written ("-00.50", "-112", "-0.50")
  std::int32_t counts[3] = {};  // a saved log (not converted): X, Y, Z in counts
  char flag = 0;                // a saved log: the character after the fourth value's "."
};

// The lines of one file, given one at a time: its first line decides the kind
// (a recording, a saved log, or a CSV that `varo-log convert` wrote of either,
// recognised by its header row).
class LogLineReader {
 public:
  // Raises PlatformError naming the file (name) when the first line is
  // neither kind, or its 1 G or first time of day cannot be read.
  LogLineReader(std::string_view first_line, const std::string& name);
  LogKind Kind() const { return kind_; }
  bool Converted() const { return converted_; }
  // The first line is a sample too (a recording's; not a header row).
  bool FirstLineIsSample() const { return !converted_ && kind_ == LogKind::kRecording; }
  std::int32_t CountsPerG() const { return counts_per_g_; }
  // The line numbered number into sample; false for a line of another kind
  // or a damaged one (cut short, a date no calendar has, a value the
  // instrument cannot give: beyond -128 to 127 counts, or in G beyond what
  // those counts give at its smallest 1 G), which sample does not take.
  bool Read(std::string_view line, std::int64_t number, LogSample& sample);
  // A recording: the time of day of its first sample, once that is read.
  std::int64_t FirstMsOfDay() const { return first_ms_of_day_; }

 private:
  bool ReadRecording(std::string_view line, LogSample& sample);
  bool ReadSavedRecord(std::string_view line, LogSample& sample) const;
  bool ReadConvertedRecording(std::string_view line, LogSample& sample);
  bool ReadConvertedSavedLog(std::string_view line, LogSample& sample);
  // A recording's running time from a time of day: a step back of more than
  // half a day is the next day.
  std::int64_t RunningMs(std::int64_t ms_of_day);

  std::string name_;
  LogKind kind_ = LogKind::kRecording;
  bool converted_ = false;
  std::int32_t counts_per_g_ = 0;
  bool started_ = false;
  std::int64_t first_ms_of_day_ = 0;
  std::int64_t previous_ms_of_day_ = 0;
  std::int64_t days_ = 0;
  std::string unquoted_;  // a converted CSV's quoted time field, as written
};

// Reads a recording, a saved log, or a CSV that `varo-log convert` wrote of
// either (read as the kind it came from), one line at a time: memory does not
// grow with the file.
class LogReader {
 public:
  // Raises PlatformError naming the file when it cannot be opened, is a folder
  // or a device, is empty, holds a zero byte in its first line (binary), or its
  // first line is neither kind.
  explicit LogReader(const std::string& path);
  ~LogReader();
  LogReader(const LogReader&) = delete;
  LogReader& operator=(const LogReader&) = delete;

  LogKind Kind() const;
  bool Converted() const;             // a CSV convert wrote
  std::int64_t FirstMsOfDay() const;  // a recording: its first line's time of day; else 0
  std::int32_t CountsPerG() const;    // a saved log's 1 G; 0 for a recording or a converted CSV
  // The next line; false at the end of the file. Lines of another kind after
  // the first (damaged, cut short) are passed over and counted, never guessed
  // at. Raises PlatformError when a read fails.
  bool Next(LogSample& sample);
  std::int64_t Skipped() const { return skipped_; }
  // Whether the lines ended at a zero byte, as the window's replay reads a
  // file: what follows it is not read.
  bool EndedAtZeroByte() const;
  // The lines of the file read so far, the header and damaged ones too.
  std::int64_t LinesRead() const { return lines_read_; }

 private:
  bool ReadLine(LogSample& sample);

  std::unique_ptr<LineFile> file_;
  std::unique_ptr<LogLineReader> lines_;
  std::int64_t lines_read_ = 0;
  std::int64_t skipped_ = 0;
  bool pending_ = false;  // the first sample, read ahead for FirstMsOfDay
  LogSample first_;
};

// A line quoted in a message: its first 40 characters, non-printable ones as
// "?".
std::string ShownLine(std::string_view line);

}  // namespace varo
