#include "qt/main_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <exception>
#include <functional>
#include <utility>

#include "qt/control_widgets.h"
#include "qt/fonts.h"
#include "qt/pictures.h"

namespace varo {

namespace {

// The frame of a display whose rate is not known: 60 Hz.
constexpr int kDefaultFrameMs = 16;
// A timer faster than the display's frame runs at most this many ticks at a
// wake.
constexpr qint64 kMostTicksPerWake = 24;

bool IsWindowed(ControlKind kind) {
  return kind != ControlKind::kLabel && kind != ControlKind::kImage;
}

// Panels keep their place in the tab order but, like labels, are no stop.
bool TakesFocus(const ControlRow& row) {
  return IsWindowed(row.kind) && row.kind != ControlKind::kPanel && row.tab_order >= 0;
}

}  // namespace

MainWindow::MainWindow(TForm1& form, SerialPort& port, ErrorBoxes& errors, SteadyMs steady_ms,
                       QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      form_(form),
      port_(port),
      errors_(errors),
      steady_ms_(std::move(steady_ms)),
      frame_ms_(FrameMsOf(screen())) {
  setWindowTitle(QString::fromUtf8(kFormCaption));
  setWindowIcon(QIcon(QPixmap::fromImage(LoadPicture("icon"))));
  setFont(FontFor(FontKind::kW));
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFixedSize(kFormWidth, kFormHeight);

  bindings_.reserve(kControlCount);
  for (std::size_t i = 0; i < kControlCount; ++i) {
    const ControlRow& row = kControlTable[i];
    QWidget* parent_widget = row.parent ? WidgetFor(row.parent) : this;
    std::function<void()> on_event;
    if (const Handler handler = row.on_event) on_event = [this, handler] { RunHandler(handler); };
    std::unique_ptr<WidgetAdapter> adapter =
        MakeWidgetAdapter(row, row.member(form_), parent_widget, &lean_combo_style_, on_event);
    adapter->Widget()->setFocusPolicy(TakesFocus(row) ? Qt::StrongFocus : Qt::NoFocus);
    by_name_[row.name] = bindings_.size();
    bindings_.push_back(Binding{&row, std::move(adapter), QRect()});
  }
  ArrangeStackingAndTabs();

  connect(&timer1_.qtimer, &QTimer::timeout, this,
          [this] { Wake(form_.Timer1, timer1_, &TForm1::Timer1Timer, EventSource::kTimer1); });
  connect(&timer2_.qtimer, &QTimer::timeout, this,
          [this] { Wake(form_.Timer2, timer2_, &TForm1::Timer2Timer, EventSource::kTimer2); });
  // The quiet time of a download belongs to the line's own flow.
  connect(&timer3_.qtimer, &QTimer::timeout, this,
          [this] { Wake(form_.Timer3, timer3_, &TForm1::Timer3Timer, EventSource::kSerial); });
  // However many events draw on the chart, it reaches the screen once a frame.
  canvas_repaint_.setSingleShot(true);
  connect(&canvas_repaint_, &QTimer::timeout, this, [this] {
    RepaintCanvases();
    SendChanges();
  });
  // The window owns the port's events; the shell only runs each one inside
  // its error policy.
  port.SetEventGate([this](const std::function<void()>& event) {
    const bool inside_wake = in_wake_;
    in_wake_ = true;
    RunEvent(event, EventSource::kSerial);
    in_wake_ = inside_wake;
    if (!inside_wake) EndWake();
  });
  SyncControls();
}

void MainWindow::ArrangeStackingAndTabs() {
  // A later control lies on top of an earlier one of its kind, and windowed
  // controls always lie above labels and images.
  for (const Binding& binding : bindings_) {
    if (!IsWindowed(binding.row->kind)) binding.adapter->Widget()->raise();
  }
  for (const Binding& binding : bindings_) {
    if (IsWindowed(binding.row->kind)) binding.adapter->Widget()->raise();
  }
  std::vector<const Binding*> stops;
  for (const Binding& binding : bindings_) {
    if (IsWindowed(binding.row->kind) && binding.row->tab_order >= 0) stops.push_back(&binding);
  }
  std::stable_sort(stops.begin(), stops.end(), [](const Binding* a, const Binding* b) {
    return a->row->tab_order < b->row->tab_order;
  });
  for (std::size_t i = 1; i < stops.size(); ++i) {
    QWidget::setTabOrder(stops[i - 1]->adapter->Widget(), stops[i]->adapter->Widget());
  }
}

void MainWindow::Start() {
  const QRect screen_area = screen()->geometry();
  form_.Form.SetLeft(screen_area.x() + (screen_area.width() - form_.Form.Width()) / 2);
  form_.Form.SetTop(screen_area.y() + (screen_area.height() - form_.Form.Height()) / 2);
  RunEvent([this] { form_.FormCreate(); });
  show();
  frame_ms_ = FrameMsOf(screen());
  connect(windowHandle(), &QWindow::screenChanged, this,
          [this](const QScreen* on) { frame_ms_ = FrameMsOf(on); });
}

void MainWindow::RunEvent(const std::function<void()>& handler, EventSource source) {
  try {
    handler();
    repeated_failures_.erase(source);
  } catch (const std::exception& error) {
    // What the handler changed before it failed stays changed.
    SyncControls();
    ShowFailure(error.what(), source);
  } catch (...) {
    SyncControls();
    ShowFailure("An unexpected error ended the last action.", source);
  }
  SyncControls();
}

void MainWindow::ShowFailure(const std::string& message, EventSource source) {
  if (source != EventSource::kUser) {
    auto [last, first_time] = repeated_failures_.emplace(source, message);
    if (!first_time && last->second == message) return;
    last->second = message;
  }
  errors_.Show(message);
}

void MainWindow::RunHandler(Handler handler) {
  // Called through a reference rather than a captured this: GCC's vptr
  // sanitizer misreads a member-pointer call on a member inside a lambda.
  TForm1& form = form_;
  RunEvent([&form, handler] { (form.*handler)(); });
}

QWidget* MainWindow::WidgetFor(const std::string& name) const {
  auto found = by_name_.find(name);
  return found == by_name_.end() ? nullptr : bindings_[found->second].adapter->Widget();
}

void MainWindow::SyncControls() {
  bool drawn = false;
  for (Binding& binding : bindings_) {
    binding.adapter->Sync();
    if (Canvas* canvas = binding.adapter->ShownCanvas()) {
      const Rect dirty = canvas->TakeDirty();
      if (!dirty.Empty()) {
        binding.unpainted |=
            QRect(dirty.left, dirty.top, dirty.right - dirty.left, dirty.bottom - dirty.top);
        drawn = true;
      }
    }
  }
  // A wake repaints as it ends; what another event drew waits for the next
  // frame of the display.
  if (drawn && !in_wake_ && !canvas_repaint_.isActive()) canvas_repaint_.start(frame_ms_);
  SyncTimer(form_.Timer1, timer1_);
  SyncTimer(form_.Timer2, timer2_);
  SyncTimer(form_.Timer3, timer3_);
  SyncForm();
}

bool MainWindow::HasUnpainted() const {
  return std::any_of(bindings_.begin(), bindings_.end(),
                     [](const Binding& binding) { return !binding.unpainted.isEmpty(); });
}

void MainWindow::RepaintCanvases() {
  if (canvas_repaint_.isActive()) canvas_repaint_.stop();
  for (Binding& binding : bindings_) {
    if (binding.unpainted.isEmpty()) continue;
    binding.adapter->Widget()->update(binding.unpainted);
    binding.unpainted = QRect();
    last_repaint_ms_ = steady_ms_();
  }
}

void MainWindow::Wake(const Timer& timer, TimerRun& run, void (TForm1::*tick)(),
                      EventSource source) {
  in_wake_ = true;
  // The line first: bytes that came before the timer fell due are handled
  // before its tick, and one that changed the timer (a download's quiet time
  // starting afresh) stands for it.
  const std::uint64_t version = timer.Version();
  port_.ReadNow();
  if (timer.Version() == version) RunEvent([&] { RunTimer(timer, run, tick); }, source);
  in_wake_ = false;
  EndWake();
}

void MainWindow::EndWake() {
  // The chart repaints in the wake that drew on it, unless it did less than a
  // frame ago: then the rest of that frame is waited for.
  if (HasUnpainted()) {
    const qint64 since = last_repaint_ms_ ? steady_ms_() - *last_repaint_ms_ : frame_ms_;
    if (since >= frame_ms_) {
      RepaintCanvases();
    } else if (!canvas_repaint_.isActive()) {
      canvas_repaint_.start(static_cast<int>(frame_ms_ - since));
    }
  }
  SendChanges();
}

void MainWindow::SendChanges() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  QCoreApplication::sendPostedEvents(this, QEvent::UpdateRequest);
}

qint64 SystemSteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

int FrameMsOf(const QScreen* screen) {
  const qreal rate = screen != nullptr ? screen->refreshRate() : 0.0;
  return rate >= 1.0 ? std::max(1, static_cast<int>(1000.0 / rate)) : kDefaultFrameMs;
}

void MainWindow::SyncTimer(const Timer& timer, TimerRun& run) const {
  if (timer.Version() == run.synced) return;
  run.synced = timer.Version();
  if (!timer.Running()) {
    run.qtimer.stop();
    return;
  }
  // Ticks faster than the display's frame wake the window every other frame,
  // keeping their pace, and what they drew is repainted in the same wake: the
  // rate the chart was repainted at before, at half the wake-ups.
  const int wake = kBatchedWakeFrames * frame_ms_;
  run.batched = timer.Interval() < frame_ms_;
  run.last_run_ms = steady_ms_();
  run.owed_ms = 0;
  run.qtimer.start(run.batched ? wake : timer.Interval());
}

void MainWindow::RunTimer(const Timer& timer, TimerRun& run, void (TForm1::*tick)()) {
  TForm1& form = form_;
  if (!run.batched) {
    (form.*tick)();
    return;
  }
  const int interval = timer.Interval();
  const qint64 now = steady_ms_();
  run.owed_ms += now - run.last_run_ms;
  run.last_run_ms = now;
  // After a long stall (a modal dialog) the ticks go on from now: they run
  // slower rather than in a burst.
  const qint64 ticks = std::min<qint64>(run.owed_ms / interval, kMostTicksPerWake);
  run.owed_ms = ticks == kMostTicksPerWake ? 0 : run.owed_ms - ticks * interval;
  const std::uint64_t version = timer.Version();
  // A tick that changes its timer ends the batch: the next sync starts it anew.
  for (qint64 i = 0; i < ticks && timer.Version() == version; ++i) (form.*tick)();
}

void MainWindow::SyncForm() {
  const FormBounds& bounds = form_.Form;
  if (bounds.Version() == form_synced_) return;
  form_synced_ = bounds.Version();
  move(bounds.Left(), bounds.Top());
  if (size() != QSize(bounds.Width(), bounds.Height())) {
    setFixedSize(bounds.Width(), bounds.Height());
  }
  // A control outside the window (the diagnostic area while it is folded
  // away) takes no focus: Tab would land where nobody sees it.
  const QRect shown(0, 0, bounds.Width(), bounds.Height());
  for (const Binding& binding : bindings_) {
    if (!TakesFocus(*binding.row)) continue;
    QWidget* widget = binding.adapter->Widget();
    const QRect at(widget->mapTo(this, QPoint(0, 0)), widget->size());
    widget->setFocusPolicy(shown.intersects(at) ? Qt::StrongFocus : Qt::NoFocus);
  }
  if (bounds.CloseRequested() && !closing_) close();
}

void MainWindow::paintEvent(QPaintEvent* event) {
  RunEvent([this] { form_.FormPaint(); });
  QPainter painter(this);
  // A control that moves or changes uncovers a little of the window at a time.
  const QRect area = event->rect();
  DrawCanvasArea(painter, ImageOf(form_.FormCanvas()), area);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (!closing_) {
    closing_ = true;
    RunEvent([this] { form_.FormClose(); });
  }
  event->accept();
}

}  // namespace varo
