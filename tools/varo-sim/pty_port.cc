#include "tools/varo-sim/pty_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/platform_error.h"

namespace varo::sim {

namespace {

constexpr std::size_t kReadChunk = 256;

[[noreturn]] void Fail(const std::string& what) {
  throw PlatformError(what + ". " + std::strerror(errno));
}

}  // namespace

PtyPort::PtyPort() {
  master_fd_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (master_fd_ < 0) Fail("Cannot open a pseudo-terminal");
  if (::grantpt(master_fd_) != 0 || ::unlockpt(master_fd_) != 0) {
    const int saved = errno;
    ::close(master_fd_);
    errno = saved;
    Fail("Cannot unlock the pseudo-terminal");
  }
  // The master's settings are the terminal's: raw at 38400 bit/s, 8N1, before
  // the slave exists for anyone.
  termios tio{};
  if (::tcgetattr(master_fd_, &tio) != 0) Fail("Cannot read the terminal's settings");
  ::cfmakeraw(&tio);
  tio.c_cflag |= CLOCAL | CREAD;
  ::cfsetispeed(&tio, B38400);
  ::cfsetospeed(&tio, B38400);
  if (::tcsetattr(master_fd_, TCSANOW, &tio) != 0) Fail("Cannot make the terminal raw");
  char name[128];
  if (::ptsname_r(master_fd_, name, sizeof name) != 0) Fail("Cannot name the terminal");
  slave_path_ = name;
  slave_fd_ = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (slave_fd_ < 0) Fail("Cannot open \"" + slave_path_ + "\"");
}

PtyPort::~PtyPort() { Close(); }

// Not const: reading takes the bytes from the terminal.
// NOLINTNEXTLINE(readability-make-member-function-const)
std::string PtyPort::Read() {
  std::string bytes;
  if (master_fd_ < 0) return bytes;
  char buffer[kReadChunk];
  for (;;) {
    const ssize_t n = ::read(master_fd_, buffer, sizeof buffer);
    if (n > 0) {
      bytes.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return bytes;  // nothing more now (EAGAIN), or no reader at all (EIO)
  }
}

// Not const: writing changes what the terminal holds.
// NOLINTNEXTLINE(readability-make-member-function-const)
std::size_t PtyPort::Write(std::string_view bytes) {
  std::size_t done = 0;
  while (master_fd_ >= 0 && done < bytes.size()) {
    const ssize_t n = ::write(master_fd_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;  // the terminal is full for now
    }
  }
  return done;
}

std::size_t PtyPort::UnreadBytes() const {
  // A poll that finds nothing to read first lets the terminal finish moving
  // bytes just written to its reading side; the count alone could miss them.
  pollfd p{slave_fd_, POLLIN, 0};
  if (slave_fd_ >= 0) ::poll(&p, 1, 0);
  int n = 0;
  if (slave_fd_ < 0 || ::ioctl(slave_fd_, FIONREAD, &n) != 0 || n < 0) return 0;
  return static_cast<std::size_t>(n);
}

// Not const: discarding changes what the terminal holds.
// NOLINTNEXTLINE(readability-make-member-function-const)
void PtyPort::DiscardUnread() {
  if (slave_fd_ >= 0) ::tcflush(slave_fd_, TCIFLUSH);
}

void PtyPort::Close() {
  if (master_fd_ >= 0) ::close(master_fd_);
  if (slave_fd_ >= 0) ::close(slave_fd_);
  master_fd_ = -1;
  slave_fd_ = -1;
}

}  // namespace varo::sim
