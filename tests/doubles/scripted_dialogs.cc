#include "tests/doubles/scripted_dialogs.h"

namespace varo::testing {

bool ScriptedDialogs::InputQuery(const std::string& caption, const std::string& prompt,
                                 std::string& value) {
  queries_asked.push_back(Query{caption, prompt, value});
  if (queries_.empty()) return false;
  std::optional<std::string> answer = queries_.front();
  queries_.pop_front();
  if (!answer) return false;
  value = *answer;
  return true;
}

bool ScriptedDialogs::AnswerFileDialog(FileDialog& dialog) {
  file_dialogs_shown.push_back(dialog);
  if (files_.empty()) return false;
  std::optional<std::string> answer = files_.front();
  files_.pop_front();
  if (!answer) return false;
  dialog.file_name = *answer;
  return true;
}

bool ScriptedDialogs::Confirm(const std::string& question) {
  questions.push_back(question);
  if (confirms_.empty()) return false;
  const bool yes = confirms_.front();
  confirms_.pop_front();
  return yes;
}

}  // namespace varo::testing
