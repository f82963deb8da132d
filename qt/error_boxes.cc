#include "qt/error_boxes.h"

#include <QApplication>
#include <QMessageBox>

namespace varo {

namespace {

void ShowModalErrorBox(const QString& message) {
  QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), message,
                  QMessageBox::Ok, QApplication::activeWindow());
  box.exec();
}

}  // namespace

ErrorBoxes::ErrorBoxes() : ErrorBoxes(ShowModalErrorBox) {}

ErrorBoxes::ErrorBoxes(Presenter present) : present_(std::move(present)) {}

void ErrorBoxes::Show(const std::string& message) {
  if (!open_.insert(message).second) return;
  struct Closer {
    std::set<std::string>& open;
    const std::string& message;
    ~Closer() { open.erase(message); }
  } closer{open_, message};
  present_(QString::fromStdString(message));
}

}  // namespace varo
