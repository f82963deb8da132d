#pragma once

#include <sys/types.h>

#include <cstddef>
#include <memory>
#include <string>

#include "platform/output_file.h"

namespace varo {

// A file on the system's disk, written with one system call per Write where
// the system takes it whole.
class FileStream : public OutputFile {
 public:
  enum class Mode {
    kCreateNew,  // fails when anything of that name exists
    kReplace,    // an existing file is emptied
  };

  // The opened file; nullptr when the mode is kCreateNew and the name is taken.
  // Raises PlatformError with the path and the reason otherwise.
  static std::unique_ptr<FileStream> Open(const std::string& path, Mode mode);

  ~FileStream() override;
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;

  void Write(const char* data, std::size_t size) override;
  const std::string& Path() const override { return path_; }

 private:
  FileStream(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}

  std::string path_;
  int fd_ = -1;
  off_t written_ = 0;  // bytes of the writes that went through
};

// The system's own folders. A whole file is written under a hidden name of
// its own beside its target (".NAME.XXXXXX.part") and renamed over the target
// once flushed to the disk.
class SystemFiles : public OutputFiles {
 public:
  std::unique_ptr<OutputFile> CreateNew(const std::string& path) override;
  std::unique_ptr<WholeFile> CreateWhole(const std::string& path, bool replace) override;
  bool Exists(const std::string& path) const override;
};

}  // namespace varo
