#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace varo {

// A file being written. Write hands all its bytes to the system before it
// returns, or raises PlatformError naming the file and the reason; a write that
// fails leaves the file as it was before it, so no line is ever cut short.
class OutputFile {
 public:
  virtual ~OutputFile() = default;
  virtual void Write(const char* data, std::size_t size) = 0;
  virtual const std::string& Path() const = 0;
};

// Where the program creates the files it writes: the system's folders, or a
// test's stand-in for a disk that fills.
class OutputFiles {
 public:
  virtual ~OutputFiles() = default;
  // A file that did not exist before; nullptr when the name is taken. Raises
  // PlatformError with the name and the reason when it cannot be created.
  virtual std::unique_ptr<OutputFile> CreateNew(const std::string& path) = 0;
  // The file, created or emptied. Raises PlatformError as CreateNew.
  virtual std::unique_ptr<OutputFile> Replace(const std::string& path) = 0;
  // Whether anything of that name exists.
  virtual bool Exists(const std::string& path) const = 0;
};

}  // namespace varo
