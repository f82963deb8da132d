#include "platform/file_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/platform_error.h"

namespace varo {

std::unique_ptr<FileStream> FileStream::Open(const std::string& path, Mode mode) {
  // O_EXCL also refuses a symbolic link of that name, dangling or not.
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (mode == Mode::kCreateNew ? O_EXCL : O_TRUNC);
  int fd = -1;
  do {
    fd = ::open(path.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    if (mode == Mode::kCreateNew && errno == EEXIST) return nullptr;
    throw PlatformError("Cannot create file \"" + path + "\". " + std::strerror(errno));
  }
  return std::unique_ptr<FileStream>(new FileStream(path, fd));
}

FileStream::~FileStream() { ::close(fd_); }

void FileStream::Write(const char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd_, data + done, size - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    const int error = n < 0 ? errno : EIO;
    // Part of a line would read back as another sample: take it back.
    if (done > 0 && ::ftruncate(fd_, written_) == 0) ::lseek(fd_, written_, SEEK_SET);
    throw PlatformError("Cannot write to file \"" + path_ + "\". " + std::strerror(error));
  }
  written_ += static_cast<off_t>(size);
}

std::unique_ptr<OutputFile> SystemFiles::CreateNew(const std::string& path) {
  return FileStream::Open(path, FileStream::Mode::kCreateNew);
}

std::unique_ptr<OutputFile> SystemFiles::Replace(const std::string& path) {
  return FileStream::Open(path, FileStream::Mode::kReplace);
}

bool SystemFiles::Exists(const std::string& path) const {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0;
}

}  // namespace varo
