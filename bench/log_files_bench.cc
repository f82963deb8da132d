// What reading a whole file costs: a million-line recording read line by line,
// summed up by stats and converted to CSV.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "cli/convert.h"
#include "cli/log_stats.h"
#include "platform/file_stream.h"
#include "recording/log_reader.h"
#include "recording/record_line.h"
#include "tests/doubles/test_files.h"

namespace varo {
namespace {

constexpr int kLines = 1000000;
constexpr std::int32_t kPeriodMs = 5;

// A recording of kLines at 5 ms (about 83 minutes) as the recorder writes it,
// with a 2-second gap in the middle.
struct MillionLines {
  testing::TempFolder folder;
  std::string path = folder / "REAL_LOG10_00_00.csv";
  std::size_t bytes = 0;

  MillionLines() {
    std::string text;
    text.reserve(static_cast<std::size_t>(kLines) * 40);
    std::int64_t ms = std::int64_t{10} * 3600 * 1000;
    for (int i = 0; i < kLines; ++i) {
      char time_text[16];
      std::snprintf(time_text, sizeof time_text, "%d:%02d:%02d", static_cast<int>(ms / 3600000),
                    static_cast<int>(ms / 60000 % 60), static_cast<int>(ms / 1000 % 60));
      const ScaledSample sample{i % 255 - 127, i % 61 - 30, 50};
      AppendRecordLine(text, time_text, static_cast<std::int32_t>(ms % 1000), sample, 50);
      ms += i == kLines / 2 ? 2000 : kPeriodMs;
    }
    bytes = text.size();
    testing::WriteFile(path, text);
  }
};

const MillionLines& File() {
  static const MillionLines file;
  return file;
}

void Processed(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * kLines);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(File().bytes));
}

void BM_LogReaderMillionLines(benchmark::State& state) {
  const std::string& path = File().path;
  for (auto _ : state) {
    LogReader reader(path);
    LogSample sample;
    std::int64_t n = 0;
    while (reader.Next(sample)) ++n;
    benchmark::DoNotOptimize(n);
  }
  Processed(state);
}
BENCHMARK(BM_LogReaderMillionLines)->Unit(benchmark::kMillisecond);

void BM_StatsMillionLines(benchmark::State& state) {
  const std::string& path = File().path;
  for (auto _ : state) benchmark::DoNotOptimize(ReadLogStats(path).gap_count);
  Processed(state);
}
BENCHMARK(BM_StatsMillionLines)->Unit(benchmark::kMillisecond);

void BM_ConvertMillionLines(benchmark::State& state) {
  const std::string& path = File().path;
  SystemFiles files;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ConvertFile(path, File().folder / "out.csv", true, files).rows);
  }
  Processed(state);
}
BENCHMARK(BM_ConvertMillionLines)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varo
