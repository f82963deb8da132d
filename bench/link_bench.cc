// What one second of the serial line costs the link: a line carries at most
// 3840 bytes a second, so each case hands over that much in the way it comes.
#include <benchmark/benchmark.h>

#include <string>

#include "link/report_parser.h"
#include "tests/doubles/form_fixture.h"
#include "tools/varo-sim/instrument_settings.h"

namespace varo {
namespace {

using testing::FormFixture;

constexpr int kLineBytesPerSecond = 3840;

std::string SimulatedReport() { return sim::ParameterReport(sim::InstrumentSettings{}); }

// A report asked for (by a new logging interval) and received in events of 64 bytes, parsed once at
// its end.
void BM_ReportInChunks(benchmark::State& state) {
  const std::string report = SimulatedReport();
  FormFixture f;
  for (auto _ : state) {
    f.form.ComboBox1.SetText("1min");
    f.form.ComboBox1Change();
    for (std::size_t at = 0; at < report.size(); at += 64) f.port.Arrive(report.substr(at, 64));
    benchmark::DoNotOptimize(f.form.link.Values().CountsPerG);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * report.size()));
}
BENCHMARK(BM_ReportInChunks);

// One second of live frames arriving in events of the given size.
void BM_LiveSecond(benchmark::State& state) {
  const int event_bytes = static_cast<int>(state.range(0));
  const std::string second = testing::Frames(kLineBytesPerSecond / 8);
  FormFixture f;
  f.form.Button1Click();
  f.port.TakeSent();
  for (auto _ : state) {
    for (int at = 0; at < kLineBytesPerSecond; at += event_bytes) {
      f.port.Arrive(
          second.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(event_bytes)));
    }
  }
  state.SetBytesProcessed(state.iterations() * kLineBytesPerSecond);
}
BENCHMARK(BM_LiveSecond)->Arg(8)->Arg(61)->Arg(512);

// A download of a second's worth of records and its closing byte in one burst.
void BM_DownloadBurst(benchmark::State& state) {
  const std::string burst = "\r\n" + testing::Records(kLineBytesPerSecond / 20) + "#";
  FormFixture f;
  for (auto _ : state) {
    f.form.Label6Click();
    f.port.Arrive(burst);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * burst.size()));
}
BENCHMARK(BM_DownloadBurst);

}  // namespace
}  // namespace varo

BENCHMARK_MAIN();
