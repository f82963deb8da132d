// varo-log as a user runs it, against varo-sim on a pseudo-terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <ostream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/port_announcement.h"
#include "tests/support/sim_process.h"

namespace varo::testing {
namespace {

// Many times the program's own longest wait (5 s) and the longest run a test
// asks for (5 s, a download at the line's rate some 8 s), so that the
// program's message is what a test sees, on a busy machine too.
constexpr std::chrono::milliseconds kProgramWait{30000};

struct Outcome {
  int status = -1;  // the exit status; -1 when it did not end by itself
  std::string out;
  std::string err;
};

// How the child is set up beyond its arguments and environment.
struct ChildSetUp {
  // 1 or 2: that output is a pseudo-terminal, as a user's shell gives it.
  int terminal = 0;
  // Above 0: no file the child writes grows past this many bytes. The child's
  // SIGXFSZ is left as a user's shell leaves it, so the program itself must
  // take a write beyond for the full disk it is.
  rlim_t file_size_limit = 0;
  // Above 0: this signal waits for the child from its start (blocked, then
  // raised before the program runs), as one that comes the moment the
  // program begins; the program takes it once it unblocks it.
  int pending_signal = 0;
  // Standard output's reader goes once it has read a line, as `| head -1`.
  bool output_read_once = false;
  // When given, the child gets SIGINT (a user's Ctrl-C) once its standard
  // output holds what this looks for.
  std::function<bool(const std::string&)> interrupt_when;
};

// Runs varo-log with these arguments and an environment without any display,
// its searches in the given places; output read until it ends or the wait is
// over (then it is killed). while_running, when given, is called with the
// process id once it runs; set_up.interrupt_when is asked after each read.
Outcome RunVaroLog(const std::vector<std::string>& args, const std::string& runtime_dir,
                   const std::string& sysfs_root,
                   const std::function<void(pid_t)>& while_running = nullptr,
                   const ChildSetUp& set_up = {}) {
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
  env.push_back("XDG_RUNTIME_DIR=" + runtime_dir);
  env.push_back("VARO_SYSFS_ROOT=" + sysfs_root);
  std::vector<char*> envp;
  envp.reserve(env.size() + 1);
  for (std::string& text : env) envp.push_back(text.data());
  envp.push_back(nullptr);
  std::vector<std::string> argv_texts{VARO_LOG_PATH};
  argv_texts.insert(argv_texts.end(), args.begin(), args.end());
  std::vector<char*> argv;
  argv.reserve(argv_texts.size() + 1);
  for (std::string& text : argv_texts) argv.push_back(text.data());
  argv.push_back(nullptr);

  int out_pipe[2];
  int err_pipe[2];
  if (::pipe2(out_pipe, O_CLOEXEC) != 0 || ::pipe2(err_pipe, O_CLOEXEC) != 0) return {};
  if (set_up.terminal == 1 || set_up.terminal == 2) {
    int* ends = set_up.terminal == 1 ? out_pipe : err_pipe;
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return {};
    const int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0) return {};
    ::close(ends[0]);
    ::close(ends[1]);
    ends[0] = master;
    ends[1] = slave;
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::signal(SIGXFSZ, SIG_DFL);
    if (set_up.file_size_limit > 0) {
      const rlimit limit{set_up.file_size_limit, set_up.file_size_limit};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
    }
    if (set_up.pending_signal > 0) {
      sigset_t blocked;
      sigemptyset(&blocked);
      sigaddset(&blocked, set_up.pending_signal);
      ::sigprocmask(SIG_BLOCK, &blocked, nullptr);
      ::raise(set_up.pending_signal);
    }
    ::dup2(out_pipe[1], 1);
    ::dup2(err_pipe[1], 2);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);
  // Its output before the call is small enough to wait in the pipes.
  if (while_running) while_running(pid);
  Outcome outcome;
  const auto deadline = std::chrono::steady_clock::now() + kProgramWait;
  pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
  std::string* texts[2] = {&outcome.out, &outcome.err};
  int open_pipes = 2;
  bool interrupted = false;
  while (open_pipes > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    if (::poll(fds, 2, static_cast<int>(left.count())) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        texts[i]->append(buffer, static_cast<size_t>(n));
        if (!interrupted && set_up.interrupt_when && set_up.interrupt_when(outcome.out)) {
          interrupted = ::kill(pid, SIGINT) == 0;
        }
        if (i == 0 && set_up.output_read_once && outcome.out.find('\n') != std::string::npos) {
          ::close(fds[i].fd);
          fds[i].fd = -1;
          --open_pipes;
        }
      } else {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open_pipes;
      }
    }
  }
  for (const pollfd& fd : fds) {
    if (fd.fd >= 0) ::close(fd.fd);
  }
  if (open_pipes > 0) ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (open_pipes == 0 && WIFEXITED(status)) outcome.status = WEXITSTATUS(status);
  return outcome;
}

// The commands varo-sim logged: the text between the quotes of each line.
std::vector<std::string> LoggedCommands(const std::string& log_path) {
  std::ifstream file(log_path);
  std::vector<std::string> commands;
  static const std::regex received("varo-sim: received \"(.*)\"");
  std::string line;
  std::smatch match;
  while (std::getline(file, line)) {
    if (std::regex_match(line, match, received)) commands.push_back(match[1]);
  }
  return commands;
}

// The simulator writes its log line before it answers, so by the program's
// end every command is in it; the wait only covers the file's own flush.
std::vector<std::string> CommandsOnceThere(const std::string& log_path, std::size_t expected) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  std::vector<std::string> commands = LoggedCommands(log_path);
  while (commands.size() < expected && std::chrono::steady_clock::now() < deadline) {
    ::poll(nullptr, 0, 10);
    commands = LoggedCommands(log_path);
  }
  return commands;
}

const char kDefaultReport[] =
    "MODEL=02 1G=50\nRLS  =1.05 \nMy_Id=07\nRECCNT=100\nMAXCNT=4000\nLOGGNG=1min\n"
    "SMPLNG=5msec\nDETECT=0.50\n";

struct Case {
  const char* name;
  std::vector<std::string> sim_args;
  std::vector<std::string> args;  // "{tty}" stands for the simulator's terminal
  int status;
  // The whole standard output, "{tty}" again for the terminal; for a failure,
  // a text standard error must hold.
  std::string out;
  std::string err_holds;
  // Each a pattern for one command the simulator received, in order.
  std::vector<std::string> commands;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// A private runtime folder and an empty sysfs tree of the test's own.
class VaroLogFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/varo-log-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root_ = pattern;
    ASSERT_EQ(::mkdir((root_ + "/run").c_str(), 0700), 0);
    // An empty tree: the machine's own serial ports are not seen.
    ASSERT_EQ(::mkdir((root_ + "/sys").c_str(), 0700), 0);
  }
  void TearDown() override {
    sim_.reset();
    std::filesystem::remove_all(root_);
  }

  std::string root_;
  std::unique_ptr<SimProcess> sim_;
};

class VaroLogTest : public VaroLogFolder, public ::testing::WithParamInterface<Case> {};

std::string WithTty(std::string text, const std::string& tty) {
  for (std::size_t at = text.find("{tty}"); at != std::string::npos; at = text.find("{tty}")) {
    text.replace(at, 5, tty);
  }
  return text;
}

TEST_P(VaroLogTest, AnswersAsTheInstrumentDoes) {
  const Case& c = GetParam();
  std::vector<std::string> sim_args{"--log-commands", "--id", "7"};
  sim_args.insert(sim_args.end(), c.sim_args.begin(), c.sim_args.end());
  const std::string log_path = root_ + "/commands.log";
  sim_ = std::make_unique<SimProcess>(SimProcess::Options{VARO_SIM_PATH, sim_args, root_ + "/run",
                                                          std::chrono::seconds(10), log_path});
  const std::string tty = sim_->slave_path();
  std::vector<std::string> args;
  for (const std::string& arg : c.args) args.push_back(WithTty(arg, tty));

  const Outcome outcome = RunVaroLog(args, root_ + "/run", root_ + "/sys");

  EXPECT_EQ(outcome.status, c.status) << outcome.err;
  if (c.status == 0) {
    EXPECT_EQ(outcome.out, WithTty(c.out, tty));
    EXPECT_EQ(outcome.err, "");
  } else {
    EXPECT_EQ(outcome.out, "");
    EXPECT_NE(outcome.err.find(WithTty(c.err_holds, tty)), std::string::npos) << outcome.err;
    EXPECT_EQ(outcome.err.rfind("varo-log: ", 0), 0u) << outcome.err;
  }
  const std::vector<std::string> commands = CommandsOnceThere(log_path, c.commands.size());
  ASSERT_EQ(commands.size(), c.commands.size()) << ::testing::PrintToString(commands);
  for (std::size_t i = 0; i < commands.size(); ++i) {
    EXPECT_TRUE(std::regex_match(commands[i], std::regex(c.commands[i])))
        << commands[i] << " is not " << c.commands[i];
  }
}

const Case kCases[] = {
    {"PortsMarksTheSimulatorsPort",
     {},
     {"ports"},
     0,
     "COM129\t{tty}\tusb-adapter\tinstrument\n",
     "",
     {}},
    {"PortsAsJson",
     {},
     {"ports", "--json"},
     0,
     "[\n  {\"port\": \"COM129\", \"device\": \"{tty}\", \"kind\": \"usb-adapter\", "
     "\"instrument\": true}\n]\n",
     "",
     {}},
    {"PortsSeesABluetoothPortAsNoInstrument",
     {"--bluetooth", "00:11:22:33:44:55"},
     {"ports"},
     0,
     "COM129\t{tty}\tbluetooth\n",
     "",
     {}},
    {"InfoPrintsTheReport", {}, {"info"}, 0, kDefaultReport, "", {"mp"}},
    {"InfoOnAFixedPort",
     {"--no-announce"},
     {"info", "--port", "{tty}"},
     0,
     kDefaultReport,
     "",
     {"mp"}},
    {"InfoAsJson",
     {"--logging", "c", "--sampling", "B"},
     {"--port", "{tty}", "info", "--json"},
     0,
     "{\n  \"model\": \"MODEL=02 1G=50\",\n  \"counts_per_g\": 50,\n  \"release\": \"RLS  =1.05 "
     "\",\n"
     "  \"id\": \"My_Id=07\",\n  \"records\": \"RECCNT=100\",\n  \"record_count\": 100,\n"
     "  \"max_records\": \"MAXCNT=4000\",\n  \"logging\": \"LOGGNG=10sec\",\n"
     "  \"logging_interval\": \"10sec\",\n  \"sampling\": \"SMPLNG=2msec\",\n"
     "  \"sampling_choice\": \"2msec\",\n  \"sample_period_ms\": 2,\n"
     "  \"detect_level\": \"DETECT=0.50\"\n}\n",
     "",
     {"mp"}},
    {"SetSendsTheWindowsCommands",
     {},
     {"set", "--sampling", "2msec", "--logging", "10sec", "--id", "12"},
     0,
     "MODEL=02 1G=50\nRLS  =1.05 \nMy_Id=12\nRECCNT=100\nMAXCNT=4000\nLOGGNG=10sec\n"
     "SMPLNG=2msec\nDETECT=0.50\n",
     "",
     {"iBp", "jcp", "N12p"}},
    // D is a second "5msec": its own code goes, not the first entry's.
    {"SetTakesCodes",
     {},
     {"set", "--sampling", "D", "--logging", "a"},
     0,
     "MODEL=02 1G=50\nRLS  =1.05 \nMy_Id=07\nRECCNT=100\nMAXCNT=4000\nLOGGNG=1sec\n"
     "SMPLNG=5msec\nDETECT=0.50\n",
     "",
     {"iDp", "jap"}},
    {"SetTheClockThenAsksForTheReport",
     {},
     {"set", "--clock"},
     0,
     kDefaultReport,
     "",
     {"s.+ .+t", "mp"}},
    {"NoCommand", {}, {}, 2, "", "A subcommand is required", {}},
    {"UnknownCommand", {}, {"record-all"}, 2, "", "Unknown command 'record-all'", {}},
    {"PortNotAPortName",
     {},
     {"info", "--port", "ttyUSB0"},
     2,
     "",
     "--port wants a device path",
     {}},
    {"UnknownSampling", {}, {"set", "--sampling", "3msec"}, 2, "", "no sampling '3msec'", {}},
    {"UnknownLogging",
     {},
     {"set", "--sampling", "2msec", "--logging", "7min"},
     2,
     "",
     "no logging interval '7min'",
     {}},
    {"IdOutOfRange", {}, {"set", "--id", "10000"}, 2, "", "--id", {}},
    {"NothingToSet", {}, {"set"}, 2, "", "nothing to set", {}},
    {"FixedPortMissing",
     {},
     {"info", "--port", "/dev/pts/999999"},
     1,
     "",
     "(/dev/pts/999999) cannot be opened",
     {}},
    {"RecordEveryNotASaveInterval",
     {},
     {"record", "--every", "5s"},
     2,
     "",
     "no save interval '5s'",
     {}},
    {"RecordForUnreadable", {}, {"record", "--for", "soon"}, 2, "", "no run time 'soon'", {}},
    {"RecordForLongerThanTheLongest",
     {},
     {"record", "--for", "8761h"},
     2,
     "",
     "the run time '8761h' is longer than the longest, 8760h (365 days)",
     {}},
    {"RecordForOfOverflowingDigits",
     {},
     {"record", "--for", "99999999999999999999999min"},
     2,
     "",
     "is longer than the longest, 8760h",
     {}},
    {"NoInstrumentAnnounced",
     {"--no-announce"},
     {"info"},
     1,
     "",
     "No instrument port was found in 5 s",
     {}},
};

INSTANTIATE_TEST_SUITE_P(Commands, VaroLogTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.name);
                         });

std::vector<std::string> LinesOf(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(file), {}};
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', from)) {
    lines.push_back(text.substr(from, end + 1 - from));
    from = end + 1;
  }
  if (from < text.size()) lines.push_back(text.substr(from));  // a line cut short
  return lines;
}

// Waits (bounded) until the simulator has logged at least count frames. The
// stream's 400 frames a second bring the most a test waits for in 3 s; the
// bound only guards against a stream that never comes.
bool FramesSent(const std::string& frame_log, std::size_t count) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (LinesOf(frame_log).size() < count) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    ::poll(nullptr, 0, 20);
  }
  return true;
}

class VaroLogRecordTest : public VaroLogFolder {
 protected:
  void StartSim(const std::vector<std::string>& faults) {
    sim_ = Sim(frame_log_, faults);
    ASSERT_EQ(::mkdir((root_ + "/rec").c_str(), 0700), 0);
  }
  // 400 frames a second at 50 samples a second (sampling 2), each frame sent
  // logged to frame_log.
  std::unique_ptr<SimProcess> Sim(const std::string& frame_log,
                                  const std::vector<std::string>& faults) const {
    std::vector<std::string> args{"--log-frames", frame_log,    "--frame-rate",
                                  "400",          "--sampling", "2"};
    args.insert(args.end(), faults.begin(), faults.end());
    return std::make_unique<SimProcess>(
        SimProcess::Options{VARO_SIM_PATH, args, root_ + "/run", std::chrono::seconds(10), ""});
  }
  // The recorded files in name order (their names hold the time of day), and
  // their lines, each checked to be a whole line of the recorder's format.
  std::vector<std::string> RecordedLines(std::size_t* files) const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(root_ + "/rec")) {
      names.push_back(entry.path().string());
    }
    std::sort(names.begin(), names.end());
    *files = names.size();
    static const std::regex line(
        "\\d\\d:\\d\\d:\\d\\d\\.\\d{3}, [-\\d]\\d\\d\\.\\d\\d,"
        "[-\\d]\\d\\d\\.\\d\\d,[-\\d]\\d\\d\\.\\d\\d\r\n");
    std::vector<std::string> all;
    for (const std::string& name : names) {
      for (const std::string& text : LinesOf(name)) {
        EXPECT_TRUE(std::regex_match(text, line)) << name << ": " << text;
        all.push_back(text);
      }
    }
    return all;
  }

  std::string frame_log_;
};

struct SignalCase {
  const char* name;
  int signal_number;
  std::size_t frames;  // sent before the signal
  std::size_t least_files;
  std::vector<std::string> sim_faults;
  // How long the simulator holds its answer to Stop back: the run cannot end
  // sooner after the signal.
  std::chrono::milliseconds answer_held{0};
};

void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

class VaroLogSignalTest : public VaroLogRecordTest,
                          public ::testing::WithParamInterface<SignalCase> {};

TEST_P(VaroLogSignalTest, EveryFrameSentIsALineUntilTheSignal) {
  const SignalCase& c = GetParam();
  frame_log_ = root_ + "/frames.log";
  StartSim(c.sim_faults);
  std::chrono::steady_clock::time_point signalled;
  const Outcome outcome = RunVaroLog({"record", "--every", "10s", "--to", root_ + "/rec/RUN"},
                                     root_ + "/run", root_ + "/sys", [&](pid_t pid) {
                                       EXPECT_TRUE(FramesSent(frame_log_, c.frames));
                                       signalled = std::chrono::steady_clock::now();
                                       ::kill(pid, c.signal_number);
                                     });
  const auto stopping = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - signalled);
  EXPECT_GE(stopping.count(), c.answer_held.count()) << "ms from the signal to the end";

  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.err, "");
  std::size_t files = 0;
  const std::vector<std::string> lines = RecordedLines(&files);
  const std::size_t sent = LinesOf(frame_log_).size();
  EXPECT_EQ(lines.size(), sent);
  EXPECT_GE(files, c.least_files);
  EXPECT_NE(outcome.out.find("Recorded " + std::to_string(sent) + " frames into " +
                             std::to_string(files) + (files == 1 ? " file in " : " files in ")),
            std::string::npos)
      << outcome.out;
  // Each file is told once, as it begins.
  std::size_t told = 0;
  for (std::size_t at = outcome.out.find("Recording into " + root_ + "/rec/RUN");
       at != std::string::npos; at = outcome.out.find("Recording into ", at + 1)) {
    ++told;
  }
  EXPECT_EQ(told, files) << outcome.out;
}

// 50 samples a second (sampling 2) and 10 s files: a file holds 500 lines, so
// 1200 frames need three.
const SignalCase kSignalCases[] = {
    {"SigtermThroughRollOvers", SIGTERM, 1200, 3, {}, {}},
    {"Sigint", SIGINT, 300, 1, {}, {}},
    {"Sighup", SIGHUP, 300, 1, {}, {}},
    // The frames behind Stop come only after a pause of the line's: they are
    // waited for, not taken for the end.
    {"SigintWithTheAnswerHeldBack",
     SIGINT,
     300,
     1,
     {"--answer-stop-after", "1500"},
     std::chrono::milliseconds(1500)},
};

INSTANTIATE_TEST_SUITE_P(Signals, VaroLogSignalTest, ::testing::ValuesIn(kSignalCases),
                         [](const ::testing::TestParamInfo<SignalCase>& info) {
                           return std::string(info.param.name);
                         });

// The end of the run time stops the instrument as a signal does: the frames on
// their way are kept. Files of two hours: however late the end comes, the run
// stays in one file.
TEST_F(VaroLogRecordTest, ARunTimeEndsTheRunAsASignalDoes) {
  frame_log_ = root_ + "/frames.log";
  StartSim({});
  const Outcome outcome =
      RunVaroLog({"record", "--for", "1s", "--every", "120min", "--to", root_ + "/rec/RUN"},
                 root_ + "/run", root_ + "/sys");

  EXPECT_EQ(outcome.status, 0) << outcome.err;
  // The instrument answers the stop with frames of its own, so a run that
  // started live mode has frames sent however late its stream began.
  EXPECT_TRUE(FramesSent(frame_log_, 1)) << "the simulator sent no frame";
  std::size_t files = 0;
  const std::vector<std::string> lines = RecordedLines(&files);
  EXPECT_EQ(lines.size(), LinesOf(frame_log_).size());
  EXPECT_EQ(files, 1u);
  const std::regex recorded("Recorded " + std::to_string(lines.size()) +
                            " frames into 1 file in ([0-9.]+) s");
  std::smatch summary;
  ASSERT_TRUE(std::regex_search(outcome.out, summary, recorded)) << outcome.out;
  // The run lasted its run time, which ends on the steady clock however early
  // Qt's timer fires: a slow machine only makes it longer.
  EXPECT_GE(std::stod(summary[1]), 1.0) << outcome.out;
  // Without a terminal there is no status line, only events and the summary.
  EXPECT_EQ(outcome.out.find('\r'), std::string::npos) << outcome.out;
}

// A user at a terminal sees the status line and ends the run with Ctrl-C once
// it shows frames: the line comes at the program's own pace, however long
// that takes on a busy machine.
TEST_F(VaroLogRecordTest, ShowsItsStatusLineOnATerminal) {
  frame_log_ = root_ + "/frames.log";
  StartSim({});
  // Rewritten in place: frames, rate, the file, the time to the next file.
  const std::regex status_line("\r\033\\[K[1-9][0-9]* frames, [1-9][0-9]*/s, " + root_ +
                               "/rec/RUN[0-9_]+\\.csv, next file in [0-9]\\.[0-9] s");
  ChildSetUp set_up;
  set_up.terminal = 1;
  set_up.interrupt_when = [&status_line](const std::string& out) {
    return std::regex_search(out, status_line);
  };
  const Outcome outcome = RunVaroLog({"record", "--every", "10s", "--to", root_ + "/rec/RUN"},
                                     root_ + "/run", root_ + "/sys", nullptr, set_up);

  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_TRUE(std::regex_search(outcome.out, status_line)) << outcome.out;
  // The line is cleared before the summary.
  EXPECT_NE(outcome.out.find("\r\033[KRecorded "), std::string::npos) << outcome.out;
}

TEST_F(VaroLogRecordTest, AFullDiskEndsTheRunWithTheFileClosedOnAWholeLine) {
  frame_log_ = root_ + "/frames.log";
  StartSim({});
  // No whole number of 36-byte lines: the write that meets the limit is cut.
  ChildSetUp full_disk;
  full_disk.file_size_limit = 1000;
  const Outcome outcome = RunVaroLog({"record", "--to", root_ + "/rec/RUN"}, root_ + "/run",
                                     root_ + "/sys", nullptr, full_disk);

  EXPECT_EQ(outcome.status, 1);
  EXPECT_NE(outcome.err.find("varo-log: Cannot write to file \"" + root_ + "/rec/RUN"),
            std::string::npos)
      << outcome.err;
  EXPECT_NE(outcome.err.find("ended the recording there"), std::string::npos) << outcome.err;
  EXPECT_EQ(outcome.err.find("goes on"), std::string::npos) << outcome.err;
  std::size_t files = 0;
  const std::vector<std::string> lines = RecordedLines(&files);
  EXPECT_EQ(files, 1u);
  ASSERT_GT(lines.size(), 0u);
  EXPECT_LE(lines.size() * lines.front().size(), 1000u);
  // Live mode is stopped all the same: every frame sent is counted, in the file or not.
  const std::size_t sent = LinesOf(frame_log_).size();
  EXPECT_NE(outcome.out.find("Recorded " + std::to_string(sent) + " frames into 1 file in "),
            std::string::npos)
      << outcome.out;
  EXPECT_NE(
      outcome.out.find("; " + std::to_string(sent - lines.size()) + " lines could not be written."),
      std::string::npos)
      << outcome.out;
}

// A reader of the output that goes (`record | head -1`) ends the run at the
// next text, a roll-over's, as a signal does, but with status 1.
TEST_F(VaroLogRecordTest, AnOutputClosedEndsTheRunWithEveryFrameKept) {
  frame_log_ = root_ + "/frames.log";
  StartSim({});
  ChildSetUp set_up;
  set_up.output_read_once = true;
  const Outcome outcome = RunVaroLog({"record", "--every", "10s", "--to", root_ + "/rec/RUN"},
                                     root_ + "/run", root_ + "/sys", nullptr, set_up);

  EXPECT_EQ(outcome.status, 1) << outcome.err;
  EXPECT_NE(outcome.err.find("varo-log: Standard output was closed; varo-log ended the "
                             "recording there.\n"),
            std::string::npos)
      << outcome.err;
  std::size_t files = 0;
  const std::vector<std::string> lines = RecordedLines(&files);
  EXPECT_EQ(lines.size(), LinesOf(frame_log_).size());
  EXPECT_EQ(files, 2u);
}

// The port goes away after 300 frames. Where the instrument comes back, a
// second simulator comes in its place: announced as the first, or behind the
// fixed port's path, as a replugged adapter comes back at its link.
struct ReturnCase {
  const char* name;
  bool fixed_port;
  std::vector<std::string> args;
  bool comes_back;
  int status;
  std::size_t files;
};

void PrintTo(const ReturnCase& c, std::ostream* os) { *os << c.name; }

class VaroLogReturnTest : public VaroLogRecordTest,
                          public ::testing::WithParamInterface<ReturnCase> {};

TEST_P(VaroLogReturnTest, EveryFrameThatArrivedIsInSomeFile) {
  const ReturnCase& c = GetParam();
  frame_log_ = root_ + "/frames.log";
  const std::string link = root_ + "/ttyVARO";
  std::vector<std::string> first{"--vanish-after", "300"};
  // Files of two hours: however late the signal comes, the instrument's return
  // begins the only other file.
  std::vector<std::string> args{"record", "--every", "120min", "--to", root_ + "/rec/RUN"};
  if (c.fixed_port) {
    first.emplace_back("--no-announce");
    args.insert(args.end(), {"--port", link});
  }
  args.insert(args.end(), c.args.begin(), c.args.end());
  StartSim(first);
  ASSERT_EQ(::symlink(sim_->slave_path().c_str(), link.c_str()), 0);
  const std::string second_log = root_ + "/frames2.log";
  std::unique_ptr<SimProcess> second;

  const Outcome outcome = RunVaroLog(args, root_ + "/run", root_ + "/sys", [&](pid_t pid) {
    if (!c.comes_back) return;
    EXPECT_TRUE(sim_->WaitForExit(std::chrono::seconds(30)));
    second = Sim(second_log, c.fixed_port ? std::vector<std::string>{"--no-announce"}
                                          : std::vector<std::string>{});
    const std::string moved = link + ".new";
    EXPECT_EQ(::symlink(second->slave_path().c_str(), moved.c_str()), 0);
    EXPECT_EQ(::rename(moved.c_str(), link.c_str()), 0);
    EXPECT_TRUE(FramesSent(second_log, 200));
    ::kill(pid, SIGTERM);
  });

  EXPECT_EQ(outcome.status, c.status) << outcome.err;
  EXPECT_NE(outcome.err.find("went away"), std::string::npos) << outcome.err;
  std::size_t files = 0;
  const std::size_t lines = RecordedLines(&files).size();
  const std::size_t sent = 300 + (c.comes_back ? LinesOf(second_log).size() : 0);
  EXPECT_EQ(lines, sent);
  EXPECT_EQ(files, c.files);
  const std::string recorded = "Recorded " + std::to_string(sent) + " frames into " +
                               std::to_string(c.files) + (c.files == 1 ? " file" : " files") +
                               " in [0-9.]+ s";
  if (c.status != 0) {
    EXPECT_TRUE(std::regex_search(outcome.out, std::regex(recorded + "\\.\n"))) << outcome.out;
    return;
  }
  EXPECT_NE(outcome.err.find("Searching for it again."), std::string::npos) << outcome.err;
  EXPECT_EQ(outcome.out.find("The instrument answered again on COM") != std::string::npos,
            c.comes_back)
      << outcome.out;
  EXPECT_TRUE(std::regex_search(
      outcome.out, std::regex(recorded + ", 1 gap \\([0-9.]+ s without the instrument\\)\\.\n")))
      << outcome.out;
}

const ReturnCase kReturnCases[] = {
    {"OnceEndsTheRun", false, {"--once"}, false, 1, 1},
    {"TheSearchFindsTheInstrumentAgain", false, {}, true, 0, 2},
    {"AFixedPortComesBackAtItsPath", true, {}, true, 0, 2},
    // The port goes after 0.75 s of frames, long before the run time, which
    // then ends the search.
    {"TheRunTimeEndsTheSearch", false, {"--for", "5s"}, false, 0, 1},
};

INSTANTIATE_TEST_SUITE_P(PortGoesAway, VaroLogReturnTest, ::testing::ValuesIn(kReturnCases),
                         [](const ::testing::TestParamInfo<ReturnCase>& info) {
                           return std::string(info.param.name);
                         });

// A port announced as varo-sim announces the instrument's adapter, on a
// pseudo-terminal whose other side the test holds: nothing ever answers there.
class SilentPort {
 public:
  explicit SilentPort(const std::string& runtime_dir) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
      throw std::runtime_error("no pseudo-terminal for the silent port");
    }
    PortAnnouncement announcement;
    announcement.device_path = ::ptsname(master_);
    announcement.pid = ::getpid();
    path_ = announcement.device_path;
    announced_ = WriteAnnouncement(AnnouncementDirectory(runtime_dir), "silent", announcement);
  }
  ~SilentPort() {
    Withdraw();
    ::close(master_);
  }
  SilentPort(const SilentPort&) = delete;
  SilentPort& operator=(const SilentPort&) = delete;

  const std::string& path() const { return path_; }
  void Withdraw() {
    if (!announced_.empty()) std::remove(announced_.c_str());
    announced_.clear();
  }
  // Waits (bounded) until what was sent to the port holds text.
  bool Received(const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (received_.find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      pollfd ready{master_, POLLIN, 0};
      // Without the port opened the terminal reads as hung up: nothing to wait on.
      if (::poll(&ready, 1, 20) <= 0 || (ready.revents & POLLIN) == 0) {
        ::poll(nullptr, 0, 20);
        continue;
      }
      char buffer[256];
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n > 0) received_.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
  }

 private:
  int master_ = -1;
  std::string path_;
  std::string announced_;
  std::string received_;
};

// Whether the process holds a descriptor on the device.
bool HoldsOpen(pid_t pid, const std::string& device) {
  std::error_code error;
  for (const auto& entry :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    std::error_code unreadable;
    if (std::filesystem::read_symlink(entry.path(), unreadable) == device) return true;
  }
  return false;
}

// Waits (bounded) until the process no longer holds the device open.
bool LetsGo(pid_t pid, const std::string& device) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (HoldsOpen(pid, device)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    ::poll(nullptr, 0, 20);
  }
  return true;
}

// The port found does not answer what the command sends: the command says so
// after its wait for the report and ends.
struct SilentCase {
  const char* name;
  std::vector<std::string> args;  // "{root}" stands for the test's folder
  std::string sent;               // what the command sends the port first
};

void PrintTo(const SilentCase& c, std::ostream* os) { *os << c.name; }

class VaroLogSilentPortTest : public VaroLogFolder,
                              public ::testing::WithParamInterface<SilentCase> {};

TEST_P(VaroLogSilentPortTest, SaysThePortSentNoReportAndEnds) {
  const SilentCase& c = GetParam();
  SilentPort silent(root_ + "/run");
  std::vector<std::string> args;
  for (const std::string& arg : c.args) {
    args.push_back(arg.rfind("{root}", 0) == 0 ? root_ + arg.substr(6) : arg);
  }

  const Outcome outcome = RunVaroLog(args, root_ + "/run", root_ + "/sys");

  EXPECT_EQ(outcome.status, 1) << outcome.err;
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, "varo-log: The instrument sent no report in 3 s on COM129.\n");
  EXPECT_TRUE(silent.Received(c.sent));
  // Nothing was written.
  for (const auto& entry : std::filesystem::directory_iterator(root_)) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "run" || name == "sys") << name;
  }
}

const SilentCase kSilentCases[] = {
    {"Info", {"info"}, "mp"},
    {"Set", {"set", "--id", "12"}, "N12p"},
    {"Download", {"download", "--to", "{root}/out.csv"}, "mp"},
    {"Record", {"record", "--to", "{root}/RUN"}, "mp"},
};

INSTANTIATE_TEST_SUITE_P(PortFound, VaroLogSilentPortTest, ::testing::ValuesIn(kSilentCases),
                         [](const ::testing::TestParamInfo<SilentCase>& info) {
                           return std::string(info.param.name);
                         });

// After the instrument's port went away, a port appears that does not answer:
// record says so once, lets the port go after each wait for the report, asks
// it again at the next look, and searches on until the instrument answers.
TEST_F(VaroLogRecordTest, APortFoundThatDoesNotAnswerIsToldAndLetGo) {
  frame_log_ = root_ + "/frames.log";
  StartSim({"--vanish-after", "300"});
  const std::string second_log = root_ + "/frames2.log";
  std::unique_ptr<SimProcess> second;
  std::string silent_path;
  const auto meanwhile = [&](pid_t pid) {
    EXPECT_TRUE(sim_->WaitForExit(std::chrono::seconds(30)));
    SilentPort silent(root_ + "/run");
    silent_path = silent.path();
    // Asked twice: the first wait for the report is over.
    EXPECT_TRUE(silent.Received("mpmp"));
    // Gone from the search, so that only the end of a wait can close it.
    silent.Withdraw();
    EXPECT_TRUE(LetsGo(pid, silent.path())) << "varo-log holds " << silent.path() << " open";
    second = Sim(second_log, {});
    EXPECT_TRUE(FramesSent(second_log, 200));
    ::kill(pid, SIGTERM);
  };

  const Outcome outcome = RunVaroLog({"record", "--every", "120min", "--to", root_ + "/rec/RUN"},
                                     root_ + "/run", root_ + "/sys", meanwhile);

  EXPECT_EQ(outcome.status, 0) << outcome.err;
  const std::size_t told = outcome.err.find("sent no report");
  EXPECT_EQ(outcome.err.find("sent no report", told + 1), std::string::npos) << outcome.err;
  EXPECT_TRUE(std::regex_search(
      outcome.err, std::regex("varo-log: The instrument sent no report in 3 s on COM[0-9]+ \\(" +
                              silent_path + "\\)\\. The search goes on\\.\n")))
      << outcome.err;
  std::size_t files = 0;
  EXPECT_EQ(RecordedLines(&files).size(), 300 + LinesOf(second_log).size());
  EXPECT_EQ(files, 2U);
  EXPECT_NE(outcome.out.find("The instrument answered again on COM"), std::string::npos)
      << outcome.out;
}

// convert needs no instrument: a file in, a CSV file with a header row out.
struct ConvertCase {
  const char* name;
  const char* from;  // a file of tests/data, or a path of the test's
  bool output_exists;
  std::vector<std::string> flags;
  int status;
  std::string first_rows;  // the output's header and first row
  std::string err_holds;
  rlim_t file_size_limit = 0;  // above 0: the disk fills at that size
  int pending_signal = 0;      // above 0: a signal comes as the program begins
  bool output_is_folder = false;
};

void PrintTo(const ConvertCase& c, std::ostream* os) { *os << c.name; }

class VaroLogConvertTest : public VaroLogFolder,
                           public ::testing::WithParamInterface<ConvertCase> {};

TEST_P(VaroLogConvertTest, WritesACsvFileWithAHeaderRowOrSaysWhyNot) {
  const ConvertCase& c = GetParam();
  // Three lines, a zero byte, and a line the window's replay would not read.
  std::ofstream(root_ + "/cut.csv", std::ios::binary)
      << "10:23:45.000, 000.50,-00.24,001.00\r\n10:23:45.005, 000.50,-00.24,001.00\r\n"
         "10:23:45.010, 000.50,-00.24,001.00\r\n"
      << '\0' << "10:23:45.015, 000.50,-00.24,001.00\r\n";
  const std::string from = std::string(c.from).rfind("{root}", 0) == 0
                               ? root_ + std::string(c.from).substr(6)
                           : std::string(c.from).find('/') == std::string::npos
                               ? std::string(VARO_TEST_DATA) + "/" + c.from
                               : c.from;
  const std::string to = root_ + "/out.csv";
  if (c.output_exists) std::ofstream(to) << "kept\n";
  if (c.output_is_folder) std::filesystem::create_directory(to);
  std::vector<std::string> args{"convert", from, "--to", to};
  args.insert(args.end(), c.flags.begin(), c.flags.end());

  ChildSetUp set_up;
  set_up.file_size_limit = c.file_size_limit;
  set_up.pending_signal = c.pending_signal;
  const Outcome outcome = RunVaroLog(args, root_ + "/run", root_ + "/sys", nullptr, set_up);

  EXPECT_EQ(outcome.status, c.status) << outcome.err;
  EXPECT_EQ(std::filesystem::exists(to), c.status == 0 || c.output_exists || c.output_is_folder);
  // Nothing half written stays beside it, under any name.
  for (const auto& entry : std::filesystem::directory_iterator(root_)) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "run" || name == "sys" || name == "out.csv" || name == "cut.csv") << name;
  }
  std::string err_holds = c.err_holds;
  for (std::size_t at; (at = err_holds.find("{root}")) != std::string::npos;) {
    err_holds.replace(at, 6, root_);
  }
  if (c.output_is_folder) {
    EXPECT_NE(outcome.err.find(err_holds), std::string::npos) << outcome.err;
    return;
  }
  std::ifstream written(to, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(written), {}};
  if (c.status == 0) {
    EXPECT_EQ(outcome.err, err_holds);
    EXPECT_EQ(text.substr(0, c.first_rows.size()), c.first_rows);
  } else {
    EXPECT_NE(outcome.err.find(err_holds), std::string::npos) << outcome.err;
    EXPECT_EQ(text, c.output_exists ? "kept\n" : "");
  }
}

const ConvertCase kConvertCases[] = {
    {"ARecording",
     "live_recording.csv",
     false,
     {},
     0,
     "seconds,time,x_g,y_g,z_g\r\n0.000,10:23:45.000,-0.50,0.00,1.00\r\n",
     ""},
    {"ASavedLog",
     "saved_log.csv",
     false,
     {},
     0,
     "time,x_g,y_g,z_g,fourth,flag\r\n2010-01-17T20:21:39.420,-2.24,-1.70,-1.02,-17,8\r\n",
     ""},
    {"AnExistingFileIsKept", "saved_log.csv", true, {}, 1, "", "exists and is kept"},
    {"AnExistingFileIsReplacedWhenForced",
     "saved_log.csv",
     true,
     {"--force"},
     0,
     "time,x_g,y_g,z_g,fourth,flag\r\n",
     ""},
    {"AFileOfAnotherProgram", "/etc/passwd", false, {}, 1, "", "neither a recording nor"},
    {"AMissingFile", "/nonexistent/run.csv", false, {}, 1, "", "/nonexistent/run.csv"},
    // live_recording.csv converts to about 9 KB, written in one piece.
    {"AFullDiskLeavesNoPartOfTheFile", "live_recording.csv", false, {}, 1, "", "out.csv", 4096},
    {"AFullDiskKeepsTheFileAForcedReplacementWasFor",
     "live_recording.csv",
     true,
     {"--force"},
     1,
     "",
     "out.csv",
     4096},
    {"ASignalLeavesNoPartOfTheFile",
     "live_recording.csv",
     false,
     {},
     1,
     "",
     "varo-log: convert: stopped by SIGTERM; \"{root}/out.csv\" was not written.\n",
     0,
     SIGTERM},
    {"ASignalKeepsTheFileAForcedReplacementWasFor",
     "live_recording.csv",
     true,
     {"--force"},
     1,
     "",
     "stopped by SIGINT; \"{root}/out.csv\" was not written; the file of that name is as it was.",
     0,
     SIGINT},
    {"AFolderIsNoFileToWrite",
     "saved_log.csv",
     false,
     {},
     1,
     "",
     "out.csv\" is a folder: give the name of a file to write.",
     0,
     0,
     true},
    {"AZeroByteEndsTheTextAndSaysWhere",
     "{root}/cut.csv",
     false,
     {},
     0,
     "seconds,time,x_g,y_g,z_g\r\n0.000,10:23:45.000,0.50,-0.24,1.00\r\n",
     "varo-log: {root}/cut.csv: a zero byte after line 3 ends its text; what follows is not "
     "converted.\n"},
};

INSTANTIATE_TEST_SUITE_P(Files, VaroLogConvertTest, ::testing::ValuesIn(kConvertCases),
                         [](const ::testing::TestParamInfo<ConvertCase>& info) {
                           return std::string(info.param.name);
                         });

// stats needs no instrument either: each file summed up, or why it cannot be.
struct StatsCase {
  const char* name;
  std::vector<std::string> files;  // files of tests/data, or written by the test ("{root}/...")
  std::vector<std::string> flags;
  int status;
  std::vector<std::string> out_holds;
  std::string err_holds;
};

void PrintTo(const StatsCase& c, std::ostream* os) { *os << c.name; }

class VaroLogStatsTest : public VaroLogFolder, public ::testing::WithParamInterface<StatsCase> {};

TEST_P(VaroLogStatsTest, SumsUpEachFileOrSaysWhyNot) {
  const StatsCase& c = GetParam();
  { std::ofstream empty(root_ + "/empty.csv"); }
  std::ofstream(root_ + "/binary.bin", std::ios::binary)
      << std::string("\x89PNG\r\n\x1a\n\0\0", 10);
  std::ofstream(root_ + "/prices.csv") << "Date,Open,High,Low,Close\n2010-01-17,1,2,3,4\n";
  std::vector<std::string> args{"stats"};
  for (const std::string& file : c.files) {
    args.push_back(file.rfind("{root}", 0) == 0 ? root_ + file.substr(6)
                                                : std::string(VARO_TEST_DATA) + "/" + file);
  }
  args.insert(args.end(), c.flags.begin(), c.flags.end());

  const Outcome outcome = RunVaroLog(args, root_ + "/run", root_ + "/sys");

  EXPECT_EQ(outcome.status, c.status) << outcome.err;
  for (const std::string& text : c.out_holds) {
    EXPECT_NE(outcome.out.find(text), std::string::npos) << text << " in\n" << outcome.out;
  }
  if (c.err_holds.empty()) {
    EXPECT_EQ(outcome.err, "");
  } else {
    EXPECT_EQ(outcome.err.rfind("varo-log: ", 0), 0U) << outcome.err;
    EXPECT_NE(outcome.err.find(c.err_holds), std::string::npos) << outcome.err;
  }
}

const StatsCase kStatsCases[] = {
    {"ARecordingAndASavedLog",
     {"live_recording.csv", "saved_log.csv"},
     {},
     0,
     {"live_recording.csv: a recording\n  lines      205\n", "  duration   1.020 s\n",
      "saved_log.csv: a saved log, 1 G = 50 counts\n",
      "  X           0.100    -2.240    -0.713     1.295  -2.240 at 2010-01-17T20:21:39.420"},
     ""},
    {"AsJson",
     {"saved_log.csv"},
     {"--json"},
     0,
     {R"("kind": "saved log")", R"("counts_per_g": 50)", R"("lines": 3)",
      R"("first": "2010-01-17T20:21:39.420")", R"("peak": -2.24)", R"("after_line": 2)"},
     ""},
    {"AnEmptyFile",
     {"{root}/empty.csv"},
     {},
     1,
     {},
     "empty.csv\" is empty: neither a recording nor a saved log of varo-chart."},
    {"ABinaryFile",
     {"{root}/binary.bin"},
     {},
     1,
     {},
     "binary.bin\" is neither a recording nor a saved log of varo-chart: its first line "
     "\"?PNG\""},
    {"AFolder", {"{root}"}, {}, 1, {}, "\". Is a directory"},
    {"AFileOfAnotherProgram",
     {"{root}/prices.csv"},
     {"--json"},
     1,
     {"[\n]"},
     "its first line \"Date,Open,High,Low,Close\""},
    {"AGoodFileBesideABadOne",
     {"{root}/prices.csv", "live_recording.csv"},
     {},
     1,
     {"live_recording.csv: a recording"},
     "prices.csv\" is neither a recording nor a saved log"},
};

INSTANTIATE_TEST_SUITE_P(Files, VaroLogStatsTest, ::testing::ValuesIn(kStatsCases),
                         [](const ::testing::TestParamInfo<StatsCase>& info) {
                           return std::string(info.param.name);
                         });

// download against the simulator's stored records: the file written is the
// saved log the window's Save writes for them.
struct DownloadCase {
  const char* name;
  int made;  // records the test makes; 0 for those of tests/data/saved_log.csv
  std::vector<std::string> sim_args;
  bool output_exists;
  std::vector<std::string> flags;
  int status;
  // Records in the file written: out.csv, or out.partial.csv for a download
  // that ended short; -1 for no file written.
  int written;
  std::string err_holds;
  rlim_t file_size_limit = 0;  // above 0: the disk fills at that size
  // out.partial.csv is there from an earlier download before this one.
  bool partial_exists = false;
};

void PrintTo(const DownloadCase& c, std::ostream* os) { *os << c.name; }

class VaroLogDownloadTest : public VaroLogFolder,
                            public ::testing::WithParamInterface<DownloadCase> {};

// Record lines as the window saves them: a second apart in one day, every
// value's sign and width, every flag.
std::vector<std::string> MadeLines(int count) {
  std::vector<std::string> lines;
  for (int i = 0; i < count; ++i) {
    char line[96];
    std::snprintf(line, sizeof line, "2010/03/05 %02d:%02d:%02d.%02d0,%04d,%04d,%04d,%03d.%X",
                  10 + i / 3600, i / 60 % 60, i % 60, i * 37 % 100, i % 256 - 128,
                  i * 7 % 256 - 128, 127 - i % 256, i * 5 % 256 - 128,
                  static_cast<unsigned>(i % 16));
    lines.emplace_back(line);
  }
  return lines;
}

std::string FileText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

TEST_P(VaroLogDownloadTest, WritesTheSavedLogOfTheStoredRecords) {
  const DownloadCase& c = GetParam();
  std::string records_file = std::string(VARO_TEST_DATA) + "/saved_log.csv";
  std::string expected = FileText(records_file);
  if (c.made > 0) {
    records_file = root_ + "/records.txt";
    std::string records;
    expected = "@1G=050\r\n";
    for (const std::string& line : MadeLines(c.made)) {
      records += line + "\n";
      expected += line + "\r\n";
    }
    std::ofstream(records_file, std::ios::binary) << records;
  }
  std::vector<std::string> sim_args{"--records-file", records_file};
  sim_args.insert(sim_args.end(), c.sim_args.begin(), c.sim_args.end());
  sim_ = std::make_unique<SimProcess>(
      SimProcess::Options{VARO_SIM_PATH, sim_args, root_ + "/run", std::chrono::seconds(10), ""});
  const std::string to = root_ + "/out.csv";
  if (c.output_exists) std::ofstream(to) << "kept\n";
  const std::string partial = root_ + "/out.partial.csv";
  if (c.partial_exists) std::ofstream(partial) << "kept\n";
  std::vector<std::string> args{"download", "--to", to};
  args.insert(args.end(), c.flags.begin(), c.flags.end());

  ChildSetUp set_up;
  set_up.file_size_limit = c.file_size_limit;
  const Outcome outcome = RunVaroLog(args, root_ + "/run", root_ + "/sys", nullptr, set_up);

  EXPECT_EQ(outcome.status, c.status) << outcome.err;
  // Nothing half written stays beside it.
  for (const auto& entry : std::filesystem::directory_iterator(root_)) {
    EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
  }
  if (c.status == 0) {
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.out, to + ": " + std::to_string(c.written) + " records\n");
    EXPECT_EQ(FileText(to), expected);
  } else {
    EXPECT_EQ(outcome.out, "");
    EXPECT_NE(outcome.err.find(c.err_holds), std::string::npos) << outcome.err;
    EXPECT_EQ(FileText(to), c.output_exists ? "kept\n" : "");
    EXPECT_EQ(std::filesystem::exists(to), c.output_exists);
  }
  if (c.status != 0 && c.written >= 0) {
    // What arrived: the scale line and the first records, whole.
    std::size_t end = 0;
    for (int line = 0; line <= c.written; ++line) end = expected.find("\r\n", end) + 2;
    EXPECT_EQ(FileText(partial), expected.substr(0, end));
  } else if (c.partial_exists) {
    EXPECT_EQ(FileText(partial), "kept\n");
  } else {
    EXPECT_FALSE(std::filesystem::exists(partial));
  }
}

const DownloadCase kDownloadCases[] = {
    {"TheSavedLogIn21BytePieces", 0, {"--chunks", "21"}, false, {}, 0, 3, ""},
    {"TheSavedLogIn61BytePieces", 0, {"--chunks", "61"}, false, {}, 0, 3, ""},
    {"TheSavedLogIn1000BytePieces", 0, {"--chunks", "1000"}, false, {}, 0, 3, ""},
    {"ManyRecordsIn21BytePieces", 300, {"--chunks", "21", "--unpaced"}, false, {}, 0, 300, ""},
    {"ManyRecordsIn61BytePieces", 300, {"--chunks", "61", "--unpaced"}, false, {}, 0, 300, ""},
    {"ManyRecordsIn1000BytePieces", 300, {"--chunks", "1000", "--unpaced"}, false, {}, 0, 300, ""},
    {"AnExistingFileIsReplacedWhenForced", 0, {}, true, {"--force"}, 0, 3, ""},
    {"AnExistingFileIsKept", 0, {}, true, {}, 1, -1, "exists and is kept"},
    // 300 records are some 13 KB.
    {"AFullDiskLeavesNoFile", 300, {"--unpaced"}, false, {}, 1, -1, "File too large", 4096},
    {"AFullDiskKeepsTheFileAForcedReplacementWasFor",
     300,
     {"--unpaced"},
     true,
     {"--force"},
     1,
     -1,
     "File too large",
     4096},
    {"ACutDownloadKeepsWhatArrivedAsPartial",
     100,
     {"--vanish-in-download", "30", "--unpaced"},
     false,
     {},
     1,
     30,
     "The download ended with 30 of the 100 stored records."},
    {"ACutDownloadOfOneRecordKeepsIt",
     100,
     {"--vanish-in-download", "1", "--unpaced"},
     false,
     {},
     1,
     1,
     "The download ended with 1 of the 100 stored records. Those that arrived are in \""},
    {"ACutDownloadKeepsAPartialFileThereBefore",
     100,
     {"--vanish-in-download", "30", "--unpaced"},
     false,
     {},
     1,
     -1,
     "out.partial.csv\" exists and is kept: give another name, or --force to replace it.",
     0,
     true},
    {"ACutDownloadReplacesAPartialFileThereBeforeWhenForced",
     100,
     {"--vanish-in-download", "30", "--unpaced"},
     false,
     {"--force"},
     1,
     30,
     "The download ended with 30 of the 100 stored records. Those that arrived are in \"",
     0,
     true},
    {"ADownloadWithoutItsClosingByteIsWhole",
     100,
     {"--no-closing-byte", "--unpaced"},
     false,
     {},
     0,
     100,
     ""},
    {"ASilentLineEndsTheDownloadShort",
     100,
     {"--stall-download", "20", "--unpaced"},
     false,
     {},
     1,
     20,
     "No record came in 5 s on COM"},
    // At the line's rate 1500 records take some 8 s: the records go on
    // coming well past the 5 s without one that end a download.
    {"ADownloadLongerThanTheQuietTime", 1500, {}, false, {}, 0, 1500, ""},
};

TEST_F(VaroLogFolder, DownloadShowsItsProgressOnATerminal) {
  std::string records;
  for (const std::string& line : MadeLines(300)) records += line + "\n";
  std::ofstream(root_ + "/records.txt", std::ios::binary) << records;
  // At the line's own rate: about 1.6 s, several rewrites of the line.
  sim_ =
      std::make_unique<SimProcess>(SimProcess::Options{VARO_SIM_PATH,
                                                       {"--records-file", root_ + "/records.txt"},
                                                       root_ + "/run",
                                                       std::chrono::seconds(10),
                                                       ""});

  ChildSetUp on_terminal;
  on_terminal.terminal = 2;
  const Outcome outcome = RunVaroLog({"download", "--to", root_ + "/out.csv"}, root_ + "/run",
                                     root_ + "/sys", nullptr, on_terminal);

  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_TRUE(
      std::regex_search(outcome.err, std::regex("\rrecords [0-9]+ of 300, time left [0-9]+ s")))
      << outcome.err;
  EXPECT_NE(outcome.err.find("\rrecords 300 of 300"), std::string::npos) << outcome.err;
}

INSTANTIATE_TEST_SUITE_P(Downloads, VaroLogDownloadTest, ::testing::ValuesIn(kDownloadCases),
                         [](const ::testing::TestParamInfo<DownloadCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace varo::testing
