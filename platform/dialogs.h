#pragma once

#include <string>

namespace varo {

// A file dialog's settings as the program keeps them between uses.
struct FileDialog {
  std::string file_name;
  std::string filter;       // "Description (*.ext)|*.EXT"
  std::string default_ext;  // without the dot
  bool overwrite_prompt = false;
};

// The modal boxes the program asks the user through.
class Dialogs {
 public:
  virtual ~Dialogs() = default;

  // Each returns false when the user cancels; on true dialog.file_name holds
  // the chosen path.
  virtual bool ExecuteSave(FileDialog& dialog) = 0;
  virtual bool ExecuteOpen(FileDialog& dialog) = 0;
  // Shows a one-line text query preset with value; false when cancelled.
  virtual bool InputQuery(const std::string& caption, const std::string& prompt,
                          std::string& value) = 0;
  // A plain message with an OK button.
  virtual void ShowMessage(const std::string& text) = 0;
  // A yes/no question; true only when the user answers yes.
  virtual bool Confirm(const std::string& question) = 0;
};

}  // namespace varo
