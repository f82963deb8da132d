#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/output_file.h"

namespace varo {

// Files whose writes wait in memory until Flush(): the lines of one live block
// reach the disk in one system call instead of one each. A file that closes
// writes what waits in it.
class BatchedFiles : public OutputFiles {
 public:
  explicit BatchedFiles(OutputFiles& disk) : disk_(disk) {}
  BatchedFiles(const BatchedFiles&) = delete;
  BatchedFiles& operator=(const BatchedFiles&) = delete;
  ~BatchedFiles() override;

  std::unique_ptr<OutputFile> CreateNew(const std::string& path) override;
  std::unique_ptr<OutputFile> Replace(const std::string& path) override;
  bool Exists(const std::string& path) const override { return disk_.Exists(path); }

  // Writes what waits in every open file. Where that fails, each write that
  // waited is tried on its own, so that what fits is written whole.
  void Flush();
  // The first failed write's reason since the last call, as a sentence; empty
  // when none failed.
  std::string TakeFailure();
  // Writes (each a line of the recorder's) that could not be made.
  std::int64_t NotWritten() const { return not_written_; }

 private:
  class File;
  friend class File;

  std::unique_ptr<OutputFile> Wrap(std::unique_ptr<OutputFile> file);

  OutputFiles& disk_;
  std::vector<File*> open_;
  std::string failure_;
  std::int64_t not_written_ = 0;
};

}  // namespace varo
