#include "recording/log_save.h"

#include "platform/platform_error.h"
#include "recording/record_files.h"

namespace varo {

namespace {
constexpr char kNothingToSave[] =
    "There is no downloaded log to save: click \"RECCNT=\" to download the records.";
}  // namespace

LogSave::LogSave(RecorderSettings& settings, FileDialog& SaveDialog1, Dialogs& dialogs,
                 OutputFiles& files)
    : settings_(settings), SaveDialog1_(SaveDialog1), dialogs_(dialogs), files_(files) {}

LogSaveResult LogSave::Save(const StringList& LogLines) {
  // Even a log of no records holds its scale line: an empty one is no log.
  if (LogLines.Count() == 0) throw PlatformError(kNothingToSave);
  SaveDialog1_.overwrite_prompt = true;
  SaveDialog1_.filter = kCsvFilter;
  if (!dialogs_.ExecuteSave(SaveDialog1_)) return {false, false};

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
