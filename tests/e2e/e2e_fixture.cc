#include "tests/e2e/e2e_fixture.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <filesystem>

#include "platform/port_announcement.h"

namespace varo::testing {

namespace {

// The longest the event loop sleeps in a wait before the deadline is looked at.
constexpr int kEventRoundMs = 10;
// Rounds that let queued events, and the events they queue, run.
constexpr int kDrainRounds = 5;

}  // namespace

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  QElapsedTimer elapsed;
  elapsed.start();
  // The loop sleeps until an event comes; this timer's are the latest ones, so
  // the deadline is looked at however quiet the program is.
  QTimer wake;
  wake.start(kEventRoundMs);
  while (!done()) {
    if (elapsed.elapsed() > timeout.count()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
  return true;
}

void EndToEndTest::SetUp() {
  char pattern[] = "/tmp/varo-e2e-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  temp_root_ = pattern;
  runtime_dir_ = temp_root_ + "/run";
  ASSERT_EQ(::mkdir(runtime_dir_.c_str(), 0700), 0);
  // An empty tree: the machine has no serial ports of its own here.
  ASSERT_EQ(::mkdir((temp_root_ + "/sys").c_str(), 0700), 0);
}

void EndToEndTest::TearDown() {
  // The program lets go of the port before the simulator goes.
  app_.reset();
  DrainEvents();
  sim_.reset();
  std::filesystem::remove_all(temp_root_);
}

SimProcess& EndToEndTest::StartSim(const std::vector<std::string>& args) {
  sim_.reset();
  sim_ = std::make_unique<SimProcess>(SimProcess::Options{VARO_SIM_PATH, args, runtime_dir_});
  return *sim_;
}

void EndToEndTest::StopSim() {
  if (sim_) sim_->Stop(SIGTERM);
}

void EndToEndTest::StartProgram(bool discovery_timer_runs) {
  const SystemPlaces places{temp_root_ + "/sys", AnnouncementDirectory(runtime_dir_)};
  app_ = std::make_unique<Application>(
      places,
      [this](const QString& message) {
        errors_.push_back(message.toStdString());
        if (box_hold_) box_hold_();
      },
      &dialogs_, files_, port_registry_);
  app_->Start();
  if (!discovery_timer_runs) Window().TimerFor(Form().Timer1).stop();
}

void EndToEndTest::Tick() {
  Window().RunEvent([this] { Form().Timer1Timer(); }, EventSource::kTimer1);
}

void EndToEndTest::Run(const std::function<void()>& handler) { Window().RunEvent(handler); }

bool EndToEndTest::WaitForReport() {
  return WaitUntil([this] {
    const std::string& memo = Form().Memo1.Text();
    return Form().link.LinkState() == Idle && !memo.empty() && memo.back() == '#';
  });
}

bool EndToEndTest::Connect() {
  Tick();
  return WaitForReport();
}

void EndToEndTest::DrainEvents() {
  for (int i = 0; i < kDrainRounds; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
}

bool EndToEndTest::Shown(const std::string& control) const {
  const QWidget* widget = app_->Window().WidgetFor(control);
  return widget != nullptr && widget->isVisible();
}

std::string EndToEndTest::TextOf(const std::string& control) const {
  const QWidget* widget = app_->Window().WidgetFor(control);
  QString text;
  if (const auto* label = qobject_cast<const QLabel*>(widget)) {
    text = label->text();
  } else if (const auto* button = qobject_cast<const QPushButton*>(widget)) {
    text = button->text();
  } else if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) {
    text = edit->text();
  } else if (const auto* memo = qobject_cast<const QPlainTextEdit*>(widget)) {
    text = memo->toPlainText();
  } else if (const auto* combo = qobject_cast<const QComboBox*>(widget)) {
    text = combo->currentText();
  }
  return text.toStdString();
}

std::vector<std::string> EndToEndTest::ItemsOf(const std::string& control) const {
  std::vector<std::string> items;
  if (const auto* combo = qobject_cast<const QComboBox*>(app_->Window().WidgetFor(control))) {
    for (int i = 0; i < combo->count(); ++i) items.push_back(combo->itemText(i).toStdString());
  }
  return items;
}

}  // namespace varo::testing
