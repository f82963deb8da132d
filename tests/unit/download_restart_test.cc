// A download that stalled in the middle of a record is started again by the
// same click: what the stalled one left waiting is not read as the new one's
// header and records, nor is what it sends once it goes on.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/doubles/form_fixture.h"

namespace varo {
namespace {

using testing::Records;

TEST(DownloadRestartTest, AStalledDownloadsHalfRecordIsNotReadIntoTheNextOne) {
  testing::FormFixture f;
  // As the report counted them: the new download ends at its fifth record.
  f.form.link.Values().RecordCount = 5;
  f.form.Label6Click();
  f.port.Arrive("HH" + Records(3) + Records(1).substr(0, 10));
  ASSERT_EQ(f.form.link.LinkState(), DownloadRecords);
  ASSERT_EQ(f.form.LogLines.Count(), 1 + 3);

  f.form.Label6Click();
  EXPECT_EQ(f.port.InBuffUsed(), 0);
  f.port.Arrive("HH" + Records(5) + "\x1A");
  EXPECT_EQ(f.form.link.LinkState(), Idle);
  EXPECT_TRUE(f.form.Button5.Visible());
  ASSERT_EQ(f.form.LogLines.Count(), 1 + 5);
  for (int i = 2; i <= 5; ++i) EXPECT_EQ(f.form.LogLines.Get(i), f.form.LogLines.Get(1)) << i;
}

constexpr int kStored = 40;

// Record i of the memory: the first half on New Year's Eve, the rest on New
// Year's Day, each with values of its own.
std::string StoredRecord(int i) {
  const bool december = i < kStored / 2;
  char text[32];
  std::snprintf(text, sizeof text, "%02X%02X%02X%02X%02X%02X32192A\r\n", december ? 0xC3 : 0x10,
                december ? 0xF7 : 0x20, i, 0, i, 127 - i);
  return text;
}

std::string StoredRecords(int from, int to) {
  std::string bytes;
  for (int i = from; i < to; ++i) bytes += StoredRecord(i);
  return bytes;
}

struct InstrumentFixture : testing::FormFixture {
  InstrumentFixture() {
    form.ComboBox1.SetText("1min");
    form.ComboBox1Change();
    port.Arrive(testing::Report({"@T=02", "@Y=2010", "@C=" + std::to_string(kStored) + " 4000"}));
  }
  void ArriveInPieces(const std::string& stream, size_t piece) {
    for (size_t at = 0; at < stream.size(); at += piece) port.Arrive(stream.substr(at, piece));
  }
};

std::string Download(char closing) { return "\r\n" + StoredRecords(0, kStored) + closing; }

// What one download without a stall logs.
std::vector<std::string> CleanLog(char closing) {
  InstrumentFixture f;
  f.form.Label6Click();
  f.port.Arrive(Download(closing));
  EXPECT_EQ(f.form.link.LinkState(), Idle);
  return f.form.LogLines.Lines();
}

// The instrument froze inside record 12, the user clicked again, and then it
// went on: the rest of the first download, then the whole second one.
TEST(DownloadRestartTest, TheStalledDownloadsRestArrivingAfterTheClickIsNotTakenForTheNewOne) {
  struct Case {
    const char* name;
    int stalled_bytes;   // of record 12, sent before the freeze
    bool silence_first;  // the line's silence ended the first download before the click
  };
  const Case cases[] = {
      {"half a record waits at the click", 10, false},
      {"a whole number of records waits at the click", 0, false},
      {"a lone byte waited long enough to end the first download", 1, true},
  };
  for (const char closing : {'#', '0'}) {
    const std::vector<std::string> clean = CleanLog(closing);
    ASSERT_EQ(clean.size(), 1u + kStored);
    for (const Case& c : cases) {
      for (const size_t piece : {size_t{21}, size_t{20}, size_t{7}}) {
        SCOPED_TRACE(std::string(c.name) + ", closing byte " + closing + ", pieces of " +
                     std::to_string(piece));
        InstrumentFixture f;
        const std::string first = Download(closing);
        const size_t frozen_at = 2 + 12 * 20 + static_cast<size_t>(c.stalled_bytes);
        f.form.Label6Click();
        f.ArriveInPieces(first.substr(0, frozen_at), piece);
        if (c.silence_first) {
          ASSERT_EQ(f.port.InBuffUsed(), 1);
          // Ended short of its count, it says so.
          EXPECT_THROW(f.form.Timer3Timer(), PlatformError);
          ASSERT_EQ(f.form.link.LinkState(), Idle);
        }
        f.port.SetOpen(true);  // as the click opens it again
        f.form.Label6Click();
        f.ArriveInPieces(first.substr(frozen_at) + Download(closing), piece);
        if (f.form.link.LinkState() != Idle) f.form.Timer3Timer();
        EXPECT_EQ(f.form.link.LinkState(), Idle);
        EXPECT_TRUE(f.form.Button5.Visible());
        EXPECT_EQ(f.form.LogLines.Lines(), clean);
      }
    }
  }
}

}  // namespace
}  // namespace varo
