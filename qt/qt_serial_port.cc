#include "qt/qt_serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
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

// A wake that finds this much waiting says the line brings more than a pace
// may leave in the terminal (it holds 4 KiB, and a line without flow control
// loses what does not fit): its pieces are then read as they come.
constexpr long kFastBytes = 2048;
// What one wake reads at most; a faster line wakes the loop again at once.
constexpr long kMostReadPerWake = 65536;
constexpr std::size_t kReadChunk = 4096;
// The line drains 3840 bytes a second, so a command's few bytes leave long
// before this unless the device has stopped taking them.
constexpr int kSendWaitMs = 1000;

QSerialPort::SerialPortError OpenErrorOf(int system_error) {
  switch (system_error) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
      return QSerialPort::DeviceNotFoundError;
    case EACCES:
    case EPERM:
    case EBUSY:
    case EWOULDBLOCK:
      return QSerialPort::PermissionError;
    default:
      return QSerialPort::UnknownError;
  }
}

// The line's settings: raw bytes, 8N1, no flow control. VMIN 1 makes an empty
// non-blocking read EAGAIN, so that a read of nothing is the line's end.
bool SetUpLine(int fd) {
  termios line{};
  if (::tcgetattr(fd, &line) != 0) return false;
  ::cfmakeraw(&line);
  line.c_cflag &= ~(CSIZE | CSTOPB | PARENB | CRTSCTS);
  line.c_cflag |= CS8 | CLOCAL | CREAD;
  line.c_iflag &= ~(IXON | IXOFF | IXANY);
  line.c_cc[VMIN] = 1;
  line.c_cc[VTIME] = 0;
  static_assert(kBaudRate == 38400, "the terminal's speed below");
  if (::cfsetispeed(&line, B38400) != 0 || ::cfsetospeed(&line, B38400) != 0) return false;
  return ::tcsetattr(fd, TCSANOW, &line) == 0;
}

}  // namespace

QtSerialPort::QtSerialPort(PortTable& port_table, PortChooser chooser)
    : port_table_(port_table), chooser_(std::move(chooser)) {
  // A coarse timer may come 5 % late, and the window promises what arrived to
  // the screen within two frames: a pace of two frames leaves no room for it.
  pace_timer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&pace_timer_, &QTimer::timeout, &context_, [this] { TakeWaiting(); });
}

QtSerialPort::~QtSerialPort() {
  delete read_watch_;
  if (fd_ >= 0) ::close(fd_);
}

void QtSerialPort::SetPace(std::chrono::milliseconds pace) {
  pace_ = std::clamp(pace, std::chrono::milliseconds{0}, kMostPace);
  if (fd_ >= 0 && !lost_) Follow(Wake::kQuiet);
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

bool QtSerialPort::IsOpen() const { return fd_ >= 0 && !lost_; }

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

  const int fd = ::open(device_path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    throw PlatformError(OpenFailure(OpenErrorOf(error), error));
  }
  // The lock keeps a second open out, here or in another program, root's
  // too; TIOCEXCL keeps out other users' opens that take no lock.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !SetUpLine(fd)) {
    const int error = errno;
    ::close(fd);
    throw PlatformError(OpenFailure(OpenErrorOf(error), error));
  }
  ::ioctl(fd, TIOCEXCL);
  // A pseudo-terminal has no modem lines: raising them fails there, harmlessly.
  int modem_lines = TIOCM_DTR | TIOCM_RTS;
  ::ioctl(fd, TIOCMBIS, &modem_lines);
  fd_ = fd;
  ++opens_;
  read_watch_ = new QSocketNotifier(fd_, QSocketNotifier::Read, &context_);
  QObject::connect(read_watch_, &QSocketNotifier::activated, &context_, [this] { TakeWaiting(); });
  Follow(Wake::kQuiet);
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

std::string QtSerialPort::OpenFailure(QSerialPort::SerialPortError error, int system_error) const {
  return PortText() + " cannot be opened: " +
         OpenFailureReason(error, ::access(device_path_.c_str(), R_OK | W_OK) == 0,
                           std::strerror(system_error));
}

void QtSerialPort::CloseNow() {
  pace_timer_.stop();
  if (read_watch_ != nullptr) {
    // A handler may close the port inside the watch's own notification.
    read_watch_->setEnabled(false);
    read_watch_->deleteLater();
    read_watch_ = nullptr;
  }
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  waiting_.clear();
  taken_ = 0;
  wake_ = Wake::kQuiet;
  lost_ = false;
}

void QtSerialPort::PutString(const std::string& bytes) {
  if (!IsOpen()) SetOpen(true);
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.data() + sent, bytes.size() - sent);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd out{fd_, POLLOUT, 0};
      if (::poll(&out, 1, kSendWaitMs) > 0) continue;
      throw PlatformError(PortText() + ": cannot send (the port takes no more bytes)");
    }
    throw PlatformError(PortText() + ": cannot send (" + std::strerror(errno) + ")");
  }
}

int QtSerialPort::InBuffUsed() const {
  if (!IsOpen()) return 0;
  return static_cast<int>(std::min<std::size_t>(waiting_.size() - taken_, INT_MAX));
}

void QtSerialPort::Take(int n) {
  taken_ += static_cast<std::size_t>(n);
  if (taken_ == waiting_.size()) {
    waiting_.clear();
    taken_ = 0;
  } else if (taken_ >= kReadChunk && taken_ * 2 >= waiting_.size()) {
    waiting_.erase(waiting_.begin(), waiting_.begin() + static_cast<std::ptrdiff_t>(taken_));
    taken_ = 0;
  }
}

void QtSerialPort::GetBlock(std::uint8_t* buffer, int n) {
  if (n < 0 || n > InBuffUsed()) {
    throw PlatformError(PortText() + ": fewer bytes waiting than asked for");
  }
  if (n == 0) return;
  std::memcpy(buffer, Waiting(), static_cast<std::size_t>(n));
  Take(n);
}

std::uint8_t QtSerialPort::GetChar() {
  std::uint8_t c = 0;
  GetBlock(&c, 1);
  return c;
}

std::uint8_t QtSerialPort::PeekChar() {
  if (InBuffUsed() < 1) throw PlatformError(PortText() + ": no byte is waiting");
  return *Waiting();
}

void QtSerialPort::PeekBlock(std::uint8_t* buffer, int n) {
  if (n < 0 || n > InBuffUsed()) {
    throw PlatformError(PortText() + ": fewer bytes waiting than asked for");
  }
  if (n == 0) return;
  std::memcpy(buffer, Waiting(), static_cast<std::size_t>(n));
}

void QtSerialPort::ReadNow() {
  if (IsOpen()) TakeWaiting();
}

void QtSerialPort::TakeWaiting() {
  if (!IsOpen()) return;
  const std::uint64_t open = opens_;
  bool went_away = false;
  std::string reason;
  const long read = ReadTerminal(went_away, reason);
  if (read > 0) {
    const int arrived = InBuffUsed();
    if (!loss_message_.empty()) {
      std::string loss;
      loss.swap(loss_message_);
      if (line_back_) line_back_(loss);
    }
    // Exceptions must not travel into the event loop: the handler's failure
    // is reported like any other.
    try {
      RaiseTriggerAvail(arrived);
    } catch (const std::exception& e) {
      ReportLater(e.what());
    }
  }
  // A handler may have closed the port, or opened another.
  if (opens_ != open || !IsOpen()) return;
  if (went_away) {
    OnLost(reason);
  } else {
    ChooseWake(read);
  }
}

long QtSerialPort::ReadTerminal(bool& went_away, std::string& reason) {
  long total = 0;
  std::uint8_t chunk[kReadChunk];
  while (total < kMostReadPerWake) {
    const ssize_t n = ::read(fd_, chunk, sizeof chunk);
    if (n > 0) {
      waiting_.insert(waiting_.end(), chunk, chunk + n);
      total += n;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // A terminal that signals its end without saying so in a read would
      // wake its watch again and again.
      pollfd end{fd_, POLLIN, 0};
      if (total > 0 || ::poll(&end, 1, 0) <= 0 || (end.revents & (POLLHUP | POLLERR)) == 0) break;
      errno = EIO;
    }
    // A terminal that hung up reads as its end, a pseudo-terminal whose other
    // side closed as EIO. What came before still goes on first.
    went_away = true;
    reason = n == 0 ? std::string() : std::strerror(errno);
    break;
  }
  return total;
}

void QtSerialPort::ChooseWake(long bytes_read) {
  if (pace_.count() == 0) return;
  switch (wake_) {
    case Wake::kQuiet:
    case Wake::kPaced:
      if (bytes_read == 0) {
        Follow(Wake::kQuiet);
      } else {
        Follow(bytes_read >= kFastBytes ? Wake::kFast : Wake::kPaced);
      }
      return;
    case Wake::kFast:
      fast_bytes_ += bytes_read;
      if (fast_since_.elapsed() < pace_.count()) return;
      if (fast_bytes_ < kFastBytes) {
        Follow(Wake::kPaced);
      } else {
        Follow(Wake::kFast);
      }
      return;
  }
}

void QtSerialPort::Follow(Wake wake) {
  wake_ = pace_.count() == 0 ? Wake::kQuiet : wake;
  if (read_watch_ != nullptr) read_watch_->setEnabled(wake_ != Wake::kPaced);
  if (wake_ == Wake::kPaced) {
    // The pace runs on while the line streams: a timer set up afresh at
    // every read costs the event loop more than the read.
    if (!pace_timer_.isActive()) pace_timer_.start(pace_);
  } else {
    pace_timer_.stop();
  }
  fast_since_.start();
  fast_bytes_ = 0;
}

void QtSerialPort::OnLost(const std::string& reason) {
  if (!IsOpen()) return;
  // The terminal goes on signalling its end for as long as it stays open, so
  // the port counts as closed at once; the close itself waits until the
  // running event has returned.
  lost_ = true;
  pace_timer_.stop();
  if (read_watch_ != nullptr) read_watch_->setEnabled(false);
  const std::string message = LossMessage(reason);
  loss_message_ = message;
  QMetaObject::invokeMethod(
      &context_,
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
      &context_,
      [this, message] {
        if (reporter_) reporter_(message);
      },
      Qt::QueuedConnection);
}

std::string QtSerialPort::PortText() const {
  return ComText(com_number_) + " (" + device_path_ + ")";
}

}  // namespace varo
