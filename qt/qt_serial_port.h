#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QSerialPort>
#include <QSocketNotifier>
#include <QTimer>
#include <functional>
#include <optional>
#include <string>

#include "platform/port_table.h"
#include "platform/serial_port.h"

namespace varo {

// Why the port could not be opened, in a user's words, with what to do where
// that is known; device_open_to_us: the device's permissions let us read and
// write it.
std::string OpenFailureReason(QSerialPort::SerialPortError error, bool device_open_to_us,
                              const std::string& system_text);

// The serial line on a QSerialPort: 38400 bit/s, 8N1, no flow control, DTR and
// RTS raised while open. Port numbers are turned into device paths through the
// port table; number 0 lets the chooser, where the face has one, pick a port
// first.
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

  void SetErrorReporter(ErrorReporter reporter) { reporter_ = std::move(reporter); }
  void SetOnLineBack(LineBack line_back) { line_back_ = std::move(line_back); }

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

 private:
  void OpenNow();
  void CloseNow();
  void OnReadyRead();
  // Pieces that come close behind each other are left to gather on the line
  // for a while, so the program wakes once for several of them.
  void GatherAfterCloseEvents(int arrived);
  void OnError(QSerialPort::SerialPortError error);
  // Reports after the running event has ended, so that an error box never
  // opens inside the port's own notification.
  void ReportLater(const std::string& message);
  // What a user reads when the line went away, with the system's reason
  // only where it tells more than that.
  std::string LossMessage(const std::string& reason) const;
  // "COM129 (/dev/pts/3)"
  std::string PortText() const;
  std::string OpenFailure() const;

  PortTable& port_table_;
  PortChooser chooser_;
  ErrorReporter reporter_;
  LineBack line_back_;
  QSerialPort serial_;
  int com_number_ = 0;
  std::string device_path_;
  // The line went away: the port counts as closed from that moment on, and the
  // loss is reported once.
  bool lost_ = false;
  // The message of a loss whose line has not answered since.
  std::string loss_message_;
  // The port's own watch for arriving bytes, paused while pieces gather.
  QPointer<QSocketNotifier> read_watch_;
  QTimer gather_;
  QElapsedTimer since_event_;
  QElapsedTimer since_gathered_;  // the end of the last gathering
};

}  // namespace varo
