#include "qt/main_window.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSlider>
#include <QStringList>
#include <algorithm>
#include <exception>
#include <functional>

#include "qt/control_widgets.h"
#include "qt/fonts.h"
#include "qt/pictures.h"
#include "window/handler_table.h"

namespace varo {

namespace {

// The stand-in faces draw underscores a row lower than the designed ones.
constexpr int kLabelDescentRoom = 2;
// The frame of a display whose rate is not known: 60 Hz.
constexpr int kDefaultFrameMs = 16;
// A timer faster than the display's frame wakes the window once in this many
// frames, and runs at most kMostTicksPerWake ticks at a wake.
constexpr int kBatchedWakeFrames = 2;
constexpr qint64 kMostTicksPerWake = 24;

QColor ToQColor(Color color) { return {static_cast<QRgb>(color)}; }

QString ToQString(const std::string& text) { return QString::fromStdString(text); }

QStringList ToQStringList(const std::vector<std::string>& items) {
  QStringList list;
  list.reserve(static_cast<qsizetype>(items.size()));
  for (const std::string& item : items) list.append(ToQString(item));
  return list;
}

QStringList ItemsOf(const QComboBox& combo) {
  QStringList list;
  for (int i = 0; i < combo.count(); ++i) list.append(combo.itemText(i));
  return list;
}

QStringList ItemsOf(const QListWidget& list_widget) {
  QStringList list;
  for (int i = 0; i < list_widget.count(); ++i) list.append(list_widget.item(i)->text());
  return list;
}

bool IsWindowed(ControlKind kind) {
  return kind != ControlKind::kLabel && kind != ControlKind::kImage;
}

// Panels keep their place in the tab order but, like labels, are no stop.
bool TakesFocus(const ControlSpec& layout) {
  return IsWindowed(layout.kind) && layout.kind != ControlKind::kPanel && layout.tab_order >= 0;
}

// Shows a combo box's text from its first character.
void ShowFromStart(QComboBox& combo) {
  if (combo.lineEdit() != nullptr) combo.lineEdit()->setCursorPosition(0);
}

void SetColour(QWidget& widget, QPalette::ColorRole role, Color color) {
  QPalette palette = widget.palette();
  palette.setColor(role, ToQColor(color));
  widget.setPalette(palette);
}

}  // namespace

MainWindow::MainWindow(TForm1& form, SerialPort& port, ErrorBoxes& errors, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), form_(form), errors_(errors) {
  setWindowTitle(QString::fromUtf8(kFormCaption));
  setWindowIcon(QIcon(QPixmap::fromImage(LoadPicture("icon"))));
  setFont(FontFor(FontKind::kW));
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFixedSize(kFormWidth, kFormHeight);

  bindings_.reserve(kControlCount);
  for (std::size_t i = 0; i < kControlCount; ++i) {
    const ControlSpec& layout = kControlTable[i];
    QWidget* parent_widget = layout.parent ? WidgetFor(layout.parent) : this;
    QWidget* widget = CreateWidget(layout, parent_widget);
    widget->setObjectName(layout.name);
    by_name_[layout.name] = bindings_.size();
    Control* control = form_.FindControl(layout.name);
    const auto* image = dynamic_cast<const Image*>(control);
    bindings_.push_back(Binding{&layout, control, widget,
                                image != nullptr ? image->GetCanvas() : nullptr, ~std::uint64_t{0},
                                QRect()});
  }
  for (Binding& binding : bindings_) BindEvent(binding);
  ArrangeStackingAndTabs();

  connect(&timer1_.qtimer, &QTimer::timeout, this, [this] {
    RunEvent([this] { RunTimer(form_.Timer1, timer1_, &TForm1::Timer1Timer); },
             EventSource::kTimer1);
  });
  connect(&timer2_.qtimer, &QTimer::timeout, this, [this] {
    RunEvent([this] { RunTimer(form_.Timer2, timer2_, &TForm1::Timer2Timer); },
             EventSource::kTimer2);
    // What a batched timer's ticks drew reaches the screen in the same wake.
    if (timer2_.batched) RepaintCanvases();
  });
  // The quiet time of a download belongs to the line's own flow.
  connect(&timer3_.qtimer, &QTimer::timeout, this, [this] {
    RunEvent([this] { RunTimer(form_.Timer3, timer3_, &TForm1::Timer3Timer); },
             EventSource::kSerial);
  });
  // However many events draw on the chart, it reaches the screen once a frame.
  canvas_repaint_.setSingleShot(true);
  connect(&canvas_repaint_, &QTimer::timeout, this, [this] { RepaintCanvases(); });
  // The window owns the port's events; the shell only runs each one inside
  // its error policy.
  port.SetEventGate(
      [this](const std::function<void()>& event) { RunEvent(event, EventSource::kSerial); });
  SyncControls();
}

QWidget* MainWindow::CreateWidget(const ControlSpec& layout, QWidget* parent) {
  QWidget* widget = nullptr;
  switch (layout.kind) {
    case ControlKind::kImage: {
      auto* view = new PictureView(parent);
      const Control* control = form_.FindControl(layout.name);
      const auto* image = dynamic_cast<const Image*>(control);
      if (image != nullptr && image->GetCanvas() != nullptr) {
        view->SetCanvas(image->GetCanvas());
      } else if (layout.picture != nullptr) {
        view->SetPicture(LoadPicture(layout.picture));
      }
      widget = view;
      break;
    }
    case ControlKind::kLabel: {
      auto* label = new ClickLabel(parent);
      label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      label->setTextFormat(Qt::PlainText);
      label->setMargin(0);
      label->setIndent(0);
      SetColour(*label, QPalette::WindowText, layout.font_color);
      widget = label;
      break;
    }
    case ControlKind::kButton: {
      auto* button = new QPushButton(parent);
      SetColour(*button, QPalette::ButtonText, layout.font_color);
      widget = button;
      break;
    }
    case ControlKind::kPanel: {
      auto* panel = new ClickPanel(parent);
      panel->setFrameShape(QFrame::NoFrame);
      widget = panel;
      break;
    }
    case ControlKind::kListBox:
      widget = new QListWidget(parent);
      break;
    case ControlKind::kEdit:
      widget = new QLineEdit(parent);
      break;
    case ControlKind::kMemo: {
      auto* memo = new QPlainTextEdit(parent);
      memo->setLineWrapMode(QPlainTextEdit::NoWrap);
      memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
      memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      // Tab moves on through the window, as it does from every other control.
      memo->setTabChangesFocus(true);
      widget = memo;
      break;
    }
    case ControlKind::kTrackBar: {
      auto* slider = new QSlider(Qt::Horizontal, parent);
      slider->setTickPosition(QSlider::TicksBelow);
      slider->setTickInterval(1);
      slider->setPageStep(1);
      widget = slider;
      break;
    }
    case ControlKind::kComboBox: {
      auto* combo = new QComboBox(parent);
      combo->setEditable(true);
      combo->setInsertPolicy(QComboBox::NoInsert);
      // The user's typing is the text, key by key: nothing is completed.
      combo->setCompleter(nullptr);
      combo->setStyle(&lean_combo_style_);
      widget = combo;
      break;
    }
  }
  widget->setFont(FontFor(layout.font));
  if (layout.kind != ControlKind::kLabel && layout.kind != ControlKind::kButton) {
    SetColour(*widget, QPalette::Text, layout.font_color);
  }
  if (layout.background != kNoColor) {
    SetColour(*widget, QPalette::Window, layout.background);
    widget->setAutoFillBackground(true);
  }
  widget->setFocusPolicy(TakesFocus(layout) ? Qt::StrongFocus : Qt::NoFocus);
  return widget;
}

void MainWindow::BindEvent(Binding& binding) {
  const auto index = static_cast<std::size_t>(&binding - bindings_.data());
  const char* handler = binding.layout->on_event;
  auto run = [this, handler] { RunHandler(handler); };
  QWidget* widget = binding.widget;
  if (auto* label = qobject_cast<ClickLabel*>(widget)) {
    if (handler) connect(label, &ClickLabel::clicked, this, run);
  } else if (auto* view = qobject_cast<PictureView*>(widget)) {
    if (handler) connect(view, &PictureView::clicked, this, run);
  } else if (auto* panel = qobject_cast<ClickPanel*>(widget)) {
    if (handler) connect(panel, &ClickPanel::clicked, this, run);
  } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
    if (handler) connect(button, &QPushButton::clicked, this, run);
  } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    connect(combo, &QComboBox::editTextChanged, this, [this, index, run](const QString& text) {
      Binding& b = bindings_[index];
      static_cast<ComboBox*>(b.control)->SetText(text.toStdString());
      b.synced = b.control->Version();
      run();
    });
    // A chosen item is shown from its start, like a text the program sets.
    connect(combo, &QComboBox::activated, this, [combo] { ShowFromStart(*combo); });
  } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    connect(edit, &QLineEdit::textEdited, this, [this, index](const QString& text) {
      Binding& b = bindings_[index];
      static_cast<Edit*>(b.control)->SetText(text.toStdString());
      b.synced = b.control->Version();
    });
  } else if (auto* slider = qobject_cast<QSlider*>(widget)) {
    connect(slider, &QSlider::valueChanged, this, [this, index, run](int value) {
      Binding& b = bindings_[index];
      static_cast<TrackBar*>(b.control)->SetPosition(value);
      b.synced = b.control->Version();
      run();
    });
  }
}

void MainWindow::ArrangeStackingAndTabs() {
  // A later control lies on top of an earlier one of its kind, and windowed
  // controls always lie above labels and images.
  for (const Binding& binding : bindings_) {
    if (!IsWindowed(binding.layout->kind)) binding.widget->raise();
  }
  for (const Binding& binding : bindings_) {
    if (IsWindowed(binding.layout->kind)) binding.widget->raise();
  }
  std::vector<const Binding*> stops;
  for (const Binding& binding : bindings_) {
    if (IsWindowed(binding.layout->kind) && binding.layout->tab_order >= 0)
      stops.push_back(&binding);
  }
  std::stable_sort(stops.begin(), stops.end(), [](const Binding* a, const Binding* b) {
    return a->layout->tab_order < b->layout->tab_order;
  });
  for (std::size_t i = 1; i < stops.size(); ++i) {
    QWidget::setTabOrder(stops[i - 1]->widget, stops[i]->widget);
  }
}

void MainWindow::Start() {
  const QRect screen_area = screen()->geometry();
  form_.Form.SetLeft(screen_area.x() + (screen_area.width() - form_.Form.Width()) / 2);
  form_.Form.SetTop(screen_area.y() + (screen_area.height() - form_.Form.Height()) / 2);
  RunEvent([this] { form_.FormCreate(); });
  show();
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

void MainWindow::RunHandler(const char* name) {
  const Handler handler = FindHandler(name);
  if (handler == nullptr) return;
  // Called through a reference rather than a captured this: GCC's vptr
  // sanitizer misreads a member-pointer call on a member inside a lambda.
  TForm1& form = form_;
  RunEvent([&form, handler] { (form.*handler)(); });
}

QWidget* MainWindow::WidgetFor(const std::string& name) const {
  auto found = by_name_.find(name);
  return found == by_name_.end() ? nullptr : bindings_[found->second].widget;
}

void MainWindow::SyncControls() {
  for (Binding& binding : bindings_) {
    if (binding.control->Version() != binding.synced) SyncWidget(binding);
    if (binding.canvas != nullptr) {
      const Rect dirty = binding.canvas->TakeDirty();
      if (!dirty.Empty()) {
        binding.unpainted |=
            QRect(dirty.left, dirty.top, dirty.right - dirty.left, dirty.bottom - dirty.top);
        if (!canvas_repaint_.isActive()) canvas_repaint_.start(FrameIntervalMs());
      }
    }
  }
  SyncTimer(form_.Timer1, timer1_);
  SyncTimer(form_.Timer2, timer2_);
  SyncTimer(form_.Timer3, timer3_);
  SyncForm();
}

void MainWindow::SyncWidget(Binding& binding) {
  binding.synced = binding.control->Version();
  const Control& control = *binding.control;
  QWidget* widget = binding.widget;
  const QSignalBlocker blocker(widget);
  QRect geometry(control.Left(), control.Top(), control.Width(), control.Height());

  if (auto* label = qobject_cast<ClickLabel*>(widget)) {
    const QString text = ToQString(static_cast<const Label&>(control).Caption());
    label->setText(text);
    // Labels size themselves to their text.
    const QFontMetrics metrics(label->font());
    geometry.setWidth(metrics.horizontalAdvance(text));
    geometry.setHeight(std::max(control.Height(), metrics.height() + kLabelDescentRoom));
  } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
    button->setText(ToQString(static_cast<const Button&>(control).Caption()));
  } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    const auto& box = static_cast<const ComboBox&>(control);
    const QStringList items = ToQStringList(box.Items());
    if (ItemsOf(*combo) != items) {
      combo->clear();
      combo->addItems(items);
      combo->setCurrentIndex(-1);
      // The drop-down list is wide enough for its longest item.
      combo->view()->setMinimumWidth(combo->view()->sizeHintForColumn(0) +
                                     2 * combo->view()->frameWidth());
    }
    const QString text = ToQString(box.Text());
    if (combo->currentText() != text) combo->setEditText(text);
    // Where the user is typing, the cursor stays where they type.
    if (!combo->hasFocus()) ShowFromStart(*combo);
  } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
    const QStringList items = ToQStringList(static_cast<const ListBox&>(control).Items());
    if (ItemsOf(*list) != items) {
      list->clear();
      list->addItems(items);
    }
  } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    const QString text = ToQString(static_cast<const Edit&>(control).Text());
    if (edit->text() != text) edit->setText(text);
  } else if (auto* memo = qobject_cast<QPlainTextEdit*>(widget)) {
    const QString text = ToQString(static_cast<const Memo&>(control).Text());
    if (memo->toPlainText() != text) memo->setPlainText(text);
  } else if (auto* slider = qobject_cast<QSlider*>(widget)) {
    const auto& bar = static_cast<const TrackBar&>(control);
    slider->setRange(bar.Min(), bar.Max());
    slider->setValue(bar.Position());
  }
  if (widget->geometry() != geometry) widget->setGeometry(geometry);
  widget->setHidden(!control.Visible());
}

void MainWindow::RepaintCanvases() {
  canvas_repaint_.stop();
  for (Binding& binding : bindings_) {
    if (binding.unpainted.isEmpty()) continue;
    binding.widget->update(binding.unpainted);
    binding.unpainted = QRect();
  }
}

int MainWindow::FrameIntervalMs() const {
  const QScreen* on = screen();
  const qreal rate = on != nullptr ? on->refreshRate() : 0.0;
  return rate >= 1.0 ? std::max(1, static_cast<int>(1000.0 / rate)) : kDefaultFrameMs;
}

void MainWindow::SyncTimer(const Timer& timer, TimerRun& run) {
  if (timer.Version() == run.synced) return;
  run.synced = timer.Version();
  if (!timer.Running()) {
    run.qtimer.stop();
    return;
  }
  // Ticks faster than the display's frame wake the window every other frame,
  // keeping their pace, and what they drew is repainted in the same wake: the
  // rate the chart was repainted at before, at half the wake-ups.
  const int wake = kBatchedWakeFrames * FrameIntervalMs();
  run.batched = timer.Interval() < FrameIntervalMs();
  run.since.start();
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
  run.owed_ms += run.since.restart();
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
    if (!TakesFocus(*binding.layout)) continue;
    const QRect at(binding.widget->mapTo(this, QPoint(0, 0)), binding.widget->size());
    binding.widget->setFocusPolicy(shown.intersects(at) ? Qt::StrongFocus : Qt::NoFocus);
  }
  if (bounds.CloseRequested() && !closing_) close();
}

void MainWindow::paintEvent(QPaintEvent* event) {
  RunEvent([this] { form_.FormPaint(); });
  QPainter painter(this);
  // A control that moves or changes uncovers a little of the window at a time.
  const QRect area = event->rect();
  painter.drawImage(area, ImageOf(form_.FormCanvas()), area);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (!closing_) {
    closing_ = true;
    RunEvent([this] { form_.FormClose(); });
  }
  event->accept();
}

}  // namespace varo
