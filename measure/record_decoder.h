#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace varo {

// A stored record's text: 16 hexadecimal characters for the bytes b0..b7, then
// optionally two giving the hundredths of a second. Nothing behind them is read.
constexpr int kRecordHexChars = 16;
constexpr int kRecordTextChars = 18;

// The year a download dates its records with. Each download starts from the
// year of the last parameter report and no previous month; a record whose month
// is below the previous record's starts a new year.
struct RecordYear {
  std::int32_t year = 0;
  std::int32_t prev_month = 0;
};

inline RecordYear StartRecordYear(std::int32_t year_base) { return RecordYear{year_base, 0}; }

// One decoded record: the values it carries, as the chart draws them (signed
// bytes; characters that are no digit can give values beyond 8 bits, see
// LowByte), and its dated line
// "%04d/%02d/%02d %02d:%02d:%02d.%02d0,%04d,%04d,%04d,%03d.%c".
struct DecodedRecord {
  std::int32_t X = 0;
  std::int32_t Y = 0;
  std::int32_t Z = 0;
  std::int32_t FourthValue = 0;
  std::string RecordLine;
};

// Decodes the text of one record, which ends at its first CR, LF or 0 byte if it
// holds one, and advances year. Characters that are no upper-case digit give
// what the nibble arithmetic gives. A text shorter than 16 characters is not
// decoded (nullopt, year unchanged).
std::optional<DecodedRecord> DecodeRecord(std::string_view text, RecordYear& year);

// Reads the field as the C library's sscanf "%2x" reads it in the "C" locale:
// white space skipped, an optional sign, an optional "0x" or "0X", hexadecimal
// digits, at most two characters after the white space; a negative number as
// its two's complement. nullopt where that conversion fails.
std::optional<std::int32_t> ScanHexOfWidth2(std::string_view field);

}  // namespace varo
