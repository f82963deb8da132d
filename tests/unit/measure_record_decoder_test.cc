#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "measure/record_decoder.h"

namespace varo {
namespace {

std::string Line(const std::string& text, RecordYear& year) {
  const auto record = DecodeRecord(text, year);
  return record ? record->RecordLine : "(not decoded)";
}

TEST(RecordDecoderTest, RecordsGiveTheirDatedLines) {
  RecordYear year = StartRecordYear(2010);
  const struct {
    const char* text;
    const char* line;
  } cases[] = {
      {"1234567890ABCDEF2A", "2010/01/17 20:21:39.420,-112,-085,-051,-17.8"},
      {"1234567890ABCDEF", "2010/01/17 20:21:39.500,-112,-085,-051,-17.0"},
      {"C3F7EFA205FD3219", "2010/12/31 23:59:58.130,0005,-003,0050,025.0"},
      // January after December: a new year, which stays.
      {"10200010000032192D", "2011/01/01 00:00:01.450,0000,0000,0050,025.0"},
      {"1020001100007F80", "2011/01/01 00:00:01.060,0000,0000,0127,-128.0"},
  };
  for (const auto& c : cases) EXPECT_EQ(Line(c.text, year), c.line) << c.text;
  EXPECT_EQ(year.year, 2011);
  EXPECT_EQ(year.prev_month, 1);
}

TEST(RecordDecoderTest, TheRecordCarriesItsSignedValues) {
  RecordYear year = StartRecordYear(2010);
  const auto record = DecodeRecord("1234567890ABCDEF2A\r\n", year).value();
  EXPECT_EQ(record.X, -112);
  EXPECT_EQ(record.Y, -85);
  EXPECT_EQ(record.Z, -51);
  EXPECT_EQ(record.FourthValue, -17);
}

TEST(RecordDecoderTest, SixteenthsBecomeHundredthsRoundedHalfUp) {
  const char* const expected[16] = {"00", "06", "13", "19", "25", "31", "38", "44",
                                    "50", "56", "63", "69", "75", "81", "88", "94"};
  for (int n = 0; n < 16; ++n) {
    RecordYear year = StartRecordYear(2010);
    const std::string text = "1000000" + std::string(1, "0123456789ABCDEF"[n]) + "00000000";
    EXPECT_EQ(Line(text, year).substr(20, 3), std::string(expected[n]) + "0") << n;
  }
}

TEST(RecordDecoderTest, ABlankPushedOntoAFieldStartBecomesZero) {
  // A five-digit year moves the blank before the hour to position 11, a field
  // start; a six-digit year moves it to 12, which is left alone.
  RecordYear year = StartRecordYear(12345);
  EXPECT_EQ(Line("1234567890ABCDEF", year), "12345/01/17020:21:39.500,-112,-085,-051,-17.0");
  year = StartRecordYear(123456);
  EXPECT_EQ(Line("1234567890ABCDEF", year), "123456/01/17 20:21:39.500,-112,-085,-051,-17.0");
}

TEST(RecordDecoderTest, EachDownloadDatesItsRecordsFromTheReportYear) {
  // Two downloads of the same memory, December then January, with no report
  // between them: both give the same dates.
  const std::int32_t report_year_base = 2010;
  const std::vector<std::string> memory = {"C3F7EFA205FD3219", "10200010000032192D"};
  for (int download = 0; download < 2; ++download) {
    RecordYear year = StartRecordYear(report_year_base);
    EXPECT_EQ(Line(memory[0], year).substr(0, 10), "2010/12/31") << download;
    EXPECT_EQ(Line(memory[1], year).substr(0, 10), "2011/01/01") << download;
  }
  // A download that begins in January after one that ended in December is not
  // moved to the next year either.
  RecordYear year = StartRecordYear(report_year_base);
  EXPECT_EQ(Line(memory[1], year).substr(0, 10), "2010/01/01");
}

TEST(RecordDecoderTest, ATextEndsAtItsFirstLineBreakOrZeroByte) {
  const struct {
    std::string text;
    const char* line;
  } cases[] = {
      {"1234567890ABCDEF\r\n2A", "2010/01/17 20:21:39.500,-112,-085,-051,-17.0"},
      {"1234567890ABCDEF\n2A", "2010/01/17 20:21:39.500,-112,-085,-051,-17.0"},
      {std::string("1234567890ABCDEF\0002A", 19), "2010/01/17 20:21:39.500,-112,-085,-051,-17.0"},
      {"1234567890ABCDEF2\r\n", "2010/01/17 20:21:39.020,-112,-085,-051,-17.8"},
  };
  for (const auto& c : cases) {
    RecordYear year = StartRecordYear(2010);
    EXPECT_EQ(Line(c.text, year), c.line) << c.text;
  }
}

TEST(RecordDecoderTest, AShortTextIsNotDecodedAndLeavesTheYear) {
  for (const std::string& text :
       {std::string(), std::string("1234567890ABCDE"), std::string("1234567890ABCDE\r\n00"),
        std::string("12345678\000\000\000\000\000\000\000\000\r\n", 18)}) {
    RecordYear year{2011, 12};
    EXPECT_EQ(DecodeRecord(text, year), std::nullopt) << text;
    EXPECT_EQ(year.year, 2011);
    EXPECT_EQ(year.prev_month, 12);
  }
}

TEST(RecordDecoderTest, OnlyTheFirstEighteenCharactersAreRead) {
  RecordYear year = StartRecordYear(2010);
  EXPECT_EQ(Line("1234567890ABCDEF2A" + std::string(300, 'F'), year),
            "2010/01/17 20:21:39.420,-112,-085,-051,-17.8");
  // The hundredths " 5" end at the eighteenth character, whatever follows.
  EXPECT_EQ(Line("1234567890ABCDEF 5A", year), "2010/01/17 20:21:39.050,-112,-085,-051,-17.8");
}

TEST(RecordDecoderTest, TheHundredthsFieldIsReadAsScanfReadsIt) {
  const struct {
    const char* field;
    const char* hundredths;  // the line from position 20 to the ","
  } cases[] = {
      {"2A", "420"}, {"ff", "2550"}, {" 5", "050"}, {"\t7", "070"}, {"+F", "150"},
      {"-1", "-10"}, {"0x", "000"},  {"-0", "000"}, {"x5", "500"},  {"G1", "500"},
      {"  ", "500"}, {"1G", "010"},  {"-", "500"},  {"F", "150"},
  };
  for (const auto& c : cases) {
    RecordYear year = StartRecordYear(2010);
    const std::string line = Line(std::string("1234567890ABCDEF") + c.field, year);
    EXPECT_EQ(line.substr(20, line.find(',') - 20), c.hundredths) << "[" << c.field << "]";
  }
}

std::optional<std::int32_t> Sscanf(const std::string& field) {
  unsigned int value = 0;
  if (std::sscanf(field.c_str(), "%2x", &value) != 1) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

TEST(RecordDecoderTest, TheHexReaderAgreesWithSscanfOnEveryTwoByteField) {
  std::vector<std::string> fields = {""};
  for (int first = 1; first < 256; ++first) {
    fields.emplace_back(1, static_cast<char>(first));
    for (int second = 1; second < 256; ++second) {
      fields.push_back({static_cast<char>(first), static_cast<char>(second)});
    }
  }
  for (const std::string& field : fields) {
    ASSERT_EQ(ScanHexOfWidth2(field), Sscanf(field)) << "[" << field << "]";
  }
}

TEST(RecordDecoderTest, TheHexReaderAgreesWithSscanfOnLongerTrickyFields) {
  // Every text of up to five characters over the characters that change what
  // the conversion does: white space, signs, the prefix, digits and non-digits.
  const std::string alphabet = " \t\v+-0xXfF9gG";
  std::vector<std::string> fields = {""};
  for (std::size_t begin = 0, length = 0; length < 5; ++length) {
    const std::size_t end = fields.size();
    for (std::size_t i = begin; i < end; ++i) {
      for (const char c : alphabet) fields.push_back(fields[i] + c);
    }
    begin = end;
  }
  for (const std::string& field : fields) {
    ASSERT_EQ(ScanHexOfWidth2(field), Sscanf(field)) << "[" << field << "]";
  }
}

// The decoding written the plain way, with printf and scanf, against which the
// decoder's own formatting is checked on any bytes.
std::string ReferenceLine(const std::string& text, std::int32_t year) {
  const auto nibble = [&](std::size_t i) {
    const int c = static_cast<unsigned char>(text[i]);
    return c > '9' ? c - 55 : c - 48;
  };
  int b[8];
  for (std::size_t k = 0; k < 8; ++k) b[k] = nibble(2 * k) * 16 + nibble(2 * k + 1);
  for (std::size_t k = 4; k < 8; ++k) b[k] -= b[k] >= 128 ? 256 : 0;
  const int n = b[3] % 16;
  int hundredths = n * 625 / 100 + (n * 625 % 100 >= 50 ? 1 : 0);
  char flag = '0';
  if (text.size() > 16) {
    flag = text[7];
    unsigned int given = 0;
    if (std::sscanf(text.c_str() + 16, "%2x", &given) == 1) {
      hundredths = static_cast<int>(given);
    }
  }
  char line[256];
  std::snprintf(line, sizeof line, "%04d/%02d/%02d %02d:%02d:%02d.%02d0,%04d,%04d,%04d,%03d.%c",
                year, b[0] / 16, (b[0] % 4) * 8 + b[1] / 32, b[1] % 32, b[2] / 4,
                (b[2] % 4) * 16 + b[3] / 16, hundredths, b[4], b[5], b[6], b[7], flag);
  std::string result = line;
  for (const std::size_t at : {5, 8, 11, 14, 17, 20}) {
    if (at < result.size() && result[at] == ' ') result[at] = '0';
  }
  return result;
}

TEST(RecordDecoderTest, LinesAreThoseOfPrintfWhateverTheBytes) {
  std::mt19937 random(20100117);
  const std::string digits = "0123456789ABCDEF";
  std::uniform_int_distribution<int> length(16, 18);
  std::uniform_int_distribution<int> byte(1, 255);
  std::uniform_int_distribution<int> kind(0, 3);
  const std::int32_t years[] = {2010,
                                0,
                                -7,
                                99999,
                                std::numeric_limits<std::int32_t>::max() - 1,
                                std::numeric_limits<std::int32_t>::min()};
  for (int i = 0; i < 20000; ++i) {
    std::string text;
    for (int size = length(random); static_cast<int>(text.size()) < size;) {
      // Mostly digits, some of any byte but the line ends.
      const int c =
          kind(random) == 0 ? byte(random) : digits[static_cast<std::size_t>(byte(random) % 16)];
      if (c != '\r' && c != '\n') text.push_back(static_cast<char>(c));
    }
    const std::int32_t year_base = years[static_cast<std::size_t>(i) % std::size(years)];
    RecordYear year{year_base, std::numeric_limits<std::int32_t>::min()};
    ASSERT_EQ(Line(text, year), ReferenceLine(text, year_base)) << text;
  }
}

}  // namespace
}  // namespace varo
