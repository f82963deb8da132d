#include "cli/log_session.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <cstdlib>
#include <exception>
#include <set>

#include "link/device_commands.h"
#include "platform/linux/serial_device_scan.h"
#include "platform/port_announcement.h"
#include "platform/registry_keys.h"
#include "ports/port_number.h"

namespace varo {

namespace {

// The search looks again this often while a command waits for a port: nobody
// watches a display, so a port is found soon after it comes.
constexpr int kSearchIntervalMs = 250;
// A live stream is read once in this while: the terminal holds several times
// what the line brings in it.
constexpr std::chrono::milliseconds kLivePace = QtSerialPort::kMostPace;

std::string KindOf(const std::string& map_name) {
  if (map_name.find("VCP") != std::string::npos) return "usb-adapter";
  if (map_name.find("Bt") != std::string::npos) return "bluetooth";
  return "serial";
}

std::string Seconds(std::chrono::milliseconds time) {
  const auto ms = time.count();
  return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
}

}  // namespace

LogPlaces DefaultLogPlaces() {
  const char* sysfs = std::getenv("VARO_SYSFS_ROOT");
  return LogPlaces{sysfs != nullptr && *sysfs != '\0' ? sysfs : kSysfsRoot,
                   AnnouncementDirectory()};
}

LogSession::LogSession(const LogPlaces& places)
    : port_(port_table_),
      port_look_(places.sysfs_root, places.announcement_dir),
      port_registry_(port_look_, port_table_),
      bluetooth_registry_(port_look_, port_table_),
      link_(port_, ports_, countdown_, quiet_, *this),
      discovery_(ports_, port_, port_registry_, bluetooth_registry_, [this] {
        if (ask_on_find_) link_.RequestReport();
      }) {
  port_.SetOnTriggerAvail([this](int count) { link_.TriggerAvail(count); });
  port_.SetOnPortLost([this](const std::string& message) {
    // A port found again answers its report at once; live mode sets its pace anew.
    port_.SetPace(std::chrono::milliseconds(0));
    if (link_.LinkState() == LiveStream) link_.EndLiveHere();
    failure_ = message;
    port_lost_ = true;
  });
  port_.SetEventGate([this](const std::function<void()>& event) { Run(event); });
  port_.SetErrorReporter([this](const std::string& message) { failure_ = message; });
  QObject::connect(&countdown_run_.qtimer, &QTimer::timeout, [this] {
    RunTimer(countdown_, [this] {
      if (link_.CountdownRunning()) link_.CountdownTick();
    });
  });
  QObject::connect(&quiet_run_.qtimer, &QTimer::timeout,
                   [this] { RunTimer(quiet_, [this] { link_.QuietTimeOver(); }); });
  search_.setInterval(kSearchIntervalMs);
  QObject::connect(&search_, &QTimer::timeout, [this] { Tick(); });
}

LogSession::~LogSession() {
  try {
    link_.ClosePort();
  } catch (const std::exception&) {
    // Closing cannot fail in a way the user could act on at the end.
  }
}

void LogSession::Run(const std::function<void()>& step) {
  try {
    step();
  } catch (const std::exception& error) {
    failure_ = error.what();
  }
  SyncTimer(countdown_run_);
  SyncTimer(quiet_run_);
}

void LogSession::RunTimer(const Timer& timer, const std::function<void()>& tick) {
  // Bytes that came before the timer fell due are handled first; one that
  // changed the timer (a quiet time starting afresh) stands for its tick.
  const std::uint64_t version = timer.Version();
  port_.ReadNow();
  if (timer.Version() == version) Run(tick);
}

void LogSession::SyncTimer(TimerRun& run) {
  if (run.model.Version() == run.synced) return;
  run.synced = run.model.Version();
  if (run.model.Running()) {
    run.qtimer.start(run.model.Interval());
  } else {
    run.qtimer.stop();
  }
}

bool LogSession::WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout,
                           const std::string& what_timed_out) {
  QTimer deadline;
  deadline.setSingleShot(true);
  bool over = false;
  QObject::connect(&deadline, &QTimer::timeout, [&over] { over = true; });
  deadline.start(timeout);
  while (failure_.empty() && !done()) {
    if (over) {
      failure_ = what_timed_out;
      return false;
    }
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  return failure_.empty();
}

void LogSession::Tick() {
  Run([this] { discovery_.Tick(fixed_port_text_); });
}

bool LogSession::FixPort(const PortChoice& choice) {
  const int number =
      choice.device_path.empty() ? choice.number : port_table_.NumberFor(choice.device_path);
  if (number <= 0) {
    failure_ = "No port number is left for " + choice.device_path + ".";
    return false;
  }
  fixed_port_text_ = std::to_string(number);
  return true;
}

std::vector<SeenPort> LogSession::SeePorts() {
  Tick();
  const PortFindings seen = discovery_.TakeFindings();
  std::vector<SeenPort> found;
  if (!failure_.empty() || !seen.map_names) return found;
  port_registry_.SetRootKey(RootKey::kLocalMachine);
  port_registry_.OpenKeyReadOnly(kSerialCommKey);
  for (const std::string& name : *seen.map_names) {
    SeenPort port;
    port.name = port_registry_.ReadString(name);
    port.device_path = port_table_.PathFor(ParsePortNumber(port.name));
    port.kind = KindOf(name);
    port.instrument = seen.adapter_port && *seen.adapter_port == port.name;
    found.push_back(port);
  }
  port_registry_.CloseKey();
  return found;
}

bool LogSession::FindPort(std::chrono::milliseconds timeout) {
  ask_on_find_ = false;
  Tick();
  search_.start();
  const bool found = WaitUntil([this] { return ports_.SelectedPort != kNoPort; }, timeout,
                               "No instrument port was found in " + Seconds(timeout) +
                                   ": is the instrument plugged in? --port names a port.");
  search_.stop();
  return found;
}

bool LogSession::AwaitReport(std::chrono::milliseconds timeout) {
  const int before = reports_;
  return WaitUntil([this, before] { return reports_ > before && link_.LinkState() == Idle; },
                   timeout,
                   "The instrument sent no report in " + Seconds(timeout) + " on COM" +
                       std::to_string(ports_.SelectedPort) + ".");
}

bool LogSession::RequestReport(std::chrono::milliseconds timeout) {
  const int before = reports_;
  Run([this] { link_.RequestReport(); });
  if (!failure_.empty()) return false;
  const bool arrived = AwaitReport(timeout);
  return arrived && reports_ > before;
}

bool LogSession::SendSetting(const SettingChoice& choice, int entry,
                             std::chrono::milliseconds timeout) {
  // The one entry alone, so that its own code is sent even where an earlier
  // entry has the same name.
  const SettingChoice only{choice.letter, choice.names + entry, choice.codes + entry, 1};
  Run([this, &only] { link_.SendSetting(only, only.names[0]); });
  return failure_.empty() && AwaitReport(timeout);
}

bool LogSession::SendId(std::int32_t id, std::chrono::milliseconds timeout) {
  Run([this, id] { link_.SendNumberSetting(kIdSetting, std::to_string(id)); });
  return failure_.empty() && AwaitReport(timeout);
}

bool LogSession::SetClock(std::chrono::milliseconds timeout) {
  Run([this] { link_.SetClock(clock_.DateToStr(clock_.Date()), clock_.TimeToStr(clock_.Time())); });
  if (!failure_.empty()) return false;
  return WaitUntil([this] { return link_.LinkState() == Idle; }, timeout,
                   "The instrument did not answer the clock in " + Seconds(timeout) + ".");
}

bool LogSession::Download(DownloadSink& sink, std::chrono::milliseconds quiet_timeout) {
  download_ = &sink;
  download_ended_ = false;
  Run([this] { link_.StartDownload(); });
  if (failure_.empty()) sink.Begin(link_.Values());
  // The tick also wakes the loop, so that a silent line is noticed in time.
  QTimer tick;
  tick.setInterval(kSearchIntervalMs);
  QObject::connect(&tick, &QTimer::timeout, [&sink] { sink.Tick(); });
  tick.start();
  QElapsedTimer quiet;
  quiet.start();
  std::uint64_t seen_blocks = download_blocks_;
  while (failure_.empty() && !download_ended_) {
    if (download_blocks_ != seen_blocks) {
      seen_blocks = download_blocks_;
      quiet.restart();
    } else if (quiet.elapsed() >= quiet_timeout.count()) {
      failure_ = "No record came in " + Seconds(quiet_timeout) + " on COM" +
                 std::to_string(ports_.SelectedPort) + ".";
    }
    if (failure_.empty()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  download_ = nullptr;
  return failure_.empty();
}

void LogSession::ProcessDownloadBlock(const std::uint8_t* block, int size) {
  ++download_blocks_;
  if (download_ != nullptr) download_->Block(block, size);
}

void LogSession::DownloadBegunAgain() {
  if (download_ != nullptr) download_->Begin(link_.Values());
}

bool LogSession::StartLive() {
  Run([this] { link_.StartLive(); });
  // Nobody watches the frames arrive: the stream is read a few times a second.
  if (failure_.empty()) port_.SetPace(kLivePace);
  return failure_.empty();
}

void LogSession::StopLive(std::chrono::milliseconds most) {
  // The answer is looked for in every piece as it comes.
  port_.SetPace(std::chrono::milliseconds(0));
  if (!Live()) return;
  stop_answer_.emplace();
  stop_answered_ = false;
  Run([this] { port_.PutString(kLiveStopCommand); });
  // The time running out is no failure: the frames taken by then are kept.
  WaitUntil([this] { return stop_answered_; }, most, std::string());
  stop_answer_.reset();
  if (Live()) Run([this] { link_.EndLiveHere(); });
}

bool LogSession::FindInstrumentAgain(const std::function<bool()>& stop,
                                     std::chrono::milliseconds report_wait,
                                     const std::function<void(const std::string&)>& silent) {
  ask_on_find_ = false;
  std::set<std::int32_t> told_silent;
  // The first look comes an interval after the loss: by then a simulator's
  // announcement of the port that went away is gone too.
  bool look_due = false;
  QTimer look;
  look.setInterval(kSearchIntervalMs);
  QObject::connect(&look, &QTimer::timeout, [&look_due] { look_due = true; });
  look.start();
  while (!stop()) {
    if (!look_due) {
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
      continue;
    }
    look_due = false;
    failure_.clear();
    port_lost_ = false;
    Tick();
    if (!failure_.empty() || ports_.SelectedPort == kNoPort) continue;
    const int before = reports_;
    const std::string no_report = "The instrument sent no report in " + Seconds(report_wait) +
                                  " on " + SelectedPortText() + ".";
    Run([this] { link_.RequestReport(); });
    if (failure_.empty()) {
      WaitUntil([&] { return stop() || (reports_ > before && link_.LinkState() == Idle); },
                report_wait, no_report);
    }
    if (failure_.empty() && reports_ > before) return true;
    if (failure_ == no_report && told_silent.insert(ports_.SelectedPort).second) silent(failure_);
    // Nothing answered there yet: the next look opens the port afresh.
    Run([this] { link_.ClosePort(); });
  }
  failure_.clear();
  port_lost_ = false;
  return false;
}

std::string LogSession::SelectedPortText() const {
  return "COM" + std::to_string(ports_.SelectedPort) + " (" +
         port_table_.PathFor(ports_.SelectedPort) + ")";
}

bool LogSession::RunUntil(const std::function<bool()>& done) {
  while (failure_.empty() && !done())
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  return failure_.empty();
}

void LogSession::ReportComplete(const std::string& /*shown_text*/, const ReportTexts& texts) {
  // A text the report gave no line for keeps what the last report gave, as the
  // window's label keeps it.
  const auto keep = [](std::optional<std::string>& held, const std::optional<std::string>& given) {
    if (given) held = given;
  };
  keep(texts_.model, texts.model);
  keep(texts_.release, texts.release);
  keep(texts_.id, texts.id);
  keep(texts_.max_records, texts.max_records);
  keep(texts_.records, texts.records);
  keep(texts_.logging, texts.logging);
  keep(texts_.sampling, texts.sampling);
  keep(texts_.detect_level, texts.detect_level);
  keep(texts_.counts_per_g, texts.counts_per_g);
  keep(texts_.sampling_choice, texts.sampling_choice);
  keep(texts_.sampling_caption, texts.sampling_caption);
  ++reports_;
}

}  // namespace varo
