#include "cli/record_command.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <set>

#include "cli/batched_files.h"
#include "measure/live_frame.h"
#include "platform/file_stream.h"
#include "qt/qt_clock.h"
#include "recording/real_time_recorder.h"
#include "recording/recorder_state.h"
#include "recording/recorder_views.h"
#include "recording/save_intervals.h"

namespace varo {

namespace {

constexpr std::chrono::milliseconds kReportWait{3000};
constexpr std::chrono::milliseconds kPortWait{5000};
// After the stop the frames on their way come within a few of the port's
// events; the report that follows is no frame.
constexpr std::chrono::milliseconds kStopQuiet{200};
constexpr std::chrono::milliseconds kStopMost{2000};
// The status line is rewritten once a second: each rewrite costs a wake and
// the terminal's work, a good part of what a second of recording costs.
constexpr int kStatusLineMs = 1000;

// The signals that end a run write their number here; the event loop reads it.
int g_signal_pipe[2] = {-1, -1};

void OnSignal(int signal_number) {
  const int saved = errno;
  const auto byte = static_cast<char>(signal_number);
  // A full pipe already holds a stop.
  [[maybe_unused]] const ssize_t written = ::write(g_signal_pipe[1], &byte, 1);
  errno = saved;
}

// The file choice a user at the window would make once: always the given base.
class BaseChoice : public SaveFileChooser {
 public:
  explicit BaseChoice(std::string base) : base_(std::move(base)) {}
  std::optional<std::string> ChooseSaveFile(const SaveFileQuestion& /*question*/) override {
    return base_;
  }
  void OfferNext(const std::string& /*name*/) override {}

 private:
  std::string base_;
};

// The recorder's status, as events on the terminal.
class StatusLines : public RecorderStatus {
 public:
  explicit StatusLines(bool terminal) : terminal_(terminal) {}
  void ShowRecorderStatus(const std::string& status) override {
    if (status.empty() || status == last_) return;
    last_ = status;
    if (terminal_) std::cout << "\r\033[K";
    std::cout << status << "\n" << std::flush;
  }

 private:
  bool terminal_;
  std::string last_;
};

std::string SecondsText(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s", seconds);
  return text;
}

}  // namespace

std::optional<std::int32_t> SaveIntervalOf(const std::string& text) {
  for (int i = 0; i < kSaveIntervalCount; ++i) {
    const auto at = static_cast<std::size_t>(i);
    const std::int32_t seconds = SaveIntervalSeconds[at];
    if (text == SaveIntervalNames[at] || text == std::to_string(seconds) + "s" ||
        (seconds % 60 == 0 && text == std::to_string(seconds / 60) + "min")) {
      return seconds;
    }
  }
  return std::nullopt;
}

std::optional<std::chrono::milliseconds> DurationOf(const std::string& text) {
  std::size_t digits = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
  if (digits == 0 || digits > 9) return std::nullopt;
  const long long count = std::stoll(text.substr(0, digits));
  const std::string unit = text.substr(digits);
  long long ms = 0;
  if (unit == "ms") {
    ms = count;
  } else if (unit == "s" || unit.empty()) {
    ms = count * 1000;
  } else if (unit == "min") {
    ms = count * 60 * 1000;
  } else if (unit == "h") {
    ms = count * 3600 * 1000;
  } else {
    return std::nullopt;
  }
  if (ms <= 0) return std::nullopt;
  return std::chrono::milliseconds(ms);
}

int RunRecord(LogSession& session, const RecordRequest& request) {
  if (::pipe2(g_signal_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    std::cerr << "varo-log: No pipe for the signals.\n";
    return 1;
  }
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    ::sigaction(signal_number, &action, nullptr);
  }
  bool stop = false;
  QSocketNotifier signal_notifier(g_signal_pipe[0], QSocketNotifier::Read);
  QObject::connect(&signal_notifier, &QSocketNotifier::activated, [&stop] {
    char byte = 0;
    while (::read(g_signal_pipe[0], &byte, 1) > 0) stop = true;
  });

  if (!session.FindPort(kPortWait) || !session.RequestReport(kReportWait)) {
    std::cerr << "varo-log: " << session.Failure() << "\n";
    return 1;
  }

  const bool terminal = ::isatty(1) != 0;
  RecorderSettings settings;
  settings.SaveIntervalSec = request.every_sec;
  BaseChoice choice(request.base);
  StatusLines status(terminal);
  QtClock clock;
  SystemFiles disk;
  // A block's lines reach the disk together, not in a system call each.
  BatchedFiles files(disk);
  RealTimeRecorder recorder(settings, choice, status, clock, files);
  LiveFrameStream frames;
  std::int64_t frame_count = 0;
  std::set<std::string> file_names;
  std::string write_failure;

  session.SetOnLiveBlock([&](const std::uint8_t* block, int size) {
    const ReportValues& report = session.Values();
    const SampleSettings under{report.SamplePeriodMs, report.SamplesPerSecond, report.CountsPerG};
    frames.Begin(block, size);
    while (const std::optional<RawSample> raw = frames.NextFrame()) {
      recorder.RecordSample(ScaledSample{(*raw)[kAxisX], (*raw)[kAxisY], (*raw)[kAxisZ]}, under);
      ++frame_count;
    }
    frames.End();
    files.Flush();
    file_names.insert(recorder.FileName());
    if (write_failure.empty()) write_failure = recorder.TakeFailure();
    if (write_failure.empty()) write_failure = files.TakeFailure();
  });

  const auto started = std::chrono::steady_clock::now();
  try {
    if (!recorder.Start()) return 1;
  } catch (const std::exception& error) {
    std::cerr << "varo-log: " << error.what() << "\n";
    return 1;
  }
  file_names.insert(recorder.FileName());
  frames.Reset();
  if (!session.StartLive()) {
    recorder.Stop();
    std::cerr << "varo-log: " << session.Failure() << "\n";
    return 1;
  }

  QTimer run_time;
  run_time.setSingleShot(true);
  QObject::connect(&run_time, &QTimer::timeout, [&stop] { stop = true; });
  if (request.run_for) run_time.start(*request.run_for);

  QTimer status_line;
  QObject::connect(&status_line, &QTimer::timeout, [&] {
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const std::int32_t per_second = session.Values().SamplesPerSecond;
    const double next =
        request.every_sec -
        (per_second > 0 ? static_cast<double>(recorder.State().RecordLineCount) / per_second : 0.0);
    std::cout << "\r\033[K" << frame_count << " frames, "
              << static_cast<long long>(seconds > 0 ? static_cast<double>(frame_count) / seconds
                                                    : 0)
              << "/s, " << recorder.FileName() << ", next file in "
              << SecondsText(next > 0 ? next : 0) << std::flush;
  });
  if (terminal) status_line.start(kStatusLineMs);

  session.RunUntil([&] { return stop || !write_failure.empty(); });
  status_line.stop();
  if (terminal) std::cout << "\r\033[K";
  // A failing disk leaves the port working: the instrument is stopped all the same.
  if (session.Failure().empty()) session.StopLive(kStopQuiet, kStopMost);
  files.Flush();
  if (write_failure.empty()) write_failure = files.TakeFailure();
  std::string failure = session.Failure();
  // Unattended, nobody would read the count growing: the first failed write ends the run.
  if (failure.empty() && !write_failure.empty()) {
    failure = write_failure + " varo-log ended the recording there.";
  }
  recorder.Stop();
  file_names.erase(std::string());
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::cout << "Recorded " << frame_count << " frames into " << file_names.size()
            << (file_names.size() == 1 ? " file" : " files") << " in " << SecondsText(seconds);
  const std::int64_t not_written = recorder.LinesNotWritten() + files.NotWritten();
  if (not_written > 0) std::cout << "; " << not_written << " lines could not be written";
  std::cout << ".\n" << std::flush;
  if (!failure.empty()) {
    std::cerr << "varo-log: " << failure << "\n";
    return 1;
  }
  return 0;
}

}  // namespace varo
