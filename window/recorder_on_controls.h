#pragma once

#include <optional>
#include <string>

#include "platform/controls.h"
#include "platform/dialogs.h"
#include "recording/recorder_views.h"

namespace varo {

// The recorder's file choice on the window's save dialog. The real-time
// recording and the log save share the dialog, so the name chosen for one is
// offered to the other.
class SaveDialogChooser : public SaveFileChooser {
 public:
  SaveDialogChooser(FileDialog& dialog, Dialogs& dialogs) : dialog_(dialog), dialogs_(dialogs) {}

  std::optional<std::string> ChooseSaveFile(const SaveFileQuestion& question) override;
  void OfferNext(const std::string& name) override { dialog_.file_name = name; }

 private:
  FileDialog& dialog_;
  Dialogs& dialogs_;
};

// The recorder's status as a label's caption; saying a status shows the label.
class StatusLabel : public RecorderStatus {
 public:
  explicit StatusLabel(Label& label) : label_(label) {}

  void ShowRecorderStatus(const std::string& status) override;

 private:
  Label& label_;
};

}  // namespace varo
