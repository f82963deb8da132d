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
#include <utility>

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
// The instrument answers Stop behind the frames on their way within a few of
// the port's events; an instrument that does not answer is waited for no longer.
constexpr std::chrono::milliseconds kStopMost{5000};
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

// The window shows the recorder's status beside the chart: the base name, then
// the time the next file begins at. Out of a window neither says anything the
// run's own lines do not ("Recording into ..." for each file, the summary).
class NoStatus : public RecorderStatus {
 public:
  void ShowRecorderStatus(const std::string& /*status*/) override {}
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

namespace {

// One run of `record`: live frames into the recorder's files, from the first
// answer of the instrument to a signal, the run time or a failure, across
// every time the port goes away and the instrument answers again.
class RecordRun {
 public:
  RecordRun(LogSession& session, const RecordRequest& request, const bool& stop, SteadyNow now)
      : session_(session),
        request_(request),
        stop_(stop),
        now_(std::move(now)),
        terminal_(::isatty(1) != 0),
        choice_(request.base),
        recorder_(settings_, choice_, status_, clock_, files_) {
    settings_.SaveIntervalSec = request.every_sec;
    session_.SetOnLiveBlock([this](const std::uint8_t* block, int size) { Take(block, size); });
  }
  RecordRun(const RecordRun&) = delete;
  RecordRun& operator=(const RecordRun&) = delete;
  ~RecordRun() { session_.SetOnLiveBlock(nullptr); }

  int Run();

 private:
  void Take(const std::uint8_t* block, int size);
  // Each file once, as it begins.
  void NoteFile();
  // The first write that failed, kept; it ends the run.
  void TakeWriteFailure();
  // A new file and live mode; false for a failure that ends the run (a port
  // lost on the way is left to the loop).
  bool BeginFile();
  bool Ended() const { return stop_ || time_up_ || !write_failure_.empty() || output_closed_; }
  // After each text on standard output: one that can no longer be written
  // (its reader went, as `record | head -1` does) ends the run.
  void Told() {
    if (!std::cout) output_closed_ = true;
  }
  // After the port went away: false when the run ended while searching.
  bool AwaitInstrument();
  void ShowStatusLine();
  void ClearStatusLine() const {
    if (terminal_) std::cout << "\r\033[K" << std::flush;
  }
  void PrintSummary();
  double SecondsSince(std::chrono::steady_clock::time_point from) const {
    return std::chrono::duration<double>(now_() - from).count();
  }

  LogSession& session_;
  const RecordRequest& request_;
  const bool& stop_;
  const SteadyNow now_;
  const bool terminal_;
  RecorderSettings settings_;
  BaseChoice choice_;
  NoStatus status_;
  QtClock clock_;
  SystemFiles files_;
  RealTimeRecorder recorder_;
  LiveFrameStream frames_;
  std::chrono::steady_clock::time_point started_;
  std::int64_t frame_count_ = 0;
  std::set<std::string> file_names_;
  // Lines the files of earlier stretches of the run miss.
  std::int64_t earlier_lines_not_written_ = 0;
  int gaps_ = 0;
  double gap_seconds_ = 0;
  bool searching_ = false;
  bool time_up_ = false;
  bool output_closed_ = false;
  std::string write_failure_;
  std::string failure_;
};

void RecordRun::Take(const std::uint8_t* block, int size) {
  const ReportValues& report = session_.Values();
  const SampleSettings under{report.SamplePeriodMs, report.SamplesPerSecond, report.CountsPerG};
  frames_.Begin(block, size);
  while (const std::optional<RawSample> raw = frames_.NextFrame()) {
    recorder_.RecordSample(ScaledSample{(*raw)[kAxisX], (*raw)[kAxisY], (*raw)[kAxisZ]}, under);
    ++frame_count_;
  }
  frames_.End();
  recorder_.EndBlock();
  NoteFile();
  TakeWriteFailure();
}

void RecordRun::NoteFile() {
  const std::string name = recorder_.FileName();
  if (name.empty() || !file_names_.insert(name).second) return;
  ClearStatusLine();
  std::cout << "Recording into " << name << ".\n" << std::flush;
  Told();
}

void RecordRun::TakeWriteFailure() {
  // Unattended, the write ends the run: the system's words, not the
  // recorder's sentence that recording goes on.
  const std::string told = recorder_.TakeFailure();
  const std::string& system = recorder_.FirstWriteFailure();
  if (write_failure_.empty()) write_failure_ = system.empty() ? told : system;
}

bool RecordRun::BeginFile() {
  earlier_lines_not_written_ += recorder_.LinesNotWritten();
  try {
    if (!recorder_.Start()) return false;
  } catch (const std::exception& error) {
    failure_ = error.what();
    return false;
  }
  NoteFile();
  frames_.Reset();
  if (!session_.StartLive() && !session_.PortLost()) {
    recorder_.Stop();
    failure_ = session_.Failure();
    return false;
  }
  return true;
}

bool RecordRun::AwaitInstrument() {
  recorder_.Stop();
  TakeWriteFailure();
  ClearStatusLine();
  std::cerr << "varo-log: " << session_.Failure() << " Searching for it again.\n" << std::flush;
  ++gaps_;
  const auto lost = now_();
  searching_ = true;
  const bool back = session_.FindInstrumentAgain(
      [this] { return Ended(); }, kReportWait,
      [this](const std::string& silent) {
        ClearStatusLine();
        std::cerr << "varo-log: " << silent << " The search goes on.\n" << std::flush;
      });
  searching_ = false;
  gap_seconds_ += SecondsSince(lost);
  return back;
}

void RecordRun::ShowStatusLine() {
  const double seconds = SecondsSince(started_);
  std::cout << "\r\033[K" << frame_count_ << " frames, "
            << static_cast<long long>(seconds > 0 ? static_cast<double>(frame_count_) / seconds : 0)
            << "/s, ";
  if (searching_) {
    std::cout << "searching for the instrument" << std::flush;
    Told();
    return;
  }
  const std::int32_t per_second = session_.Values().SamplesPerSecond;
  const double next =
      request_.every_sec -
      (per_second > 0 ? static_cast<double>(recorder_.State().RecordLineCount) / per_second : 0.0);
  std::cout << recorder_.FileName() << ", next file in " << SecondsText(next > 0 ? next : 0)
            << std::flush;
  Told();
}

void RecordRun::PrintSummary() {
  file_names_.erase(std::string());
  const std::int64_t not_written = earlier_lines_not_written_ + recorder_.LinesNotWritten();
  std::cout << "Recorded " << frame_count_ << " frames into " << file_names_.size()
            << (file_names_.size() == 1 ? " file" : " files") << " in "
            << SecondsText(SecondsSince(started_));
  if (gaps_ > 0) {
    std::cout << ", " << gaps_ << (gaps_ == 1 ? " gap (" : " gaps (") << SecondsText(gap_seconds_)
              << " without the instrument)";
  }
  if (not_written > 0) std::cout << "; " << not_written << " lines could not be written";
  std::cout << ".\n" << std::flush;
}

int RecordRun::Run() {
  if (!session_.FindPort(kPortWait) || !session_.RequestReport(kReportWait)) {
    std::cerr << "varo-log: " << session_.Failure() << "\n";
    return 1;
  }
  started_ = now_();
  if (!BeginFile()) {
    std::cerr << "varo-log: " << failure_ << "\n";
    return 1;
  }

  // The run time's end is a time on the steady clock; the timer wakes the loop
  // to look at it, in pieces as long as a timer takes.
  std::optional<RunDeadline> deadline;
  QTimer run_time;
  run_time.setSingleShot(true);
  run_time.setTimerType(Qt::PreciseTimer);
  const auto arm = [&run_time, &deadline] {
    run_time.start(static_cast<int>(deadline->NextWait().count()));
  };
  QObject::connect(&run_time, &QTimer::timeout, [this, &deadline, arm] {
    if (deadline->Over()) {
      time_up_ = true;
    } else {
      arm();
    }
  });
  if (request_.run_for) {
    deadline.emplace(now_, *request_.run_for);
    arm();
  }
  QTimer status_line;
  QObject::connect(&status_line, &QTimer::timeout, [this] { ShowStatusLine(); });
  if (terminal_) status_line.start(kStatusLineMs);

  for (;;) {
    session_.RunUntil([this] { return Ended(); });
    if (Ended() || !session_.PortLost() || request_.once) break;
    if (!AwaitInstrument()) break;
    std::cout << "The instrument answered again on " << session_.SelectedPortText() << ".\n"
              << std::flush;
    Told();
    if (Ended() || !BeginFile()) break;
  }
  status_line.stop();
  ClearStatusLine();
  // A failing disk leaves the port working: the instrument is stopped all the same.
  if (session_.Failure().empty()) session_.StopLive(kStopMost);
  recorder_.Stop();
  TakeWriteFailure();
  std::string failure = failure_.empty() ? session_.Failure() : failure_;
  // Unattended, nobody would read the count growing: the first failed write ends the run.
  if (failure.empty() && !write_failure_.empty()) {
    failure = write_failure_ + " varo-log ended the recording there.";
  }
  if (failure.empty() && output_closed_) {
    failure = "Standard output was closed; varo-log ended the recording there.";
  }
  PrintSummary();
  if (!failure.empty()) {
    std::cerr << "varo-log: " << failure << "\n";
    return 1;
  }
  return 0;
}

}  // namespace

int RunRecord(LogSession& session, const RecordRequest& request, const SteadyNow& now) {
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
  RecordRun run(session, request, stop, now);
  return run.Run();
}

}  // namespace varo
