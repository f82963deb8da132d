#include "platform/string_list.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/line_file.h"
#include "platform/platform_error.h"

namespace varo {

namespace {

constexpr std::size_t kFirstReadBytes = std::size_t{64} * 1024;
// The largest file a list loads: far more than a day of samples, and little
// enough that a file chosen by mistake (an image, a disk dump) is refused with
// a message instead of taking all memory.
constexpr std::size_t kMostLoadBytes = std::size_t{256} * 1024 * 1024;

[[noreturn]] void Refuse(int fd, const std::string& path, const std::string& reason) {
  ::close(fd);
  throw PlatformError("Cannot read file \"" + path + "\". " + reason);
}

[[noreturn]] void TooLarge(int fd, const std::string& path) {
  Refuse(fd, path, std::string(std::strerror(EFBIG)) + ": a list loads at most 256 MB.");
}

std::string ReadWholeFile(const std::string& path) {
  const int fd = OpenRegularFile(path);
  struct stat status {};
  if (::fstat(fd, &status) != 0) Refuse(fd, path, std::strerror(errno));
  std::string text;
  // One byte more than the size, so the read that sees the end needs no growth.
  const bool sized = status.st_size > 0;
  if (sized && static_cast<std::uintmax_t>(status.st_size) > kMostLoadBytes) TooLarge(fd, path);
  text.resize(sized ? static_cast<std::size_t>(status.st_size) + 1 : kFirstReadBytes);
  std::size_t used = 0;
  for (;;) {
    // A file that grows while it is read, or one without a size, is held to
    // the same bound.
    if (used > kMostLoadBytes) TooLarge(fd, path);
    if (used == text.size()) text.resize(text.size() * 2);
    const ssize_t n = ::read(fd, &text[used], text.size() - used);
    if (n > 0) {
      used += static_cast<std::size_t>(n);
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      Refuse(fd, path, std::strerror(errno));
    }
  }
  ::close(fd);
  text.resize(used);
  return text;
}

}  // namespace

std::string StringList::Text() const {
  std::size_t size = 0;
  for (const std::string& line : lines_) size += line.size() + 2;
  std::string text;
  text.reserve(size);
  for (const std::string& line : lines_) {
    text += line;
    text += "\r\n";
  }
  return text;
}

void StringList::SetText(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  const char* at = text.data();
  const char* const end = at + text.size();
  std::vector<std::string> lines;
  lines.reserve(static_cast<std::size_t>(std::count(at, end, '\n')) + 1);
  // Lines mostly end in LF or CR LF: find the LF, then any CR before it.
  while (at != end) {
    const auto* lf = static_cast<const char*>(std::memchr(at, '\n', end - at));
    const char* segment_end = lf ? lf : end;
    while (const auto* cr = static_cast<const char*>(std::memchr(at, '\r', segment_end - at))) {
      lines.emplace_back(at, cr);
      at = cr + 1;
    }
    if (!lf) {
      if (at != end) lines.emplace_back(at, end);
      break;
    }
    // A CR right before the LF has ended its line already.
    if (at != lf || lf == text.data() || lf[-1] != '\r') lines.emplace_back(at, lf);
    at = lf + 1;
  }
  lines_.swap(lines);
}

void StringList::SaveToStream(OutputFile& file) const {
  const std::string text = Text();
  file.Write(text.data(), text.size());
}

void StringList::LoadFromFile(const std::string& path) { SetText(ReadWholeFile(path)); }

}  // namespace varo
