#include "platform/file_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

#include "platform/platform_error.h"

namespace varo {

namespace {

// How many hidden names beside a target are tried before giving up.
constexpr int kSpareNameTries = 100;
// A name longer than this is cut for the hidden file's name, so that its
// additions keep it within what a folder takes.
constexpr std::size_t kLongestSpareBase = 200;

std::string CreateFailure(const std::string& path, int error) {
  return "Cannot create file \"" + path + "\". " + std::strerror(error);
}

std::string WriteFailure(const std::string& path, int error) {
  return "Cannot write to file \"" + path + "\". " + std::strerror(error);
}

// Writes every byte or returns the system's error (0 when all went through).
int WriteAll(int fd, const char* data, std::size_t size, std::size_t& done) {
  done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return n < 0 ? errno : EIO;
  }
  return 0;
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Flushes the folder that holds a name just given, so that the name survives a
// power cut too. Folders that cannot be flushed this way are left as they are.
void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Gives temp the name target without taking a name that exists. Where the
// folder's file system cannot refuse that by itself, a hard link does, and
// where neither is known, the name is looked at first.
int RenameNoReplace(const std::string& temp, const std::string& target) {
  if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
    return 0;
  }
  if (errno != EINVAL && errno != ENOSYS) return errno;
  if (::link(temp.c_str(), target.c_str()) == 0) {
    ::unlink(temp.c_str());
    return 0;
  }
  if (errno != EPERM && errno != EOPNOTSUPP) return errno;
  struct stat status {};
  if (::lstat(target.c_str(), &status) == 0) return EEXIST;
  return ::rename(temp.c_str(), target.c_str()) == 0 ? 0 : errno;
}

class SystemWholeFile : public WholeFile {
 public:
  SystemWholeFile(std::string target, std::string temp, int fd, bool replace)
      : target_(std::move(target)), temp_(std::move(temp)), fd_(fd), replace_(replace) {}
  ~SystemWholeFile() override {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_) ::unlink(temp_.c_str());
  }
  SystemWholeFile(const SystemWholeFile&) = delete;
  SystemWholeFile& operator=(const SystemWholeFile&) = delete;

  void Write(const char* data, std::size_t size) override {
    if (fd_ < 0) throw PlatformError(WriteFailure(target_, EBADF));
    std::size_t done = 0;
    if (const int error = WriteAll(fd_, data, size, done)) Fail(WriteFailure(target_, error));
  }

  void Commit() override {
    if (fd_ < 0) throw PlatformError(WriteFailure(target_, EBADF));
    // A disk may tell of a failed write only when the bytes are flushed, or
    // when the file is closed.
    if (::fsync(fd_) != 0 && errno != EINVAL) Fail(WriteFailure(target_, errno));
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) Fail(WriteFailure(target_, errno));
    const int error = replace_ ? (::rename(temp_.c_str(), target_.c_str()) == 0 ? 0 : errno)
                               : RenameNoReplace(temp_, target_);
    if (error != 0) Fail(CreateFailure(target_, error));
    committed_ = true;
    SyncFolder(FolderOf(target_));
  }

  const std::string& Path() const override { return target_; }

 private:
  // The new bytes go: the target stays as it was.
  [[noreturn]] void Fail(const std::string& message) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    ::unlink(temp_.c_str());
    committed_ = true;  // nothing is left to remove
    throw PlatformError(message);
  }

  std::string target_;
  std::string temp_;
  int fd_;
  bool replace_;
  bool committed_ = false;
};

}  // namespace

std::unique_ptr<FileStream> FileStream::Open(const std::string& path, Mode mode) {
  // O_EXCL also refuses a symbolic link of that name, dangling or not.
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (mode == Mode::kCreateNew ? O_EXCL : O_TRUNC);
  int fd = -1;
  do {
    fd = ::open(path.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    if (mode == Mode::kCreateNew && errno == EEXIST) return nullptr;
    throw PlatformError(CreateFailure(path, errno));
  }
  return std::unique_ptr<FileStream>(new FileStream(path, fd));
}

FileStream::~FileStream() { ::close(fd_); }

void FileStream::Write(const char* data, std::size_t size) {
  std::size_t done = 0;
  if (const int error = WriteAll(fd_, data, size, done)) {
    // Part of a line would read back as another sample: take it back.
    if (done > 0 && ::ftruncate(fd_, written_) == 0) ::lseek(fd_, written_, SEEK_SET);
    throw PlatformError(WriteFailure(path_, error));
  }
  written_ += static_cast<off_t>(size);
}

std::unique_ptr<OutputFile> SystemFiles::CreateNew(const std::string& path) {
  return FileStream::Open(path, FileStream::Mode::kCreateNew);
}

std::unique_ptr<WholeFile> SystemFiles::CreateWhole(const std::string& path, bool replace) {
  struct stat status {};
  mode_t keep_mode = 0;
  if (::lstat(path.c_str(), &status) == 0) {
    if (S_ISDIR(status.st_mode)) {
      throw PlatformError("\"" + path + "\" is a folder: give the name of a file to write.");
    }
    if (!S_ISREG(status.st_mode) && !S_ISLNK(status.st_mode)) {
      throw PlatformError("\"" + path +
                          "\" is a device or a pipe, not a file: give the name of a file to "
                          "write.");
    }
    if (!replace) return nullptr;
    // A file replaced keeps who may read it.
    if (S_ISREG(status.st_mode)) keep_mode = status.st_mode & 07777;
  } else if (errno != ENOENT) {
    throw PlatformError(CreateFailure(path, errno));
  }
  const std::string folder = FolderOf(path);
  std::string base = BaseOf(path);
  if (base.size() > kLongestSpareBase) base.resize(kLongestSpareBase);
  std::random_device random;
  for (int attempt = 0; attempt < kSpareNameTries; ++attempt) {
    char tag[16];
    std::snprintf(tag, sizeof tag, "%08x", static_cast<unsigned>(random()));
    std::string temp = folder;
    temp.append("/.").append(base).append(".").append(tag).append(".part");
    int fd = -1;
    do {
      fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) throw PlatformError(CreateFailure(path, errno));
    if (keep_mode != 0) ::fchmod(fd, keep_mode);
    return std::make_unique<SystemWholeFile>(path, temp, fd, replace);
  }
  throw PlatformError(CreateFailure(path, EEXIST));
}

bool SystemFiles::Exists(const std::string& path) const {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0;
}

}  // namespace varo
