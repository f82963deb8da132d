#include "qt/qt_serial_port.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <chrono>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "platform/platform_error.h"

namespace varo {
namespace {

constexpr int kWaitLimitMs = 5000;

// Runs the event loop until done() holds or the limit passes.
bool WaitFor(const std::function<bool()>& done) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > kWaitLimitMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

// A pseudo-terminal whose master side stands for the instrument.
class Pty {
 public:
  Pty() {
    int slave = -1;
    if (openpty(&master_, &slave, nullptr, nullptr, nullptr) != 0) return;
    termios raw{};
    tcgetattr(master_, &raw);
    cfmakeraw(&raw);
    tcsetattr(master_, TCSANOW, &raw);
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    path_ = ttyname(slave);
    ::close(slave);
  }
  ~Pty() { CloseMaster(); }

  bool Ok() const { return master_ >= 0 && !path_.empty(); }
  const std::string& Path() const { return path_; }

  // Not const: writing changes what the terminal holds.
  // NOLINTNEXTLINE(readability-make-member-function-const)
  void Write(const std::string& bytes) {
    ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Everything the program has sent so far.
  std::string Received() {
    char chunk[256];
    ssize_t n;
    while ((n = ::read(master_, chunk, sizeof chunk)) > 0) received_.append(chunk, n);
    return received_;
  }
  void CloseMaster() {
    if (master_ >= 0) ::close(master_);
    master_ = -1;
  }

 private:
  int master_ = -1;
  std::string path_;
  std::string received_;
};

class QtSerialPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty_.Ok());
    port_.SetComNumber(table_.NumberFor(pty_.Path()));
    port_.SetErrorReporter([this](const std::string& message) { reports_.push_back(message); });
  }

  Pty pty_;
  PortTable table_;
  QtSerialPort port_{table_, [] { return std::optional<std::string>(); }};
  std::vector<std::string> reports_;
};

TEST_F(QtSerialPortTest, AReportInThreeChunksArrivesWhole) {
  std::vector<int> counts;
  std::string taken;
  port_.SetOnTriggerAvail([&](int count) {
    counts.push_back(count);
    std::string bytes(static_cast<size_t>(count), '\0');
    port_.GetBlock(reinterpret_cast<std::uint8_t*>(bytes.data()), count);
    taken += bytes;
  });
  port_.SetOpen(true);
  const std::string report = std::string(98, 'a') + "\r\n@T=02" + std::string(90, 'b') + "\r\n#";
  ASSERT_EQ(report.size(), 198u);
  size_t written = 0;
  for (size_t chunk : {100u, 57u, 41u}) {
    pty_.Write(report.substr(written, chunk));
    written += chunk;
    ASSERT_TRUE(WaitFor([&] { return taken.size() == written; })) << taken.size();
  }
  EXPECT_EQ(taken, report);
  EXPECT_EQ(std::accumulate(counts.begin(), counts.end(), 0), 198);
}

TEST_F(QtSerialPortTest, PiecesCloseBehindEachOtherGatherIntoFewerEventsInOrder) {
  // Read once a frame of a display, as the window reads it.
  constexpr std::chrono::milliseconds kPace{16};
  port_.SetPace(kPace);
  using Steady = std::chrono::steady_clock;
  std::vector<Steady::time_point> events;
  std::string taken;
  port_.SetOnTriggerAvail([&](int count) {
    events.push_back(Steady::now());
    std::string bytes(static_cast<size_t>(count), '\0');
    port_.GetBlock(reinterpret_cast<std::uint8_t*>(bytes.data()), count);
    taken += bytes;
  });
  port_.SetOpen(true);
  // A frame a millisecond, as a line whose adapter passes on every byte.
  std::string sent;
  for (int i = 0; i < 60; ++i) {
    const std::string frame = "G" + std::to_string(100000 + i) + "\r";
    pty_.Write(frame);
    sent += frame;
    QTest::qWait(1);
  }
  ASSERT_TRUE(WaitFor([&] { return taken.size() == sent.size(); })) << taken.size();
  EXPECT_EQ(taken, sent);
  // The first piece wakes the program at once; while the line streams, only
  // the pace does, so however slowly the pieces came, the events between the
  // first and the last are a pace apart on the whole.
  ASSERT_FALSE(events.empty());
  const auto span = events.back() - events.front();
  EXPECT_LE(events.size(), 1 + static_cast<std::size_t>(span / kPace))
      << events.size() << " events in "
      << std::chrono::duration_cast<std::chrono::milliseconds>(span).count() << " ms";
}

TEST_F(QtSerialPortTest, BytesNotTakenStayQueuedAndAreCountedAgain) {
  std::vector<int> counts;
  port_.SetOnTriggerAvail([&](int count) { counts.push_back(count); });
  port_.SetOpen(true);
  pty_.Write("@M=07\r\n");
  ASSERT_TRUE(WaitFor([&] { return !counts.empty() && counts.back() == 7; }));
  pty_.Write("@Y=1");
  ASSERT_TRUE(WaitFor([&] { return counts.back() == 11; }));
  EXPECT_EQ(port_.InBuffUsed(), 11);
  std::uint8_t bytes[11];
  port_.GetBlock(bytes, 11);
  EXPECT_EQ(std::string(bytes, bytes + 11), "@M=07\r\n@Y=1");
  EXPECT_EQ(port_.InBuffUsed(), 0);
}

TEST_F(QtSerialPortTest, AHandlerThatLeavesUsableBytesIsRaisedAgain) {
  std::vector<int> counts;
  port_.SetOnTriggerAvail([&](int count) {
    counts.push_back(count);
    if (counts.size() == 1) {
      std::uint8_t header[2];
      port_.GetBlock(header, 2);
      port_.RaiseTriggerAvailAgain();
    }
  });
  port_.SetOpen(true);
  pty_.Write("hh0123456789");
  ASSERT_TRUE(WaitFor([&] { return counts.size() >= 2; }));
  EXPECT_EQ(counts, (std::vector<int>{12, 10}));
}

TEST_F(QtSerialPortTest, SentBytesArriveUnchangedAndSendingOpensThePort) {
  ASSERT_FALSE(port_.IsOpen());
  const std::string command = std::string("s2026/12/24 10:30:05t") + '\0' + "\xff\r\n";
  port_.PutString(command);
  EXPECT_TRUE(port_.IsOpen());
  ASSERT_TRUE(WaitFor([&] { return pty_.Received().size() >= command.size(); }));
  EXPECT_EQ(pty_.Received(), command);
}

TEST_F(QtSerialPortTest, AskingForMoreBytesThanWaitRaisesAndTakesNothing) {
  port_.SetOpen(true);
  pty_.Write("abc");
  ASSERT_TRUE(WaitFor([&] { return port_.InBuffUsed() == 3; }));
  std::uint8_t bytes[4];
  EXPECT_THROW(port_.GetBlock(bytes, 4), PlatformError);
  EXPECT_EQ(port_.InBuffUsed(), 3);
  EXPECT_EQ(port_.GetChar(), 'a');
  port_.SetOpen(false);
  EXPECT_EQ(port_.InBuffUsed(), 0);
  EXPECT_THROW(port_.GetChar(), PlatformError);
}

TEST_F(QtSerialPortTest, ClosingDiscardsWhatWaits) {
  port_.SetOpen(true);
  pty_.Write("abc");
  ASSERT_TRUE(WaitFor([&] { return port_.InBuffUsed() == 3; }));
  port_.SetOpen(false);
  port_.SetOpen(true);
  EXPECT_EQ(port_.InBuffUsed(), 0);
}

TEST_F(QtSerialPortTest, AHandlerMayCloseThePortAndLaterOpensSeeOnlyNewBytes) {
  std::vector<int> counts;
  port_.SetOnTriggerAvail([&](int count) {
    counts.push_back(count);
    port_.GetChar();
    port_.SetOpen(false);  // as the link does when an exchange ends
  });
  port_.SetOpen(true);
  pty_.Write("e12");
  ASSERT_TRUE(WaitFor([&] { return !counts.empty(); }));
  EXPECT_FALSE(port_.IsOpen());
  port_.SetOpen(true);
  pty_.Write("f");
  ASSERT_TRUE(WaitFor([&] { return counts.size() == 2; }));
  EXPECT_EQ(counts, (std::vector<int>{3, 1}));
  EXPECT_TRUE(reports_.empty());
}

TEST_F(QtSerialPortTest, OpenFailuresNameThePortAndTheReason) {
  const int missing = table_.NumberFor("/dev/pts/999999");
  struct Case {
    int number;
    std::string message;
  };
  const Case cases[] = {
      {missing, "COM" + std::to_string(missing) +
                    " (/dev/pts/999999) cannot be opened: the port does not "
                    "exist"},
      {4000, "COM4000: no such port"},
      // No chooser: the logger's adapter cannot ask anybody.
      {0, "No serial port is set: give one with --port PATH|COMn"},
  };
  for (const Case& c : cases) {
    QtSerialPort port(table_);
    port.SetComNumber(c.number);
    try {
      port.SetOpen(true);
      ADD_FAILURE() << "opened " << c.number;
    } catch (const PlatformError& e) {
      EXPECT_EQ(e.what(), c.message);
    }
    EXPECT_FALSE(port.IsOpen());
  }
}

// A user reads what to do where that is known: a port held elsewhere is
// named as such, and a denied device points to the group that grants it.
TEST(QtSerialPortOpenFailureTest, TheReasonSaysWhatToDoWhereThatIsKnown) {
  struct Case {
    QSerialPort::SerialPortError error;
    bool device_open_to_us;
    std::string reason;
  };
  const Case cases[] = {
      {QSerialPort::PermissionError, true, "the port is in use: another program holds it"},
      {QSerialPort::PermissionError, false,
       "access to the port is denied: add your user to the dialout group (see the README's "
       "\"USB adapter\" section)"},
      {QSerialPort::DeviceNotFoundError, true, "the port does not exist"},
      {QSerialPort::OpenError, true, "the port is open already"},
      {QSerialPort::UnknownError, false, "Input/output error"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OpenFailureReason(c.error, c.device_open_to_us, "Input/output error"), c.reason)
        << c.error << " " << c.device_open_to_us;
  }
}

TEST_F(QtSerialPortTest, ASecondOpenOfThePortReportsItInUse) {
  port_.SetOpen(true);
  QtSerialPort second(table_);
  second.SetComNumber(port_.ComNumber());
  try {
    second.SetOpen(true);
    ADD_FAILURE() << "opened twice";
  } catch (const PlatformError& e) {
    EXPECT_NE(std::string(e.what()).find("the port is in use: another program holds it"),
              std::string::npos)
        << e.what();
  }
  // Once the first lets go, the port opens.
  port_.SetOpen(false);
  second.SetOpen(true);
  EXPECT_TRUE(second.IsOpen());
}

TEST_F(QtSerialPortTest, TheOtherSideGoingAwayClosesThePortAndIsReportedOnce) {
  int events = 0;
  port_.SetOnTriggerAvail([&](int) { ++events; });
  port_.SetOpen(true);
  pty_.CloseMaster();
  ASSERT_TRUE(WaitFor([&] { return !reports_.empty(); }));
  EXPECT_FALSE(port_.IsOpen());
  EXPECT_EQ(port_.InBuffUsed(), 0);
  for (int i = 0; i < 50; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_EQ(reports_[0], "The instrument's port COM" + std::to_string(port_.ComNumber()) + " (" +
                             pty_.Path() +
                             ") went away: its adapter was unplugged or its connection dropped.");
  EXPECT_EQ(events, 0);
}

// While a paced line streams, nothing watches the terminal between its wakes:
// the wake itself must see the line end.
TEST_F(QtSerialPortTest, APacedLineGoingAwayWhileItStreamsIsReportedOnce) {
  port_.SetPace(std::chrono::milliseconds(16));
  std::string taken;
  port_.SetOnTriggerAvail([&](int count) {
    std::string bytes(static_cast<size_t>(count), '\0');
    port_.GetBlock(reinterpret_cast<std::uint8_t*>(bytes.data()), count);
    taken += bytes;
  });
  port_.SetOpen(true);
  pty_.Write("G1234567");
  ASSERT_TRUE(WaitFor([&] { return taken == "G1234567"; }));
  pty_.CloseMaster();
  ASSERT_TRUE(WaitFor([&] { return !reports_.empty(); }));
  EXPECT_FALSE(port_.IsOpen());
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_NE(reports_[0].find(") went away: its adapter was unplugged"), std::string::npos)
      << reports_[0];
}

// A face reads the line before a timer's tick: what arrived is handed on
// then, without waiting for the pace or the event loop.
TEST_F(QtSerialPortTest, ReadNowHandsOnWhatArrivedBeforeThePace) {
  port_.SetPace(QtSerialPort::kMostPace);
  std::vector<int> counts;
  port_.SetOnTriggerAvail([&](int count) {
    counts.push_back(count);
    std::string bytes(static_cast<size_t>(count), '\0');
    port_.GetBlock(reinterpret_cast<std::uint8_t*>(bytes.data()), count);
  });
  port_.SetOpen(true);
  pty_.Write("first");
  ASSERT_TRUE(WaitFor([&] { return !counts.empty(); }));
  // The line streams now: its next bytes wait for the pace.
  pty_.Write("second");
  QElapsedTimer waited;
  waited.start();
  while (counts.size() == 1 && waited.elapsed() < kWaitLimitMs) port_.ReadNow();
  EXPECT_EQ(counts, (std::vector<int>{5, 6}));
}

TEST_F(QtSerialPortTest, AFailingHandlerIsReportedNotThrownIntoTheEventLoop) {
  port_.SetOnTriggerAvail([&](int) { throw PlatformError("the handler failed"); });
  port_.SetOpen(true);
  pty_.Write("x");
  ASSERT_TRUE(WaitFor([&] { return !reports_.empty(); }));
  EXPECT_EQ(reports_, std::vector<std::string>{"the handler failed"});
}

TEST(QtSerialPortChooserTest, PortNumberZeroAsksForAPort) {
  Pty pty;
  ASSERT_TRUE(pty.Ok());
  PortTable table;
  int asked = 0;
  std::optional<std::string> answer;
  QtSerialPort port(table, [&] {
    ++asked;
    return answer;
  });
  EXPECT_THROW(
      {
        try {
          port.SetOpen(true);
        } catch (const PlatformError& e) {
          EXPECT_STREQ(e.what(), "No serial port was chosen");
          throw;
        }
      },
      PlatformError);
  EXPECT_EQ(port.ComNumber(), 0);
  answer = pty.Path();
  port.SetOpen(true);
  EXPECT_TRUE(port.IsOpen());
  EXPECT_EQ(port.ComNumber(), table.NumberFor(pty.Path()));
  EXPECT_EQ(asked, 2);
}

}  // namespace
}  // namespace varo
