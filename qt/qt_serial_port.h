#pragma once

#include <QElapsedTimer>
#include <QSerialPort>
#include <QSocketNotifier>
#include <QTimer>
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/port_table.h"
#include "platform/serial_port.h"

namespace varo {

// Why the port could not be opened, in a user's words, with what to do where
// that is known; device_open_to_us: the device's permissions let us read and
// write it.
std::string OpenFailureReason(QSerialPort::SerialPortError error, bool device_open_to_us,
                              const std::string& system_text);

// The serial line on a terminal device: 38400 bit/s, 8N1, no flow control, DTR
// and RTS raised while open, held against a second open. Port numbers are
// turned into device paths through the port table; number 0 lets the chooser,
// where the face has one, pick a port first.
//
// Bytes are read in wakes of the event loop: every piece as it arrives, or,
// with a pace, what a streaming line brought since the last wake, once a pace.
// A line that has gone quiet wakes the program with its next byte.
class QtSerialPort : public SerialPort {
 public:
  // Returns the device path the user chose; nothing when cancelled. Without a
  // chooser, opening port number 0 fails.
  using PortChooser = std::function<std::optional<std::string>()>;
  // Receives failures that happen outside any call of the program when no
  // event gate takes them: an error raised by an event handler, or the line
  // going away while nobody listens for that.
  using ErrorReporter = std::function<void(const std::string& message)>;
  // Receives the message of the last loss when a port opened after it
  // delivers bytes: the line is back.
  using LineBack = std::function<void(const std::string& loss_message)>;

  explicit QtSerialPort(PortTable& port_table, PortChooser chooser = nullptr);
  QtSerialPort(const QtSerialPort&) = delete;
  QtSerialPort& operator=(const QtSerialPort&) = delete;
  ~QtSerialPort() override;

  void SetErrorReporter(ErrorReporter reporter) { reporter_ = std::move(reporter); }
  void SetOnLineBack(LineBack line_back) { line_back_ = std::move(line_back); }

  // How often a streaming line is read: 0 (the default) hands on every piece
  // as it arrives; a window reads once a frame it shows. At most kMostPace:
  // the terminal holds only a few kilobytes, and a line without flow control
  // loses what does not fit.
  static constexpr std::chrono::milliseconds kMostPace{250};
  void SetPace(std::chrono::milliseconds pace);
  std::chrono::milliseconds Pace() const { return pace_; }

  void SetComNumber(int number) override;
  int ComNumber() const override { return com_number_; }
  void SetOpen(bool open) override;
  bool IsOpen() const override;
  void PutString(const std::string& bytes) override;
  int InBuffUsed() const override;
  void GetBlock(std::uint8_t* buffer, int n) override;
  std::uint8_t GetChar() override;
  std::uint8_t PeekChar() override;
  void PeekBlock(std::uint8_t* buffer, int n) override;
  void ReadNow() override;

 private:
  // How the line wakes the program: its next byte (kQuiet, and every piece
  // without a pace), the pace's timer while it streams (kPaced), or every
  // piece while it brings more than a pace may leave in the terminal (kFast).
  enum class Wake { kQuiet, kPaced, kFast };

  void OpenNow();
  void CloseNow();
  // One wake: what waits on the line is read and handed on, and the next
  // wake chosen by what it brought.
  void TakeWaiting();
  // Moves what the terminal holds into waiting_ and returns how many bytes
  // that was; went_away: the line ended behind them, for reason.
  long ReadTerminal(bool& went_away, std::string& reason);
  void Follow(Wake wake);
  void ChooseWake(long bytes_read);
  void OnLost(const std::string& reason);
  // Reports after the running event has ended, so that an error box never
  // opens inside the port's own notification.
  void ReportLater(const std::string& message);
  // What a user reads when the line went away, with the system's reason
  // only where it tells more than that.
  std::string LossMessage(const std::string& reason) const;
  // "COM129 (/dev/pts/3)"
  std::string PortText() const;
  std::string OpenFailure(QSerialPort::SerialPortError error, int system_error) const;
  const std::uint8_t* Waiting() const { return waiting_.data() + taken_; }
  void Take(int n);

  PortTable& port_table_;
  PortChooser chooser_;
  ErrorReporter reporter_;
  LineBack line_back_;
  int fd_ = -1;
  int com_number_ = 0;
  std::string device_path_;
  // The line went away: the port counts as closed from that moment on, and the
  // loss is reported once.
  bool lost_ = false;
  // The message of a loss whose line has not answered since.
  std::string loss_message_;
  // Read from the terminal, not taken yet: waiting_ from taken_ on.
  std::vector<std::uint8_t> waiting_;
  std::size_t taken_ = 0;
  std::uint64_t opens_ = 0;                // counts the opens, so a wake knows its own
  QSocketNotifier* read_watch_ = nullptr;  // a child of context_
  std::chrono::milliseconds pace_{0};
  QTimer pace_timer_;
  Wake wake_ = Wake::kQuiet;
  // While kFast: the bytes read since fast_since_ started.
  QElapsedTimer fast_since_;
  long fast_bytes_ = 0;
  // Queued calls of this port's, dropped with it.
  QObject context_;
};

}  // namespace varo
