// What decoding and the statistics cost per frame, per record and per
// publication, apart from the chart and the recorder that share the live path.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "measure/axis_stats.h"
#include "measure/display_gain.h"
#include "measure/live_frame.h"
#include "measure/record_decoder.h"

namespace varo {
namespace {

// As many whole frames as one event can hand over (RxBuffer keeps 2047 bytes
// and the 0 byte behind them), with values that change from frame to frame.
std::vector<std::uint8_t> LiveBlock() {
  std::string bytes;
  char frame[16];
  for (int i = 0; i < 255; ++i) {
    std::snprintf(frame, sizeof frame, "G%02X%02x%02X\r", i & 0xFF, (i * 7) & 0xFF,
                  (255 - i) & 0xFF);
    bytes += frame;
  }
  return {bytes.begin(), bytes.end()};
}

// Scan, gain and statistics for every frame of a full block.
void BM_LiveFrames(benchmark::State& state) {
  const std::vector<std::uint8_t> block = LiveBlock();
  const int slots = static_cast<int>(block.size()) / 8;
  DisplayGain gain;
  gain.Exaggeration = 4;
  AxisStats stats;
  for (auto _ : state) {
    LiveFrameScan scan(block.data(), static_cast<int>(block.size()));
    for (int slot = 0; slot < slots; ++slot) {
      const auto raw = scan.NextFrame();
      if (!raw) continue;
      ScaledSample scaled = gain.Apply(*raw);
      benchmark::DoNotOptimize(scaled);
      AccumulateStats(stats, *raw);
    }
    benchmark::DoNotOptimize(stats);
    ResetAllStats(stats);
  }
  state.SetItemsProcessed(state.iterations() * slots);
}
BENCHMARK(BM_LiveFrames);

// The search and the decoding alone.
void BM_LiveFrameScan(benchmark::State& state) {
  const std::vector<std::uint8_t> block = LiveBlock();
  const int slots = static_cast<int>(block.size()) / 8;
  for (auto _ : state) {
    LiveFrameScan scan(block.data(), static_cast<int>(block.size()));
    for (int slot = 0; slot < slots; ++slot) {
      auto raw = scan.NextFrame();
      benchmark::DoNotOptimize(raw);
    }
  }
  state.SetItemsProcessed(state.iterations() * slots);
}
BENCHMARK(BM_LiveFrameScan);

// Records as a download brings them, with and without the hundredths field.
std::vector<std::string> Records() {
  std::vector<std::string> records;
  char text[32];
  for (int i = 0; i < 1024; ++i) {
    const unsigned month = 1 + static_cast<unsigned>(i) / 86 % 12;
    std::snprintf(text, sizeof text, "%X%X%02X%02X%02X%02X%02X%02X%02X", month, i % 4,
                  (i * 37) & 0xFF, (i * 11) & 0xFF, i & 0xFF, (i * 3) & 0xFF, (i * 5) & 0xFF,
                  (i * 13) & 0xFF, i % 100);
    records.emplace_back(text, i % 2 == 0 ? 18 : 16);
    records.back() += "\r\n";
  }
  return records;
}

void BM_DecodeRecord(benchmark::State& state) {
  const std::vector<std::string> records = Records();
  for (auto _ : state) {
    RecordYear year = StartRecordYear(2010);
    for (const std::string& text : records) {
      auto record = DecodeRecord(text, year);
      benchmark::DoNotOptimize(record);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(records.size()));
}
BENCHMARK(BM_DecodeRecord);

// The replay's step per line: one sample and one publication, never formatted.
void BM_AccumulateAndPublish(benchmark::State& state) {
  AxisStats stats;
  std::int8_t x = 0;
  for (auto _ : state) {
    AccumulateStats(stats, x, static_cast<std::int8_t>(x + 1), static_cast<std::int8_t>(-x));
    PublishedStats published = PublishStats(stats);
    benchmark::DoNotOptimize(published);
    ++x;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AccumulateAndPublish);

// A publication that is shown: its three texts.
void BM_PublishAndTexts(benchmark::State& state) {
  AxisStats stats;
  for (int i = 0; i < 200; ++i) AccumulateStats(stats, RawSample{25, -10, 15});
  for (auto _ : state) {
    AccumulateStats(stats, RawSample{25, -10, 15});
    auto texts = StatsTexts(PublishStats(stats), 50);
    benchmark::DoNotOptimize(texts);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PublishAndTexts);

}  // namespace
}  // namespace varo
