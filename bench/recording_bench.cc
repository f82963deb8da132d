// What recording and replaying cost: a live sample at 1 ms with and without a
// file open, and the parts of a replay of a million-line real-time file.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/file_stream.h"
#include "platform/string_list.h"
#include "recording/log_reader.h"
#include "recording/real_time_recorder.h"
#include "recording/record_line.h"
#include "tests/doubles/fixed_clock.h"
#include "tests/doubles/recorder_views.h"
#include "tests/doubles/test_files.h"

namespace varo {
namespace {

constexpr SampleSettings k1Ms{1, 1000, 50};
constexpr int kReplayLines = 1000000;

// A recorder on the system's disk in a temporary folder.
struct RecorderBench {
  testing::TempFolder folder;
  testing::RecorderViews views;
  testing::FixedClock clock;
  SystemFiles files;
  RecorderSettings settings;
  RealTimeRecorder recorder{settings, views, views, clock, files};
};

ScaledSample SampleNumber(std::int64_t i) {
  return {static_cast<std::int32_t>(i % 255 - 127), static_cast<std::int32_t>(i % 61 - 30), 50};
}

// Every sample one line, rolling over each minute of samples, in live blocks
// of the given lines: 15 is a 32 ms read at 480 frames a second, 1 a write a line.
void BM_RecordSampleToFile(benchmark::State& state) {
  RecorderBench bench;
  bench.clock.time = EncodeTime(10, 0, 0, 0);
  bench.views.AnswerFile(bench.folder / "REAL_LOG.csv");
  bench.recorder.Start();
  const std::int64_t block = state.range(0);
  std::int64_t i = 0;
  for (auto _ : state) {
    bench.recorder.RecordSample(SampleNumber(i++), k1Ms);
    if (i % block == 0) bench.recorder.EndBlock();
  }
  bench.recorder.Stop();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RecordSampleToFile)->Arg(1)->Arg(15);

// Live mode without a file: the step every live frame pays.
void BM_RecordSampleNotRecording(benchmark::State& state) {
  RecorderBench bench;
  std::int64_t i = 0;
  for (auto _ : state) {
    bench.recorder.RecordSample(SampleNumber(i++), k1Ms);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RecordSampleNotRecording);

// The text of a real-time file of n lines, as the recorder writes it.
std::string RealTimeText(int lines) {
  std::string text;
  text.reserve(static_cast<std::size_t>(lines) * 40);
  for (int i = 0; i < lines; ++i) {
    AppendRecordLine(text, "10:23:45", i % 1000, SampleNumber(i), 50);
  }
  return text;
}

void BM_ReplayReadingRealTimeLines(benchmark::State& state) {
  StringList lines;
  lines.SetText(RealTimeText(kReplayLines));
  LogSample sample;
  for (auto _ : state) {
    LogLineReader reader = LogLineReader::ForReplay(lines.Get(0), 50);
    for (int i = 1; i < lines.Count(); ++i) {
      benchmark::DoNotOptimize(reader.Read(lines.Get(i), i + 1, sample));
    }
  }
  state.SetItemsProcessed(state.iterations() * (lines.Count() - 1));
}
BENCHMARK(BM_ReplayReadingRealTimeLines)->Unit(benchmark::kMillisecond);

void BM_LoadFromFileRealTimeLines(benchmark::State& state) {
  testing::TempFolder folder;
  const std::string text = RealTimeText(kReplayLines);
  testing::WriteFile(folder / "REAL_LOG10_23_45.csv", text);
  StringList lines;
  for (auto _ : state) {
    lines.LoadFromFile(folder / "REAL_LOG10_23_45.csv");
    benchmark::DoNotOptimize(lines.Count());
  }
  state.SetItemsProcessed(state.iterations() * kReplayLines);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_LoadFromFileRealTimeLines)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varo
