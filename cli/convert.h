#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/output_file.h"
#include "platform/string_list.h"
#include "recording/log_reader.h"

namespace varo {

// A CSV text with a header row, one row per line of the file's kind.
struct ConvertedLog {
  LogKind kind = LogKind::kRecording;
  std::string csv;  // rows end in CR LF; ConvertFile writes them to the file instead
  std::int64_t rows = 0;
  // Lines of another kind after the first (damaged or cut short): left out,
  // never guessed at.
  std::int64_t skipped = 0;
  // What a zero byte that ends the file's text left out, for the user; empty
  // when the text ran to the file's end.
  std::string cut_at_zero_byte;
};

// A recording as "seconds,time,x_g,y_g,z_g": the seconds since its first line,
// the time of day as written and X, Y, Z in G as written. A saved log as
// "time,x_g,y_g,z_g,fourth,flag": an ISO 8601 date-time, X, Y, Z divided by
// its 1 G, the fourth value and its flag character. Raises PlatformError
// naming the file (name) when the lines are neither kind, or when the first
// line's time of day or the 1 G cannot be read.
ConvertedLog ConvertLog(const StringList& lines, const std::string& name);

// The file beside from that convert writes when no other name is given: from
// without a ".csv" ending, then "-converted.csv".
std::string ConvertedName(const std::string& from);

// Reads the file from line by line and writes its CSV text to to
// (ConvertedName(from) when to is empty), whole or not at all. An existing
// file is replaced only when force is true, and never the file read; a CSV
// file that convert wrote is refused. Raises PlatformError with the reason,
// and Interrupted once stopped() holds (asked now and then); a failure leaves
// no part of the CSV file, and a file it was to replace as it was.
ConvertedLog ConvertFile(const std::string& from, const std::string& to, bool force,
                         OutputFiles& files, const std::function<bool()>& stopped = nullptr);

}  // namespace varo
