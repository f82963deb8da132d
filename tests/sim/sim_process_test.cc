// varo-sim as a process: the terminal, the announcement and the faults that
// only show on a real tty.
#include "tests/support/sim_process.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/port_announcement.h"
#include "tests/sim/raw_terminal.h"
#include "tools/varo-sim/instrument.h"
#include "tools/varo-sim/sim_options.h"

namespace varo::sim {
namespace {

using std::chrono::milliseconds;
using varo::sim::testing::RawTerminal;
using varo::testing::SimProcess;

constexpr milliseconds kWait{5000};

bool EndsReport(const std::string& got) { return !got.empty() && got.back() == '#'; }

// A private runtime folder per test, removed afterwards.
class SimProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/varo-sim-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    runtime_dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(runtime_dir_); }

  SimProcess::Options With(std::vector<std::string> args) const {
    return SimProcess::Options{VARO_SIM_PATH, std::move(args), runtime_dir_, milliseconds(10000)};
  }
  std::string AnnouncementDir() const { return runtime_dir_ + "/varo-sim"; }
  std::size_t PortFiles() const {
    std::size_t n = 0;
    if (!std::filesystem::exists(AnnouncementDir())) return 0;
    for (const auto& entry : std::filesystem::directory_iterator(AnnouncementDir())) {
      n += entry.path().extension() == ".port";
    }
    return n;
  }

  std::string runtime_dir_;
};

TEST_F(SimProcessTest, AnswersTheReportRequestOnTheTerminal) {
  SimProcess sim(With({}));
  RawTerminal port(sim.slave_path());
  port.Write("mp");
  const std::string report = port.ReadUntil(EndsReport, kWait);
  EXPECT_EQ(report, ParameterReport(BuildConfig(SimOptions{}).settings));
}

TEST_F(SimProcessTest, ThePortOutlivesTheProgramClosingIt) {
  SimProcess sim(With({}));
  for (int round = 0; round < 3; ++round) {
    RawTerminal port(sim.slave_path());
    port.Write("mp");
    EXPECT_TRUE(EndsReport(port.ReadUntil(EndsReport, kWait))) << round;
  }
}

TEST_F(SimProcessTest, LiveFramesFlowUntilStopBringsTheReport) {
  SimProcess sim(With({"--unpaced"}));
  RawTerminal port(sim.slave_path());
  port.Write("x");
  const std::string frames =
      port.ReadUntil([](const std::string& got) { return got.size() >= 80; }, kWait);
  ASSERT_GE(frames.size(), 80u);
  EXPECT_EQ(frames[0], 'G');
  port.Write(" ");
  const std::string tail = port.ReadUntil(EndsReport, kWait);
  ASSERT_TRUE(EndsReport(tail));
  EXPECT_NE(tail.find("@C=100 4000\r\n"), std::string::npos);
}

TEST_F(SimProcessTest, AnnouncesThePortWhileRunningAndRemovesItOnASignal) {
  struct Case {
    std::vector<std::string> args;
    int signal;
    PortAnnouncement::Kind kind;
    const char* address;
  };
  const Case cases[] = {
      {{}, SIGTERM, PortAnnouncement::Kind::kUsb, ""},
      {{"--bluetooth", "00:1A:7D:DA:71:13"},
       SIGINT,
       PortAnnouncement::Kind::kBluetooth,
       "00:1A:7D:DA:71:13"},
  };
  for (const Case& c : cases) {
    SimProcess sim(With(c.args));
    const std::vector<PortAnnouncement> live = ReadAnnouncements(AnnouncementDir());
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0].kind, c.kind);
    EXPECT_EQ(live[0].device_path, sim.slave_path());
    EXPECT_EQ(live[0].pid, sim.pid());
    EXPECT_EQ(live[0].bt_address, c.address);
    if (c.kind == PortAnnouncement::Kind::kUsb) {
      EXPECT_EQ(live[0].vendor_id, "0FE3");
      EXPECT_EQ(live[0].product_id, "6002");
      EXPECT_EQ(live[0].serial, "00000001");
      EXPECT_EQ(live[0].interface_letter, "A");
    }
    const int status = sim.Stop(c.signal);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(PortFiles(), 0u);
  }
}

TEST_F(SimProcessTest, NoAnnouncementWhenAskedForNone) {
  SimProcess sim(With({"--no-announce"}));
  EXPECT_EQ(PortFiles(), 0u);
}

TEST_F(SimProcessTest, AnnouncementOfAKilledSimulatorIsStale) {
  SimProcess sim(With({}));
  ASSERT_EQ(ReadAnnouncements(AnnouncementDir()).size(), 1u);
  sim.Stop(SIGKILL);
  EXPECT_EQ(PortFiles(), 1u);
  EXPECT_TRUE(ReadAnnouncements(AnnouncementDir()).empty());
}

TEST_F(SimProcessTest, VanishingClosesThePortMidStreamAndRemovesTheAnnouncement) {
  SimProcess sim(With({"--unpaced", "--vanish-after", "10"}));
  RawTerminal port(sim.slave_path());
  port.Write("x");
  const std::string got = port.ReadUntil([](const std::string&) { return false; }, kWait);
  EXPECT_TRUE(port.closed());
  EXPECT_EQ(got.size(), 10 * kLiveFrameBytes);
  const std::optional<int> status = sim.WaitForExit(kWait);
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  EXPECT_EQ(PortFiles(), 0u);
}

TEST_F(SimProcessTest, LogsEveryLiveFrameItSendsWhenAsked) {
  const std::string log_path = runtime_dir_ + "/frames.txt";
  SimProcess sim(With({"--log-frames", log_path}));
  RawTerminal port(sim.slave_path());
  port.Write("x");
  const std::string got =
      port.ReadUntil([](const std::string& bytes) { return bytes.size() >= 400; }, kWait);
  port.Write(" ");
  const std::string rest = port.ReadUntil(EndsReport, kWait);
  ASSERT_TRUE(EndsReport(rest));
  // Every frame the terminal carried, and nothing else, in the order sent.
  const std::string stream = got + rest.substr(0, rest.find('@'));
  std::ifstream log(log_path);
  std::string logged;
  for (std::string line; std::getline(log, line);) {
    ASSERT_EQ(line.size(), 8u) << line;
    logged += line;
  }
  EXPECT_EQ(logged, stream);
}

TEST_F(SimProcessTest, LogsEachCommandOnStandardErrorWhenAsked) {
  const std::string log_path = runtime_dir_ + "/stderr.txt";
  SimProcess::Options options = With({"--log-commands"});
  options.stderr_path = log_path;
  SimProcess sim(options);
  RawTerminal port(sim.slave_path());
  port.Write("mp");
  ASSERT_TRUE(EndsReport(port.ReadUntil(EndsReport, kWait)));
  port.Write("N7p");
  ASSERT_TRUE(EndsReport(port.ReadUntil(EndsReport, kWait)));
  // Each command is logged before its answer is made.
  std::ifstream log(log_path);
  const std::string logged{std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>()};
  EXPECT_EQ(logged, "varo-sim: received \"mp\"\nvaro-sim: received \"N7p\"\n");
}

TEST_F(SimProcessTest, ChunksArriveOneReadEach) {
  SimProcess sim(With({"--chunks", "21,41,61", "--records", "10"}));
  RawTerminal port(sim.slave_path());
  port.Write("D");
  const std::size_t total = 2 + 10 * kRecordBytes + 1;
  std::vector<std::size_t> sizes;
  for (const std::string& piece : port.ReadPieces(total, kWait)) sizes.push_back(piece.size());
  EXPECT_EQ(sizes, (std::vector<std::size_t>{21, 41, 61, 21, 41, 18}));
}

TEST_F(SimProcessTest, HelpDocumentsTheOptionsAndBadOptionsAreRefused) {
  const auto run = [](const std::string& args, std::string* out) {
    const std::string command = std::string(VARO_SIM_PATH) + " " + args + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out->append(buffer, n);
    return ::pclose(pipe);
  };
  std::string help;
  const int help_status = run("--help", &help);
  EXPECT_TRUE(WIFEXITED(help_status) && WEXITSTATUS(help_status) == 0);
  EXPECT_EQ(help, HelpText());
  std::string version;
  const int version_status = run("--version", &version);
  EXPECT_TRUE(WIFEXITED(version_status) && WEXITSTATUS(version_status) == 0);
  EXPECT_EQ(version, VersionText());
  std::string refusal;
  const int bad_status = run("--model 500", &refusal);
  EXPECT_TRUE(WIFEXITED(bad_status) && WEXITSTATUS(bad_status) == 2);
  EXPECT_NE(refusal.find("--model"), std::string::npos) << refusal;
}

}  // namespace
}  // namespace varo::sim
