// varo-chart: the VARO data logger's real-time chart.
#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QStyleFactory>
#include <cstdio>
#include <exception>

#include "qt/application.h"
#include "qt/command_line.h"

int main(int argc, char** argv) {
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

  QApplication app(argc, argv);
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
