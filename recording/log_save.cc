#include "recording/log_save.h"

#include "recording/record_files.h"

namespace varo {

LogSave::LogSave(RecorderSettings& settings, FileDialog& SaveDialog1, Dialogs& dialogs,
                 OutputFiles& files)
    : settings_(settings), SaveDialog1_(SaveDialog1), dialogs_(dialogs), files_(files) {}

LogSaveResult LogSave::Save(const StringList& LogLines) {
  SaveDialog1_.overwrite_prompt = true;
  SaveDialog1_.filter = kCsvFilter;
  if (!dialogs_.ExecuteSave(SaveDialog1_)) return {true, false};

  const std::string chosen = SaveDialog1_.file_name;
  settings_.RecordBaseName = RecordBaseNameOf(chosen);
  const std::string path = settings_.RecordBaseName + kCsvExtension;
  SaveDialog1_.file_name = path;
  // The dialog asked about the name as chosen, not about this one.
  if (path != chosen && files_.Exists(path) &&
      !dialogs_.Confirm("\"" + path + "\" already exists. Do you want to replace it?")) {
    return {false, false};
  }
  LogLines.SaveToStream(*files_.Replace(path));
  return {true, true};
}

}  // namespace varo
