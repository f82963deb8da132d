#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/output_file.h"
#include "platform/samples.h"
#include "recording/recorder_state.h"
#include "recording/recorder_views.h"

namespace varo {

// The instrument's settings a live sample was taken under, as its report gave
// them. CountsPerG is never 0.
struct SampleSettings {
  std::int32_t SamplePeriodMs;
  std::int32_t SamplesPerSecond;
  std::int32_t CountsPerG;
};

// The recorder's state in the names the program's design gives it.
struct RecorderState {
  bool Recording = false;            // true only while a file is open
  std::int32_t RecordLineCount = 0;  // lines of the open file
  DateTime RecordTimeBase = 0.0;     // the time of the current line's second
  bool RecordTimeBaseTaken = false;  // at the first recorded sample of a live run
  // TimeToStr of the click, then of the second of the last line written.
  std::string RecordTimeText;
};

// One second as a time value.
constexpr DateTime kOneSecond = 1.0 / (24.0 * 60.0 * 60.0);

// Real-time recording: every live sample is one CSV line, in files that roll
// over after SaveIntervalSec seconds of samples. The lines of a live block wait
// for EndBlock and reach the file in one write, not in one system call each.
// The time of the lines is the instrument's sample clock, anchored to the PC
// clock once at the first sample of a live run.
class RealTimeRecorder {
 public:
  RealTimeRecorder(RecorderSettings& settings, SaveFileChooser& chooser, RecorderStatus& status,
                   const Clock& clock, OutputFiles& files);
  RealTimeRecorder(const RealTimeRecorder&) = delete;
  RealTimeRecorder& operator=(const RealTimeRecorder&) = delete;
  // Writes what waits; what fails then is told to no one.
  ~RealTimeRecorder();

  // The recorder's part of the live start, after the window has cleared the log
  // and hidden the status: closes a file still open, takes the time of the
  // click, asks for a file and, if a name is confirmed, shows the base name as
  // its status and creates the first file under a name not yet taken. Returns
  // whether a file is being recorded. Raises PlatformError naming the file
  // when it cannot be created; the live start must then not go on.
  bool Start();

  // The per-sample step, for every live sample whether recording or not. The
  // line waits for the end of its block (or a roll-over, or Stop).
  void RecordSample(const ScaledSample& sample, const SampleSettings& settings) {
    if (state_.Recording) WriteLine(sample, settings);
  }

  // The end of a live block: the lines waiting are written in one write. When
  // that fails each is tried on its own, so that a disk with room for part of
  // them takes the whole lines that fit; the rest are counted and told as
  // before. Call it before TakeFailure, in the event that brought the block.
  void EndBlock();

  // Closes the file, complete up to its last sample. For Stop and for every
  // other way out of live mode.
  void Stop();

  // What went wrong since the last call, for the user to read in an error
  // box; empty when nothing did. Failing writes are told when they begin and,
  // with the count of the lines they lost, when writing works again.
  std::string TakeFailure();
  // The system's reason the first line of this recording could not be
  // written, as a sentence; empty while every line was.
  const std::string& FirstWriteFailure() const { return first_write_failure_; }

  const RecorderState& State() const { return state_; }
  // Lines of this recording (since Start) that could not be written: its
  // files miss exactly these. The status shows the count.
  std::int64_t LinesNotWritten() const { return lines_not_written_; }
  // The file being written; empty when not recording.
  std::string FileName() const { return file_ ? file_->Path() : std::string(); }

 private:
  void WriteLine(const ScaledSample& sample, const SampleSettings& settings);
  void RollOver();
  // Writes the lines waiting; returns whether any could not be written.
  bool WritePending();
  // One line's bytes; false when they could not be written.
  bool WriteOneLine(const char* data, std::size_t size);
  // Creates the file for RecordTimeText under its first free name; returns
  // what the status adds when the plain name was taken.
  std::string OpenFile();
  void Tell(const std::string& message);
  // Says how many lines the failing writes just ended cost.
  void WritingWorksAgain();
  // The status, with the count of lines not written once there are any.
  void ShowStatus(std::string status);

  RecorderSettings& settings_;
  SaveFileChooser& chooser_;
  RecorderStatus& status_view_;
  const Clock& clock_;
  OutputFiles& files_;

  RecorderState state_;
  std::unique_ptr<OutputFile> file_;  // RecordStream
  // The base name the recording was started with: a log saved meanwhile
  // renames the shared RecordBaseName, not the roll-over files.
  std::string base_name_;
  // RecordTimeBase moved on since RecordTimeText was made.
  bool time_text_stale_ = false;
  // Lines since RecordTimeBase last moved on. Counted apart from
  // RecordLineCount so that a file cut short in the middle of a second (the
  // save interval shortened) does not start the next file's second afresh.
  std::int32_t lines_this_second_ = 0;
  std::int64_t lines_not_written_ = 0;
  // The failed writes since the last one that worked; the first is told.
  std::int64_t lines_failing_ = 0;
  std::string status_;
  std::string first_write_failure_;
  // The lines since the last write, and where each of them ends.
  std::string pending_;
  std::vector<std::size_t> pending_ends_;
  std::string failure_;
};

}  // namespace varo
