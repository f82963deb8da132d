// varo-chart: the VARO data logger's real-time chart.
#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QStyleFactory>
#include <QtGlobal>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "qt/application.h"
#include "qt/command_line.h"

namespace {

constexpr char kDisplayVariables[][16] = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};

constexpr char kHowToRun[] =
    "Run it in a desktop session or over ssh -X, or with QT_QPA_PLATFORM=offscreen for a "
    "window nobody sees.\n"
    "To show and change the instrument's settings without a window, use varo-log.\n";

// The variables that choose a display, as set: "DISPLAY=:7".
std::string DisplaySettings() {
  std::string settings;
  for (const char* name : kDisplayVariables) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') continue;
    settings += (settings.empty() ? "" : ", ") + std::string(name) + "=" + value;
  }
  return settings;
}

// Qt's own handler, for every other message: a handler is a plain function.
QtMessageHandler qt_messages = nullptr;

// Qt ends the program when no display can be opened, with advice meant for a
// broken installation; a user is told what is missing instead.
void StopWhereNoDisplayOpens(QtMsgType type, const QMessageLogContext& context,
                             const QString& message) {
  if (type == QtFatalMsg && message.contains(QStringLiteral("platform plugin"))) {
    std::fprintf(stderr, "varo-chart: needs a graphical display; none opens with %s.\n%s",
                 DisplaySettings().c_str(), kHowToRun);
    std::_Exit(1);
  }
  if (qt_messages != nullptr) qt_messages(type, context, message);
}

}  // namespace

int main(int argc, char** argv) {
  // A file size limit is a full disk to the recorder and the save: their
  // writes fail with a message instead of the signal ending the program.
  std::signal(SIGXFSZ, SIG_IGN);
  // Read before the application object exists: help, version and a mistyped
  // option are answered on the terminal, with no display needed.
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  const varo::CommandLine command_line = varo::ParseCommandLine(arguments);
  switch (command_line.action) {
    case varo::CommandLine::Action::kHelp:
    case varo::CommandLine::Action::kVersion:
      std::fputs(command_line.text.c_str(), stdout);
      return 0;
    case varo::CommandLine::Action::kError:
      std::fprintf(stderr, "varo-chart: %s\n", command_line.text.c_str());
      return 2;
    case varo::CommandLine::Action::kRun:
      break;
  }

  if (DisplaySettings().empty()) {
    std::fprintf(stderr,
                 "varo-chart: needs a graphical display; DISPLAY and WAYLAND_DISPLAY are not "
                 "set.\n%s",
                 kHowToRun);
    return 1;
  }
  qt_messages = qInstallMessageHandler(StopWhereNoDisplayOpens);
  QApplication app(argc, argv);
  qInstallMessageHandler(qt_messages);
  QApplication::setApplicationName(QStringLiteral("varo-chart"));
  QApplication::setApplicationDisplayName(QStringLiteral("varo-chart"));
  // The desktop entry the window belongs to, for its icon in the task bar.
  QGuiApplication::setDesktopFileName(QStringLiteral("varo-chart"));
  // One look on every desktop: the window's layout was measured with it.
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  try {
    varo::Application program(varo::DefaultSystemPlaces());
    program.Start();
    if (command_line.port) program.FixPort(*command_line.port);
    return QApplication::exec();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "varo-chart: %s\n", error.what());
    // Without a screen nobody could close the box.
    if (QGuiApplication::platformName() != QStringLiteral("offscreen")) {
      QMessageBox::critical(nullptr, QApplication::applicationDisplayName(),
                            QString::fromLocal8Bit(error.what()));
    }
  }
  // Start-up failed: the message has been shown.
  return 1;
}
