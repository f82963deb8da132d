#include "platform/line_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/platform_error.h"

namespace varo {

namespace {

// What a path that is no regular file names, for the user's message.
const char* KindOf(mode_t mode) {
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "a special file";
}

[[noreturn]] void Refuse(int fd, const std::string& path, const std::string& reason) {
  ::close(fd);
  throw PlatformError("Cannot read file \"" + path + "\". " + reason);
}

}  // namespace

int OpenRegularFile(const std::string& path) {
  int fd = -1;
  // Without O_NONBLOCK, opening a named pipe waits for a writer, and a terminal
  // could become ours; what is no regular file is refused before it is read.
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    throw PlatformError("Cannot open file \"" + path + "\". " + std::strerror(errno));
  }
  struct stat status {};
  if (::fstat(fd, &status) != 0) Refuse(fd, path, std::strerror(errno));
  if (S_ISDIR(status.st_mode)) Refuse(fd, path, std::strerror(EISDIR));
  if (!S_ISREG(status.st_mode)) {
    Refuse(fd, path, std::string("It is ") + KindOf(status.st_mode) + ", not a regular file.");
  }
  return fd;
}

LineFile::LineFile(const std::string& path, std::size_t block_bytes)
    : path_(path),
      fd_(OpenRegularFile(path)),
      buffer_(kMostLineBytes + std::max<std::size_t>(block_bytes, 1)),
      block_bytes_(std::max<std::size_t>(block_bytes, 1)) {}

LineFile::~LineFile() { ::close(fd_); }

bool LineFile::Fill() {
  if (eof_) return false;
  // What is held is at most one line's start, cut to kMostLineBytes.
  std::copy(buffer_.begin() + static_cast<std::ptrdiff_t>(at_),
            buffer_.begin() + static_cast<std::ptrdiff_t>(end_), buffer_.begin());
  end_ -= at_;
  at_ = 0;
  for (;;) {
    const ssize_t n = ::read(fd_, buffer_.data() + end_, block_bytes_);
    if (n > 0) {
      char* const fresh = buffer_.data() + end_;
      const auto* zero =
          static_cast<const char*>(std::memchr(fresh, '\0', static_cast<std::size_t>(n)));
      if (zero != nullptr) {
        zero_byte_ = true;
        eof_ = true;
        end_ += static_cast<std::size_t>(zero - fresh);
        return zero != fresh;
      }
      end_ += static_cast<std::size_t>(n);
      return true;
    }
    if (n == 0) {
      eof_ = true;
      return false;
    }
    if (errno != EINTR) {
      throw PlatformError("Cannot read file \"" + path_ + "\". " + std::strerror(errno));
    }
  }
}

bool LineFile::Next(std::string_view& line) {
  cut_ = false;
  unended_ = false;
  if (after_cr_) {
    if (at_ == end_ && !Fill()) return false;
    if (buffer_[at_] == '\n') ++at_;
    after_cr_ = false;
  }
  std::size_t searched = 0;  // bytes of this line already searched for its end
  for (;;) {
    const char* const start = buffer_.data() + at_ + searched;
    const auto rest = static_cast<std::size_t>(end_ - at_ - searched);
    const auto* end = static_cast<const char*>(std::memchr(start, '\n', rest));
    const auto* cr = static_cast<const char*>(
        std::memchr(start, '\r', end != nullptr ? static_cast<std::size_t>(end - start) : rest));
    if (cr != nullptr) end = cr;
    if (end != nullptr) {
      const auto size = static_cast<std::size_t>(end - (buffer_.data() + at_));
      line = std::string_view(buffer_.data() + at_, std::min(size, kMostLineBytes));
      cut_ = cut_ || size > kMostLineBytes;
      after_cr_ = *end == '\r';
      at_ += size + 1;
      return true;
    }
    searched = end_ - at_;
    if (searched > kMostLineBytes) {
      // The line's start is kept; the rest up to its end is passed over.
      cut_ = true;
      end_ = at_ + kMostLineBytes;
      searched = kMostLineBytes;
    }
    if (!Fill()) break;
  }
  if (at_ == end_) return false;
  line = std::string_view(buffer_.data() + at_, end_ - at_);
  at_ = end_;
  unended_ = true;
  return true;
}

}  // namespace varo
