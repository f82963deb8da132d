#include "cli/batched_files.h"

#include <algorithm>
#include <utility>

#include "platform/platform_error.h"

namespace varo {

class BatchedFiles::File : public OutputFile {
 public:
  File(BatchedFiles& owner, std::unique_ptr<OutputFile> file)
      : owner_(&owner), file_(std::move(file)) {}
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File() override {
    Flush();
    if (owner_ == nullptr) return;
    auto& open = owner_->open_;
    open.erase(std::remove(open.begin(), open.end(), this), open.end());
  }

  void Write(const char* data, std::size_t size) override {
    waiting_.append(data, size);
    ends_.push_back(waiting_.size());
  }
  const std::string& Path() const override { return file_->Path(); }

  void Flush() noexcept {
    if (waiting_.empty()) return;
    try {
      file_->Write(waiting_.data(), waiting_.size());
    } catch (const PlatformError&) {
      // A disk with room for part of them takes what fits, each write whole.
      std::size_t begin = 0;
      for (const std::size_t end : ends_) {
        try {
          file_->Write(waiting_.data() + begin, end - begin);
        } catch (const PlatformError& error) {
          if (owner_ == nullptr) continue;
          if (owner_->failure_.empty()) owner_->failure_ = error.what();
          ++owner_->not_written_;
        }
        begin = end;
      }
    }
    waiting_.clear();
    ends_.clear();
  }
  // The files' owner is gone: what fails from now on is told to no one.
  void Orphan() { owner_ = nullptr; }

 private:
  BatchedFiles* owner_;
  std::unique_ptr<OutputFile> file_;
  std::string waiting_;
  std::vector<std::size_t> ends_;  // where each write that waits ends
};

BatchedFiles::~BatchedFiles() {
  for (File* file : open_) {
    file->Flush();
    file->Orphan();
  }
}

std::unique_ptr<OutputFile> BatchedFiles::Wrap(std::unique_ptr<OutputFile> file) {
  if (!file) return nullptr;
  auto batched = std::make_unique<File>(*this, std::move(file));
  open_.push_back(batched.get());
  return batched;
}

std::unique_ptr<OutputFile> BatchedFiles::CreateNew(const std::string& path) {
  return Wrap(disk_.CreateNew(path));
}

std::unique_ptr<OutputFile> BatchedFiles::Replace(const std::string& path) {
  return Wrap(disk_.Replace(path));
}

void BatchedFiles::Flush() {
  for (File* file : open_) file->Flush();
}

std::string BatchedFiles::TakeFailure() {
  std::string failure;
  failure.swap(failure_);
  // The system's reason ends the sentence that names the file.
  if (!failure.empty() && failure.back() != '.') failure += '.';
  return failure;
}

}  // namespace varo
