#pragma once

#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/serial_port.h"
#include "qt/control_widgets.h"
#include "qt/error_boxes.h"
#include "qt/widget_adapters.h"
#include "window/control_table.h"
#include "window/tform1.h"

namespace varo {

// A timer faster than the display's frame, and the serial line while it
// streams, wake the window once in this many frames.
constexpr int kBatchedWakeFrames = 2;

// The frame of a display in milliseconds (60 Hz where its rate is not known).
int FrameMsOf(const QScreen* screen);

// Milliseconds on a steady clock, from any start: what the window paces its
// batched ticks and its repaints by. A test passes a clock it moves itself.
using SteadyMs = std::function<qint64()>;
// The system's steady clock.
qint64 SystemSteadyMs();

// Where an event comes from. Timers and the serial line repeat by themselves,
// so the same failure from one of them is shown once, until that source has
// run without failing again.
enum class EventSource { kUser, kTimer1, kTimer2, kSerial };

// The window on screen: one widget per control of the layout table, kept in
// step with the program's controls. Every event (a user's action, a timer, the
// serial line, painting) runs its handler inside the error policy and then
// copies each changed control into its widget.
class MainWindow : public QWidget {
  Q_OBJECT
 public:
  MainWindow(TForm1& form, SerialPort& port, ErrorBoxes& errors,
             SteadyMs steady_ms = SystemSteadyMs, QWidget* parent = nullptr);

  // Centres the window on its screen, runs the start-up handler and shows it.
  void Start();
  // Runs one event's handler; an error it raises is shown in a box once the
  // event has returned, and the window goes on.
  void RunEvent(const std::function<void()>& handler, EventSource source = EventSource::kUser);
  // Copies every control changed since the last sync into its widget.
  void SyncControls();

  // Hands the canvases' changes to the screen now, as the next frame of the
  // display would.
  void FlushCanvasRepaints() { RepaintCanvases(); }
  // How often the window wakes while something runs (the serial line
  // streaming, a timer faster than the display): every other frame of its
  // display, and a wake reads the line, runs the ticks and repaints at once.
  int WakePaceMs() const { return kBatchedWakeFrames * frame_ms_; }

  // The widget of a control of the layout table; nullptr for other names.
  QWidget* WidgetFor(const std::string& name) const;
  QTimer& TimerFor(const Timer& timer) {
    if (timer.Name() == "Timer1") return timer1_.qtimer;
    return timer.Name() == "Timer2" ? timer2_.qtimer : timer3_.qtimer;
  }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  struct Binding {
    const ControlRow* row;
    std::unique_ptr<WidgetAdapter> adapter;
    QRect unpainted;  // of the canvas the widget shows, changed since its last repaint
  };

  void ArrangeStackingAndTabs();
  // A program timer and the QTimer that runs it. One faster than the display's
  // frame wakes the window once a frame and runs the ticks that fell due since.
  struct TimerRun {
    QTimer qtimer;
    std::uint64_t synced = ~std::uint64_t{0};
    bool batched = false;
    qint64 last_run_ms = 0;  // of a batched timer, on the steady clock
    qint64 owed_ms = 0;
  };
  void SyncTimer(const Timer& timer, TimerRun& run) const;
  // A timer's wake: the line read first, then the tick (or the ticks that
  // fell due), then what they changed on screen.
  void Wake(const Timer& timer, TimerRun& run, void (TForm1::*tick)(), EventSource source);
  // Repaints what the wake drew (at most once a frame of the display) and
  // lays out and paints the controls it changed, all before the wake ends.
  void EndWake();
  // Runs tick once, or as many times as a batched timer's ticks fell due.
  void RunTimer(const Timer& timer, TimerRun& run, void (TForm1::*tick)());
  void SyncForm();
  // Repaints what the canvases changed, at most once a frame of the display.
  void RepaintCanvases();
  bool HasUnpainted() const;
  // Lays out and paints what the running event changed, now rather than in
  // events of their own a moment later.
  void SendChanges();
  void RunHandler(Handler handler);
  void ShowFailure(const std::string& message, EventSource source);

  TForm1& form_;
  SerialPort& port_;
  ErrorBoxes& errors_;
  LeanComboStyle lean_combo_style_;
  std::vector<Binding> bindings_;
  std::map<std::string, std::size_t> by_name_;
  TimerRun timer1_;
  TimerRun timer2_;
  TimerRun timer3_;
  SteadyMs steady_ms_;
  QTimer canvas_repaint_;
  std::optional<qint64> last_repaint_ms_;
  // A wake (a timer's, or the serial line's event) is running: it ends with
  // the repaint.
  bool in_wake_ = false;
  int frame_ms_;  // of the display the window is on
  std::uint64_t form_synced_ = ~std::uint64_t{0};
  bool closing_ = false;
  // The failure last shown for each repeating source.
  std::map<EventSource, std::string> repeated_failures_;
};

}  // namespace varo
