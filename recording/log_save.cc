#include "recording/log_save.h"

#include <memory>

#include "platform/platform_error.h"
#include "recording/record_files.h"

namespace varo {

namespace {
constexpr char kNothingToSave[] =
    "There is no downloaded log to save: click \"RECCNT=\" to download the records.";
}  // namespace

LogSave::LogSave(RecorderSettings& settings, SaveFileChooser& chooser, Dialogs& dialogs,
                 OutputFiles& files)
    : settings_(settings), chooser_(chooser), dialogs_(dialogs), files_(files) {}

LogSaveResult LogSave::Save(const StringList& LogLines) {
  // Even a log of no records holds its scale line: an empty one is no log.
  if (LogLines.Count() == 0) throw PlatformError(kNothingToSave);
  const std::optional<std::string> chosen =
      chooser_.ChooseSaveFile({std::nullopt, kCsvFilter, /*overwrite_prompt=*/true});
  if (!chosen) return {false};

  settings_.RecordBaseName = RecordBaseNameOf(*chosen);
  const std::string path = settings_.RecordBaseName + kCsvExtension;
  chooser_.OfferNext(path);
  // The choice asked about the name as chosen, not about this one.
  if (path != *chosen && files_.Exists(path) &&
      !dialogs_.Confirm("\"" + path + "\" already exists. Do you want to replace it?")) {
    return {false};
  }
  // Written whole or not at all: a file replaced on a disk that fills keeps
  // its old lines.
  std::unique_ptr<WholeFile> file = files_.CreateWhole(path, /*replace=*/true);
  LogLines.SaveToStream(*file);
  file->Commit();
  return {true};
}

}  // namespace varo
