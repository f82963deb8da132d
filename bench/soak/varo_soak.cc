// varo_soak: the whole program, as main() builds it, in this process under the
// offscreen platform (or a display, if QT_QPA_PLATFORM says so), against
// varo-sim on a pseudo-terminal. It measures what a user's machine pays: CPU
// time per second of wall time, resident memory, the longest the event loop was
// kept from its next event, and whether every frame sent reached the recording.
// One line of output per figure, "name=value".
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QStyleFactory>
#include <QTimer>
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "bench/soak/soak_common.h"
#include "link/link_state.h"
#include "platform/canvas.h"
#include "platform/color.h"
#include "platform/linux/serial_device_scan.h"
#include "platform/port_announcement.h"
#include "qt/application.h"
#include "qt/control_widgets.h"
#include "qt/main_window.h"
#include "tests/doubles/scripted_dialogs.h"
#include "tests/support/sim_process.h"
#include "tools/varo-sim/instrument_settings.h"
#include "tools/varo-sim/instrument_tables.h"
#include "window/control_table.h"

namespace varo::soak {
namespace {

constexpr char kUsage[] =
    "Usage: varo_soak MODE [OPTION]...\n"
    "Runs varo-chart in this process and prints what it costs, one name=value a line.\n"
    "\n"
    "Modes:\n"
    "  live        live mode against varo-sim, recording to a file (unless --no-record);\n"
    "              the simulator stops after the run, and every frame it sent is looked\n"
    "              for in the recording\n"
    "  connected   connected to varo-sim, its report shown, nothing streaming\n"
    "  idle        no instrument: the demonstration sweeps and discovery ticks\n"
    "  startup     the time from --t0-ns (or the process start) to the first paint\n"
    "  floor       not the program: a bare window of its size whose chart sweeps as the\n"
    "              demonstration does, repainted at the window's wake pace; what any\n"
    "              program drawing this chart through Qt's widgets pays at least\n"
    "\n"
    "Options:\n"
    "  --seconds N      measured seconds (default 60)\n"
    "  --warmup N       seconds before the measurement (default 5)\n"
    "  --sampling CODE  the simulator's sampling code (default C: 1 ms)\n"
    "  --chunks N       the simulator writes its output in pieces of N bytes\n"
    "  --frame-rate N   the simulator makes N frames a second, unpaced\n"
    "  --no-record      live mode without a recording\n"
    "  --sim-cpu N      runs the simulator on this CPU alone\n"
    "  --t0-ns N        CLOCK_REALTIME in ns when the process was started\n";

// The line's most: 3840 bytes a second of 8-byte frames.
constexpr int kLineFramesPerSecond = 480;
// How long the simulator and the program get to finish the run after the
// measurement.
constexpr int kTailSeconds = 2;
constexpr std::chrono::milliseconds kConnectWait{15000};

struct Options {
  std::string mode;
  int seconds = 60;
  int warmup = 5;
  std::string sampling = "C";
  int chunks = 0;
  int frame_rate = 0;
  bool record = true;
  int sim_cpu = -1;
  std::int64_t t0_ns = 0;
};

Options Parse(int argc, char** argv) {
  if (argc < 2) throw std::invalid_argument("no mode given");
  Options o;
  o.mode = argv[1];
  if (o.mode != "live" && o.mode != "connected" && o.mode != "idle" && o.mode != "startup" &&
      o.mode != "floor") {
    throw std::invalid_argument("unknown mode " + o.mode);
  }
  for (int i = 2; i < argc; ++i) {
    const std::string name = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    if (name == "--no-record") {
      o.record = false;
      continue;
    }
    if (name == "--seconds") {
      o.seconds = Number(name, value);
    } else if (name == "--warmup") {
      o.warmup = Number(name, value);
    } else if (name == "--sampling" && value != nullptr) {
      o.sampling = value;
    } else if (name == "--chunks") {
      o.chunks = Number(name, value);
    } else if (name == "--frame-rate") {
      o.frame_rate = Number(name, value);
    } else if (name == "--sim-cpu") {
      o.sim_cpu = Number(name, value);
    } else if (name == "--t0-ns" && value != nullptr) {
      o.t0_ns = std::strtoll(value, nullptr, 10);
    } else {
      throw std::invalid_argument("unknown option " + name);
    }
    ++i;
  }
  return o;
}

std::int64_t RealtimeNs() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// When this process started, from its start time in clock ticks after boot.
std::int64_t ProcessStartRealtimeNs() {
  std::ifstream stat("/proc/self/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // Field 22; the name in field 2 may hold spaces, so count after its ")".
  std::size_t at = text.rfind(')');
  for (int field = 2; field < 22 && at != std::string::npos; ++field) at = text.find(' ', at + 1);
  const double ticks = std::strtod(text.c_str() + at + 1, nullptr);
  timespec boot{};
  timespec real{};
  ::clock_gettime(CLOCK_BOOTTIME, &boot);
  ::clock_gettime(CLOCK_REALTIME, &real);
  const double since_boot_ns = ticks / static_cast<double>(::sysconf(_SC_CLK_TCK)) * 1e9;
  const std::int64_t boot_realtime_ns =
      (static_cast<std::int64_t>(real.tv_sec) - boot.tv_sec) * 1000000000 +
      (real.tv_nsec - boot.tv_nsec);
  return boot_realtime_ns + static_cast<std::int64_t>(since_boot_ns);
}

long ResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

double CpuSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long PeakResidentKb() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

std::int64_t CountLines(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::int64_t lines = 0;
  char buffer[1 << 16];
  while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
    for (std::streamsize i = 0; i < file.gcount(); ++i) lines += buffer[i] == '\n';
  }
  return lines;
}

// What the application saw of its events. A base of its own, so that it exists
// before QApplication's constructor delivers the first event.
struct EventTally {
  int depth_ = 0;
  bool watching_ = false;
  QElapsedTimer clock_;
  std::int64_t longest_ns_ = 0;
  std::string longest_what_;
  std::int64_t events_ = 0;
  std::map<std::string, std::int64_t> kinds_;
  std::int64_t window_paints_ = 0;
  QObject* painted_ = nullptr;
  std::int64_t first_paint_ns_ = 0;
};

// Times every event the loop delivers: the longest one kept the loop from the
// next. Only events at the outermost level count, nested ones are inside them.
class TimedApplication : private EventTally, public QApplication {
 public:
  using QApplication::QApplication;

  bool notify(QObject* receiver, QEvent* event) override {
    const bool outer = depth_++ == 0;
    const std::int64_t start = outer && watching_ ? clock_.nsecsElapsed() : 0;
    const QEvent::Type type = event->type();
    // Static text, still there if the event deletes its receiver.
    const char* receiver_class = receiver->metaObject()->className();
    bool handled = false;
    try {
      handled = QApplication::notify(receiver, event);
    } catch (...) {
      --depth_;
      throw;
    }
    --depth_;
    if (outer && watching_) {
      ++events_;
      const std::string kind =
          std::string(receiver_class) + " event " + std::to_string(static_cast<int>(type));
      ++kinds_[kind];
      const std::int64_t took = clock_.nsecsElapsed() - start;
      if (took > longest_ns_) {
        longest_ns_ = took;
        longest_what_ = kind;
      }
    }
    if (type == QEvent::Paint && receiver == painted_) {
      if (first_paint_ns_ == 0) first_paint_ns_ = RealtimeNs();
      if (watching_) ++window_paints_;
    }
    return handled;
  }

  void Watch(bool on) {
    if (on) {
      clock_.start();
      longest_ns_ = 0;
      events_ = 0;
      window_paints_ = 0;
      kinds_.clear();
    }
    watching_ = on;
  }
  void WatchFirstPaint(QObject* window) { painted_ = window; }
  std::int64_t FirstPaintNs() const { return first_paint_ns_; }
  double LongestMs() const { return static_cast<double>(longest_ns_) / 1e6; }
  const std::string& LongestWhat() const { return longest_what_; }
  std::int64_t Events() const { return events_; }
  // How many of each kind of event: the receiver's class and the event's type.
  const std::map<std::string, std::int64_t>& Kinds() const { return kinds_; }
  // Paintings of the window itself, behind its controls.
  std::int64_t WindowPaints() const { return window_paints_; }
};

// Runs the event loop for ms, waking only when the program has something to do.
void RunFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
  loop.exec();
}

// Runs the event loop until done() holds, looking every 50 ms; false at the deadline.
bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds deadline) {
  QElapsedTimer elapsed;
  elapsed.start();
  while (!done()) {
    if (elapsed.elapsed() > deadline.count()) return false;
    RunFor(50);
  }
  return true;
}

// A private runtime folder for the simulator's announcement, a folder for the
// recording, removed at the end.
class Workspace {
 public:
  Workspace() {
    char pattern[] = "/tmp/varo-soak-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) throw std::runtime_error("no temporary folder");
    root_ = pattern;
    std::filesystem::create_directory(RuntimeDir());
    std::filesystem::permissions(RuntimeDir(), std::filesystem::perms::owner_all);
    std::filesystem::create_directory(RecordingDir());
  }
  ~Workspace() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;

  std::string RuntimeDir() const { return root_ + "/run"; }
  std::string RecordingDir() const { return root_ + "/recording"; }
  std::string FrameLog() const { return root_ + "/frames.txt"; }

  std::int64_t RecordedLines() const {
    std::int64_t lines = 0;
    for (const auto& entry : std::filesystem::directory_iterator(RecordingDir())) {
      lines += CountLines(entry.path().string());
    }
    return lines;
  }

  // The recording's files in the order they were written: a file is closed
  // before the next one of a roll-over is opened.
  std::vector<std::string> RecordingFiles() const {
    const std::filesystem::directory_iterator folder(RecordingDir());
    std::vector<std::filesystem::directory_entry> entries(begin(folder), end(folder));
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
      return std::make_pair(a.last_write_time(), a.path()) <
             std::make_pair(b.last_write_time(), b.path());
    });
    std::vector<std::string> paths;
    paths.reserve(entries.size());
    for (const auto& entry : entries) paths.push_back(entry.path().string());
    return paths;
  }

 private:
  std::string root_;
};

void PrintCosts(const TimedApplication& app, double wall_seconds, double cpu_seconds) {
  Print("seconds", wall_seconds);
  Print("cpu_percent", 100.0 * cpu_seconds / wall_seconds);
  Print("events_per_second", static_cast<double>(app.Events()) / wall_seconds);
  for (const auto& [kind, count] : app.Kinds()) {
    // The kinds that make up the rate, not the odd one.
    if (count * 10 < static_cast<std::int64_t>(wall_seconds)) continue;
    Print("events_per_second_of",
          kind + " " + std::to_string(static_cast<double>(count) / wall_seconds));
  }
  Print("window_paints_per_second", static_cast<double>(app.WindowPaints()) / wall_seconds);
  Print("longest_event_ms", app.LongestMs());
  Print("longest_event", app.LongestWhat());
  Print("rss_kb", static_cast<std::int64_t>(ResidentKb()));
  Print("peak_rss_kb", static_cast<std::int64_t>(PeakResidentKb()));
}

// The measured window: the warm-up, then the seconds the costs are taken over.
// Returns the seconds measured.
double MeasureRun(const Options& o, TimedApplication& app, const std::function<void()>& before,
                  const std::function<void()>& after) {
  RunFor(o.warmup * 1000);
  before();
  const double cpu_before = CpuSeconds();
  QElapsedTimer wall;
  wall.start();
  app.Watch(true);
  RunFor(o.seconds * 1000);
  app.Watch(false);
  const double wall_seconds = static_cast<double>(wall.nsecsElapsed()) / 1e9;
  const double cpu_seconds = CpuSeconds() - cpu_before;
  after();
  PrintCosts(app, wall_seconds, cpu_seconds);
  return wall_seconds;
}

// A window of the program's size with nothing but the chart, swept at the
// demonstration's pace (a column every 5 ms: a trace step and the cursor
// ahead of it) and repainted every other display frame, each wake as the
// window's own: drawn, repainted and painted before it ends.
class SweepFloor : public QWidget {
 public:
  SweepFloor() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedSize(kFormWidth, kFormHeight);
    chart_.setGeometry(kChartLeft, kChartTop, canvas_.Width(), canvas_.Height());
    chart_.SetCanvas(&canvas_);
    canvas_.TakeDirty();
    tick_.setTimerType(Qt::PreciseTimer);
    connect(&tick_, &QTimer::timeout, this, [this] { Wake(); });
  }
  void Start(int frame_ms) {
    show();
    since_.start();
    tick_.start(kBatchedWakeFrames * frame_ms);
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().window());
  }

 private:
  static constexpr int kChartLeft = 162;
  static constexpr int kChartTop = 6;
  static constexpr int kTickMs = 5;

  void Wake() {
    owed_ms_ += since_.restart();
    for (; owed_ms_ >= kTickMs; owed_ms_ -= kTickMs) Column();
    const Rect dirty = canvas_.TakeDirty();
    chart_.update(QRect(dirty.left, dirty.top, dirty.right - dirty.left, dirty.bottom - dirty.top));
    QCoreApplication::sendPostedEvents(this, QEvent::UpdateRequest);
  }
  void Column() {
    const int width = canvas_.Width();
    x_ = (x_ + 1) % width;
    canvas_.PaintStrokes({{x_, kWhite}, {(x_ + 1) % width, kBlack}, {(x_ + 2) % width, kAqua}}, 0,
                         canvas_.Height());
    const int y = canvas_.Height() / 2 + static_cast<int>(40.0 * std::sin(x_ * 0.0628));
    canvas_.SetPenColor(kFuchsia);
    canvas_.MoveTo(x_ - 1 < 0 ? 0 : x_ - 1, last_y_);
    canvas_.LineTo(x_, y);
    last_y_ = y;
  }

  Canvas canvas_{640, 300};
  PictureView chart_{this};
  QTimer tick_;
  QElapsedTimer since_;
  std::int64_t owed_ms_ = 0;
  int x_ = 0;
  int last_y_ = 150;
};

int Floor(const Options& o, TimedApplication& app) {
  SweepFloor floor;
  app.WatchFirstPaint(&floor);
  floor.Start(FrameMsOf(floor.screen()));
  MeasureRun(
      o, app, [] {}, [] {});
  return 0;
}

int Soak(const Options& o, TimedApplication& app) {
  if (o.mode == "floor") return Floor(o, app);
  Workspace workspace;
  const bool live = o.mode == "live";
  const int frames_per_second = o.frame_rate > 0 ? o.frame_rate : kLineFramesPerSecond;
  // The simulator goes away after the frames of the run, the way an unplugged
  // adapter does, once the program has read every one of them.
  const std::int64_t frames =
      static_cast<std::int64_t>(frames_per_second) * (o.warmup + o.seconds + kTailSeconds);

  std::unique_ptr<testing::SimProcess> sim;
  if (live || o.mode == "connected") {
    std::vector<std::string> args = {"--sampling", o.sampling, "--log-frames",
                                     workspace.FrameLog()};
    if (o.chunks > 0) args.insert(args.end(), {"--chunks", std::to_string(o.chunks)});
    if (o.frame_rate > 0) {
      args.insert(args.end(), {"--unpaced", "--frame-rate", std::to_string(o.frame_rate)});
    }
    if (live) args.insert(args.end(), {"--vanish-after", std::to_string(frames)});
    sim = std::make_unique<testing::SimProcess>(
        testing::SimProcess::Options{VARO_SIM_PATH, args, workspace.RuntimeDir()});
    if (o.sim_cpu >= 0) {
      cpu_set_t cpus;
      CPU_ZERO(&cpus);
      CPU_SET(o.sim_cpu, &cpus);
      if (::sched_setaffinity(sim->pid(), sizeof cpus, &cpus) != 0) {
        throw std::runtime_error("cannot place the simulator on CPU " + std::to_string(o.sim_cpu));
      }
    }
  }

  testing::ScriptedDialogs dialogs;
  if (o.record) dialogs.AnswerFile(workspace.RecordingDir() + "/LIVE.csv");
  std::vector<std::string> errors;
  const SystemPlaces places{kSysfsRoot, AnnouncementDirectory(workspace.RuntimeDir())};
  Application program(
      places, [&errors](ErrorBox& box) { errors.push_back(box.Message()); }, &dialogs);
  app.WatchFirstPaint(&program.Window());
  program.Start();
  TForm1& form = program.Form();

  if (o.mode == "startup") {
    if (!RunUntil([&app] { return app.FirstPaintNs() != 0; }, kConnectWait)) {
      throw std::runtime_error("the window was never painted");
    }
    const std::int64_t t0 = o.t0_ns != 0 ? o.t0_ns : ProcessStartRealtimeNs();
    Print("startup_ms", static_cast<double>(app.FirstPaintNs() - t0) / 1e6);
    Print("rss_at_first_paint_kb", static_cast<std::int64_t>(ResidentKb()));
    RunFor(1000);
    Print("rss_after_startup_kb", static_cast<std::int64_t>(ResidentKb()));
    return 0;
  }

  if (sim) {
    // The first discovery tick finds the simulator and asks for its report.
    const bool connected = RunUntil(
        [&form] {
          const std::string& memo = form.Memo1.Text();
          return form.link.LinkState() == Idle && !memo.empty() && memo.back() == '#';
        },
        kConnectWait);
    if (!connected) throw std::runtime_error("the program never got the simulator's report");
  }
  QElapsedTimer live_time;
  if (live) {
    program.Window().RunEvent([&form] { form.Button1Click(); });
    if (form.link.LinkState() != LiveStream) throw std::runtime_error("live mode did not start");
    live_time.start();
  }

  std::int64_t recorded_before = 0;
  std::int64_t recorded_in_window = 0;
  const bool counting = live && o.record;
  const double wall_seconds = MeasureRun(
      o, app, [&] { recorded_before = counting ? workspace.RecordedLines() : 0; },
      [&] { recorded_in_window = counting ? workspace.RecordedLines() - recorded_before : 0; });

  if (live) {
    // The simulator vanishes after its last frame; the program ends live mode.
    const std::chrono::milliseconds tail{(kTailSeconds + 10) * std::int64_t{1000} +
                                         frames * 1000 / frames_per_second};
    const bool ended = RunUntil([&form] { return form.link.LinkState() != LiveStream; }, tail);
    const double live_seconds = static_cast<double>(live_time.nsecsElapsed()) / 1e9;
    sim->WaitForExit(std::chrono::seconds(5));
    const std::int64_t sent = CountLines(workspace.FrameLog());
    Print("live_ended", std::string(ended ? "yes" : "no"));
    Print("frames_sent", sent);
    if (o.record) {
      // The simulator's default model, which its report gives the window.
      const int counts_per_g = sim::CountsPerGForModel(sim::InstrumentSettings{}.model);
      const RecordingCheck check = CheckRecording(workspace.RecordingFiles(),
                                                  LoggedFrames(workspace.FrameLog()), counts_per_g);
      Print("frames_recorded", check.lines);
      // Sent frames without a line of their values where they belong.
      Print("frames_lost", check.lost);
      Print("lines_wrong", check.wrong_lines);
      if (check.wrong_lines > 0) Print("first_wrong_line", check.first_wrong_line);
    }
    Print("frames_per_second", static_cast<double>(sent) / live_seconds);
    if (o.record) {
      Print("frames_recorded_per_second_measured",
            static_cast<double>(recorded_in_window) / wall_seconds);
    }
  }
  for (const std::string& error : errors) {
    // The simulator's going away at the end of a live run is expected.
    if (live && error.find("went away") != std::string::npos) continue;
    Print("error", error);
  }
  return 0;
}

}  // namespace
}  // namespace varo::soak

int main(int argc, char** argv) {
  varo::soak::Options options;
  try {
    options = varo::soak::Parse(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "varo_soak: %s\n%s", e.what(), varo::soak::kUsage);
    return 2;
  }
  if (::getenv("QT_QPA_PLATFORM") == nullptr && ::getenv("DISPLAY") == nullptr) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }
  varo::soak::TimedApplication app(argc, argv);
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  try {
    return varo::soak::Soak(options, app);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "varo_soak: %s\n", e.what());
    return 1;
  }
}
