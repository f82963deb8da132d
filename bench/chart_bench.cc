// What the chart costs per sample of each source, and what the canvas's lines cost.
// A live line at full rate needs well over 2,000,000 frames a second to spare.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "chart/strip_chart.h"
#include "platform/canvas.h"

namespace varo {
namespace {

constexpr LevelScale kModel2{50, 0};

// A second of vibration: three axes of a few tens of counts, none alike.
std::vector<ScaledSample> Vibration() {
  std::vector<ScaledSample> samples;
  samples.reserve(1000);
  for (int i = 0; i < 1000; ++i) {
    samples.push_back({static_cast<std::int32_t>(40 * std::sin(i * 0.05)),
                       static_cast<std::int32_t>(25 * std::sin(i * 0.31 + 1)),
                       static_cast<std::int32_t>(60 * std::sin(i * 0.013 + 2))});
  }
  return samples;
}

struct Chart {
  Chart() { chart.SetUp(kChartWidth, kChartHeight, Point{32, 112}); }
  Canvas canvas{kChartWidth, kChartHeight};
  StripChart chart{canvas};
};

// One live frame: the advance with its column and level marks, then the traces.
void BM_LiveFrame(benchmark::State& state) {
  const std::vector<ScaledSample> samples = Vibration();
  Chart c;
  c.chart.ResetForLive();
  c.chart.SetTimeScale(static_cast<int>(state.range(0)));
  std::size_t at = 0;
  for (auto _ : state) {
    c.chart.AdvanceLive(kModel2);
    c.chart.DrawTraces(samples[at]);
    if (++at == samples.size()) at = 0;
  }
  benchmark::DoNotOptimize(c.canvas.Bits());
  state.SetItemsProcessed(state.iterations());
}
// Time scale 2 starts a column with three full-height strokes every frame.
BENCHMARK(BM_LiveFrame)->Arg(2)->Arg(1)->Arg(9);

void BM_DemoTick(benchmark::State& state) {
  Chart c;
  RawSample sample{};
  for (auto _ : state) {
    c.chart.AdvanceDemo(kModel2);
    sample = c.chart.DemoSample(sample);
    c.chart.DrawTraces({sample[0], sample[1], sample[2]});
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DemoTick);

// One stored record of a download of 8000: several records a column.
void BM_DownloadRecord(benchmark::State& state) {
  const std::vector<ScaledSample> samples = Vibration();
  Chart c;
  c.chart.ResetForDownload();
  std::size_t at = 0;
  std::int64_t records = 0;
  for (auto _ : state) {
    if (++records == 8000) {
      c.chart.ResetForDownload();
      records = 0;
    }
    c.chart.AdvanceDownload(8000, kModel2);
    c.chart.DrawTraces(samples[at], samples[at][0] / 2);
    if (++at == samples.size()) at = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DownloadRecord);

void BM_ReplayGrid(benchmark::State& state) {
  Chart c;
  for (auto _ : state) c.chart.DrawReplayGrid(kModel2);
}
BENCHMARK(BM_ReplayGrid);

void BM_ReplayLine(benchmark::State& state) {
  const std::vector<ScaledSample> samples = Vibration();
  Chart c;
  c.chart.DrawReplayGrid(kModel2);
  int line = 0;
  std::size_t at = 0;
  for (auto _ : state) {
    if (++line == 2700) {
      c.chart.DrawReplayGrid(kModel2);
      line = 1;
    }
    c.chart.AdvanceReplay(line);
    c.chart.DrawTraces(samples[at]);
    if (++at == samples.size()) at = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReplayLine);

// Full-height strokes, as a column's marks draw them: one line, or the three strokes of a
// live column in one pass.
void BM_CanvasStrokes(benchmark::State& state) {
  Canvas canvas(kChartWidth, kChartHeight);
  const bool band = state.range(0) == 3;
  int x = 0;
  for (auto _ : state) {
    if (band) {
      canvas.PaintStrokes({{x + 3, kRed}, {x + 1, kWhite}, {x + 2, kWhite}}, 1, kChartHeight - 1);
    } else {
      canvas.MoveTo(x, 1);
      canvas.LineTo(x, kChartHeight - 1);
    }
    if (++x == kChartWidth - 3) x = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CanvasStrokes)->Arg(1)->Arg(3);

// A slanted line of the given height, one column wide, as a trace step draws it.
void BM_CanvasTraceStep(benchmark::State& state) {
  Canvas canvas(kChartWidth, kChartHeight);
  const int rise = static_cast<int>(state.range(0));
  int x = 1;
  for (auto _ : state) {
    canvas.MoveTo(x - 1, 150);
    canvas.LineTo(x, 150 - rise);
    if (++x == kChartWidth) x = 1;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CanvasTraceStep)->Arg(3)->Arg(60);

// A line from far outside that crosses the picture: only its visible pixels cost.
void BM_CanvasFarLine(benchmark::State& state) {
  Canvas canvas(kChartWidth, kChartHeight);
  for (auto _ : state) {
    canvas.MoveTo(-1000000000, -2000000000);
    canvas.LineTo(1000000000, 2000000000);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CanvasFarLine);

}  // namespace
}  // namespace varo
