// The whole window over the test doubles: live frames, a recording, a report,
// a download of a full memory and a replay, each through the handlers that run
// them in the program.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/live_input.h"
#include "link/link_state.h"
#include "link/report_assembly.h"
#include "link/report_parser.h"
#include "recording/record_line.h"
#include "tests/doubles/form_fixture.h"
#include "tools/varo-sim/instrument_settings.h"
#include "tools/varo-sim/instrument_tables.h"
#include "tools/varo-sim/signal_generator.h"
#include "tools/varo-sim/stored_records.h"

namespace varo {
namespace {

using testing::FormFixture;

// The instrument's memory as its default report states it.
constexpr int kFullMemoryRecords = 4000;
constexpr int kReplayLines = 1000000;
constexpr std::uint64_t kSeed = 1;

// The window after the instrument's report, so the live path runs on its settings.
struct ReportedForm : FormFixture {
  explicit ReportedForm(const sim::InstrumentSettings& settings = {}) {
    // A new logging interval asks for the report, as the user's choice would.
    form.ComboBox1.SetText("1min");
    form.ComboBox1Change();
    port.Arrive(sim::ParameterReport(settings));
    port.TakeSent();
  }
};

// Frames arriving in events of range(0) frames: the dispatcher, the scan, the
// statistics, the recorder's step and the chart, at the live time scale.
void LiveFrames(benchmark::State& state, bool recording) {
  const int per_event = static_cast<int>(state.range(0));
  const std::vector<std::string> events = bench::SignalEvents(per_event);
  ReportedForm f;
  testing::TempFolder folder;
  if (recording) f.dialogs.AnswerFile(folder / "LIVE.csv");
  f.form.Button1Click();
  f.port.TakeSent();
  const std::uint64_t chart_before = bench::CanvasDigest(f.form.ChartCanvas);
  std::size_t next = 0;
  for (auto _ : state) {
    f.port.Arrive(events[next]);
    if (++next == events.size()) next = 0;
  }
  const std::int64_t frames = static_cast<std::int64_t>(state.iterations()) * per_event;
  // A figure counts only if live mode ran to the end and the frames were drawn.
  const bool live = f.form.link.LinkState() == LiveStream;
  const bool drawn = bench::CanvasDigest(f.form.ChartCanvas) != chart_before;
  f.form.Button2Click();
  if (!live) {
    state.SkipWithError("live mode did not run");
  } else if (!drawn) {
    state.SkipWithError("the chart was not drawn");
  } else if (recording) {
    std::int64_t lines = 0;
    for (const std::string& name : folder.Names()) lines += bench::CountLines(folder / name);
    if (lines != frames) {
      state.SkipWithError(
          ("recorded " + std::to_string(lines) + " lines of " + std::to_string(frames) + " frames")
              .c_str());
    }
  }
  state.SetItemsProcessed(frames);
  state.counters["frames_per_event"] = per_event;
}

void BM_ProcessLiveBlock(benchmark::State& state) { LiveFrames(state, false); }
// 1 frame: pieces of 2 ms at the line rate; 8: pieces of 16 ms; 255: the most one event takes.
BENCHMARK(BM_ProcessLiveBlock)->Arg(1)->Arg(8)->Arg(255);

void BM_ProcessLiveBlockRecording(benchmark::State& state) { LiveFrames(state, true); }
BENCHMARK(BM_ProcessLiveBlockRecording)->Arg(1)->Arg(8)->Arg(255);

// The report as it stands in the receive buffer once complete, parsed.
void BM_ParseReport(benchmark::State& state) {
  const std::string report = sim::ParameterReport(sim::InstrumentSettings{});
  ReceiveBuffer rx;
  std::copy(report.begin(), report.end(), rx.RxBuffer.begin());
  rx.RxFill = static_cast<int>(report.size());
  const CompleteReport complete = PrepareReport(rx);
  if (!complete.found) state.SkipWithError("no report");
  for (auto _ : state) {
    ReportValues values;
    ReportTexts texts = ParseReport(rx.RxBuffer, complete.start, complete.end, values);
    benchmark::DoNotOptimize(texts);
    benchmark::DoNotOptimize(values);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParseReport);

// A download of the whole memory, from the click to the closing byte: every
// record decoded, drawn, shown and kept in the log.
void BM_DownloadFullMemory(benchmark::State& state) {
  sim::InstrumentSettings settings;
  settings.record_count = kFullMemoryRecords;
  sim::SignalGenerator signal(kSeed, sim::CountsPerGForModel(settings.model));
  std::string burst = "\r\n";
  for (const sim::StoredRecord& record :
       sim::GenerateRecords(kFullMemoryRecords, sim::RecordTime{}, 60, signal)) {
    burst += sim::EncodeRecord(record);
  }
  burst += "#";
  ReportedForm f(settings);
  for (auto _ : state) {
    f.form.Label6Click();
    f.port.Arrive(burst);
    benchmark::DoNotOptimize(f.form.LogLines.Count());
  }
  if (f.form.LogLines.Count() != kFullMemoryRecords + 1) state.SkipWithError("records missing");
  state.SetItemsProcessed(state.iterations() * kFullMemoryRecords);
}
BENCHMARK(BM_DownloadFullMemory)->Unit(benchmark::kMillisecond);

// A real-time file of a million lines replayed: chosen, loaded, drawn and counted.
void BM_ReplayMillionLines(benchmark::State& state) {
  testing::TempFolder folder;
  const std::string path = folder / "REAL_LOG10_23_45.csv";
  {
    std::string text;
    text.reserve(static_cast<std::size_t>(kReplayLines) * 40);
    sim::SignalGenerator signal(kSeed, 50);
    for (int i = 0; i < kReplayLines; ++i) {
      const sim::Sample s = signal.Next(1);
      AppendRecordLine(text, "10:23:45", i % 1000, ScaledSample{s.x, s.y, s.z}, 50);
    }
    testing::WriteFile(path, text);
  }
  ReportedForm f;
  for (auto _ : state) {
    f.dialogs.AnswerFile(path);
    f.form.Button3Click();
  }
  if (f.form.LogLines.Count() != kReplayLines) state.SkipWithError("lines missing");
  state.SetItemsProcessed(state.iterations() * kReplayLines);
}
BENCHMARK(BM_ReplayMillionLines)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varo
