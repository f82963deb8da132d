#include "tests/e2e/e2e_fixture.h"

#include <sys/stat.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

#include "platform/port_announcement.h"

namespace varo::testing {

namespace {

// The longest the event loop sleeps in a wait before the deadline is looked at.
constexpr int kEventRoundMs = 10;
// Rounds that let queued events, and the events they queue, run.
constexpr int kDrainRounds = 5;

// The chart's zero line and the rows its column strokes cover.
constexpr int kZeroRow = 150;
constexpr int kStrokeTop = 1;
constexpr int kStrokeBottom = 298;
// The traces' colours in the order they are drawn: X, Y, Z, a download's fourth value.
constexpr QRgb kTraceColours[] = {0xFF00FF, 0x0000FF, 0x008000, 0xFF0000};
constexpr QRgb kRed = 0xFF0000;

QRgb ColourAt(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFFu; }

int RowOf(std::int32_t counts) { return kZeroRow - counts; }

std::string PixelText(int column, int row) {
  return "(" + std::to_string(column) + ", " + std::to_string(row) + ")";
}

std::string ColourText(QRgb colour) {
  char text[8];
  std::snprintf(text, sizeof text, "%06X", static_cast<unsigned>(colour));
  return text;
}

std::int8_t HexByte(const std::string& line, std::size_t at) {
  unsigned value = 0;
  const char* begin = line.data() + at;
  const auto [end, error] = std::from_chars(begin, begin + 2, value, 16);
  if (error != std::errc() || end != begin + 2) throw std::runtime_error("no frame: " + line);
  return static_cast<std::int8_t>(value >= 128 ? static_cast<int>(value) - 256 : value);
}

}  // namespace

std::vector<RawSample> ReadLoggedFrames(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const std::string all = text.str();
  std::vector<RawSample> frames;
  std::size_t from = 0;
  for (std::size_t end = all.find('\n'); end != std::string::npos; end = all.find('\n', from)) {
    const std::string line = all.substr(from, end - from);
    from = end + 1;
    if (line.size() != 8 || line[0] != 'G' || line[7] == 'G') {
      throw std::runtime_error("no frame: " + line);
    }
    frames.push_back(RawSample{HexByte(line, 1), HexByte(line, 3), HexByte(line, 5)});
  }
  return frames;
}

std::vector<std::string> CrLfLines(const std::string& text, bool* ends_in_crlf) {
  std::vector<std::string> lines;
  bool all_ended = true;
  std::size_t from = 0;
  while (from < text.size()) {
    const std::size_t end = text.find("\r\n", from);
    if (end == std::string::npos) {
      lines.push_back(text.substr(from));
      all_ended = false;
      break;
    }
    lines.push_back(text.substr(from, end - from));
    from = end + 2;
  }
  if (ends_in_crlf != nullptr) *ends_in_crlf = all_ended;
  return lines;
}

std::string TwoDecimals(double value) {
  char text[64];
  const auto [end, error] =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2);
  return error == std::errc() ? std::string(text, end) : std::string("?");
}

std::array<std::string, kAxisCount> ExpectedStatsTexts(const std::vector<ScaledSample>& samples,
                                                       std::size_t extremes_end,
                                                       std::size_t mean_begin,
                                                       std::size_t mean_end) {
  std::array<std::string, kAxisCount> texts;
  for (std::size_t axis = 0; axis < kAxisCount; ++axis) {
    std::int32_t max = samples.at(0)[axis];
    std::int32_t min = max;
    for (std::size_t i = 0; i < extremes_end; ++i) {
      max = std::max(max, samples.at(i)[axis]);
      min = std::min(min, samples.at(i)[axis]);
    }
    std::int64_t sum = 0;
    for (std::size_t i = mean_begin; i < mean_end; ++i) sum += samples.at(i)[axis];
    const double mean = static_cast<double>(sum) / static_cast<double>(mean_end - mean_begin);
    texts[axis] = "max=" + TwoDecimals(static_cast<double>(max) / kSimCountsPerG) +
                  " min=" + TwoDecimals(static_cast<double>(min) / kSimCountsPerG) +
                  " avr=" + TwoDecimals(mean / kSimCountsPerG);
  }
  return texts;
}

std::array<std::string, kAxisCount> ExpectedStatsTexts(const std::vector<RawSample>& samples,
                                                       std::size_t extremes_end,
                                                       std::size_t mean_begin,
                                                       std::size_t mean_end) {
  std::vector<ScaledSample> counts;
  counts.reserve(samples.size());
  for (const RawSample& s : samples) counts.push_back({s[0], s[1], s[2]});
  return ExpectedStatsTexts(counts, extremes_end, mean_begin, mean_end);
}

TraceCheck CheckTraces(const QImage& chart, const std::vector<TracePoint>& points,
                       int from_column) {
  TraceCheck check;
  const std::size_t n = points.size();
  for (std::size_t j = 1; j + 1 < n; ++j) {
    const TracePoint& point = points[j];
    if (point.column < from_column || point.column >= chart.width()) continue;
    const std::size_t traces = point.values.size();
    for (std::size_t trace = 0; trace < traces; ++trace) {
      const int row = RowOf(point.values[trace]);
      if (row < 0 || row >= chart.height()) continue;
      const auto same = [&](std::size_t k) {
        return points[k].column == point.column && points[k].values[trace] == point.values[trace];
      };
      // A line to the point where it starts draws nothing: the point's pixel
      // comes with the first line that leaves it.
      std::size_t from = j;
      while (from + 1 < n && same(from + 1)) ++from;
      if (from + 1 == n) continue;
      std::set<QRgb> later;
      const auto cover = [&](std::size_t k, std::size_t other) {
        const TracePoint& a = points[k - 1];
        const TracePoint& b = points[k];
        if (a.column > point.column || b.column < point.column) return;
        const int r0 = RowOf(a.values[other]);
        const int r1 = RowOf(b.values[other]);
        if (row >= std::min(r0, r1) && row <= std::max(r0, r1)) {
          later.insert(kTraceColours[other]);
        }
      };
      // The traces drawn after this one for the same sample, then every later
      // sample's lines that still reach this column.
      for (std::size_t other = trace + 1; other < traces; ++other) cover(from + 1, other);
      for (std::size_t k = from + 2; k < n && points[k - 1].column <= point.column; ++k) {
        for (std::size_t other = 0; other < traces; ++other) {
          if (other != trace) cover(k, other);
        }
      }
      const QRgb own = kTraceColours[trace];
      const QRgb shown = ColourAt(chart, point.column, row);
      if (later.empty()) ++check.checked;
      if (shown != own && later.count(shown) == 0) {
        check.mismatches.push_back("trace " + std::to_string(trace) + " of point " +
                                   std::to_string(j) + " at " + PixelText(point.column, row) +
                                   " shows " + ColourText(shown));
      }
    }
  }
  return check;
}

std::vector<int> CursorColumns(const QImage& chart) {
  std::vector<int> columns;
  for (int x = 0; x < chart.width(); ++x) {
    bool red = true;
    for (int y = kStrokeTop; y <= kStrokeBottom && red; ++y) red = ColourAt(chart, x, y) == kRed;
    if (red) columns.push_back(x);
  }
  return columns;
}

std::vector<int> TraceColumns(const QImage& chart) {
  std::vector<int> columns;
  for (int x = 0; x < chart.width(); ++x) {
    for (int y = 0; y < chart.height(); ++y) {
      const QRgb colour = ColourAt(chart, x, y);
      if (colour == kTraceColours[0] || colour == kTraceColours[1] || colour == kTraceColours[2]) {
        columns.push_back(x);
        break;
      }
    }
  }
  return columns;
}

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
      [this](ErrorBox& box) {
        errors_.push_back(box.Message());
        if (box_hold_) box_hold_(box);
      },
      &dialogs_, files_, port_registry_);
  app_->Start();
  if (!discovery_timer_runs) Window().TimerFor(Form().Timer1).stop();
}

void EndToEndTest::Tick() {
  Window().RunEvent([this] { Form().Timer1Timer(); }, EventSource::kTimer1);
}

void EndToEndTest::Run(const std::function<void()>& handler) {
  Window().RunEvent(handler);
  DrainEvents();
}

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

std::string EndToEndTest::FilesDir() {
  std::string folder = temp_root_ + "/files";
  std::filesystem::create_directories(folder);
  return folder;
}

bool EndToEndTest::WaitForPortClosed() {
  return WaitUntil([this] { return !Port().IsOpen(); });
}

void EndToEndTest::Click(const std::string& control) {
  QWidget* widget = Window().WidgetFor(control);
  ASSERT_NE(widget, nullptr) << control;
  QTest::mouseClick(widget, Qt::LeftButton);
}

void EndToEndTest::Choose(const std::string& control, const std::string& item) {
  auto* combo = qobject_cast<QComboBox*>(Window().WidgetFor(control));
  ASSERT_NE(combo, nullptr) << control;
  const int index = combo->findText(QString::fromStdString(item), Qt::MatchExactly);
  ASSERT_GE(index, 0) << item;
  // The list opened, the item reached with the arrow keys and taken with Enter.
  combo->showPopup();
  QAbstractItemView* list = combo->view();
  ASSERT_TRUE(WaitUntil([list] { return list->isVisible(); }));
  const int rows = combo->count();
  for (int step = 0; step < rows && list->currentIndex().row() != index; ++step) {
    QTest::keyClick(list, list->currentIndex().row() < index ? Qt::Key_Down : Qt::Key_Up);
  }
  ASSERT_EQ(list->currentIndex().row(), index);
  QTest::keyClick(list, Qt::Key_Return);
  ASSERT_TRUE(WaitUntil([list] { return !list->isVisible(); }));
}

QImage EndToEndTest::ChartShown() const {
  return app_->Window().WidgetFor("Image1")->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QPoint EndToEndTest::PositionOf(const std::string& control) const {
  const QWidget* widget = app_->Window().WidgetFor(control);
  return widget != nullptr ? widget->pos() : QPoint(-1, -1);
}

std::array<std::string, kAxisCount> EndToEndTest::StatsShown() const {
  return {TextOf("Label14"), TextOf("Label15"), TextOf("Label16")};
}

std::vector<std::string> EndToEndTest::ItemsOf(const std::string& control) const {
  std::vector<std::string> items;
  if (const auto* combo = qobject_cast<const QComboBox*>(app_->Window().WidgetFor(control))) {
    for (int i = 0; i < combo->count(); ++i) items.push_back(combo->itemText(i).toStdString());
  }
  return items;
}

}  // namespace varo::testing
