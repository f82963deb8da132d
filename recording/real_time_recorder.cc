#include "recording/real_time_recorder.h"

#include <algorithm>

#include "platform/platform_error.h"
#include "recording/record_files.h"
#include "recording/record_line.h"

namespace varo {

namespace {

constexpr char kFirstFileName[] = "REAL_LOG";
constexpr std::int32_t kMsPerSecond = 1000;
// Numbered copies tried after the plain name before giving up.
constexpr int kMostCopies = 999;
constexpr char kLinesMissing[] =
    "Recording goes on; the lines that cannot be written are missing, and their count is shown "
    "beside the recording's name.";
constexpr char kRecordingEnded[] = "Recording stopped. ";

// A system's reason joined to our sentences reads as a sentence too.
std::string Sentence(std::string text) {
  if (!text.empty() && text.back() != '.' && text.back() != '!' && text.back() != '?') {
    text += '.';
  }
  return text;
}

std::string LinesText(std::int64_t lines) {
  return std::to_string(lines) + (lines == 1 ? " line" : " lines");
}

std::string FileNameOnly(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

RealTimeRecorder::RealTimeRecorder(RecorderSettings& settings, SaveFileChooser& chooser,
                                   RecorderStatus& status, const Clock& clock, OutputFiles& files)
    : settings_(settings), chooser_(chooser), status_view_(status), clock_(clock), files_(files) {}

RealTimeRecorder::~RealTimeRecorder() { WritePending(); }

bool RealTimeRecorder::Start() {
  Stop();
  state_.RecordTimeBase = clock_.Time();
  state_.RecordTimeText = clock_.TimeToStr(state_.RecordTimeBase);
  time_text_stale_ = false;
  state_.RecordLineCount = 0;
  state_.RecordTimeBaseTaken = false;
  lines_this_second_ = 0;
  lines_not_written_ = 0;
  lines_failing_ = 0;
  first_write_failure_.clear();
  const std::optional<std::string> chosen =
      chooser_.ChooseSaveFile({kFirstFileName, kCsvFilter, /*overwrite_prompt=*/false});
  if (!chosen) return false;

  settings_.RecordBaseName = RecordBaseNameOf(*chosen);
  base_name_ = settings_.RecordBaseName;
  ShowStatus(settings_.RecordBaseName);
  const std::string taken = OpenFile();
  if (!taken.empty()) ShowStatus(settings_.RecordBaseName + taken);
  return true;
}

void RealTimeRecorder::EndBlock() {
  if (WritePending()) ShowStatus(status_);
}

void RealTimeRecorder::Stop() {
  EndBlock();
  file_.reset();
  state_.Recording = false;
}

std::string RealTimeRecorder::TakeFailure() {
  std::string failure;
  failure.swap(failure_);
  return failure;
}

void RealTimeRecorder::WriteLine(const ScaledSample& sample, const SampleSettings& settings) {
  if (!state_.RecordTimeBaseTaken) {
    state_.RecordTimeBase = clock_.Time();
    state_.RecordTimeBaseTaken = true;
    time_text_stale_ = true;
  }
  // The text changes once a second; the clock's formatting stays out of the
  // per-line cost.
  if (time_text_stale_) {
    state_.RecordTimeText = clock_.TimeToStr(state_.RecordTimeBase);
    time_text_stale_ = false;
  }
  const std::int32_t per_second = std::max(settings.SamplesPerSecond, 1);
  const auto milliseconds = static_cast<std::int32_t>(
      static_cast<std::int64_t>(lines_this_second_) * settings.SamplePeriodMs % kMsPerSecond);
  AppendRecordLine(pending_, state_.RecordTimeText, milliseconds, sample, settings.CountsPerG);
  pending_ends_.push_back(pending_.size());
  ++state_.RecordLineCount;
  if (++lines_this_second_ >= per_second) {
    lines_this_second_ = 0;
    state_.RecordTimeBase += kOneSecond;
    time_text_stale_ = true;
  }
  // At or past the limit: a save interval shortened while the file is open
  // rolls over at the next line.
  if (state_.RecordLineCount >= static_cast<std::int64_t>(settings_.SaveIntervalSec) * per_second) {
    RollOver();
  }
}

bool RealTimeRecorder::WritePending() {
  if (pending_ends_.empty() || !file_) return false;
  bool failed = false;
  try {
    file_->Write(pending_.data(), pending_.size());
    if (lines_failing_ > 0) WritingWorksAgain();
  } catch (const PlatformError&) {
    // The failed write left the file as it was: each line is tried on its own.
    std::size_t begin = 0;
    for (const std::size_t end : pending_ends_) {
      if (!WriteOneLine(pending_.data() + begin, end - begin)) failed = true;
      begin = end;
    }
  }
  pending_.clear();
  pending_ends_.clear();
  return failed;
}

bool RealTimeRecorder::WriteOneLine(const char* data, std::size_t size) {
  try {
    file_->Write(data, size);
    if (lines_failing_ > 0) WritingWorksAgain();
    return true;
  } catch (const PlatformError& error) {
    // Told when the writes begin to fail and when they work again, not per line.
    if (lines_failing_ == 0) Tell(Sentence(error.what()) + " " + kLinesMissing);
    if (first_write_failure_.empty()) first_write_failure_ = Sentence(error.what());
    ++lines_failing_;
    ++lines_not_written_;
    return false;
  }
}

void RealTimeRecorder::RollOver() {
  state_.RecordLineCount = 0;
  // The lines up to here belong to the file that ends.
  Stop();
  std::string taken;
  try {
    // RecordTimeText is still the text of the line just written.
    taken = OpenFile();
  } catch (const PlatformError& error) {
    const std::string message = kRecordingEnded + Sentence(error.what());
    ShowStatus(message);
    Tell(message);
    return;
  }
  ShowStatus(clock_.TimeToStr(state_.RecordTimeBase - clock_.Time()) + taken);
}

void RealTimeRecorder::WritingWorksAgain() {
  Tell("Writing to \"" + file_->Path() + "\" works again. The " + LinesText(lines_failing_) +
       " before could not be written and " + (lines_failing_ == 1 ? "is" : "are") +
       " missing from the recording.");
  lines_failing_ = 0;
}

void RealTimeRecorder::ShowStatus(std::string status) {
  status_ = std::move(status);
  if (lines_not_written_ == 0) {
    status_view_.ShowRecorderStatus(status_);
  } else {
    status_view_.ShowRecorderStatus(status_ + "  (" + LinesText(lines_not_written_) +
                                    " not written)");
  }
}

std::string RealTimeRecorder::OpenFile() {
  const std::string& base = base_name_;
  const std::string plain = RecordFileName(base, state_.RecordTimeText, 1);
  for (int copy = 1; copy <= 1 + kMostCopies; ++copy) {
    const std::string name = copy == 1 ? plain : RecordFileName(base, state_.RecordTimeText, copy);
    file_ = files_.CreateNew(name);
    if (!file_) continue;
    state_.Recording = true;
    if (copy == 1) return {};
    return "  (" + FileNameOnly(plain) + " exists: recording to " + FileNameOnly(name) + ")";
  }
  throw PlatformError("Cannot create file \"" + plain + "\". It and " +
                      std::to_string(kMostCopies) + " numbered copies exist already.");
}

void RealTimeRecorder::Tell(const std::string& message) {
  if (!failure_.empty()) failure_ += '\n';
  failure_ += message;
}

}  // namespace varo
