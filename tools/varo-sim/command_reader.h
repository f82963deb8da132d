#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace varo::sim {

// A command as the program sends it: letters without any terminator.
struct Command {
  enum class Kind {
    kReport,     // "mp"
    kLiveStart,  // "x"
    kStop,       // " "
    kLogging,    // "j" code "p"
    kSampling,   // "i" code "p"
    kId,         // "N" number "p"
    kDetect,     // "d" number "p"
    kDownload,   // "D"
    kClock,      // "s" date " " time "t"
  };
  Kind kind = Kind::kReport;
  char code = 0;                       // logging and sampling
  std::optional<std::int32_t> number;  // ID and detection level; none without digits
  std::string text;                    // the clock's date and time
  std::string sent;                    // the command's bytes as they came
};

// Gathers commands byte by byte. A byte that cannot continue the command being
// gathered drops it and is read as the start of a new one; bytes that start no
// command are passed over.
class CommandReader {
 public:
  // The command that this byte completes, if any.
  std::optional<Command> Feed(char byte);

 private:
  std::optional<Command> Start(char byte);

  std::string pending_;
};

}  // namespace varo::sim
