#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialogs.h"

namespace varo::testing {

// Dialogs that answer from a script and record what they were asked.
class ScriptedDialogs : public Dialogs {
 public:
  // The next file dialog returns this path; nullopt: the user cancels.
  void AnswerFile(std::optional<std::string> path) { files_.push_back(std::move(path)); }
  // The next input query returns this text; nullopt: the user cancels.
  void AnswerQuery(std::optional<std::string> text) { queries_.push_back(std::move(text)); }
  // The next yes/no question gets this answer; unscripted questions get no.
  void AnswerConfirm(bool yes) { confirms_.push_back(yes); }
  // Drops the answers no dialog has taken, so that they cannot answer a later one.
  void ForgetAnswers() {
    files_.clear();
    queries_.clear();
    confirms_.clear();
  }

  bool ExecuteSave(FileDialog& dialog) override { return AnswerFileDialog(dialog); }
  bool ExecuteOpen(FileDialog& dialog) override { return AnswerFileDialog(dialog); }
  bool InputQuery(const std::string& caption, const std::string& prompt,
                  std::string& value) override;
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  bool Confirm(const std::string& question) override;

  struct Query {
    std::string caption;
    std::string prompt;
    std::string preset;
  };
  std::vector<Query> queries_asked;
  std::vector<FileDialog> file_dialogs_shown;
  std::vector<std::string> messages;
  std::vector<std::string> questions;

 private:
  bool AnswerFileDialog(FileDialog& dialog);

  std::deque<std::optional<std::string>> files_;
  std::deque<std::optional<std::string>> queries_;
  std::deque<bool> confirms_;
};

}  // namespace varo::testing
