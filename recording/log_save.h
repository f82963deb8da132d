#pragma once

#include "platform/dialogs.h"
#include "platform/output_file.h"
#include "platform/string_list.h"
#include "recording/recorder_state.h"

namespace varo {

// What the window does after a log save: it owns Button5 and LogLines.
struct LogSaveResult {
  bool hide_button5 = false;
  // The lines are in the file; LogLines is to be cleared.
  bool written = false;
};

// Saving a downloaded log as a CSV file: the chosen name with ".csv" for its
// extension, every line followed by CR LF.
class LogSave {
 public:
  LogSave(RecorderSettings& settings, FileDialog& SaveDialog1, Dialogs& dialogs,
          OutputFiles& files);

  // Offers SaveDialog1 and writes the lines. An existing file that the dialog
  // did not ask about (another extension was chosen) is replaced only when the
  // user says so. Cancelling the dialog or refusing the replacement keeps the
  // lines and Button5, so the log is not lost and another name can be chosen.
  // Raises PlatformError when the file cannot be created or written, and, with
  // nothing written, when there are no lines.
  LogSaveResult Save(const StringList& LogLines);

 private:
  RecorderSettings& settings_;
  FileDialog& SaveDialog1_;
  Dialogs& dialogs_;
  OutputFiles& files_;
};

}  // namespace varo
