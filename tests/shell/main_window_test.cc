#include "qt/main_window.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/registry_keys.h"
#include "qt/control_widgets.h"
#include "qt/pictures.h"
#include "tests/doubles/form_fixture.h"

namespace varo {
namespace {

using testing::ControlNamed;
using testing::FormWorld;

class MainWindowTest : public ::testing::Test {
 protected:
  MainWindowTest()
      : errors_([this](ErrorBox& box) {
          shown_.push_back(box.Message());
          if (on_present_) on_present_(box);
        }),
        window_(world_.form, world_.port, errors_, [this] { return now_ms_; }) {
    window_.Start();
  }

  // A wake of a timer's QTimer, as its timeout would bring it.
  void WakeOf(const Timer& timer) {
    ASSERT_TRUE(QMetaObject::invokeMethod(&window_.TimerFor(timer), "timeout"));
  }

  template <typename W>
  W* Widget(const char* name) {
    auto* widget = qobject_cast<W*>(window_.WidgetFor(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }

  FormWorld world_;
  std::vector<std::string> shown_;
  // Boxes are presented from the event loop, after the event that raised them.
  static void LetBoxesBePresented() { QCoreApplication::processEvents(); }

  std::function<void(ErrorBox&)> on_present_;
  ErrorBoxes errors_;
  // The window's steady clock, moved by the test alone.
  qint64 now_ms_ = 1000;
  MainWindow window_;
};

const char* ExpectedClass(ControlKind kind) {
  switch (kind) {
    case ControlKind::kImage:
      return "varo::PictureView";
    case ControlKind::kLabel:
      return "varo::ClickLabel";
    case ControlKind::kButton:
      return "QPushButton";
    case ControlKind::kPanel:
      return "varo::ClickPanel";
    case ControlKind::kListBox:
      return "QListWidget";
    case ControlKind::kEdit:
      return "QLineEdit";
    case ControlKind::kMemo:
      return "QPlainTextEdit";
    case ControlKind::kTrackBar:
      return "QSlider";
    case ControlKind::kComboBox:
      return "QComboBox";
  }
  return "";
}

TEST_F(MainWindowTest, EveryControlStandsWhereTheLayoutPutsIt) {
  for (std::size_t i = 0; i < kControlCount; ++i) {
    const ControlRow& layout = kControlTable[i];
    QWidget* widget = window_.WidgetFor(layout.name);
    ASSERT_NE(widget, nullptr) << layout.name;
    EXPECT_STREQ(widget->metaObject()->className(), ExpectedClass(layout.kind)) << layout.name;
    QWidget* parent = layout.parent ? window_.WidgetFor(layout.parent) : &window_;
    EXPECT_EQ(widget->parentWidget(), parent) << layout.name;
    EXPECT_EQ(widget->pos(), QPoint(layout.left, layout.top)) << layout.name;
    if (layout.kind != ControlKind::kLabel) {
      EXPECT_EQ(widget->size(), QSize(layout.width, layout.height)) << layout.name;
    }
    EXPECT_EQ(widget->isHidden(), !layout.member(world_.form).Visible()) << layout.name;
  }
  EXPECT_EQ(window_.size(), QSize(807, 353));
  EXPECT_TRUE(window_.windowFlags().testFlag(Qt::FramelessWindowHint));
}

TEST_F(MainWindowTest, OpensCentredOnItsScreen) {
  const QRect screen = window_.screen()->geometry();
  EXPECT_EQ(window_.pos(), QPoint(screen.x() + (screen.width() - 807) / 2,
                                  screen.y() + (screen.height() - 353) / 2));
  EXPECT_EQ(world_.form.Form.Left(), window_.x());
  EXPECT_EQ(world_.form.Form.Top(), window_.y());
}

TEST_F(MainWindowTest, TabMovesThroughTheControlsInTheirOrder) {
  // Expanded, so that the diagnostic area's controls are stops too.
  QTest::mouseClick(Widget<QPushButton>("Button7"), Qt::LeftButton);
  ASSERT_EQ(window_.height(), 653);
  auto next_stop = [](QWidget* from) {
    QWidget* next = from->nextInFocusChain();
    while (!(next->focusPolicy() & Qt::TabFocus) || next->focusProxy() != nullptr) {
      next = next->nextInFocusChain();
    }
    return next;
  };
  QWidget* at = window_.WidgetFor("ListBox1");
  for (const char* name : {"ListBox2", "Edit1", "Edit2", "Edit3", "Memo1", "Button1", "Button2",
                           "TrackBar1", "Edit4"}) {
    at = next_stop(at);
    EXPECT_EQ(at, window_.WidgetFor(name)) << name;
  }
  // Labels and panels are no stops, although the panels have a place in the order.
  for (const char* name : {"Label10", "Panel1", "Panel2", "Panel3"}) {
    EXPECT_EQ(window_.WidgetFor(name)->focusPolicy(), Qt::NoFocus) << name;
  }
}

// Presses Tab n times where the user's keys go, and names the control that has
// the focus after each press.
std::vector<std::string> TabStops(const MainWindow& window, int n) {
  std::vector<std::string> stops;
  for (int i = 0; i < n; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // A combo box's text field has the focus on its behalf.
    QWidget* at = QApplication::focusWidget();
    while (at != nullptr && window.WidgetFor(at->objectName().toStdString()) != at) {
      at = at->parentWidget();
    }
    stops.push_back(at != nullptr ? at->objectName().toStdString() : "-");
  }
  return stops;
}

TEST_F(MainWindowTest, TabStopsOnlyAtControlsTheWindowShows) {
  window_.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
  ASSERT_NE(QApplication::focusWidget(), nullptr);
  // Normal-size: the diagnostic area below the window is out of reach.
  const std::vector<std::string> shown = {"Button1", "ComboBox3", "ComboBox4", "Button3", "Button4",
                                          "Button6", "Button7",   "Button8",   "Button9"};
  std::vector<std::string> stops = TabStops(window_, 2 * static_cast<int>(shown.size()));
  const auto first = std::find(stops.begin(), stops.end(), "Button1");
  ASSERT_LE(first - stops.begin(), static_cast<std::ptrdiff_t>(shown.size()))
      << ::testing::PrintToString(stops);
  EXPECT_EQ(std::vector<std::string>(first, first + static_cast<std::ptrdiff_t>(shown.size())),
            shown)
      << ::testing::PrintToString(stops);

  // Expanded from the keyboard, every stop of the window is reached.
  QWidget* expand = window_.WidgetFor("Button7");
  for (int i = 0; i < 20 && QApplication::focusWidget() != expand; ++i) TabStops(window_, 1);
  ASSERT_EQ(QApplication::focusWidget(), expand);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  ASSERT_EQ(window_.height(), 653);
  stops = TabStops(window_, 20);
  std::sort(stops.begin(), stops.end());
  EXPECT_EQ(stops,
            (std::vector<std::string>{"Button1",  "Button3",  "Button4",   "Button6",   "Button7",
                                      "Button8",  "Button9",  "ComboBox3", "ComboBox4", "Edit1",
                                      "Edit2",    "Edit3",    "Edit4",     "Edit5",     "Edit7",
                                      "ListBox1", "ListBox2", "ListBox3",  "ListBox4",  "Memo1"}));

  // Restored, the diagnostic area is out of reach again.
  QTest::mouseClick(Widget<QPushButton>("Button7"), Qt::LeftButton);
  ASSERT_EQ(window_.height(), 353);
  stops = TabStops(window_, static_cast<int>(shown.size()));
  std::sort(stops.begin(), stops.end());
  std::vector<std::string> sorted_shown = shown;
  std::sort(sorted_shown.begin(), sorted_shown.end());
  EXPECT_EQ(stops, sorted_shown);
}

TEST_F(MainWindowTest, TabLeavesTheMemoWithoutTypingIntoIt) {
  window_.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
  auto* memo = Widget<QPlainTextEdit>("Memo1");
  memo->setFocus();
  ASSERT_TRUE(memo->hasFocus());
  QTest::keyClick(memo, Qt::Key_Tab);
  EXPECT_FALSE(memo->hasFocus());
  EXPECT_EQ(memo->toPlainText(), QString("Memo1"));
  EXPECT_TRUE(window_.WidgetFor("Button1")->hasFocus());
}

TEST_F(MainWindowTest, LabelsSizeToTheirTextAsDesigned) {
  // The designed widths of these captions calibrate the substitute fonts: the
  // fixed-width face matches exactly, the proportional one within 3 pixels.
  struct Case {
    const char* label;
    int width;
    int tolerance;
  };
  for (const Case c : {Case{"Label11", 42, 0}, Case{"Label14", 210, 0}, Case{"Label10", 98, 0},
                       Case{"Label1", 51, 3}, Case{"Label19", 85, 3}, Case{"Label17", 39, 3}}) {
    auto* label = Widget<QLabel>(c.label);
    EXPECT_NEAR(label->width(), c.width, c.tolerance) << c.label;
    EXPECT_EQ(label->font().pixelSize(), 12) << c.label;
  }
  // A new text resizes the label.
  world_.form.Label11.SetCaption("X");
  window_.SyncControls();
  EXPECT_EQ(Widget<QLabel>("Label11")->width(), 7);
}

TEST_F(MainWindowTest, JapaneseTextsShowAsUnicode) {
  auto* combo = Widget<QComboBox>("ComboBox3");
  ASSERT_EQ(combo->count(), 6);
  EXPECT_EQ(combo->itemText(1), QString::fromUtf8("1分"));
  EXPECT_EQ(combo->currentText(), QString());
  EXPECT_EQ(Widget<QPushButton>("Button7")->text(), QString::fromUtf8("↓"));
}

TEST_F(MainWindowTest, PicturesAreCompiledIn) {
  struct Case {
    const char* name;
    QSize size;
  };
  for (const Case c : {Case{"plug_out", {78, 40}}, Case{"plug_in", {78, 40}},
                       Case{"bluetooth", {22, 31}}, Case{"icon", {32, 32}}}) {
    EXPECT_EQ(LoadPicture(c.name).size(), c.size) << c.name;
  }
  EXPECT_EQ(Widget<PictureView>("Image2")->Picture().size(), QSize(78, 40));
  EXPECT_EQ(Widget<PictureView>("Image2")->Picture().pixelColor(0, 0), QColor(Qt::white));
}

TEST_F(MainWindowTest, AClickRunsItsHandlerAndTheWindowFollows) {
  const QPoint start = window_.pos();
  QTest::mouseClick(Widget<QLabel>("Label10"), Qt::LeftButton);
  EXPECT_EQ(window_.pos(), start + QPoint(0, 5));
  QTest::mouseClick(Widget<QPushButton>("Button7"), Qt::LeftButton);
  EXPECT_EQ(window_.height(), 653);
  QTest::mouseClick(Widget<QPushButton>("Button6"), Qt::LeftButton);
  EXPECT_EQ(world_.dialogs.messages.size(), 1u);
}

TEST_F(MainWindowTest, TimersFollowTheirControls) {
  EXPECT_TRUE(window_.TimerFor(world_.form.Timer1).isActive());
  EXPECT_EQ(window_.TimerFor(world_.form.Timer1).interval(), 2000);
  // Timer2's 5 ms ticks wake the window every other frame of the display (60 Hz here).
  EXPECT_TRUE(window_.TimerFor(world_.form.Timer2).isActive());
  EXPECT_EQ(window_.TimerFor(world_.form.Timer2).interval(), 32);
  world_.form.Timer2.SetInterval(0);
  window_.SyncControls();
  EXPECT_FALSE(window_.TimerFor(world_.form.Timer2).isActive());
}

TEST_F(MainWindowTest, ATimerFasterThanTheDisplaysFrameKeepsItsPaceAtFewerWakeUps) {
  // Timer2's 5 ms ticks wake the window every other frame of the display.
  EXPECT_EQ(window_.TimerFor(world_.form.Timer2).interval(), window_.WakePaceMs());
  // Each wake runs the ticks that fell due by the window's clock since the
  // last one, and carries what is left over; after a long stall the ticks go
  // on from then instead of catching up in a burst. The demonstration moves
  // the sweep one tick per Timer2 tick.
  struct Step {
    qint64 after_ms;
    std::int32_t ticks;
  };
  const Step steps[] = {{32, 6},    {32, 6}, {32, 7}, {1, 0}, {3, 1},
                        {4000, 24}, {4, 0},  {1, 1},  {0, 0}, {64, 12}};
  const SweepState& sweep = world_.form.chart.Sweep();
  for (const Step& step : steps) {
    const std::int32_t before = sweep.SweepTick;
    now_ms_ += step.after_ms;
    WakeOf(world_.form.Timer2);
    EXPECT_EQ(sweep.SweepTick - before, step.ticks) << step.after_ms << " ms on";
  }
}

// A line read at a pace may hold bytes that came before a timer fell due: they
// are handled first, and a tick whose timer they started afresh (a download's
// quiet time behind a new byte) does not run.
TEST_F(MainWindowTest, ATimersTickComesAfterTheBytesThatCameBeforeIt) {
  Timer& quiet = world_.form.Timer3;
  std::vector<std::string> order;
  world_.port.SetOnTriggerAvail([&](int count) {
    order.push_back("line " + std::to_string(count));
    std::uint8_t bytes[8];
    world_.port.GetBlock(bytes, count);
    quiet.SetInterval(0);
    quiet.SetInterval(100);
  });
  world_.port.SetOpen(true);
  // The demonstration's wakes would read the line first.
  world_.form.Timer2.SetInterval(0);
  quiet.SetInterval(100);
  window_.SyncControls();
  world_.port.Hold("@1");
  // The form's tick would stop the timer (its download is not running).
  ASSERT_TRUE(QTest::qWaitFor([&] { return !order.empty() || !quiet.Running(); }, 2000));
  EXPECT_EQ(order, std::vector<std::string>{"line 2"});
  EXPECT_TRUE(quiet.Running());
  EXPECT_TRUE(window_.TimerFor(quiet).isActive());
}

TEST_F(MainWindowTest, AFailingHandlerShowsItsMessageAndTheWindowGoesOn) {
  window_.RunEvent([this] {
    world_.form.Edit5.SetText("changed first");
    throw std::runtime_error("COM4 cannot be opened");
  });
  LetBoxesBePresented();
  EXPECT_EQ(shown_, std::vector<std::string>{"COM4 cannot be opened"});
  // What the handler changed before it failed stays changed.
  EXPECT_EQ(Widget<QLineEdit>("Edit5")->text(), QString("changed first"));
  QTest::mouseClick(Widget<QLabel>("Label9"), Qt::LeftButton);
  EXPECT_EQ(world_.form.Form.Top(), window_.pos().y());
}

TEST_F(MainWindowTest, AMessageAlreadyOnScreenIsNotStacked) {
  auto fail = [this](const char* message) {
    window_.RunEvent([message] { throw std::runtime_error(message); });
  };
  // Events go on while a box is open: the same failure comes again, and
  // another one too, which opens on top of it.
  bool again = true;
  bool other_on_top = false;
  on_present_ = [&](ErrorBox& box) {
    if (box.Message() == "other") other_on_top = errors_.IsOpen("tick failed");
    if (box.Message() != "tick failed" || !again) return;
    again = false;
    fail("tick failed");
    fail("other");
    LetBoxesBePresented();
  };
  fail("tick failed");
  LetBoxesBePresented();
  EXPECT_EQ(shown_, (std::vector<std::string>{"tick failed", "other"}));
  EXPECT_TRUE(other_on_top);
  // Once dismissed, the message is shown again.
  EXPECT_FALSE(errors_.IsOpen("tick failed"));
  EXPECT_FALSE(errors_.IsOpen("other"));
  fail("tick failed");
  LetBoxesBePresented();
  EXPECT_EQ(shown_.size(), 3u);
}

TEST_F(MainWindowTest, AFailureRepeatedByATimerIsShownOnceUntilTheTimerRecovers) {
  // A serial-port entry of the wrong type fails every port search.
  world_.port_registry.SetBinary(kSerialCommKey, "\\Device\\VCP0", {1, 2});
  int ticks = 0;
  QTimer& timer = window_.TimerFor(world_.form.Timer1);
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  // Not faster than the display's frame: every wake is a tick, whatever the
  // window's clock says.
  world_.form.Timer1.SetInterval(window_.WakePaceMs());
  window_.SyncControls();
  auto wait_ticks = [&](int n) {
    const int until = ticks + n;
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks >= until; }, 5000));
  };
  wait_ticks(3);
  ASSERT_EQ(shown_.size(), 1u);
  // A search that gets through ends the repetition; the next failure shows.
  world_.port_registry.RemoveValue(kSerialCommKey, "\\Device\\VCP0");
  wait_ticks(1);
  world_.port_registry.SetBinary(kSerialCommKey, "\\Device\\VCP0", {1, 2});
  wait_ticks(2);
  EXPECT_EQ(shown_.size(), 2u);
  EXPECT_EQ(shown_[0], shown_[1]);
  // A user's action that fails is shown every time.
  for (int i = 0; i < 2; ++i) {
    window_.RunEvent([] { throw std::runtime_error("click failed"); });
    LetBoxesBePresented();
  }
  EXPECT_EQ(shown_.size(), 4u);
}

TEST_F(MainWindowTest, ABoxIsPresentedAfterItsEventAndEventsGoOnBehindIt) {
  // A serial event that fails, and the events that come while its box is open.
  int events_behind = 0;
  bool presented_inside = false;
  bool event_running = true;
  on_present_ = [&](ErrorBox& box) {
    presented_inside = event_running;
    QTimer::singleShot(0, [&] {
      window_.RunEvent([&] { ++events_behind; }, EventSource::kSerial);
      window_.RunEvent([&] { ++events_behind; }, EventSource::kTimer2);
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return events_behind == 2; }, 5000));
    EXPECT_EQ(box.Message(), "No space left on device");
  };
  window_.RunEvent(
      [&] {
        world_.form.Edit5.SetText("changed first");
        throw std::runtime_error("No space left on device");
      },
      EventSource::kSerial);
  event_running = false;
  EXPECT_TRUE(shown_.empty());
  // What the handler changed before it failed is on screen before its box.
  EXPECT_EQ(Widget<QLineEdit>("Edit5")->text(), QString("changed first"));
  LetBoxesBePresented();
  EXPECT_EQ(shown_, std::vector<std::string>{"No space left on device"});
  EXPECT_FALSE(presented_inside);
  EXPECT_EQ(events_behind, 2);
}

TEST_F(MainWindowTest, AWithdrawnBoxClosesOrIsNeverPresented) {
  errors_.Show("gone before it was shown");
  errors_.Withdraw("gone before it was shown");
  bool closed_by_program = false;
  on_present_ = [&](ErrorBox& box) {
    QEventLoop open;
    box.OnWithdrawn([&] { open.quit(); });
    QTimer::singleShot(0, [this] { errors_.Withdraw("went away"); });
    QTimer::singleShot(5000, &open, &QEventLoop::quit);
    open.exec();
    closed_by_program = box.Withdrawn();
  };
  errors_.Show("went away");
  LetBoxesBePresented();
  EXPECT_EQ(shown_, std::vector<std::string>{"went away"});
  EXPECT_TRUE(closed_by_program);
  EXPECT_FALSE(errors_.IsOpen("went away"));
}

TEST_F(MainWindowTest, TheChartShowsTheCanvasAndRepaintsWhatChanged) {
  Canvas& chart = world_.form.ChartCanvas;
  chart.SetPenColor(kRed);
  chart.MoveTo(10, 20);
  chart.LineTo(30, 20);
  ASSERT_FALSE(chart.Dirty().Empty());
  window_.SyncControls();
  EXPECT_TRUE(chart.Dirty().Empty());
  window_.FlushCanvasRepaints();
  const QImage shown = window_.WidgetFor("Image1")->grab().toImage();
  EXPECT_EQ(shown.pixelColor(15, 20), QColor(Qt::red));
  EXPECT_EQ(shown.pixelColor(15, 21), QColor(Qt::white));
}

// Counts the paint events a widget gets.
class PaintCounter : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

TEST_F(MainWindowTest, ManyEventsDrawingOnTheChartRepaintItOnceAFrame) {
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
  // The demonstration would draw over the pixels.
  world_.form.Timer2.SetInterval(0);
  window_.SyncControls();
  QCoreApplication::processEvents();
  QWidget* image = window_.WidgetFor("Image1");
  PaintCounter counter;
  image->installEventFilter(&counter);
  Canvas& chart = world_.form.ChartCanvas;
  chart.SetPenColor(kBlue);
  // Events that each draw a little (a user's, not a wake's) wait for the
  // frame's repaint, which they do not put off. Row 100 lies below Panel3,
  // which covers the chart's top rows.
  for (int x = 10; x < 110; ++x) {
    window_.RunEvent([&] { chart.SetPixel(x, 100, kBlue); });
    QCoreApplication::sendPostedEvents();
  }
  EXPECT_EQ(counter.paints, 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return counter.paints > 0; }, 5000));
  QCoreApplication::processEvents();
  EXPECT_EQ(counter.paints, 1);
  const QImage shown = image->grab().toImage();
  EXPECT_EQ(shown.pixelColor(10, 100), QColor(Qt::blue));
  EXPECT_EQ(shown.pixelColor(109, 100), QColor(Qt::blue));
}

TEST_F(MainWindowTest, WakesRepaintWhatTheyDrewAtMostOnceAFrame) {
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
  QCoreApplication::processEvents();
  PaintCounter counter;
  std::vector<qint64> painted_at;
  QWidget* image = window_.WidgetFor("Image1");
  image->installEventFilter(&counter);
  // The demonstration draws at every tick; its timer's wakes come 5 ms apart
  // by the window's clock here, faster than the display's frames.
  const qint64 frame_ms = window_.WakePaceMs() / kBatchedWakeFrames;
  constexpr qint64 kStepMs = 5;
  for (int wake = 0; wake < 100; ++wake) {
    now_ms_ += kStepMs;
    const int before = counter.paints;
    WakeOf(world_.form.Timer2);
    if (counter.paints > before) painted_at.push_back(now_ms_);
  }
  // Painted in the wake itself, the first wake a frame or more after the last.
  ASSERT_GE(painted_at.size(), 2u);
  for (std::size_t i = 1; i < painted_at.size(); ++i) {
    const qint64 gap = painted_at[i] - painted_at[i - 1];
    EXPECT_GE(gap, frame_ms) << i;
    EXPECT_LT(gap, frame_ms + kStepMs) << i;
  }
}

TEST_F(MainWindowTest, TheChartRepaintsWithoutTheWindowBehindIt) {
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
  world_.form.Timer2.SetInterval(0);
  window_.SyncControls();
  QCoreApplication::processEvents();
  PaintCounter chart_paints;
  PaintCounter window_paints;
  window_.WidgetFor("Image1")->installEventFilter(&chart_paints);
  window_.installEventFilter(&window_paints);
  // The window's own painting fills its whole frame; a sweep must not pay for it.
  window_.RunEvent([this] { world_.form.ChartCanvas.SetPixel(200, 100, kBlue); });
  window_.FlushCanvasRepaints();
  ASSERT_TRUE(QTest::qWaitFor([&] { return chart_paints.paints > 0; }, 1000));
  QCoreApplication::processEvents();
  EXPECT_EQ(window_paints.paints, 0);
}

TEST_F(MainWindowTest, ProgramTextsReachTheWidgets) {
  TForm1& form = world_.form;
  form.Memo1.SetText("@C10\n#");
  form.ListBox1.Add("\\Device\\VCP0");
  form.Edit3.SetText("4");
  form.TrackBar1.SetPosition(5);
  form.Image3.SetVisible(true);
  form.Image3.SetLeft(40);
  window_.SyncControls();
  EXPECT_EQ(Widget<QPlainTextEdit>("Memo1")->toPlainText(), QString("@C10\n#"));
  EXPECT_EQ(Widget<QListWidget>("ListBox1")->count(), 1);
  EXPECT_EQ(Widget<QLineEdit>("Edit3")->text(), QString("4"));
  EXPECT_EQ(Widget<QSlider>("TrackBar1")->value(), 5);
  EXPECT_FALSE(window_.WidgetFor("Image3")->isHidden());
  EXPECT_EQ(window_.WidgetFor("Image3")->x(), 40);
}

TEST_F(MainWindowTest, UserEditsReachTheControls) {
  QTest::keyClicks(Widget<QLineEdit>("Edit7"), "COM7");
  EXPECT_EQ(world_.form.Edit7.Text(), "Edit7COM7");
  auto* slider = Widget<QSlider>("TrackBar1");
  slider->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(world_.form.TrackBar1.Position(), 3);
}

TEST_F(MainWindowTest, AChoiceRunsTheChangeHandlerButAProgramTextDoesNot) {
  TForm1& form = world_.form;
  auto* combo = Widget<QComboBox>("ComboBox1");
  // The program shows the list with the interval of the last report.
  form.ComboBox1.SetVisible(true);
  form.ComboBox1.SetText("5min");
  window_.SyncControls();
  EXPECT_EQ(combo->currentText(), QString("5min"));
  EXPECT_EQ(world_.port.TakeSent(), "");
  // The user's choice of "10sec" sends the logging command.
  combo->setCurrentIndex(11);
  EXPECT_EQ(form.ComboBox1.Text(), "10sec");
  EXPECT_EQ(world_.port.TakeSent(), "jcp");
  // So does typing, one change per key; a text naming no interval sends nothing.
  combo->clearEditText();
  world_.port.TakeSent();
  QTest::keyClicks(combo, "1min");
  EXPECT_EQ(world_.port.TakeSent(), "jAp");
}

TEST_F(MainWindowTest, TypingIntoAComboBoxIsTheTextTypedKeyByKey) {
  struct Case {
    const char* combo;
    const char* typed;
    std::string sent;  // by the change of every key together
  };
  const Case cases[] = {
      // Completed inline, "1" would read "1min", "10" "10min" and "10s" "10sec".
      {"ComboBox1", "10sec", "jcp"},
      {"ComboBox2", "1", ""},
      {"ComboBox2", "10msec", "i7p"},
      // A combo box without a handler takes the text and runs nothing.
      {"ComboBox4", "abc", ""},
  };
  TForm1& form = world_.form;
  window_.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.combo) + " " + c.typed);
    auto* combo = Widget<QComboBox>(c.combo);
    ControlNamed<ComboBox>(form, c.combo)->SetVisible(true);
    window_.SyncControls();
    combo->setFocus();
    combo->clearEditText();
    world_.port.TakeSent();
    // The keys go where the user's keys go: to the widget with the focus.
    QWidget* focused = QApplication::focusWidget();
    ASSERT_TRUE(focused == combo || focused == combo->lineEdit());
    std::vector<std::string> seen;
    for (const char* key = c.typed; *key != '\0'; ++key) {
      QTest::keyClick(focused, *key);
      seen.push_back(ControlNamed<ComboBox>(form, c.combo)->Text());
    }
    EXPECT_EQ(world_.port.TakeSent(), c.sent);
    const std::string typed = c.typed;
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], typed.substr(0, i + 1));
    EXPECT_EQ(combo->currentText().toStdString(), typed);
  }
}

TEST_F(MainWindowTest, ComboBoxTextsReadWholeFromTheirStart) {
  TForm1& form = world_.form;
  // The designed 60 pixels of the sampling choice are narrower than these two.
  const std::vector<std::string> wider_than_the_box = {"Real(32Hz)", "Trace(32Hz)"};
  for (const char* name : {"ComboBox1", "ComboBox2", "ComboBox3"}) {
    SCOPED_TRACE(name);
    auto* combo = Widget<QComboBox>(name);
    ComboBox& box = *ControlNamed<ComboBox>(form, name);
    box.SetVisible(true);
    const QFontMetrics metrics(combo->font());
    const int room = combo->lineEdit()->contentsRect().width() - 4;  // the edit's own margins
    int widest = 0;
    for (const std::string& item : box.Items()) {
      const int width = metrics.horizontalAdvance(QString::fromStdString(item));
      widest = std::max(widest, width);
      if (std::find(wider_than_the_box.begin(), wider_than_the_box.end(), item) !=
          wider_than_the_box.end()) {
        EXPECT_GT(width, combo->width() - 8) << item;
        continue;
      }
      EXPECT_LE(width, room) << item;
      // Set by the program, shown from its first character.
      box.SetText(item);
      window_.SyncControls();
      EXPECT_EQ(combo->lineEdit()->cursorPosition(), 0) << item;
    }
    // The drop-down list shows every item whole.
    EXPECT_GE(combo->view()->minimumWidth(), widest) << name;
  }
  // A text the user chose from the list is shown from its start as well.
  auto* sampling = Widget<QComboBox>("ComboBox2");
  sampling->setCurrentIndex(8);  // "10msec"
  emit sampling->activated(8);
  EXPECT_EQ(sampling->currentText(), QString("10msec"));
  EXPECT_EQ(sampling->lineEdit()->cursorPosition(), 0);
}

TEST_F(MainWindowTest, WindowedControlsLieAboveLabelsAndImages) {
  // ComboBox4 covers the left end of Label20; Panel3 lies over the chart.
  QWidget* under_combo = window_.childAt(QPoint(256, 330));
  EXPECT_EQ(
      under_combo != nullptr && (under_combo == window_.WidgetFor("ComboBox4") ||
                                 under_combo->parentWidget() == window_.WidgetFor("ComboBox4")),
      true);
  QWidget* over_chart = window_.childAt(QPoint(162 + 270, 10 + 45));
  EXPECT_EQ(over_chart, window_.WidgetFor("Panel3"));
}

}  // namespace
}  // namespace varo
