#pragma once

#include <string>
#include <vector>

namespace varo {

// An ordered list of text lines that can be saved to and loaded from a file.
class StringList {
 public:
  void Clear() { lines_.clear(); }
  void Add(std::string line) { lines_.push_back(std::move(line)); }
  int Count() const { return static_cast<int>(lines_.size()); }
  const std::string& Get(int index) const { return lines_.at(static_cast<size_t>(index)); }
  const std::vector<std::string>& Lines() const { return lines_; }

  // Writes every line followed by CR LF. Raises PlatformError on failure.
  void SaveToFile(const std::string& path) const;
  // Replaces the lines with those of the file; a line ends at LF, CR LF or CR.
  // Raises PlatformError when the file cannot be read.
  void LoadFromFile(const std::string& path);

 private:
  std::vector<std::string> lines_;
};

}  // namespace varo
