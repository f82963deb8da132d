#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace varo::sim {

// The instrument's end of a pseudo-terminal. The terminal is raw before anyone
// can open its slave, and a slave descriptor of our own stays open for the
// port's whole life: the program's closing the port then never hangs up the
// master, and its exclusive open does not lock us out.
class PtyPort {
 public:
  // Raises PlatformError when no terminal can be had.
  PtyPort();
  ~PtyPort();
  PtyPort(const PtyPort&) = delete;
  PtyPort& operator=(const PtyPort&) = delete;

  const std::string& slave_path() const { return slave_path_; }
  int master_fd() const { return master_fd_; }

  // Bytes from the program; empty when none are waiting.
  std::string Read();
  // Writes what the terminal takes now and returns how many bytes that was.
  std::size_t Write(std::string_view bytes);
  // Bytes written to the program that it has not read yet.
  std::size_t UnreadBytes() const;
  // Throws away what the program has not read, as a line without a listener
  // loses it.
  void DiscardUnread();
  // Closes both ends: the program sees the device go away.
  void Close();

 private:
  int master_fd_ = -1;
  int slave_fd_ = -1;
  std::string slave_path_;
};

}  // namespace varo::sim
