#include "tools/varo-sim/stored_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform_error.h"
#include "tools/varo-sim/sim_options.h"

namespace varo::sim {
namespace {

bool SameTime(const RecordTime& a, const RecordTime& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
         a.minute == b.minute && a.second == b.second && a.hundredths == b.hundredths;
}

std::string Text(const RecordTime& t) {
  char text[64];
  std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d.%02d", t.year, t.month, t.day,
                t.hour, t.minute, t.second, t.hundredths);
  return text;
}

TEST(StoredRecordsTest, RecordsAreEncodedAsTheInstrumentSendsThem) {
  struct Case {
    RecordTime time;
    int x, y, z, fourth;
    const char* bytes;
  };
  const Case cases[] = {
      {{2010, 12, 31, 23, 59, 58, 13}, 5, -3, 50, 25, "C3F7EFA205FD32190D\r\n"},
      {{2010, 1, 17, 20, 21, 39, 50}, -112, -85, -51, -17, "1234567890ABCDEF32\r\n"},
      {{2011, 1, 1, 0, 0, 1, 0}, 0, 0, 50, 25, "102000100000321900\r\n"},
      {{2026, 6, 1, 8, 0, 0, 99}, 127, -128, -1, 0, "6028000F7F80FF0063\r\n"},
  };
  for (const Case& c : cases) {
    StoredRecord record;
    record.time = c.time;
    record.x = static_cast<std::int8_t>(c.x);
    record.y = static_cast<std::int8_t>(c.y);
    record.z = static_cast<std::int8_t>(c.z);
    record.fourth = static_cast<std::int8_t>(c.fourth);
    const std::string bytes = EncodeRecord(record);
    EXPECT_EQ(bytes, c.bytes);
    EXPECT_EQ(bytes.size(), kRecordBytes);
  }
}

TEST(StoredRecordsTest, SecondsAddAcrossMonthsYearsAndLeapDays) {
  struct Case {
    RecordTime from;
    std::int64_t seconds;
    RecordTime to;
  };
  const Case cases[] = {
      {{2026, 12, 31, 23, 59, 30, 0}, 30, {2027, 1, 1, 0, 0, 0, 0}},
      {{2028, 2, 28, 23, 59, 59, 0}, 1, {2028, 2, 29, 0, 0, 0, 0}},
      {{2027, 1, 1, 0, 0, 0, 0}, -1, {2026, 12, 31, 23, 59, 59, 0}},
      {{2026, 6, 1, 8, 0, 0, 40}, 3600, {2026, 6, 1, 9, 0, 0, 40}},
  };
  for (const Case& c : cases) {
    const RecordTime got = AddSeconds(c.from, c.seconds);
    EXPECT_TRUE(SameTime(got, c.to)) << Text(c.from) << " + " << c.seconds << " = " << Text(got);
  }
}

TEST(StoredRecordsTest, RecordsFollowTheLoggingIntervalAcrossTheNewYear) {
  SimOptions options;
  options.settings.logging_code = 'f';  // 30 s
  options.record_count = 4;
  options.new_year = true;
  options.records_start.year = 2026;
  const InstrumentConfig config = BuildConfig(options);
  // The year is the December's; the months run 12, 12, 1, 1.
  EXPECT_EQ(config.settings.year_base, 2026);
  const std::vector<std::string> stamps = {"C3F7EC", "C3F7ED", "102000", "102001"};
  ASSERT_EQ(config.records.size(), stamps.size());
  for (std::size_t i = 0; i < stamps.size(); ++i) {
    EXPECT_EQ(config.records[i].substr(0, 6), stamps[i]) << i;
  }
  // 23:59:00, 23:59:30, 00:00:00, 00:00:30.
  const std::vector<std::string> seconds = {"00", "E0", "00", "E0"};
  for (std::size_t i = 0; i < seconds.size(); ++i) {
    EXPECT_EQ(config.records[i].substr(6, 2), seconds[i]) << i;
  }
}

TEST(StoredRecordsTest, GeneratedRecordsKeepTheirTimeOrderAtEveryInterval) {
  SignalGenerator signal(3, 50);
  const RecordTime start{2026, 6, 1, 8, 0, 0, 0};
  for (std::int32_t interval : {1, 60, 1800}) {
    const std::vector<StoredRecord> records = GenerateRecords(5, start, interval, signal);
    ASSERT_EQ(records.size(), 5u);
    for (std::size_t i = 0; i < records.size(); ++i) {
      EXPECT_TRUE(SameTime(records[i].time, AddSeconds(start, interval * i))) << interval;
    }
  }
}

TEST(StoredRecordsTest, RecordFilesTakeInstrumentLinesAndSavedLines) {
  struct Case {
    const char* line;
    const char* record;
  };
  const Case cases[] = {
      {"1234567890ABCDEF2A", "1234567890ABCDEF2A\r\n"},
      // Without hundredths they come from the sixteenths: 8 of 16 is 50.
      {"1234567890ABCDEF", "1234567890ABCDEF32\r\n"},
      {"2010/12/31 23:59:58.130,0005,-003,0050,025.2", "C3F7EFA205FD32190D\r\n"},
      // The flag is the sixteenths digit the instrument sent.
      {"2010/01/17 20:21:39.420,-112,-085,-051,-17.8", "1234567890ABCDEF2A\r\n"},
  };
  for (const Case& c : cases) {
    const RecordFile file = ParseRecordFile(std::string("@1G=050\r\n\r\n") + c.line + "\r\n", "f");
    ASSERT_EQ(file.records.size(), 1u) << c.line;
    EXPECT_EQ(file.records[0], c.record) << c.line;
  }
  EXPECT_EQ(ParseRecordFile("2010/12/31 23:59:58.130,0005,-003,0050,025.2\n", "f").first_year,
            2010);
  EXPECT_FALSE(ParseRecordFile("1234567890ABCDEF2A\n", "f").first_year);
}

TEST(StoredRecordsTest, ALineThatIsNoRecordIsNamed) {
  for (const char* bad :
       {"1234567890abcdef2a", "12345", "2010/12/31 23:59:58.130,0300,0,0,0.2", "hello"}) {
    try {
      ParseRecordFile(std::string("1234567890ABCDEF2A\n") + bad + "\n", "log.csv");
      ADD_FAILURE() << bad;
    } catch (const PlatformError& e) {
      EXPECT_STREQ(e.what(), "Line 2 of \"log.csv\" is not a record.") << bad;
    }
  }
}

}  // namespace
}  // namespace varo::sim
