// DecodeRecord over any text: only its first 18 characters are read, however
// long or short it is, and its hundredths field reads as the C library's
// "%2x" does.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "fuzz/fuzz_input.h"
#include "measure/record_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace varo;
  // The text at its exact size: a read past it is a read past the input.
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  RecordYear year = StartRecordYear(static_cast<std::int32_t>(size * 37 - 20000));
  const RecordYear before = year;
  const std::optional<DecodedRecord> record = DecodeRecord(text, year);
  const std::string_view first = text.substr(0, text.find_first_of(std::string_view("\r\n\0", 3)));
  if (first.size() < kRecordHexChars) {
    FUZZ_CHECK(!record);
    FUZZ_CHECK(year.year == before.year && year.prev_month == before.prev_month);
  } else {
    FUZZ_CHECK(record.has_value());
    FUZZ_CHECK(year.year == before.year || year.year == before.year + 1);
    FUZZ_CHECK(!record->RecordLine.empty() && record->RecordLine.size() < 160);
  }

  // The field as sscanf reads it, up to the first zero byte.
  const std::string field(text.substr(0, text.find('\0')));
  unsigned int scanned = 0;
  const bool read = std::sscanf(field.c_str(), "%2x", &scanned) == 1;
  const std::optional<std::int32_t> ours = ScanHexOfWidth2(field);
  FUZZ_CHECK(read == ours.has_value());
  if (read) FUZZ_CHECK(static_cast<std::int32_t>(scanned) == *ours);
  return 0;
}
