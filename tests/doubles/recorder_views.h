#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "recording/recorder_views.h"

namespace varo::testing {

// The recorder's file choice from a script, and the status it says, as a
// test reads them.
class RecorderViews : public SaveFileChooser, public RecorderStatus {
 public:
  // The next choice returns this path; nullopt, as an unscripted choice: the
  // user cancels.
  void AnswerFile(std::optional<std::string> path) { answers_.push_back(std::move(path)); }

  std::optional<std::string> ChooseSaveFile(const SaveFileQuestion& question) override {
    questions.push_back(question);
    if (answers_.empty()) return std::nullopt;
    std::optional<std::string> answer = answers_.front();
    answers_.pop_front();
    return answer;
  }
  void OfferNext(const std::string& name) override { offered_next = name; }
  void ShowRecorderStatus(const std::string& shown) override { status = shown; }

  std::vector<SaveFileQuestion> questions;
  std::optional<std::string> offered_next;
  // The status last shown; none before the first.
  std::optional<std::string> status;

 private:
  std::deque<std::optional<std::string>> answers_;
};

}  // namespace varo::testing
