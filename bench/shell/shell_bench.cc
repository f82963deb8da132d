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
#include <string>
#include <vector>

#include "bench/live_input.h"
#include "link/link_state.h"
#include "qt/error_boxes.h"
#include "qt/main_window.h"
#include "tests/doubles/form_fixture.h"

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
