// What a plot's model costs: a million samples into the envelope, and the
// drawing and SVG of a full-width picture. The file reading and the painter
// are measured with the program itself (scripts/perf plot).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "chart/plot_envelope.h"
#include "chart/plot_picture.h"
#include "chart/plot_svg.h"

namespace varo {
namespace {

constexpr std::int64_t kMillion = 1000000;
constexpr int kWidth = 1200;

PlotEnvelope MillionSamples() {
  PlotEnvelope envelope(PlotColumnsFor(kWidth), 0, (kMillion - 1) * 10);
  PlotSample sample;
  for (std::int64_t i = 0; i < kMillion; ++i) {
    sample.time_ms = i * 10;
    sample.value[0] = std::sin(static_cast<double>(i) * 0.05);
    sample.value[1] = 0.5 * std::sin(static_cast<double>(i) * 0.31);
    sample.value[2] = 1.0;
    envelope.Add(sample);
  }
  return envelope;
}

void BM_PlotEnvelopeOfAMillionSamples(benchmark::State& state) {
  for (auto _ : state) {
    const PlotEnvelope envelope = MillionSamples();
    benchmark::DoNotOptimize(envelope.Peak(0));
  }
}
BENCHMARK(BM_PlotEnvelopeOfAMillionSamples)->Unit(benchmark::kMillisecond);

void BM_PlotDrawingAndSvg(benchmark::State& state) {
  const PlotEnvelope envelope = MillionSamples();
  for (auto _ : state) {
    const PlotDrawing drawing =
        DrawPlot(kWidth, 480, {{"run.csv", PlotTimeKind::kTimeOfDay, &envelope}});
    const std::string svg = PlotSvg(drawing);
    benchmark::DoNotOptimize(svg.size());
  }
}
BENCHMARK(BM_PlotDrawingAndSvg)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varo
