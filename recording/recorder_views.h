#pragma once

#include <optional>
#include <string>

namespace varo {

// What the recorder asks when it needs a file to write: the name to offer
// (none: the name chosen last, which the real-time recording and the log save
// share), the filter and whether to ask before replacing a file.
struct SaveFileQuestion {
  std::optional<std::string> offered_name;
  std::string filter;
  bool overwrite_prompt = false;
};

// A way to choose a file to write.
class SaveFileChooser {
 public:
  virtual ~SaveFileChooser() = default;
  // The chosen path; none when the user cancels.
  virtual std::optional<std::string> ChooseSaveFile(const SaveFileQuestion& question) = 0;
  // The name to offer next time in place of the one chosen.
  virtual void OfferNext(const std::string& name) = 0;
};

// A place for the recorder to say what it records into: the base name, a
// roll-over's time, the lines not written, why the recording stopped.
class RecorderStatus {
 public:
  virtual ~RecorderStatus() = default;
  virtual void ShowRecorderStatus(const std::string& status) = 0;
};

}  // namespace varo
