#include "qt/error_boxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <algorithm>

namespace varo {

namespace {

void ShowModalErrorBox(ErrorBox& shown) {
  QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(),
                  QString::fromStdString(shown.Message()), QMessageBox::Ok,
                  QApplication::activeWindow());
  shown.OnWithdrawn([&box] { box.done(QMessageBox::Ok); });
  box.exec();
}

}  // namespace

void ErrorBox::Withdraw() {
  withdrawn_ = true;
  if (close_) close_();
}

ErrorBoxes::ErrorBoxes(Presenter present)
    : present_(present ? std::move(present) : Presenter(ShowModalErrorBox)) {}

void ErrorBoxes::Show(const std::string& message) {
  if (IsOpen(message)) return;
  waiting_.push_back(message);
  if (presenting_scheduled_) return;
  presenting_scheduled_ = true;
  QTimer::singleShot(0, &context_, [this] { PresentWaiting(); });
}

void ErrorBoxes::Withdraw(const std::string& message) {
  waiting_.erase(std::remove(waiting_.begin(), waiting_.end(), message), waiting_.end());
  auto shown = shown_.find(message);
  if (shown != shown_.end()) shown->second->Withdraw();
}

bool ErrorBoxes::IsOpen(const std::string& message) const {
  return shown_.count(message) > 0 ||
         std::find(waiting_.begin(), waiting_.end(), message) != waiting_.end();
}

void ErrorBoxes::PresentWaiting() {
  presenting_scheduled_ = false;
  // A box raised while another is open is presented from that box's own event
  // loop, on top of it.
  while (!waiting_.empty()) {
    ErrorBox box(waiting_.front());
    waiting_.pop_front();
    shown_[box.Message()] = &box;
    struct Closer {
      std::map<std::string, ErrorBox*>& shown;
      const std::string& message;
      ~Closer() { shown.erase(message); }
    } closer{shown_, box.Message()};
    present_(box);
  }
}

}  // namespace varo
