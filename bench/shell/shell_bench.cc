// What the shell adds to one event: running the handler inside the error
// policy, the sync of every changed control into its widget, and the chart's
// repaint, under the offscreen platform.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QStyleFactory>
#include <QWidget>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench/live_input.h"
#include "link/link_state.h"
#include "qt/error_boxes.h"
#include "qt/main_window.h"
#include "tests/doubles/form_fixture.h"
#include "tests/doubles/test_files.h"

namespace varo {
namespace {

struct Shell {
  Shell() {
    window.Start();
    // The benchmark drives the handlers itself.
    window.TimerFor(world.form.Timer1).stop();
    window.TimerFor(world.form.Timer2).stop();
    // Shown and exposed, so a repaint paints.
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
  }
  testing::FormWorld world;
  ErrorBoxes errors{[](ErrorBox&) {}};
  MainWindow window{world.form, world.port, errors};
};

// Counts the paint events a widget receives.
class PaintCount : public QObject {
 public:
  explicit PaintCount(QWidget* widget) { widget->installEventFilter(this); }
  std::int64_t paints = 0;

 protected:
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// One serial event of live frames of the simulator's signal at the line rate:
// 1 frame (2 ms pieces) or 8 (16 ms pieces), or 64, through the port's gate,
// the handler and the sync; with "ToQt", also the chart's changed pixels handed
// to Qt and painted, as the display's next frame would.
void LiveEvents(benchmark::State& state, bool to_qt) {
  Shell shell;
  TForm1& form = shell.world.form;
  form.ports.SelectedPort = 33;
  shell.world.port.SetComNumber(33);
  shell.window.RunEvent([&form] { form.Button1Click(); });
  const std::vector<std::string> events = bench::SignalEvents(static_cast<int>(state.range(0)));
  PaintCount chart_paints(shell.window.WidgetFor("Image1"));
  const std::uint64_t chart_before = bench::CanvasDigest(form.ChartCanvas);
  std::size_t next = 0;
  for (auto _ : state) {
    shell.world.port.Arrive(events[next]);
    if (++next == events.size()) next = 0;
    if (to_qt) {
      shell.window.FlushCanvasRepaints();
      // The paint the event loop would run next.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    }
  }
  if (form.link.LinkState() != LiveStream) {
    state.SkipWithError("live mode did not run");
  } else if (bench::CanvasDigest(form.ChartCanvas) == chart_before) {
    state.SkipWithError("the chart was not drawn");
  } else if (to_qt && chart_paints.paints < static_cast<std::int64_t>(state.iterations())) {
    state.SkipWithError("the chart was not painted after every event");
  }
  state.SetItemsProcessed(state.iterations());
}
void BM_ShellLiveEvent(benchmark::State& state) { LiveEvents(state, false); }
BENCHMARK(BM_ShellLiveEvent)->Arg(1)->Arg(8)->Arg(64);
void BM_ShellLiveEventToQt(benchmark::State& state) { LiveEvents(state, true); }
BENCHMARK(BM_ShellLiveEventToQt)->Arg(64);

// One tick of the demonstration as Timer2 runs it, with its sync.
void BM_ShellDemoTick(benchmark::State& state) {
  Shell shell;
  TForm1& form = shell.world.form;
  for (auto _ : state) shell.window.RunEvent([&form] { form.Timer2Timer(); });
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ShellDemoTick);

// The chart's repaint for a display frame of line-rate frames: the columns
// drawn since the last frame reach the widget and are painted.
void BM_ShellChartRepaint(benchmark::State& state) {
  Shell shell;
  TForm1& form = shell.world.form;
  QWidget* chart = shell.window.WidgetFor("Image1");
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < 8; ++i) form.Timer2Timer();
    shell.window.SyncControls();
    state.ResumeTiming();
    shell.window.FlushCanvasRepaints();
    chart->repaint();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ShellChartRepaint);

// A replay of a file of one line of range(0) MB (0: one real-time line), chosen,
// loaded, shown below the chart and laid out, as the window runs it: its time
// here, its peak memory under /usr/bin/time -v with --benchmark_filter naming
// one size.
void BM_ShellReplayOneLongLine(benchmark::State& state) {
  testing::TempFolder folder;
  const std::string path = folder / "one-line.csv";
  {
    std::ofstream file(path, std::ios::binary);
    const std::string piece(std::size_t{1} << 20, 'x');
    for (std::int64_t mb = 0; mb < state.range(0); ++mb) file << piece;
    if (state.range(0) == 0) file << "9:05:07.100, 001.00,-00.50,002.00";
    file << "\r\n";
  }
  Shell shell;
  TForm1& form = shell.world.form;
  for (auto _ : state) {
    shell.world.dialogs.AnswerFile(path);
    shell.window.RunEvent([&form] { form.Button3Click(); });
    QCoreApplication::processEvents();
  }
  if (form.LogLines.Count() != 1) state.SkipWithError("the line was not loaded");
  state.SetBytesProcessed(state.iterations() * (state.range(0) << 20));
}
BENCHMARK(BM_ShellReplayOneLongLine)->Arg(0)->Arg(50)->Arg(100)->Iterations(1);

}  // namespace
}  // namespace varo

int main(int argc, char** argv) {
  if (::getenv("QT_QPA_PLATFORM") == nullptr) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
