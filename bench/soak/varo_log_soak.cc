// varo_log_soak: varo-log as a service runs it (standard output not a
// terminal, no display), in a process of its own against varo-sim on a
// pseudo-terminal. It measures what the machine pays for that process: CPU
// time per second of wall time from /proc, its peak resident memory, how often
// it is woken, whether every frame sent is a line of the recording with the
// frame's own values, and how much a download takes beyond its bytes' time on
// the line. One line of output per figure, "name=value".
#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "bench/soak/soak_common.h"
#include "tests/support/sim_process.h"

namespace varo::soak {
namespace {

constexpr char kUsage[] =
    "Usage: varo_log_soak MODE [OPTION]...\n"
    "Runs varo-log against varo-sim and prints what it costs, one name=value a line.\n"
    "\n"
    "Modes:\n"
    "  record    varo-log record, ended by SIGTERM after the run; every frame the\n"
    "            simulator sent is looked for, by its values, in the recording\n"
    "  download  varo-log download of every stored record, timed to its end\n"
    "\n"
    "Options:\n"
    "  --seconds N      measured seconds of record (default 60)\n"
    "  --warmup N       seconds of record before the measurement (default 10)\n"
    "  --sampling CODE  the simulator's sampling code (default C: 1 ms)\n"
    "  --chunks N       the simulator writes its output in pieces of N bytes\n"
    "  --records N      stored records for download (default 4000)\n"
    "  --sim-cpu N      runs the simulator on this CPU alone\n"
    "  --log-arg ARG    one more argument for varo-log (may be repeated)\n"
    "  --terminal       record's standard output is a terminal (its status line)\n"
    "\n"
    "cpu_percent is utime and stime from /proc/PID/stat, cpu_percent_scheduler the\n"
    "scheduler's own count (schedstat), both over the measured seconds.\n";

// The simulator's model 2: 1 G is 50 counts.
constexpr int kSimCountsPerG = 50;
constexpr int kStoredRecordBytes = 20;
constexpr double kLineBitsPerSecond = 38400.0;
constexpr int kBitsPerByte = 10;  // with the start and the stop bit
constexpr std::chrono::seconds kEndWait{15};
struct Options {
  std::string mode;
  int seconds = 60;
  int warmup = 10;
  std::string sampling = "C";
  int chunks = 0;
  int records = 4000;
  int sim_cpu = -1;
  bool terminal = false;
  std::vector<std::string> log_args;
};

Options Parse(int argc, char** argv) {
  if (argc < 2) throw std::invalid_argument("no mode given");
  Options o;
  o.mode = argv[1];
  if (o.mode != "record" && o.mode != "download") {
    throw std::invalid_argument("unknown mode " + o.mode);
  }
  int i = 2;
  while (i < argc && argv[i] != nullptr) {
    const std::string name = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    // Every option but the flag takes a value.
    i += name == "--terminal" ? 1 : 2;
    if (name == "--terminal") {
      o.terminal = true;
    } else if (name == "--seconds") {
      o.seconds = Number(name, value);
    } else if (name == "--warmup") {
      o.warmup = Number(name, value);
    } else if (name == "--sampling" && value != nullptr) {
      o.sampling = value;
    } else if (name == "--chunks") {
      o.chunks = Number(name, value);
    } else if (name == "--records") {
      o.records = Number(name, value);
    } else if (name == "--sim-cpu") {
      o.sim_cpu = Number(name, value);
    } else if (name == "--log-arg" && value != nullptr) {
      o.log_args.emplace_back(value);
    } else {
      throw std::invalid_argument("unknown option " + name);
    }
  }
  return o;
}

// utime + stime of every thread of the process, in seconds.
double CpuSecondsOf(pid_t pid) {
  const std::string text = ReadAll("/proc/" + std::to_string(pid) + "/stat");
  // Fields 14 and 15; the name in field 2 may hold spaces, so count after its ")".
  std::size_t at = text.rfind(')');
  if (at == std::string::npos) throw std::runtime_error("no /proc stat for varo-log");
  for (int field = 2; field < 14 && at != std::string::npos; ++field) at = text.find(' ', at + 1);
  char* end = nullptr;
  const double utime = std::strtod(text.c_str() + at + 1, &end);
  const double stime = std::strtod(end, nullptr);
  return (utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// A "Name:  value" line of /proc/PID/status, or -1.
long StatusValue(pid_t pid, const std::string& name) {
  std::istringstream status(ReadAll("/proc/" + std::to_string(pid) + "/status"));
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(name + ":", 0) == 0)
      return std::strtol(line.c_str() + name.size() + 1, nullptr, 10);
  }
  return -1;
}

// Times the process's threads were put to sleep and woken again, all threads.
long WakesOf(pid_t pid) {
  long wakes = 0;
  for (const auto& task :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
    std::istringstream status(ReadAll(task.path().string() + "/status"));
    std::string line;
    while (std::getline(status, line)) {
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) {
        wakes += std::strtol(line.c_str() + 24, nullptr, 10);
      }
    }
  }
  return wakes;
}

// Time on a CPU of every thread of the process, in seconds, as the scheduler
// counts it to the nanosecond (utime and stime are sampled at the clock tick).
double RunSecondsOf(pid_t pid) {
  double seconds = 0;
  for (const auto& task :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
    seconds += std::strtod(ReadAll(task.path().string() + "/schedstat").c_str(), nullptr) / 1e9;
  }
  return seconds;
}

int ThreadsOf(pid_t pid) { return static_cast<int>(StatusValue(pid, "Threads")); }

// A private runtime folder for the simulator's announcement, an empty /sys
// (only the simulator's port is seen), a folder for what varo-log writes.
class Workspace {
 public:
  Workspace() {
    char pattern[] = "/tmp/varo-log-soak-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) throw std::runtime_error("no temporary folder");
    root_ = pattern;
    for (const std::string& dir : {RuntimeDir(), SysDir(), OutDir()}) {
      std::filesystem::create_directory(dir);
      std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
    }
  }
  ~Workspace() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;

  std::string RuntimeDir() const { return root_ + "/run"; }
  std::string SysDir() const { return root_ + "/sys"; }
  std::string OutDir() const { return root_ + "/out"; }
  std::string FrameLog() const { return root_ + "/frames.txt"; }
  std::string LogOutput() const { return root_ + "/varo-log.txt"; }

  // The files written, oldest first: each is closed before the next opens.
  std::vector<std::string> OutFiles() const {
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::directory_iterator(OutDir())) {
      paths.push_back(entry.path());
    }
    std::sort(paths.begin(), paths.end(), [](const auto& a, const auto& b) {
      const auto ta = std::filesystem::last_write_time(a);
      const auto tb = std::filesystem::last_write_time(b);
      return ta != tb ? ta < tb : a < b;
    });
    return {paths.begin(), paths.end()};
  }

 private:
  std::string root_;
};

// A running varo-log with its output in a file (or, with terminal, its standard
// output on a pseudo-terminal that is read and let go); its status and resource
// use once it has ended.
class LogProcess {
 public:
  LogProcess(const Workspace& workspace, const std::vector<std::string>& args,
             bool terminal = false) {
    std::vector<std::string> env;
    for (char** entry = environ; *entry != nullptr; ++entry) {
      const std::string text = *entry;
      const std::string name = text.substr(0, text.find('='));
      if (name == "DISPLAY" || name == "WAYLAND_DISPLAY" || name == "QT_QPA_PLATFORM" ||
          name == "XDG_RUNTIME_DIR" || name == "VARO_SYSFS_ROOT") {
        continue;
      }
      env.push_back(text);
    }
    env.push_back("XDG_RUNTIME_DIR=" + workspace.RuntimeDir());
    env.push_back("VARO_SYSFS_ROOT=" + workspace.SysDir());
    std::vector<std::string> argv_texts{VARO_LOG_PATH};
    argv_texts.insert(argv_texts.end(), args.begin(), args.end());
    std::vector<char*> argv;
    argv.reserve(argv_texts.size() + 1);
    for (std::string& text : argv_texts) argv.push_back(text.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    envp.reserve(env.size() + 1);
    for (std::string& text : env) envp.push_back(text.data());
    envp.push_back(nullptr);
    const int out =
        ::open(workspace.LogOutput().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (out < 0 || in < 0) throw std::runtime_error("no output file for varo-log");
    int screen = out;
    if (terminal) {
      master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
      if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
        throw std::runtime_error("no pseudo-terminal for varo-log");
      }
      screen = ::open(::ptsname(master_), O_RDWR | O_NOCTTY | O_CLOEXEC);
      if (screen < 0) throw std::runtime_error("no pseudo-terminal for varo-log");
    }
    started_ = std::chrono::steady_clock::now();
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(in, 0);
      ::dup2(screen, 1);
      ::dup2(out, 2);
      ::execve(argv[0], argv.data(), envp.data());
      ::_exit(127);
    }
    ::close(out);
    ::close(in);
    if (terminal) {
      ::close(screen);
      // The terminal's reader: it ends when the last writer has gone.
      reader_ = std::thread([this] {
        char buffer[4096];
        ssize_t n = 0;
        while ((n = ::read(master_, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) {
          if (n > 0) terminal_bytes_ += n;
        }
      });
    }
    if (pid_ < 0) throw std::runtime_error("cannot start varo-log");
  }
  ~LogProcess() {
    if (!ended_) {
      ::kill(pid_, SIGKILL);
      Wait(std::chrono::seconds(5));
    }
    if (reader_.joinable()) reader_.join();
    if (master_ >= 0) ::close(master_);
  }
  LogProcess(const LogProcess&) = delete;
  LogProcess& operator=(const LogProcess&) = delete;

  pid_t pid() const { return pid_; }
  std::chrono::steady_clock::time_point started() const { return started_; }

  // Waits (bounded) for the end; false if it still runs at the deadline.
  bool Wait(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!ended_) {
      int status = 0;
      const pid_t got = ::wait4(pid_, &status, WNOHANG, &usage_);
      if (got == pid_) {
        ended_ = true;
        ended_at_ = std::chrono::steady_clock::now();
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        break;
      }
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  int status() const { return status_; }
  std::chrono::steady_clock::time_point ended_at() const { return ended_at_; }
  const rusage& usage() const { return usage_; }
  // What it wrote on the terminal so far; read by another thread, so a
  // moment's count.
  long long TerminalBytes() const { return terminal_bytes_; }

 private:
  int master_ = -1;
  std::thread reader_;
  std::atomic<long long> terminal_bytes_{0};
  pid_t pid_ = -1;
  std::chrono::steady_clock::time_point started_;
  std::chrono::steady_clock::time_point ended_at_;
  bool ended_ = false;
  int status_ = -1;
  rusage usage_{};
};

std::unique_ptr<testing::SimProcess> StartSim(const Workspace& workspace,
                                              std::vector<std::string> args, int cpu) {
  auto sim = std::make_unique<testing::SimProcess>(
      testing::SimProcess::Options{VARO_SIM_PATH, std::move(args), workspace.RuntimeDir()});
  if (cpu >= 0) {
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    CPU_SET(cpu, &cpus);
    if (::sched_setaffinity(sim->pid(), sizeof cpus, &cpus) != 0) {
      throw std::runtime_error("cannot place the simulator on CPU " + std::to_string(cpu));
    }
  }
  return sim;
}

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

double CpuSeconds(const rusage& usage) {
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The output varo-log wrote, each line as an "output" figure.
void PrintOutput(const Workspace& workspace) {
  std::istringstream text(ReadAll(workspace.LogOutput()));
  std::string line;
  while (std::getline(text, line)) Print("output", line);
}

int Record(const Options& o) {
  Workspace workspace;
  std::vector<std::string> sim_args = {"--sampling", o.sampling, "--log-frames",
                                       workspace.FrameLog()};
  if (o.chunks > 0) sim_args.insert(sim_args.end(), {"--chunks", std::to_string(o.chunks)});
  const auto sim = StartSim(workspace, sim_args, o.sim_cpu);

  std::vector<std::string> args = {"record", "--to", workspace.OutDir() + "/REC"};
  args.insert(args.end(), o.log_args.begin(), o.log_args.end());
  LogProcess log(workspace, args, o.terminal);
  std::this_thread::sleep_for(std::chrono::seconds(o.warmup));
  if (log.Wait(std::chrono::milliseconds(0))) {
    PrintOutput(workspace);
    throw std::runtime_error("varo-log ended during the warm-up");
  }

  const double cpu_before = CpuSecondsOf(log.pid());
  const double run_before = RunSecondsOf(log.pid());
  const long wakes_before = WakesOf(log.pid());
  const auto wall_before = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(o.seconds));
  const double cpu_after = CpuSecondsOf(log.pid());
  const double run_after = RunSecondsOf(log.pid());
  const long wakes_after = WakesOf(log.pid());
  const double wall = Seconds(std::chrono::steady_clock::now() - wall_before);
  const long hwm_kb = StatusValue(log.pid(), "VmHWM");
  const long rss_kb = StatusValue(log.pid(), "VmRSS");
  const int threads = ThreadsOf(log.pid());

  ::kill(log.pid(), SIGTERM);
  const bool ended = log.Wait(kEndWait);
  // Only now, with live mode stopped, is the simulator's log complete.
  const std::vector<Values> frames = LoggedFrames(workspace.FrameLog());
  const std::vector<std::string> files = workspace.OutFiles();
  const RecordingCheck c = CheckRecording(files, frames, kSimCountsPerG);

  Print("seconds", wall);
  Print("cpu_percent", 100.0 * (cpu_after - cpu_before) / wall);
  Print("cpu_percent_scheduler", 100.0 * (run_after - run_before) / wall);
  Print("wakes_per_second", static_cast<double>(wakes_after - wakes_before) / wall);
  Print("peak_rss_kb", static_cast<std::int64_t>(hwm_kb));
  Print("rss_kb", static_cast<std::int64_t>(rss_kb));
  Print("threads", static_cast<std::int64_t>(threads));
  if (o.terminal) Print("terminal_bytes", static_cast<std::int64_t>(log.TerminalBytes()));
  Print("ended", std::string(ended ? "yes" : "no"));
  Print("exit_status", static_cast<std::int64_t>(log.status()));
  if (ended) {
    const double life = Seconds(log.ended_at() - log.started());
    Print("cpu_percent_whole_run", 100.0 * CpuSeconds(log.usage()) / life);
    Print("peak_rss_kb_whole_run", static_cast<std::int64_t>(log.usage().ru_maxrss));
  }
  Print("files", static_cast<std::int64_t>(files.size()));
  Print("frames_sent", static_cast<std::int64_t>(frames.size()));
  Print("lines_written", c.lines);
  Print("lines_not_whole", c.lines - c.whole_lines);
  Print("lines_matching_frames", c.kept);
  Print("lines_not_frames", c.wrong_lines);
  Print("frames_lost", c.lost);
  PrintOutput(workspace);
  return 0;
}

int Download(const Options& o) {
  Workspace workspace;
  std::vector<std::string> sim_args = {"--records", std::to_string(o.records)};
  if (o.chunks > 0) sim_args.insert(sim_args.end(), {"--chunks", std::to_string(o.chunks)});
  const auto sim = StartSim(workspace, sim_args, o.sim_cpu);

  // The start, the search and the report alone, for comparison.
  double info_seconds = 0;
  {
    LogProcess info(workspace, {"info"});
    if (!info.Wait(kEndWait) || info.status() != 0) {
      PrintOutput(workspace);
      throw std::runtime_error("varo-log info failed");
    }
    info_seconds = Seconds(info.ended_at() - info.started());
  }

  const std::string to = workspace.OutDir() + "/LOG.csv";
  std::vector<std::string> args = {"download", "--to", to};
  args.insert(args.end(), o.log_args.begin(), o.log_args.end());
  LogProcess log(workspace, args);
  const bool ended = log.Wait(std::chrono::seconds(60));
  const double took = Seconds(log.ended_at() - log.started());
  const double line_seconds =
      static_cast<double>(o.records) * kStoredRecordBytes * kBitsPerByte / kLineBitsPerSecond;
  const std::string text = ReadAll(to);
  const auto lines = std::count(text.begin(), text.end(), '\n');

  Print("ended", std::string(ended ? "yes" : "no"));
  Print("exit_status", static_cast<std::int64_t>(log.status()));
  Print("records", static_cast<std::int64_t>(o.records));
  Print("lines_written", static_cast<std::int64_t>(lines));
  Print("download_seconds", took);
  Print("line_seconds", line_seconds);
  Print("added_ms", 1000.0 * (took - line_seconds));
  Print("info_seconds", info_seconds);
  Print("cpu_seconds", CpuSeconds(log.usage()));
  Print("peak_rss_kb", static_cast<std::int64_t>(log.usage().ru_maxrss));
  PrintOutput(workspace);
  return 0;
}

}  // namespace
}  // namespace varo::soak

int main(int argc, char** argv) {
  varo::soak::Options options;
  try {
    options = varo::soak::Parse(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "varo_log_soak: %s\n%s", e.what(), varo::soak::kUsage);
    return 2;
  }
  // A pipe to a finished reader must not end the harness.
  std::signal(SIGPIPE, SIG_IGN);
  try {
    return options.mode == "record" ? varo::soak::Record(options) : varo::soak::Download(options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "varo_log_soak: %s\n", e.what());
    return 1;
  }
}
