#include "qt/qt_serial_port.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <exception>

#include "platform/platform_error.h"

namespace varo {

namespace {

std::string ComText(int number) { return "COM" + std::to_string(number); }

// Events closer together than kCloseBehindMs let the line gather for kGatherMs
// before the next: less than a display frame, so nothing shows later. Pieces of
// 16 ms (a USB adapter's latency timer) come far enough apart to pass straight on.
constexpr int kCloseBehindMs = 10;
constexpr int kGatherMs = 15;
// Only pieces smaller than this gather: several times what the instrument's line
// carries in kGatherMs, and far less than a terminal buffers.
constexpr int kGatherBelowBytes = 256;

// The notifier the port watches its descriptor with; nullptr where this Qt
// keeps it elsewhere, and every piece is then an event of its own.
QSocketNotifier* ReadWatchOf(QSerialPort& serial) {
  for (QSocketNotifier* notifier : serial.findChildren<QSocketNotifier*>()) {
    if (notifier->type() == QSocketNotifier::Read) return notifier;
  }
  return nullptr;
}

}  // namespace

QtSerialPort::QtSerialPort(PortTable& port_table, PortChooser chooser)
    : port_table_(port_table), chooser_(std::move(chooser)) {
  QObject::connect(&serial_, &QSerialPort::readyRead, &serial_, [this] { OnReadyRead(); });
  QObject::connect(&serial_, &QSerialPort::errorOccurred, &serial_,
                   [this](QSerialPort::SerialPortError error) { OnError(error); });
  gather_.setSingleShot(true);
  gather_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&gather_, &QTimer::timeout, &serial_, [this] {
    since_gathered_.start();
    if (read_watch_ && serial_.isOpen()) read_watch_->setEnabled(true);
  });
}

void QtSerialPort::SetComNumber(int number) {
  if (number == com_number_) return;
  const bool was_open = IsOpen();
  if (was_open) SetOpen(false);
  com_number_ = number;
  if (was_open) SetOpen(true);
}

void QtSerialPort::SetOpen(bool open) {
  if (open == IsOpen()) {
    if (!open && lost_) CloseNow();
    return;
  }
  if (open) {
    OpenNow();
  } else {
    CloseNow();
  }
}

bool QtSerialPort::IsOpen() const { return serial_.isOpen() && !lost_; }

void QtSerialPort::OpenNow() {
  if (lost_) CloseNow();
  if (com_number_ == 0) {
    if (!chooser_) throw PlatformError("No serial port is set: give one with --port PATH|COMn");
    const std::optional<std::string> chosen = chooser_();
    if (!chosen || chosen->empty()) throw PlatformError("No serial port was chosen");
    const int number = port_table_.NumberFor(*chosen);
    if (number == 0) throw PlatformError(*chosen + ": cannot be given a port number");
    com_number_ = number;
  }
  device_path_ = port_table_.PathFor(com_number_);
  if (device_path_.empty()) throw PlatformError(ComText(com_number_) + ": no such port");

  serial_.setPortName(QString::fromStdString(device_path_));
  serial_.setBaudRate(kBaudRate);
  serial_.setDataBits(QSerialPort::Data8);
  serial_.setParity(QSerialPort::NoParity);
  serial_.setStopBits(QSerialPort::OneStop);
  serial_.setFlowControl(QSerialPort::NoFlowControl);
  if (!serial_.open(QIODevice::ReadWrite)) {
    const std::string failure = OpenFailure();
    serial_.clearError();
    throw PlatformError(failure);
  }
  // A pseudo-terminal has no modem lines: raising them fails there, harmlessly.
  serial_.setDataTerminalReady(true);
  serial_.setRequestToSend(true);
  serial_.clearError();
}

std::string OpenFailureReason(QSerialPort::SerialPortError error, bool device_open_to_us,
                              const std::string& system_text) {
  switch (error) {
    case QSerialPort::DeviceNotFoundError:
      return "the port does not exist";
    case QSerialPort::PermissionError:
      // The device itself is open to us, so what failed is its lock: another
      // program, or another open here, holds the port.
      if (device_open_to_us) return "the port is in use: another program holds it";
      return "access to the port is denied: add your user to the dialout group (see the "
             "README's \"USB adapter\" section)";
    case QSerialPort::OpenError:
      return "the port is open already";
    default:
      return system_text;
  }
}

std::string QtSerialPort::OpenFailure() const {
  return PortText() + " cannot be opened: " +
         OpenFailureReason(serial_.error(), ::access(device_path_.c_str(), R_OK | W_OK) == 0,
                           serial_.errorString().toStdString());
}

void QtSerialPort::CloseNow() {
  gather_.stop();
  read_watch_ = nullptr;
  serial_.close();
  serial_.clearError();
  lost_ = false;
}

void QtSerialPort::PutString(const std::string& bytes) {
  if (!IsOpen()) SetOpen(true);
  if (bytes.empty()) return;
  const qint64 written = serial_.write(bytes.data(), static_cast<qint64>(bytes.size()));
  if (written != static_cast<qint64>(bytes.size())) {
    throw PlatformError(PortText() + ": cannot send (" + serial_.errorString().toStdString() + ")");
  }
  serial_.flush();
}

int QtSerialPort::InBuffUsed() const {
  if (!IsOpen()) return 0;
  return static_cast<int>(std::min<qint64>(serial_.bytesAvailable(), INT_MAX));
}

void QtSerialPort::GetBlock(std::uint8_t* buffer, int n) {
  if (n < 0 || n > InBuffUsed()) {
    throw PlatformError(PortText() + ": fewer bytes waiting than asked for");
  }
  if (n == 0) return;
  const qint64 got = serial_.read(reinterpret_cast<char*>(buffer), n);
  if (got != n) throw PlatformError(PortText() + ": the waiting bytes could not be read");
}

std::uint8_t QtSerialPort::GetChar() {
  std::uint8_t c = 0;
  GetBlock(&c, 1);
  return c;
}

std::uint8_t QtSerialPort::PeekChar() {
  if (InBuffUsed() < 1) throw PlatformError(PortText() + ": no byte is waiting");
  char c = 0;
  if (serial_.peek(&c, 1) != 1)
    throw PlatformError(PortText() + ": the waiting byte could not be read");
  return static_cast<std::uint8_t>(c);
}

void QtSerialPort::PeekBlock(std::uint8_t* buffer, int n) {
  if (n < 0 || n > InBuffUsed()) {
    throw PlatformError(PortText() + ": fewer bytes waiting than asked for");
  }
  if (n == 0) return;
  if (serial_.peek(reinterpret_cast<char*>(buffer), n) != n) {
    throw PlatformError(PortText() + ": the waiting bytes could not be read");
  }
}

void QtSerialPort::OnReadyRead() {
  // Exceptions must not travel into the event loop: the handler's failure is
  // reported like any other.
  const int arrived = InBuffUsed();
  if (arrived > 0 && !loss_message_.empty()) {
    std::string loss;
    loss.swap(loss_message_);
    if (line_back_) line_back_(loss);
  }
  try {
    RaiseTriggerAvail(arrived);
  } catch (const std::exception& e) {
    ReportLater(e.what());
  }
  GatherAfterCloseEvents(arrived);
}

void QtSerialPort::GatherAfterCloseEvents(int arrived) {
  // A fast line brings big pieces of its own, and a pause would only let the
  // terminal's buffer fill.
  if (arrived > kGatherBelowBytes) return;
  // An event right at the end of a gathering found bytes waiting: the stream
  // is still dense.
  const bool close_behind = (since_event_.isValid() && since_event_.elapsed() < kCloseBehindMs) ||
                            (since_gathered_.isValid() && since_gathered_.elapsed() < 1);
  since_event_.start();
  if (!close_behind || !serial_.isOpen() || lost_) return;
  if (!read_watch_) read_watch_ = ReadWatchOf(serial_);
  if (!read_watch_) return;
  read_watch_->setEnabled(false);
  gather_.start(kGatherMs);
}

void QtSerialPort::OnError(QSerialPort::SerialPortError error) {
  // Only a lost line matters here: the notice on open, the modem lines a
  // pseudo-terminal lacks, and failures of calls (which raise) are not news.
  if (error != QSerialPort::ReadError && error != QSerialPort::ResourceError) return;
  if (lost_ || !serial_.isOpen()) return;
  // The port goes on signalling the loss for as long as it stays open, so it
  // counts as closed at once; the close itself waits until the port's own
  // notification has returned.
  lost_ = true;
  const std::string message = LossMessage(serial_.errorString().toStdString());
  loss_message_ = message;
  QMetaObject::invokeMethod(
      &serial_,
      [this, message] {
        if (lost_) CloseNow();
        try {
          if (!RaisePortLost(message) && reporter_) reporter_(message);
        } catch (const std::exception& e) {
          ReportLater(e.what());
        }
      },
      Qt::QueuedConnection);
}

// A device that went away shows as one of a few system errors, or as the
// stale error of an earlier call, that change from run to run for the same
// unplugging; only another reason says more than the message does.
std::string QtSerialPort::LossMessage(const std::string& reason) const {
  std::string message = "The instrument's port " + PortText() +
                        " went away: its adapter was unplugged or its connection dropped.";
  static const int kGoneErrors[] = {EIO, ENXIO, ENODEV, ENOENT, EBADF, ENOTTY, EAGAIN, EINTR};
  bool telling = !reason.empty() && reason != "Unknown error";
  for (int gone : kGoneErrors) {
    if (reason == std::strerror(gone)) telling = false;
  }
  if (telling) message += " (" + reason + ")";
  return message;
}

void QtSerialPort::ReportLater(const std::string& message) {
  QMetaObject::invokeMethod(
      &serial_,
      [this, message] {
        if (reporter_) reporter_(message);
      },
      Qt::QueuedConnection);
}

std::string QtSerialPort::PortText() const {
  return ComText(com_number_) + " (" + device_path_ + ")";
}

}  // namespace varo
