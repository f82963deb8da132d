#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/varo-sim/signal_generator.h"

namespace varo::sim {

// The bytes of one record on the line: 16 hexadecimal digits for the time stamp
// and the four values, 2 for the hundredths, CR LF.
constexpr std::size_t kRecordBytes = 20;

// A calendar time; the record itself carries no year.
struct RecordTime {
  std::int32_t year = 2026;
  std::int32_t month = 1;
  std::int32_t day = 1;
  std::int32_t hour = 0;
  std::int32_t minute = 0;
  std::int32_t second = 0;
  std::int32_t hundredths = 0;
};

struct StoredRecord {
  RecordTime time;
  std::int8_t x = 0;
  std::int8_t y = 0;
  std::int8_t z = 0;
  std::int8_t fourth = 0;
};

// The 20 bytes the instrument sends for a record. The sixteenths nibble of the
// time stamp is the hundredths rounded down to sixteenths.
std::string EncodeRecord(const StoredRecord& record);

// The time `seconds` after `time`, across month and year ends.
RecordTime AddSeconds(const RecordTime& time, std::int64_t seconds);

// `count` records from `start` on, one per logging interval, with values from
// the signal.
std::vector<StoredRecord> GenerateRecords(std::int32_t count, const RecordTime& start,
                                          std::int32_t interval_sec, SignalGenerator& signal);

// A start that puts half of `count` records before the new year that follows
// `year` and half after it.
RecordTime StartAcrossNewYear(std::int32_t year, std::int32_t count, std::int32_t interval_sec);

// Records as lines of a text file, ready to send.
struct RecordFile {
  std::vector<std::string> records;        // kRecordBytes each
  std::optional<std::int32_t> first_year;  // known when the file gave dates
};

// Reads records from text: lines of 18 hexadecimal digits as the instrument
// sends them (16 digits get their hundredths from the sixteenths), or dated
// record lines as the program saves them ("2026/01/17 20:21:39.420,-112,...").
// Empty lines and lines that start with "@" are passed over. Raises
// PlatformError naming the first line that is neither.
RecordFile ParseRecordFile(const std::string& text, const std::string& name);
// The same from a file; raises PlatformError when it cannot be read.
RecordFile LoadRecordFile(const std::string& path);

}  // namespace varo::sim
