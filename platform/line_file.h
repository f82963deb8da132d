#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace varo {

// Opens path for reading and returns its descriptor. Raises PlatformError with
// the path and the reason when it cannot be opened or is a folder, a named
// pipe or a device: those are refused unread, without waiting for a writer.
int OpenRegularFile(const std::string& path);

// A text file read a block at a time and given line by line, split as
// StringList splits a loaded file (CR LF, a lone CR or a lone LF ends a line;
// a zero byte ends the text). Memory does not grow with the file: a line
// longer than kMostLineBytes is given cut to that length.
class LineFile {
 public:
  static constexpr std::size_t kMostLineBytes = 4096;
  static constexpr std::size_t kBlockBytes = std::size_t{64} * 1024;

  // Raises PlatformError as OpenRegularFile does. block_bytes is for tests.
  explicit LineFile(const std::string& path, std::size_t block_bytes = kBlockBytes);
  ~LineFile();
  LineFile(const LineFile&) = delete;
  LineFile& operator=(const LineFile&) = delete;

  // The next line without its end, valid until the next call; false at the
  // end of the text. Raises PlatformError when a read fails.
  bool Next(std::string_view& line);
  // Whether the line last given was longer than kMostLineBytes (and so cut).
  bool Cut() const { return cut_; }
  // Whether the line last given ran to the end of the text, without a line end.
  bool Unended() const { return unended_; }
  // Whether the text ended at a zero byte rather than at the end of the file.
  bool EndedAtZeroByte() const { return zero_byte_; }
  const std::string& Path() const { return path_; }

 private:
  // Reads the next block behind what is held; false at the end of the text.
  bool Fill();

  std::string path_;
  int fd_ = -1;
  std::vector<char> buffer_;
  std::size_t block_bytes_;
  std::size_t at_ = 0;   // the start of the line not yet given
  std::size_t end_ = 0;  // the end of the bytes held
  bool eof_ = false;
  bool zero_byte_ = false;
  bool after_cr_ = false;  // the last line ended at a CR: an LF right after it is its end too
  bool cut_ = false;
  bool unended_ = false;
};

}  // namespace varo
