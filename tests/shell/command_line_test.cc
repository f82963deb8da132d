#include "qt/command_line.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStringList>
#include <string>
#include <vector>

namespace varo {
namespace {

using Action = CommandLine::Action;

CommandLine Parse(const std::vector<const char*>& args) {
  QStringList arguments{QStringLiteral("/usr/bin/varo-chart")};
  for (const char* arg : args) arguments << QString::fromUtf8(arg);
  return ParseCommandLine(arguments);
}

std::string Line(const std::vector<const char*>& args) {
  std::string line;
  for (const char* arg : args) line += std::string(arg) + " ";
  return line;
}

TEST(CommandLineTest, APortIsAPathOrAComName) {
  struct Case {
    std::vector<const char*> args;
    std::string path;
    int number;
  };
  const Case cases[] = {
      {{"--port", "/dev/ttyUSB0"}, "/dev/ttyUSB0", 0},
      {{"--port=/dev/serial/by-id/usb-0403_6001-if00-port0"},
       "/dev/serial/by-id/usb-0403_6001-if00-port0",
       0},
      {{"-port", "/dev/pts/7"}, "/dev/pts/7", 0},
      {{"--port", "COM33"}, "", 33},
      {{"--port", "com5"}, "", 5},
      {{"--port", "COM65535"}, "", 65535},
      // Given twice, the last one counts.
      {{"--port", "COM1", "--port", "/dev/ttyS1"}, "/dev/ttyS1", 0},
  };
  for (const Case& c : cases) {
    const CommandLine line = Parse(c.args);
    ASSERT_EQ(line.action, Action::kRun) << Line(c.args) << line.text;
    ASSERT_TRUE(line.port) << Line(c.args);
    EXPECT_EQ(line.port->device_path, c.path) << Line(c.args);
    EXPECT_EQ(line.port->number, c.number) << Line(c.args);
  }
  const CommandLine plain = Parse({});
  EXPECT_EQ(plain.action, Action::kRun);
  EXPECT_FALSE(plain.port);
}

TEST(CommandLineTest, MistakesAreNamedAndRunNothing) {
  struct Case {
    std::vector<const char*> args;
    const char* named;  // what the message must quote
  };
  const Case cases[] = {
      {{"--port"}, "--port"},
      {{"--port", ""}, "--port"},
      {{"--port", "ttyUSB0"}, "'ttyUSB0'"},
      {{"--port", "COM0"}, "'COM0'"},
      {{"--port", "COM65536"}, "'COM65536'"},
      {{"--port", "COM3x"}, "'COM3x'"},
      {{"--port", "COM 3"}, "'COM 3'"},
      {{"--bogus"}, "'bogus'"},
      {{"-platform", "xcb"}, "'platform'"},
      {{"log.csv"}, "'log.csv'"},
  };
  for (const Case& c : cases) {
    const CommandLine line = Parse(c.args);
    EXPECT_EQ(line.action, Action::kError) << Line(c.args);
    EXPECT_NE(line.text.find(c.named), std::string::npos) << Line(c.args) << line.text;
    EXPECT_NE(line.text.find("varo-chart --help"), std::string::npos) << line.text;
    EXPECT_FALSE(line.port);
  }
}

TEST(CommandLineTest, HelpAndVersionAreAnsweredWhateverElseIsGiven) {
  for (const auto& args : std::vector<std::vector<const char*>>{
           {"--help"}, {"-h"}, {"--port", "COM3", "--help"}, {"--port", "x", "-h"}}) {
    const CommandLine line = Parse(args);
    ASSERT_EQ(line.action, Action::kHelp) << Line(args);
    EXPECT_EQ(line.text.rfind("Usage: varo-chart [options]\n", 0), 0u) << line.text;
    EXPECT_NE(line.text.find("--port <PATH|COMn>"), std::string::npos) << line.text;
    EXPECT_NE(line.text.find("--version"), std::string::npos) << line.text;
  }
  const QRegularExpression version_line(QStringLiteral("^varo-chart [0-9]+\\.[0-9]+\\.[0-9]+\\n$"));
  for (const auto& args : std::vector<std::vector<const char*>>{{"--version"}, {"-v"}}) {
    const CommandLine line = Parse(args);
    ASSERT_EQ(line.action, Action::kVersion) << Line(args);
    EXPECT_TRUE(version_line.match(QString::fromStdString(line.text)).hasMatch()) << line.text;
  }
}

// Without a display the program says what it needs and how to run it, and
// ends with status 1, where Qt would abort with advice to reinstall.
TEST(CommandLineTest, WithoutADisplayTheProgramSaysSoAndEndsWithStatusOne) {
  struct Case {
    std::vector<std::pair<QString, QString>> set;  // besides no display at all
    const char* named;                             // what the message must say
  };
  const Case cases[] = {
      {{}, "DISPLAY and WAYLAND_DISPLAY are not set."},
      // A display that is set but cannot be reached.
      {{{"DISPLAY", ":7731"}}, "none opens with DISPLAY=:7731."},
      {{{"QT_QPA_PLATFORM", "xcb"}}, "none opens with QT_QPA_PLATFORM=xcb."},
  };
  for (const Case& c : cases) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
      environment.remove(QString::fromLatin1(name));
    }
    for (const auto& [name, value] : c.set) environment.insert(name, value);
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(VARO_CHART_PATH), {});
    ASSERT_TRUE(program.waitForFinished(30000)) << c.named;
    const std::string errors = program.readAllStandardError().toStdString();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << errors;
    EXPECT_EQ(program.exitCode(), 1) << errors;
    EXPECT_NE(errors.find("varo-chart: needs a graphical display; "), std::string::npos) << errors;
    EXPECT_NE(errors.find(c.named), std::string::npos) << errors;
    EXPECT_NE(errors.find("QT_QPA_PLATFORM=offscreen"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("Reinstalling"), std::string::npos) << errors;
    // The program that needs no display is named where this one cannot run.
    EXPECT_NE(errors.find("without a window, use varo-log.\n"), std::string::npos) << errors;
  }
}

}  // namespace
}  // namespace varo
