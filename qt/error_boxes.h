#pragma once

#include <QString>
#include <functional>
#include <set>
#include <string>

namespace varo {

// Shows the message of an error that ended an event handler. A box stays
// open until the user dismisses it while events go on behind it; the same
// message raised again meanwhile (a timer repeating its failure, say) is not
// stacked into a second box.
class ErrorBoxes {
 public:
  // Shows one box and returns when it is dismissed.
  using Presenter = std::function<void(const QString& message)>;

  ErrorBoxes();
  explicit ErrorBoxes(Presenter present);

  void Show(const std::string& message);
  bool IsOpen(const std::string& message) const { return open_.count(message) > 0; }

 private:
  Presenter present_;
  std::set<std::string> open_;
};

}  // namespace varo
