// varo-chart: the VARO data logger's real-time chart.
#include <QApplication>
#include <QMessageBox>
#include <QStyleFactory>
#include <cstdio>
#include <exception>

#include "qt/application.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("varo-chart"));
  QApplication::setApplicationDisplayName(QStringLiteral("varo-chart"));
  // One look on every desktop: the window's layout was measured with it.
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  try {
    varo::Application program(varo::DefaultSystemPlaces());
    program.Start();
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
