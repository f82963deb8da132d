#include "qt/system_port_chooser.h"

#include <QApplication>
#include <QInputDialog>
#include <QSerialPortInfo>
#include <QStringList>

namespace varo {

namespace {

constexpr char kChooserTitle[] = "Serial port";
constexpr char kChooserPrompt[] = "Port:";

}  // namespace

std::optional<std::string> ChooseSystemPort() {
  QStringList paths;
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
    paths << info.systemLocation();
  }
  bool ok = false;
  const QString chosen = QInputDialog::getItem(QApplication::activeWindow(), kChooserTitle,
                                               kChooserPrompt, paths, 0, false, &ok);
  if (!ok || chosen.isEmpty()) return std::nullopt;
  return chosen.toStdString();
}

}  // namespace varo
