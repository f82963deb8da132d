#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/samples.h"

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
  std::string_view g_text[3];  // X, Y, Z as written ("-00.50", "-112", "-0.50")
  // A saved log (not converted): X, Y, Z in counts. The replay: X, Y, Z in
  // counts at the window's 1 G, of any file.
  std::int32_t counts[3] = {};
  char flag = 0;  // a saved log: the character after the fourth value's "."
};

// The lines of one file, given one at a time: its first line decides the kind
// (a recording, a saved log, or a CSV that `varo-log convert` wrote of either,
// recognised by its header row).
//
// convert, stats and plot take a line whole, as its kind writes it, or count
// it damaged. The window's replay ("Record") reads any lines, as it always
// has: see ForReplay.
class LogLineReader {
 public:
  // Raises PlatformError naming the file (name) when the first line is
  // neither kind, or its 1 G or first time of day cannot be read.
  LogLineReader(std::string_view first_line, const std::string& name);
  // The replay's reader, at the window's 1 G (counts_per_g): every line gives
  // a sample, its X, Y and Z in counts at that 1 G, and no first line is
  // refused. Convert's CSV files are read by their header rows, as the values
  // of the files they came from: a recording's in G as its real-time lines
  // give them, a saved log's decimals exactly, as the counts its own lines
  // give. Any other file has X, Y and Z in its second to fourth
  // comma-separated fields: in counts when its first line is "@1G=" and a
  // 1 G (scaled from it; kept as they stand when it is no number above 0),
  // else in G (real-time lines, and older ones of the same fields). A field
  // is read as far as it begins with a number, "." its decimal point in any
  // locale; one without a number keeps that axis's value of the line before
  // (0 at first).
  static LogLineReader ForReplay(std::string_view first_line, std::int32_t counts_per_g);
  LogKind Kind() const {
    return layout_ == Layout::kRecording || layout_ == Layout::kConvertedRecording
               ? LogKind::kRecording
               : LogKind::kSavedLog;
  }
  bool Converted() const {
    return layout_ == Layout::kConvertedRecording || layout_ == Layout::kConvertedSavedLog;
  }
  // The first line is a sample too (a real-time line; not a header row or a
  // title).
  bool FirstLineIsSample() const { return first_line_is_sample_; }
  // A saved log's 1 G (the replay: 0 when it is no number above 0).
  std::int32_t CountsPerG() const { return counts_per_g_; }
  // The line numbered number into sample; false for a line of another kind
  // or a damaged one (cut short, a date no calendar has, a value the
  // instrument cannot give: beyond -128 to 127 counts, or in G beyond what
  // those counts give at its smallest 1 G), which sample does not take. The
  // replay's reader takes every line: its sample holds the line's number and
  // counts only.
  bool Read(std::string_view line, std::int64_t number, LogSample& sample);
  // A recording: the time of day of its first sample, once that is read.
  std::int64_t FirstMsOfDay() const { return first_ms_of_day_; }

 private:
  // Where a file's X, Y and Z stand, and how they are written.
  enum class Layout {
    kRecording,           // real-time lines: "10:23:45.120, 000.50,-00.24,001.00"
    kSavedLog,            // "2010/01/17 20:21:39.420,-112,-085,-051,-17.8"
    kConvertedRecording,  // "0.000,10:23:45.000,-0.50,0.00,1.00"
    kConvertedSavedLog,   // "2010-01-17T20:21:39.420,-2.24,-1.70,-1.02,-17,8"
  };
  LogLineReader() = default;
  // The layout of a converted CSV's header row; false for any other line.
  bool TakeHeaderRow(std::string_view first_line);
  bool ReadRecording(std::string_view line, LogSample& sample);
  bool ReadSavedRecord(std::string_view line, LogSample& sample) const;
  bool ReadConvertedRecording(std::string_view line, LogSample& sample);
  bool ReadConvertedSavedLog(std::string_view line, LogSample& sample);
  void ReadForReplay(std::string_view line, LogSample& sample);
  // The replay's value of one field, in counts at the window's 1 G; false
  // when the field begins with no number.
  bool ReplayValue(std::string_view field, std::int32_t& value) const;
  // A recording's running time from a time of day: a step back of more than
  // half a day is the next day.
  std::int64_t RunningMs(std::int64_t ms_of_day);

  std::string name_;
  Layout layout_ = Layout::kRecording;
  bool first_line_is_sample_ = false;
  std::int32_t counts_per_g_ = 0;
  // The replay's: the window's 1 G, and each axis's last value.
  bool replay_ = false;
  std::int32_t replay_counts_per_g_ = 0;
  ScaledSample replayed_{};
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
