#pragma once

#include <QString>

#include "platform/dialogs.h"

class QWidget;

namespace varo {

// The program's modal boxes as Qt dialogs over the main window.
class QtDialogs : public Dialogs {
 public:
  void SetParent(QWidget* parent) { parent_ = parent; }

  bool ExecuteSave(FileDialog& dialog) override;
  bool ExecuteOpen(FileDialog& dialog) override;
  bool InputQuery(const std::string& caption, const std::string& prompt,
                  std::string& value) override;
  void ShowMessage(const std::string& text) override;
  bool Confirm(const std::string& question) override;

 private:
  bool Execute(FileDialog& dialog, bool save);
  QWidget* parent_ = nullptr;
};

// "Description|*.EXT|Other|*.a;*.b" as the name filters of a Qt file dialog.
// Masks match either case, as they do on the systems the files come from.
QString ToQtNameFilters(const std::string& filter);

}  // namespace varo
