#pragma once

#include "platform/dialogs.h"
#include "platform/output_file.h"
#include "platform/string_list.h"
#include "recording/recorder_state.h"
#include "recording/recorder_views.h"

namespace varo {

// What the window does after a log save: it owns the save button and LogLines.
struct LogSaveResult {
  // The lines are in the file: the save is no longer offered and LogLines is
  // to be cleared.
  bool written = false;
};

// Saving a downloaded log as a CSV file: the chosen name with ".csv" for its
// extension, every line followed by CR LF.
class LogSave {
 public:
  LogSave(RecorderSettings& settings, SaveFileChooser& chooser, Dialogs& dialogs,
          OutputFiles& files);

  // Asks for a file, offering the name chosen last, and writes the lines. An
  // existing file that the choice did not ask about (another extension was
  // chosen) is replaced only when the user says so. Cancelling the choice or
  // refusing the replacement keeps the lines and the save offered, so the log
  // is not lost and another name can be chosen.
  // Raises PlatformError when the file cannot be created or written, and, with
  // nothing written, when there are no lines.
  LogSaveResult Save(const StringList& LogLines);

 private:
  RecorderSettings& settings_;
  SaveFileChooser& chooser_;
  Dialogs& dialogs_;
  OutputFiles& files_;
};

}  // namespace varo
