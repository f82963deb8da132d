#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/output_file.h"

namespace varo {

// An ordered list of text lines that can be saved to and loaded from a file.
class StringList {
 public:
  void Clear() { lines_.clear(); }
  void Add(std::string line) { lines_.push_back(std::move(line)); }
  int Count() const { return static_cast<int>(lines_.size()); }
  const std::string& Get(int index) const { return lines_.at(static_cast<size_t>(index)); }
  const std::vector<std::string>& Lines() const { return lines_; }

  // Every line followed by CR LF, the last one too.
  std::string Text() const;
  // Replaces the lines with those of text: a zero byte ends the text, lines end
  // at CR LF, a lone CR or a lone LF, and an empty text gives no line.
  void SetText(std::string_view text);

  // Writes Text() in one write. Raises PlatformError on failure.
  void SaveToStream(OutputFile& file) const;
  // Replaces the lines with those of the whole file, as SetText splits them.
  // Raises PlatformError with the path and the reason when it cannot be read;
  // what is no regular file (a named pipe, a device) is refused unread.
  void LoadFromFile(const std::string& path);

 private:
  std::vector<std::string> lines_;
};

}  // namespace varo
