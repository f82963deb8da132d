#pragma once

#include <QObject>
#include <QString>
#include <deque>
#include <functional>
#include <map>
#include <string>

namespace varo {

// One error box while it is shown.
class ErrorBox {
 public:
  explicit ErrorBox(std::string message) : message_(std::move(message)) {}
  ErrorBox(const ErrorBox&) = delete;
  ErrorBox& operator=(const ErrorBox&) = delete;

  const std::string& Message() const { return message_; }
  // What the box told no longer holds: it is closed without the user.
  bool Withdrawn() const { return withdrawn_; }
  // How whoever shows the box closes it when it is withdrawn.
  void OnWithdrawn(std::function<void()> close) { close_ = std::move(close); }

 private:
  friend class ErrorBoxes;
  void Withdraw();

  std::string message_;
  bool withdrawn_ = false;
  std::function<void()> close_;
};

// Shows the messages of errors that ended event handlers. A box is presented
// from the event loop once the event that raised it has returned, never inside
// it, so that the serial line goes on being read, drawn and recorded behind an
// open box; it stays open until the user dismisses it while events go on. The
// same message raised again meanwhile (a timer repeating its failure, say) is
// not stacked into a second box.
class ErrorBoxes {
 public:
  // Shows one box and returns when it is dismissed or withdrawn.
  using Presenter = std::function<void(ErrorBox& box)>;

  // Without a presenter, boxes are modal message boxes.
  explicit ErrorBoxes(Presenter present = nullptr);
  ErrorBoxes(const ErrorBoxes&) = delete;
  ErrorBoxes& operator=(const ErrorBoxes&) = delete;

  // Queues the message; boxes are presented in the order they were raised.
  void Show(const std::string& message);
  // Closes the message's box, or drops it if it is not presented yet.
  void Withdraw(const std::string& message);
  // Raised and not yet dismissed: waiting to be presented, or on screen.
  bool IsOpen(const std::string& message) const;

 private:
  void PresentWaiting();

  Presenter present_;
  std::deque<std::string> waiting_;
  std::map<std::string, ErrorBox*> shown_;
  bool presenting_scheduled_ = false;
  // Last, so that a presentation still queued goes before the rest.
  QObject context_;
};

}  // namespace varo
