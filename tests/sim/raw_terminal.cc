#include "tests/sim/raw_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace varo::sim::testing {

namespace {
using Clock = std::chrono::steady_clock;
}  // namespace

RawTerminal::RawTerminal(const std::string& path) {
  fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) throw std::runtime_error("open " + path + ": " + std::strerror(errno));
  termios tio{};
  ::tcgetattr(fd_, &tio);
  ::cfmakeraw(&tio);
  ::cfsetspeed(&tio, B38400);
  ::tcsetattr(fd_, TCSANOW, &tio);
}

RawTerminal::~RawTerminal() {
  if (fd_ >= 0) ::close(fd_);
}

void RawTerminal::Write(std::string_view bytes) {
  std::size_t done = 0;
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(5);
  while (done < bytes.size() && Clock::now() < deadline) {
    const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
      throw std::runtime_error(std::string("write: ") + std::strerror(errno));
    } else {
      pollfd p{fd_, POLLOUT, 0};
      ::poll(&p, 1, 10);
    }
  }
}

std::string RawTerminal::ReadSome(Clock::time_point deadline) {
  char buffer[4096];
  while (!closed_) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return {};
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    const ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n > 0) return {buffer, static_cast<std::size_t>(n)};
    if (n == 0 || (errno != EAGAIN && errno != EINTR)) closed_ = true;
  }
  return {};
}

std::string RawTerminal::ReadUntil(const std::function<bool(const std::string&)>& done,
                                   std::chrono::milliseconds timeout) {
  const Clock::time_point deadline = Clock::now() + timeout;
  std::string got;
  while (!done(got) && !closed_ && Clock::now() < deadline) got += ReadSome(deadline);
  return got;
}

std::vector<std::string> RawTerminal::ReadPieces(std::size_t total,
                                                 std::chrono::milliseconds timeout) {
  const Clock::time_point deadline = Clock::now() + timeout;
  std::vector<std::string> pieces;
  std::size_t got = 0;
  while (got < total && !closed_ && Clock::now() < deadline) {
    std::string piece = ReadSome(deadline);
    got += piece.size();
    if (!piece.empty()) pieces.push_back(std::move(piece));
  }
  return pieces;
}

}  // namespace varo::sim::testing
