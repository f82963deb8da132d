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

// A file written whole or not at all: its bytes go into a new file beside its
// target, which takes the target's name at Commit, once every byte is on the
// disk. Until then, and when a write or the commit fails or the object goes
// without a commit, whatever had the target's name is as it was and the new
// file is removed.
class WholeFile : public OutputFile {
 public:
  // Path() is the target's name; the bytes go elsewhere until the commit.
  virtual void Commit() = 0;
};

// Where the program creates the files it writes: the system's folders, or a
// test's stand-in for a disk that fills.
class OutputFiles {
 public:
  virtual ~OutputFiles() = default;
  // A file that did not exist before, written as it goes; nullptr when the
  // name is taken. Raises PlatformError with the name and the reason when it
  // cannot be created.
  virtual std::unique_ptr<OutputFile> CreateNew(const std::string& path) = 0;
  // A whole file for path; nullptr when the name is taken and replace is
  // false (the commit, too, never takes a name that was taken meanwhile).
  // Raises PlatformError when it cannot be made, or when path names a folder,
  // a device or a pipe, which no file replaces.
  virtual std::unique_ptr<WholeFile> CreateWhole(const std::string& path, bool replace) = 0;
  // Whether anything of that name exists.
  virtual bool Exists(const std::string& path) const = 0;
};

}  // namespace varo
