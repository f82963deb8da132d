#pragma once

#include <cstddef>
#include <string>

namespace varo {

// A file opened for writing: created, or emptied if it exists. Each Write
// hands all its bytes to the system before it returns.
class FileStream {
 public:
  // Raises PlatformError with the path and the reason when the file cannot be
  // created.
  explicit FileStream(const std::string& path);
  ~FileStream();
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;

  void Write(const char* data, std::size_t size);
  void Write(const std::string& text) { Write(text.data(), text.size()); }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  int fd_ = -1;
};

}  // namespace varo
