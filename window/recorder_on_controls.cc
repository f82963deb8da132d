#include "window/recorder_on_controls.h"

namespace varo {

std::optional<std::string> SaveDialogChooser::ChooseSaveFile(const SaveFileQuestion& question) {
  if (question.offered_name) dialog_.file_name = *question.offered_name;
  dialog_.filter = question.filter;
  dialog_.overwrite_prompt = question.overwrite_prompt;
  if (!dialogs_.ExecuteSave(dialog_)) return std::nullopt;
  return dialog_.file_name;
}

void StatusLabel::ShowRecorderStatus(const std::string& status) {
  label_.SetCaption(status);
  label_.SetVisible(true);
}

}  // namespace varo
