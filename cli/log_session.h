#pragma once

#include <QTimer>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "link/link.h"
#include "link/report_assembly.h"
#include "platform/controls.h"
#include "platform/linux/system_registry.h"
#include "platform/port_selection.h"
#include "platform/port_table.h"
#include "ports/port_discovery.h"
#include "qt/port_choice.h"
#include "qt/qt_clock.h"
#include "qt/qt_serial_port.h"

namespace varo {

// Where the logger looks for serial devices: /sys and the simulator's
// announcements, as the window does.
struct LogPlaces {
  std::string sysfs_root;
  std::string announcement_dir;
};

// The places of the running system; VARO_SYSFS_ROOT, where set, stands for /sys
// (a test's empty tree, so that only the simulator's ports are seen).
LogPlaces DefaultLogPlaces();

// A serial port as the search sees it.
struct SeenPort {
  std::string name;         // "COM129"
  std::string device_path;  // "/dev/pts/3"; empty when the number has no device
  std::string kind;         // "usb-adapter", "bluetooth" or "serial"
  bool instrument = false;  // the instrument's own adapter, as the search finds it
};

// What a download hands on, as the link hands it to the window's form.
class DownloadSink {
 public:
  virtual ~DownloadSink() = default;
  // The download starts (again): its records are dated from these values.
  virtual void Begin(const ReportValues& values) = 0;
  virtual void Block(const std::uint8_t* block, int size) = 0;
  // A few times a second while the download runs.
  virtual void Tick() = 0;
};

// The logger's face of the instrument: what the window's form owns for the link
// and the port search, with the event loop run until each step is done or its
// time is up. Every failure is kept as a message; a step returns false then.
class LogSession : private LinkEvents {
 public:
  explicit LogSession(const LogPlaces& places);
  LogSession(const LogSession&) = delete;
  LogSession& operator=(const LogSession&) = delete;
  ~LogSession() override;

  // Every search from now on selects this port, as the window's fixed port.
  bool FixPort(const PortChoice& choice);
  // One look at the system: the ports of the serial-port map, in its order.
  std::vector<SeenPort> SeePorts();
  // Searches until a port is selected; nothing is sent.
  bool FindPort(std::chrono::milliseconds timeout);
  // Asks for the parameter report and waits for it.
  bool RequestReport(std::chrono::milliseconds timeout);
  // Sends a setting by its list name (or, with code, the entry of that code)
  // and waits for the report the instrument answers with.
  bool SendSetting(const SettingChoice& choice, int entry, std::chrono::milliseconds timeout);
  bool SendId(std::int32_t id, std::chrono::milliseconds timeout);
  // Sets the instrument's clock to the computer's and waits for its reply.
  bool SetClock(std::chrono::milliseconds timeout);
  // Live mode as the window's live start and Stop send it; each live block
  // goes to the given handler.
  void SetOnLiveBlock(std::function<void(const std::uint8_t*, int)> handler) {
    on_live_block_ = std::move(handler);
  }
  bool StartLive();
  // Sends Stop's command, then takes the frames already on their way as live
  // blocks until the instrument's answer begins behind them (or most is over):
  // the window lets them go, a recording without a display keeps every frame
  // sent, however long the line or the computer pauses before the answer.
  void StopLive(std::chrono::milliseconds most);
  bool Live() const { return link_.LinkState() == LiveStream; }
  // The kept failure is the port going away; live mode has ended with it.
  bool PortLost() const { return port_lost_; }
  // After a loss: forgets it and searches as at the start, asking each port
  // found for the report, until one answers (true) or stop() holds (false).
  // A port that cannot be opened or does not answer is closed and looked at
  // again; silent is told once of each port found that did not answer.
  bool FindInstrumentAgain(const std::function<bool()>& stop, std::chrono::milliseconds report_wait,
                           const std::function<void(const std::string&)>& silent);
  // The selected port as a user reads it: "COM130 (/dev/pts/7)".
  std::string SelectedPortText() const;
  // Runs the event loop until done() holds or a failure is kept.
  bool RunUntil(const std::function<bool()>& done);

  // Downloads the stored records into sink until the link ends the download;
  // false when the port was lost or no block came for quiet_timeout.
  bool Download(DownloadSink& sink, std::chrono::milliseconds quiet_timeout);

  const ReportTexts& Texts() const { return texts_; }
  const ReportValues& Values() const { return link_.Values(); }
  const std::string& Failure() const { return failure_; }

 private:
  // A timer of the link's, run by a QTimer at its interval.
  struct TimerRun {
    explicit TimerRun(Timer& timer) : model(timer) {}
    Timer& model;
    QTimer qtimer;
    std::uint64_t synced = 0;
  };

  // Runs one step of the core as the window runs an event: a failure is kept.
  void Run(const std::function<void()>& step);
  static void SyncTimer(TimerRun& run);
  // A tick of one of the link's timers, after what the line brought.
  void RunTimer(const Timer& timer, const std::function<void()>& tick);
  // Runs the event loop until done() holds, a failure is kept, or the time is
  // up (then what is given in what_timed_out is the failure).
  bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout,
                 const std::string& what_timed_out);
  bool AwaitReport(std::chrono::milliseconds timeout);
  void Tick();

  void ReportArriving() override {}
  void ReportComplete(const std::string& shown_text, const ReportTexts& texts) override;
  void ProcessLiveBlock(const std::uint8_t* block, int size) override {
    if (stop_answer_) stop_answered_ = stop_answer_->Saw(block, size);
    if (on_live_block_) on_live_block_(block, size);
  }
  void ProcessDownloadBlock(const std::uint8_t* block, int size) override;
  void DownloadBegunAgain() override;
  void DownloadEnded(const DownloadEnd& /*end*/) override { download_ended_ = true; }

  PortTable port_table_;
  QtSerialPort port_;
  SerialPortLook port_look_;
  SystemRegistry port_registry_;
  SystemRegistry bluetooth_registry_;
  QtClock clock_;
  PortSelection ports_;
  Timer countdown_{"Timer2"};
  Timer quiet_{"Timer3"};
  Link link_;
  PortDiscovery discovery_;
  TimerRun countdown_run_{countdown_};
  TimerRun quiet_run_{quiet_};
  QTimer search_;
  std::string fixed_port_text_ = "0";
  // Whether a search that finds a port asks it for the report.
  bool ask_on_find_ = false;
  int reports_ = 0;
  ReportTexts texts_;
  DownloadSink* download_ = nullptr;
  std::uint64_t download_blocks_ = 0;
  bool download_ended_ = false;
  std::string failure_;
  std::function<void(const std::uint8_t*, int)> on_live_block_;
  // From Stop's command on: the answer's start among the live bytes.
  std::optional<ReportStartWatch> stop_answer_;
  bool stop_answered_ = false;
  bool port_lost_ = false;
};

}  // namespace varo
