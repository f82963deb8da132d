#include "measure/record_decoder.h"

#include <algorithm>
#include <array>

namespace varo {

namespace {

// The record's nibble of each byte c: above "9" c - 55, else c - 48 (records
// use upper-case digits; anything else gives what the arithmetic gives).
constexpr std::array<std::int16_t, 256> MakeRecordNibbles() {
  std::array<std::int16_t, 256> nibbles{};
  for (int c = 0; c < 256; ++c) {
    nibbles[static_cast<std::size_t>(c)] = static_cast<std::int16_t>(c > '9' ? c - 55 : c - 48);
  }
  return nibbles;
}
constexpr std::array<std::int16_t, 256> kRecordNibbles = MakeRecordNibbles();

constexpr std::string_view kTextEnds("\r\n\0", 3);
// Where a blank in the line (a field pushed aside by a wide one) becomes "0".
constexpr int kZeroedPositions[] = {5, 8, 11, 14, 17, 20};
// A sixteenth of a second is 6.25 hundredths.
constexpr int kHundredthsPerSixteenthX100 = 625;

std::int32_t RecordByte(const unsigned char* s, std::size_t k) {
  return kRecordNibbles[s[2 * k]] * 16 + kRecordNibbles[s[2 * k + 1]];
}

std::int32_t SignedByte(std::int32_t b) { return b >= 128 ? b - 256 : b; }

bool IsCSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// printf's "%0<width>d": the sign, then the digits zero-padded so that both
// take at least width characters.
char* PutInt(char* out, std::int32_t value, int width) {
  std::uint32_t magnitude =
      value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  char digits[10];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) {
    *out++ = '-';
    --width;
  }
  for (int pad = width - count; pad > 0; --pad) *out++ = '0';
  while (count > 0) *out++ = digits[--count];
  return out;
}

}  // namespace

std::optional<std::int32_t> ScanHexOfWidth2(std::string_view field) {
  std::size_t at = 0;
  while (at < field.size() && IsCSpace(field[at])) ++at;
  const auto more = [&](int width) { return width > 0 && at < field.size(); };
  int width = 2;
  bool negative = false;
  if (more(width) && (field[at] == '+' || field[at] == '-')) {
    negative = field[at] == '-';
    ++at;
    --width;
  }
  bool digits = false;
  if (more(width) && field[at] == '0') {
    // "0x" is a prefix, and alone it reads as 0.
    digits = true;
    ++at;
    --width;
    if (more(width) && (field[at] == 'x' || field[at] == 'X')) {
      ++at;
      --width;
    }
  }
  std::uint32_t value = 0;
  while (more(width) && HexDigitValue(field[at]) >= 0) {
    value = value * 16 + static_cast<std::uint32_t>(HexDigitValue(field[at]));
    digits = true;
    ++at;
    --width;
  }
  if (!digits) return std::nullopt;
  return static_cast<std::int32_t>(negative ? 0u - value : value);
}

std::optional<DecodedRecord> DecodeRecord(std::string_view text, RecordYear& year) {
  text = text.substr(0, std::min<std::size_t>(text.find_first_of(kTextEnds), kRecordTextChars));
  if (text.size() < kRecordHexChars) return std::nullopt;
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());

  const std::int32_t b0 = RecordByte(s, 0);
  const std::int32_t b1 = RecordByte(s, 1);
  const std::int32_t b2 = RecordByte(s, 2);
  const std::int32_t b3 = RecordByte(s, 3);
  const std::int32_t month = b0 / 16;
  const std::int32_t day = (b0 % 4) * 8 + b1 / 32;
  const std::int32_t hour = b1 % 32;
  const std::int32_t minute = b2 / 4;
  const std::int32_t second = (b2 % 4) * 16 + b3 / 16;
  const std::int32_t sixteenths = b3 % 16;
  // n x 6.25 rounded half up.
  std::int32_t hundredths = sixteenths * kHundredthsPerSixteenthX100 / 100 +
                            (sixteenths * kHundredthsPerSixteenthX100 % 100 >= 50 ? 1 : 0);

  if (month < year.prev_month) {
    year.year = static_cast<std::int32_t>(static_cast<std::uint32_t>(year.year) + 1u);
  }
  year.prev_month = month;

  DecodedRecord record;
  record.X = SignedByte(RecordByte(s, 4));
  record.Y = SignedByte(RecordByte(s, 5));
  record.Z = SignedByte(RecordByte(s, 6));
  record.FourthValue = SignedByte(RecordByte(s, 7));

  char flag = '0';
  if (text.size() > kRecordHexChars) {
    flag = text[7];
    if (const auto given = ScanHexOfWidth2(text.substr(kRecordHexChars))) hundredths = *given;
  }

  // Eleven numbers of at most 11 characters and 13 other characters.
  char line[160];
  char* out = PutInt(line, year.year, 4);
  *out++ = '/';
  out = PutInt(out, month, 2);
  *out++ = '/';
  out = PutInt(out, day, 2);
  *out++ = ' ';
  out = PutInt(out, hour, 2);
  *out++ = ':';
  out = PutInt(out, minute, 2);
  *out++ = ':';
  out = PutInt(out, second, 2);
  *out++ = '.';
  out = PutInt(out, hundredths, 2);
  *out++ = '0';
  *out++ = ',';
  out = PutInt(out, record.X, 4);
  *out++ = ',';
  out = PutInt(out, record.Y, 4);
  *out++ = ',';
  out = PutInt(out, record.Z, 4);
  *out++ = ',';
  out = PutInt(out, record.FourthValue, 3);
  *out++ = '.';
  *out++ = flag;
  const auto length = static_cast<int>(out - line);
  for (const int at : kZeroedPositions) {
    if (at < length && line[at] == ' ') line[at] = '0';
  }
  record.RecordLine.assign(line, static_cast<std::size_t>(length));
  return record;
}

}  // namespace varo
