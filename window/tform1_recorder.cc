#include "platform/platform_error.h"
#include "recording/save_intervals.h"
#include "window/tform1.h"

namespace varo {

// The real-time recorder's settings and what it has to tell.

void TForm1::ComboBox3Change() { recorder.SaveIntervalSec = SaveIntervalFor(ComboBox3.Text()); }

void TForm1::TellRecorderFailure() {
  const std::string failure = real_time_.TakeFailure();
  if (!failure.empty()) throw PlatformError(failure);
}

}  // namespace varo
