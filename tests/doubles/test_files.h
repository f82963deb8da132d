#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/file_stream.h"
#include "platform/platform_error.h"

namespace varo::testing {

// A fresh folder under the system's temporary folder, removed with its files.
class TempFolder {
 public:
  TempFolder() {
    std::string name = (std::filesystem::temp_directory_path() / "varo-files-XXXXXX").string();
    if (!::mkdtemp(name.data())) throw std::runtime_error("cannot make a temporary folder");
    path_ = name;
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  // The names of the files in the folder, sorted.
  std::vector<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
      names.insert(entry.path().filename().string());
    }
    return {names.begin(), names.end()};
  }

 private:
  std::string path_;
};

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Whether a descriptor of this process is open on the file.
inline bool OpenInThisProcess(const std::string& path) {
  std::error_code error;
  const std::filesystem::path file = std::filesystem::canonical(path, error);
  if (error) return false;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
    std::error_code unreadable;
    if (std::filesystem::read_symlink(entry.path(), unreadable) == file) return true;
  }
  return false;
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + path);
}

// A named pipe nobody writes to. A few seconds on, a writer opens and closes
// it once, so that a reader stuck on it fails its test instead of hanging it.
inline void MakeFifoNobodyWrites(const std::string& path) {
  if (::mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("cannot make " + path);
  std::thread([path] {
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) ::close(fd);
  }).detach();
}

// The system's folders on a disk with room for only so many more bytes: a
// write that does not fit raises the system's message for a full disk and
// writes nothing. Creating files can be made to fail too.
class DiskThatFills : public OutputFiles {
 public:
  long long room = 1LL << 40;
  // Creating any file fails from now on, as in a folder that has gone.
  bool creates_fail = false;
  // The writes asked of its files, those that failed too: one system call each.
  int writes = 0;

  // Room again, for the files already open too.
  void MakeRoom(long long bytes = 1LL << 40) { room = bytes; }

  std::unique_ptr<OutputFile> CreateNew(const std::string& path) override {
    return Wrap(disk_.CreateNew(CheckCreate(path)));
  }
  std::unique_ptr<WholeFile> CreateWhole(const std::string& path, bool replace) override {
    std::unique_ptr<WholeFile> file = disk_.CreateWhole(CheckCreate(path), replace);
    if (!file) return nullptr;
    return std::make_unique<Whole>(std::move(file), *this);
  }
  bool Exists(const std::string& path) const override { return disk_.Exists(path); }

 private:
  template <typename Base>
  class Filling : public Base {
   public:
    Filling(std::unique_ptr<Base> file, DiskThatFills& disk)
        : file_(std::move(file)), disk_(disk) {}
    void Write(const char* data, std::size_t size) override {
      ++disk_.writes;
      if (static_cast<long long>(size) > disk_.room) {
        throw PlatformError("Cannot write to file \"" + Path() + "\". No space left on device");
      }
      file_->Write(data, size);
      disk_.room -= static_cast<long long>(size);
    }
    const std::string& Path() const override { return file_->Path(); }

   protected:
    std::unique_ptr<Base> file_;

   private:
    DiskThatFills& disk_;
  };
  using File = Filling<OutputFile>;
  class Whole : public Filling<WholeFile> {
   public:
    using Filling<WholeFile>::Filling;
    void Commit() override { file_->Commit(); }
  };

  const std::string& CheckCreate(const std::string& path) const {
    if (creates_fail) {
      throw PlatformError("Cannot create file \"" + path + "\". No such file or directory");
    }
    return path;
  }
  std::unique_ptr<OutputFile> Wrap(std::unique_ptr<OutputFile> file) {
    if (!file) return nullptr;
    return std::make_unique<File>(std::move(file), *this);
  }

  SystemFiles disk_;
};

// A disk held in memory, with room for only so many more bytes: a write that
// does not fit raises the system's message for a full disk and writes nothing,
// as DiskThatFills does, without touching the system's folders.
class MemoryDisk : public OutputFiles {
 public:
  long long room = 1LL << 40;
  bool creates_fail = false;
  // Every file by its path, as written so far.
  std::map<std::string, std::string> files;

  std::unique_ptr<OutputFile> CreateNew(const std::string& path) override {
    Check(path);
    if (files.count(path) != 0) return nullptr;
    return std::make_unique<File>(*this, path);
  }
  std::unique_ptr<WholeFile> CreateWhole(const std::string& path, bool replace) override {
    Check(path);
    if (!replace && files.count(path) != 0) return nullptr;
    return std::make_unique<Whole>(*this, path, replace);
  }
  bool Exists(const std::string& path) const override { return files.count(path) != 0; }

 private:
  class File : public OutputFile {
   public:
    File(MemoryDisk& disk, std::string path) : disk_(disk), path_(std::move(path)) {
      disk_.files[path_].clear();
    }
    void Write(const char* data, std::size_t size) override {
      if (static_cast<long long>(size) > disk_.room) {
        throw PlatformError("Cannot write to file \"" + path_ + "\". No space left on device");
      }
      disk_.files[path_].append(data, size);
      disk_.room -= static_cast<long long>(size);
    }
    const std::string& Path() const override { return path_; }

   private:
    MemoryDisk& disk_;
    std::string path_;
  };
  // Its bytes wait beside the disk's files until the commit.
  class Whole : public WholeFile {
   public:
    Whole(MemoryDisk& disk, std::string path, bool replace)
        : disk_(disk), path_(std::move(path)), replace_(replace) {}
    void Write(const char* data, std::size_t size) override {
      if (static_cast<long long>(size) > disk_.room) {
        throw PlatformError("Cannot write to file \"" + path_ + "\". No space left on device");
      }
      bytes_.append(data, size);
      disk_.room -= static_cast<long long>(size);
    }
    void Commit() override {
      if (!replace_ && disk_.files.count(path_) != 0) {
        throw PlatformError("Cannot create file \"" + path_ + "\". File exists");
      }
      disk_.files[path_] = std::move(bytes_);
    }
    const std::string& Path() const override { return path_; }

   private:
    MemoryDisk& disk_;
    std::string path_;
    bool replace_;
    std::string bytes_;
  };

  void Check(const std::string& path) const {
    if (creates_fail) {
      throw PlatformError("Cannot create file \"" + path + "\". No such file or directory");
    }
  }
};

}  // namespace varo::testing
