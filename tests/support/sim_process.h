#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace varo::testing {

// A running varo-sim: started with the given options, its terminal's path read
// from the first line it prints, stopped (SIGTERM, then SIGKILL) when the
// object goes. Every wait is bounded.
class SimProcess {
 public:
  struct Options {
    std::string program;            // the varo-sim executable
    std::vector<std::string> args;  // its options
    // XDG_RUNTIME_DIR for the simulator, so a test's announcements stay
    // private; empty keeps the caller's.
    std::string runtime_dir;
    std::chrono::milliseconds start_timeout{10000};
    // A file that takes the simulator's standard error; empty keeps the
    // caller's.
    std::string stderr_path{};
  };

  // Raises std::runtime_error when the simulator does not start or prints no
  // path in time.
  explicit SimProcess(const Options& options);
  ~SimProcess();
  SimProcess(const SimProcess&) = delete;
  SimProcess& operator=(const SimProcess&) = delete;

  const std::string& slave_path() const { return slave_path_; }
  pid_t pid() const { return pid_; }

  // Sends `signal` and waits for the end; if the simulator is still there at
  // the deadline it is killed. Returns its wait status (as waitpid gives it).
  int Stop(int signal, std::chrono::milliseconds timeout = std::chrono::seconds(5));
  // The wait status once the simulator has ended by itself, or nothing if it
  // still runs at the deadline.
  std::optional<int> WaitForExit(std::chrono::milliseconds timeout);

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
  std::string slave_path_;
};

}  // namespace varo::testing
