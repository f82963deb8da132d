#include "tests/support/sim_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace varo::testing {

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kRuntimeVariable[] = "XDG_RUNTIME_DIR";
constexpr std::chrono::milliseconds kExitPoll{2};
constexpr std::size_t kMaxPathLine = 512;

std::vector<std::string> ChildEnvironment(const std::string& runtime_dir) {
  std::vector<std::string> env;
  const std::string prefix = std::string(kRuntimeVariable) + "=";
  for (char** e = environ; *e; ++e) {
    if (runtime_dir.empty() || std::strncmp(*e, prefix.c_str(), prefix.size()) != 0) {
      env.emplace_back(*e);
    }
  }
  if (!runtime_dir.empty()) env.push_back(prefix + runtime_dir);
  return env;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  pointers.reserve(texts.size() + 1);
  for (std::string& t : texts) pointers.push_back(t.data());
  pointers.push_back(nullptr);
  return pointers;
}

// The first line from fd, or nothing if none is complete by the deadline.
std::optional<std::string> ReadLine(int fd, Clock::time_point deadline) {
  std::string line;
  while (line.size() < kMaxPathLine) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return std::nullopt;
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return std::nullopt;
    char c = 0;
    const ssize_t n = ::read(fd, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return std::nullopt;  // the simulator ended without a path
    if (c == '\n') return line;
    line += c;
  }
  return std::nullopt;
}

}  // namespace

SimProcess::SimProcess(const Options& options) {
  std::vector<std::string> argv_texts = {options.program};
  argv_texts.insert(argv_texts.end(), options.args.begin(), options.args.end());
  std::vector<std::string> env_texts = ChildEnvironment(options.runtime_dir);
  // Everything the child needs is built before the fork: after it, only
  // async-signal-safe calls.
  std::vector<char*> argv = Pointers(argv_texts);
  std::vector<char*> envp = Pointers(env_texts);
  int err = -1;
  if (!options.stderr_path.empty()) {
    err = ::open(options.stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (err < 0) throw std::runtime_error(options.stderr_path + ": " + std::strerror(errno));
  }
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) {
    if (err >= 0) ::close(err);
    throw std::runtime_error("pipe: " + std::string(std::strerror(errno)));
  }
  const pid_t parent = ::getpid();
  pid_ = ::fork();
  if (pid_ < 0) {
    ::close(out[0]);
    ::close(out[1]);
    if (err >= 0) ::close(err);
    throw std::runtime_error("fork: " + std::string(std::strerror(errno)));
  }
  if (pid_ == 0) {
    // A test that dies leaves no simulator behind: one would hold the test's
    // output open, and whatever reads that output would wait for its end.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent) ::_exit(127);
    ::dup2(out[1], STDOUT_FILENO);
    if (err >= 0) ::dup2(err, STDERR_FILENO);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(out[1]);
  if (err >= 0) ::close(err);
  const std::optional<std::string> line = ReadLine(out[0], Clock::now() + options.start_timeout);
  ::close(out[0]);
  if (!line || line->empty()) {
    Stop(SIGKILL);
    throw std::runtime_error("varo-sim printed no terminal path: " + options.program);
  }
  slave_path_ = *line;
}

SimProcess::~SimProcess() { Stop(SIGTERM); }

std::optional<int> SimProcess::WaitForExit(std::chrono::milliseconds timeout) {
  if (status_ || pid_ <= 0) return status_;
  const Clock::time_point deadline = Clock::now() + timeout;
  for (;;) {
    int status = 0;
    const pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      status_ = status;
      return status_;
    }
    if (done < 0 && errno != EINTR) return std::nullopt;
    if (Clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(kExitPoll);
  }
}

int SimProcess::Stop(int signal, std::chrono::milliseconds timeout) {
  if (pid_ <= 0) return -1;
  if (!status_) {
    ::kill(pid_, signal);
    if (!WaitForExit(timeout)) {
      ::kill(pid_, SIGKILL);
      WaitForExit(std::chrono::seconds(5));
    }
  }
  return status_.value_or(-1);
}

}  // namespace varo::testing
