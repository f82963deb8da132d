#include "tools/varo-sim/instrument.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "tests/sim/manual_clock.h"
#include "tools/varo-sim/instrument_tables.h"
#include "tools/varo-sim/stored_records.h"

namespace varo::sim {
namespace {

constexpr std::size_t kAll = std::numeric_limits<std::size_t>::max();

std::string Drain(Instrument& instrument) { return instrument.Take(kAll, false); }

std::vector<std::string> ThreeRecords() {
  std::vector<std::string> records;
  for (int i = 0; i < 3; ++i) {
    StoredRecord r;
    r.time = RecordTime{2026, 3, 4, 5, 6, i, 0};
    r.x = static_cast<std::int8_t>(i);
    records.push_back(EncodeRecord(r));
  }
  return records;
}

// The values of a frame "G" XX YY ZZ and one trailing byte.
struct FrameValues {
  int x, y, z;
};
FrameValues Decode(const std::string& frame) {
  const auto byte = [&](std::size_t at) {
    return static_cast<int>(
        static_cast<std::int8_t>(std::strtol(frame.substr(at, 2).c_str(), nullptr, 16)));
  };
  return {byte(1), byte(3), byte(5)};
}

bool IsUpperHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

void ExpectFrames(const std::string& bytes) {
  ASSERT_EQ(bytes.size() % kLiveFrameBytes, 0u) << bytes;
  for (std::size_t at = 0; at < bytes.size(); at += kLiveFrameBytes) {
    const std::string frame = bytes.substr(at, kLiveFrameBytes);
    EXPECT_EQ(frame[0], 'G') << frame;
    for (std::size_t i = 1; i < 7; ++i) EXPECT_TRUE(IsUpperHex(frame[i])) << frame;
    EXPECT_NE(frame[7], 'G') << frame;
  }
}

class InstrumentTest : public ::testing::Test {
 protected:
  Instrument Make(InstrumentConfig config = {}) {
    if (config.records.empty()) config.records = ThreeRecords();
    return {std::move(config), clock_};
  }
  testing::ManualClock clock_;
};

TEST_F(InstrumentTest, EachCommandGetsItsAnswer) {
  struct Case {
    const char* command;
    const char* answer_starts;  // empty: no answer
    const char* answer_ends;
    const char* changed_line;  // a report line that shows the change
  };
  const Case cases[] = {
      {"mp", "@C=3 4000\r\n", "\r\n#", "@R=A\r\n"},
      {" ", "@C=3 4000\r\n", "\r\n#", "@I=A\r\n"},
      {"jfp", "@C=", "#", "@R=f\r\n"},
      {"j^p", "@C=", "#", "@R=^\r\n"},
      {"jzp", "@C=", "#", "@R=A\r\n"},
      {"iBp", "@C=", "#", "@I=B\r\n"},
      {"iap", "@C=", "#", "@I=A\r\n"},
      {"N05p", "@C=", "#", "@M=05\r\n"},
      {"N123p", "@C=", "#", "@M=123\r\n"},
      {"N-4p", "@C=", "#", "@M=01\r\n"},
      // Beyond the ID's four digits the instrument keeps the one it has.
      {"N123456p", "@C=", "#", "@M=01\r\n"},
      {"N9999p", "@C=", "#", "@M=9999\r\n"},
      {"Np", "@C=", "#", "@M=01\r\n"},
      {"d30p", "@C=", "#", "@d=30\r\n"},
      {"d10000p", "@C=", "#", "@d=25\r\n"},
      {"D", "\r\n", "\r\n#", ""},
      {"s2026/12/24 9:05:00t", "2026/12/24 9:05:00\r\n", "\r\n", ""},
      {"x", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    Instrument instrument = Make();
    instrument.Receive(c.command);
    const std::string answer = Drain(instrument);
    EXPECT_EQ(answer.rfind(c.answer_starts, 0), 0u) << answer;
    EXPECT_GE(answer.size(), std::string(c.answer_ends).size());
    EXPECT_EQ(answer.substr(answer.size() - std::string(c.answer_ends).size()), c.answer_ends);
    if (*c.changed_line) {
      EXPECT_NE(answer.find(c.changed_line), std::string::npos) << answer;
    }
  }
}

TEST_F(InstrumentTest, SettingsLastUntilChangedAgain) {
  Instrument instrument = Make();
  instrument.Receive("N07pjbp");
  Drain(instrument);
  instrument.Receive("mp");
  const std::string report = Drain(instrument);
  EXPECT_NE(report.find("@M=07\r\n"), std::string::npos);
  EXPECT_NE(report.find("@R=b\r\n"), std::string::npos);
}

TEST_F(InstrumentTest, CommandsArriveInAnyPiecesAndAfterNoise) {
  struct Case {
    std::vector<const char*> pieces;
    const char* expected_line;
  };
  const Case cases[] = {
      {{"m", "p"}, "@M=01\r\n"},
      {{"N", "4", "2", "p"}, "@M=42\r\n"},
      {{"\r\nzz", "N09p"}, "@M=09\r\n"},
      // A command cut short gives way to the next one.
      {{"mN11p"}, "@M=11\r\n"},
      {{"jA", "N12p"}, "@M=12\r\n"},
  };
  for (const Case& c : cases) {
    Instrument instrument = Make();
    for (const char* piece : c.pieces) instrument.Receive(piece);
    const std::string answer = Drain(instrument);
    EXPECT_NE(answer.find(c.expected_line), std::string::npos) << c.pieces[0] << ": " << answer;
  }
}

TEST_F(InstrumentTest, TheWatcherSeesEachCommandAsItCame) {
  Instrument instrument = Make();
  std::vector<std::string> seen;
  instrument.WatchCommands([&seen](const Command& command) { seen.push_back(command.sent); });
  for (const char* piece : {"\r\nzzm", "p", "mN1", "1pjA", "x", " ", "s2026/12/24 9:05:00t", "D"}) {
    instrument.Receive(piece);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"mp", "N11p", "x", " ", "s2026/12/24 9:05:00t", "D"}));
}

TEST_F(InstrumentTest, ClockReplyHasAtLeastElevenBytes) {
  for (const char* command : {"st", "s1/2 3t", "s2026/12/24 23:59:59t"}) {
    Instrument instrument = Make();
    instrument.Receive(command);
    const std::string reply = Drain(instrument);
    EXPECT_GE(reply.size(), kClockReplyMinBytes) << command;
    EXPECT_EQ(reply.substr(reply.size() - 2), "\r\n");
  }
}

TEST_F(InstrumentTest, LiveFramesComeAtTheSamplingPeriodAndNeverEndInG) {
  const std::pair<char, std::int64_t> cases[] = {{'0', 20}, {'7', 10}, {'A', 5}, {'B', 2}};
  for (const auto& [code, period] : cases) {
    SCOPED_TRACE(code);
    InstrumentConfig config;
    config.settings.sampling_code = code;
    Instrument instrument = Make(config);
    instrument.Receive("x");
    clock_.now_ms += period * 10 - 1;
    instrument.Advance();
    EXPECT_EQ(instrument.PendingBytes(), 9 * kLiveFrameBytes);
    clock_.now_ms += 1;
    instrument.Advance();
    const std::string frames = Drain(instrument);
    EXPECT_EQ(frames.size(), 10 * kLiveFrameBytes);
    ExpectFrames(frames);
    EXPECT_TRUE(instrument.Streaming());
  }
}

TEST_F(InstrumentTest, AGivenFrameRateOutrunsTheSamplingAndKeepsEveryFrame) {
  InstrumentConfig config;
  config.settings.sampling_code = 'A';
  config.frame_rate = 50000;
  Instrument instrument = Make(config);
  instrument.Receive("x");
  std::string frames;
  for (int ms = 0; ms < 40; ++ms) {
    clock_.now_ms += 1;
    instrument.Advance();
    // A writer that falls 20 ms behind still loses nothing.
    if (ms % 20 == 19) frames += Drain(instrument);
  }
  EXPECT_EQ(frames.size(), 2000 * kLiveFrameBytes);
  ExpectFrames(frames);
}

TEST_F(InstrumentTest, SignalSitsNearOneGOnZForEveryModel) {
  for (std::int32_t model : {1, 2, 3, 7}) {
    InstrumentConfig config;
    config.settings.model = model;
    config.settings.sampling_code = '6';
    Instrument instrument = Make(config);
    instrument.Receive("x");
    double sum[3] = {0, 0, 0};
    int frames = 0;
    int biggest_z_excursion = 0;
    for (int step = 0; step < 3000; ++step) {
      clock_.now_ms += 20;
      instrument.Advance();
      const std::string frame = Drain(instrument);
      ASSERT_EQ(frame.size(), kLiveFrameBytes);
      ExpectFrames(frame);
      const FrameValues v = Decode(frame);
      sum[0] += v.x;
      sum[1] += v.y;
      sum[2] += v.z;
      biggest_z_excursion =
          std::max(biggest_z_excursion, std::abs(v.z - CountsPerGForModel(model)));
      ++frames;
    }
    const double g = CountsPerGForModel(model);
    EXPECT_NEAR(sum[2] / frames / g, 1.0, 0.1) << model;
    EXPECT_NEAR(sum[0] / frames / g, 0.0, 0.1) << model;
    EXPECT_NEAR(sum[1] / frames / g, 0.0, 0.1) << model;
    // A minute of signal holds shocks well beyond the noise.
    EXPECT_GT(biggest_z_excursion, 0.3 * g) << model;
  }
}

TEST_F(InstrumentTest, SameSeedSameSignalOtherSeedOtherSignal) {
  const auto run = [this](std::uint64_t seed) {
    InstrumentConfig config;
    config.seed = seed;
    Instrument instrument = Make(config);
    instrument.Receive("x");
    std::string frames;
    for (int i = 0; i < 200; ++i) {
      clock_.now_ms += 5;
      instrument.Advance();
      frames += Drain(instrument);
    }
    return frames;
  };
  EXPECT_EQ(run(7), run(7));
  EXPECT_NE(run(7), run(8));
}

TEST_F(InstrumentTest, StopSendsAFewFramesThenTheReportAndNothingMore) {
  Instrument instrument = Make();
  instrument.Receive("x");
  clock_.now_ms += 50;
  instrument.Advance();
  Drain(instrument);
  instrument.Receive(" ");
  const std::string answer = Drain(instrument);
  const std::size_t report_at = answer.find('@');
  ASSERT_EQ(report_at, kFramesAfterStop * kLiveFrameBytes) << answer;
  ExpectFrames(answer.substr(0, report_at));
  EXPECT_EQ(answer.back(), '#');
  EXPECT_FALSE(instrument.Streaming());
  clock_.now_ms += 1000;
  instrument.Advance();
  EXPECT_EQ(instrument.PendingBytes(), 0u);
}

TEST_F(InstrumentTest, AnotherCommandEndsLiveModeWithoutFramesInFront) {
  Instrument instrument = Make();
  instrument.Receive("x");
  clock_.now_ms += 50;
  instrument.Advance();
  Drain(instrument);
  instrument.Receive("mp");
  EXPECT_EQ(Drain(instrument).front(), '@');
  EXPECT_FALSE(instrument.Streaming());
}

TEST_F(InstrumentTest, LiveSamplesThatTheLineCannotCarryAreDropped) {
  InstrumentConfig config;
  config.settings.sampling_code = 'C';  // 1 ms: twice what the line carries
  Instrument instrument = Make(config);
  instrument.Receive("x");
  clock_.now_ms += 5000;
  instrument.Advance();
  EXPECT_LE(instrument.PendingBytes(), kMaxLiveBacklogBytes);
  ExpectFrames(Drain(instrument));
}

TEST_F(InstrumentTest, DownloadIsHeaderRecordsAndClosingByte) {
  for (bool closing : {true, false}) {
    InstrumentConfig config;
    config.faults.no_closing_byte = !closing;
    Instrument instrument = Make(config);
    instrument.Receive("D");
    const std::string download = Drain(instrument);
    ASSERT_EQ(download.size(), 2 + 3 * kRecordBytes + (closing ? 1 : 0));
    EXPECT_EQ(download.substr(0, 2), kDownloadHeader);
    for (std::size_t i = 0; i < 3; ++i) {
      const std::string record = download.substr(2 + i * kRecordBytes, kRecordBytes);
      for (std::size_t c = 0; c < 18; ++c) EXPECT_TRUE(IsUpperHex(record[c])) << record;
      EXPECT_EQ(record.substr(18), "\r\n");
      EXPECT_EQ(record, ThreeRecords()[i]);
    }
    if (closing) {
      EXPECT_EQ(download.back(), kDownloadEnd);
    }
  }
}

TEST_F(InstrumentTest, ANewCommandCutsTheDownloadShortAfterTheRecordBeingSent) {
  Instrument instrument = Make();
  instrument.Receive("D");
  const std::string first = instrument.Take(2 + 5, false);  // header and part of a record
  instrument.Receive("mp");
  const std::string rest = Drain(instrument);
  EXPECT_EQ(first + rest.substr(0, kRecordBytes - 5), "\r\n" + ThreeRecords()[0]);
  EXPECT_EQ(rest.substr(kRecordBytes - 5, 3), "@C=");
}

TEST_F(InstrumentTest, TakeKeepsPiecesWholeWhenAsked) {
  Instrument instrument = Make();
  instrument.Receive("mpD");
  const std::size_t report = instrument.FrontPieceBytes();
  EXPECT_EQ(instrument.Take(report - 1, true), "");
  EXPECT_EQ(instrument.Take(report + 1, true).back(), '#');  // the header does not fit
  EXPECT_EQ(instrument.Take(3, true), "\r\n");
  EXPECT_EQ(instrument.Take(7, false), ThreeRecords()[0].substr(0, 7));
  EXPECT_EQ(instrument.FrontPieceBytes(), kRecordBytes - 7);
}

TEST_F(InstrumentTest, GarbageFallsBetweenFramesAndHoldsNoFrameStart) {
  InstrumentConfig config;
  config.faults.garbage_every = 2;
  config.faults.garbage_bytes = 5;
  Instrument instrument = Make(config);
  instrument.Receive("x");
  std::string out;
  for (int i = 0; i < 60; ++i) {
    clock_.now_ms += 5;
    instrument.Advance();
    out += Drain(instrument);
  }
  const std::size_t group = 2 * kLiveFrameBytes + 5;
  ASSERT_EQ(out.size(), 30 * group);
  for (std::size_t at = 0; at < out.size(); at += group) {
    ExpectFrames(out.substr(at, 2 * kLiveFrameBytes));
    const std::string noise = out.substr(at + 2 * kLiveFrameBytes, 5);
    EXPECT_EQ(noise.find_first_of("G@#"), std::string::npos);
  }
}

TEST_F(InstrumentTest, StallSendsNoFramesForItsTimeInEachStream) {
  InstrumentConfig config;
  config.faults.stall_after = 3;
  config.faults.stall_ms = 50;
  Instrument instrument = Make(config);
  for (int stream = 0; stream < 2; ++stream) {
    instrument.Receive("x");
    // Frames at 5, 10, 15 ms; none until 65 ms; then every 5 ms.
    clock_.now_ms += 64;
    instrument.Advance();
    EXPECT_EQ(Drain(instrument).size(), 3 * kLiveFrameBytes);
    clock_.now_ms += 36;
    instrument.Advance();
    EXPECT_EQ(Drain(instrument).size(), 8 * kLiveFrameBytes);
    instrument.Receive(" ");
    Drain(instrument);
  }
}

TEST_F(InstrumentTest, AnAnswerToStopHeldBackComesWholeAfterItsTime) {
  InstrumentConfig config;
  config.faults.answer_stop_after_ms = 300;
  Instrument instrument = Make(config);
  instrument.Receive("x");
  clock_.now_ms += 10;
  instrument.Advance();
  instrument.Receive(" ");
  clock_.now_ms += 299;
  EXPECT_EQ(Drain(instrument), "");
  clock_.now_ms += 1;
  const std::string answer = Drain(instrument);
  // The two frames of the stream, the frames behind Stop, the report.
  EXPECT_EQ(answer.find('@'), static_cast<std::size_t>(2 + kFramesAfterStop) * kLiveFrameBytes);
  EXPECT_EQ(answer.back(), '#');
}

TEST_F(InstrumentTest, VanishedInstrumentSendsAndAnswersNothingMore) {
  InstrumentConfig config;
  config.faults.vanish_after = 4;
  Instrument instrument = Make(config);
  instrument.Receive("x");
  clock_.now_ms += 1000;
  instrument.Advance();
  EXPECT_EQ(Drain(instrument).size(), 4 * kLiveFrameBytes);
  EXPECT_TRUE(instrument.Vanished());
  EXPECT_FALSE(instrument.Streaming());
  instrument.Receive(" mpD");
  EXPECT_EQ(instrument.PendingBytes(), 0u);
}

TEST_F(InstrumentTest, CutFramesKeepTheirStartAndLoseTheirTail) {
  InstrumentConfig config;
  config.faults.cut_every = 2;
  Instrument instrument = Make(config);
  instrument.Receive("x");
  for (int i = 0; i < 20; ++i) {
    clock_.now_ms += 5;
    instrument.Advance();
    const std::string piece = Drain(instrument);
    if (i % 2 == 0) {
      ExpectFrames(piece);
    } else {
      ASSERT_GE(piece.size(), 1u);
      ASSERT_LT(piece.size(), kLiveFrameBytes);
      EXPECT_EQ(piece[0], 'G');
    }
  }
}

TEST_F(InstrumentTest, VanishingInAReportOrADownloadSendsOnlyItsFirstPart) {
  InstrumentConfig in_report;
  in_report.faults.vanish_in_report = 2;
  Instrument reporting = Make(in_report);
  reporting.Receive("mp");
  const std::string whole = Drain(reporting);
  EXPECT_EQ(whole.back(), '#');
  EXPECT_FALSE(reporting.Vanished());
  reporting.Receive("mp");
  EXPECT_EQ(Drain(reporting), whole.substr(0, whole.size() / 2));
  EXPECT_TRUE(reporting.Vanished());

  InstrumentConfig in_download;
  in_download.faults.vanish_in_download = 2;
  Instrument downloading = Make(in_download);
  downloading.Receive("D");
  EXPECT_EQ(Drain(downloading), kDownloadHeader + ThreeRecords()[0] + ThreeRecords()[1]);
  EXPECT_TRUE(downloading.Vanished());
}

TEST_F(InstrumentTest, AStalledDownloadSendsHalfARecordAndTheNextOneIsWhole) {
  InstrumentConfig config;
  config.faults.stall_download_after = 1;
  Instrument instrument = Make(config);
  instrument.Receive("D");
  EXPECT_EQ(Drain(instrument),
            kDownloadHeader + ThreeRecords()[0] + ThreeRecords()[1].substr(0, kRecordBytes / 2));
  EXPECT_FALSE(instrument.Vanished());
  instrument.Receive("D");
  const std::string again = Drain(instrument);
  EXPECT_EQ(again.size(), 2 + 3 * kRecordBytes + 1);
  EXPECT_EQ(again.back(), kDownloadEnd);
}

TEST_F(InstrumentTest, AFrozenDownloadGoesOnAtTheNextCommandAheadOfItsAnswer) {
  InstrumentConfig config;
  config.closing_byte = '0';
  const std::string whole =
      kDownloadHeader + ThreeRecords()[0] + ThreeRecords()[1] + ThreeRecords()[2] + "0";
  config.faults.stall_then_resume = 31;
  Instrument instrument = Make(config);
  instrument.Receive("D");
  EXPECT_EQ(Drain(instrument), whole.substr(0, 31));
  clock_.now_ms += 5000;
  EXPECT_EQ(Drain(instrument), "");
  // Only the first download freezes: the second comes whole behind the rest.
  instrument.Receive("D");
  EXPECT_EQ(Drain(instrument), whole.substr(31) + whole);
}

}  // namespace
}  // namespace varo::sim
