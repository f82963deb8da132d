#include "cli/download_command.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string_view>

#include "link/buffer_take.h"
#include "measure/record_decoder.h"
#include "platform/platform_error.h"
#include "platform/string_list.h"
#include "recording/log_format.h"

namespace varo {

namespace {

constexpr char kCsv[] = ".csv";
// The line carries 192 records a second; the estimate starts from it until
// the download's own rate is known.
constexpr double kLineRecordsPerSecond = 192.0;
// The progress line is rewritten at most this often.
constexpr qint64 kProgressEveryMs = 250;

// The log as the window's form builds it: the scale line, then a line a record.
class SavedLogBuilder : public DownloadSink {
 public:
  SavedLogBuilder(std::FILE* progress, std::int32_t record_count)
      : progress_(progress), record_count_(record_count) {}

  void Begin(const ReportValues& values) override {
    lines_.Clear();
    lines_.Add(LogScaleLine(values.CountsPerG));
    year_ = StartRecordYear(values.YearBase);
    record_count_ = values.RecordCount;
    started_.start();
  }

  void Block(const std::uint8_t* block, int size) override {
    for (int at = 0; at + kStoredRecordBytes <= size; at += kStoredRecordBytes) {
      const std::string_view text(reinterpret_cast<const char*>(block + at), kStoredRecordBytes);
      const std::optional<DecodedRecord> record = DecodeRecord(text, year_);
      if (record) lines_.Add(record->RecordLine);
    }
  }

  void Tick() override {
    if (progress_ == nullptr || !started_.isValid()) return;
    if (shown_.isValid() && shown_.elapsed() < kProgressEveryMs) return;
    shown_.start();
    const int arrived = Arrived();
    const double seconds = static_cast<double>(started_.elapsed()) / 1000.0;
    const double rate = arrived > 0 && seconds > 0.5 ? arrived / seconds : kLineRecordsPerSecond;
    const long left = std::lround(std::max(0, record_count_ - arrived) / rate);
    std::fprintf(progress_, "\rrecords %d of %d, time left %ld s   ", arrived, record_count_, left);
    std::fflush(progress_);
  }

  void EndProgress() const {
    if (progress_ != nullptr && shown_.isValid()) {
      std::fprintf(progress_, "\rrecords %d of %d                    \n", Arrived(), record_count_);
      std::fflush(progress_);
    }
  }

  int Arrived() const { return std::max(lines_.Count() - 1, 0); }
  std::int32_t RecordCount() const { return record_count_; }
  const StringList& Lines() const { return lines_; }

 private:
  std::FILE* progress_;
  std::int32_t record_count_;
  StringList lines_;
  RecordYear year_ = StartRecordYear(0);
  QElapsedTimer started_;
  QElapsedTimer shown_;
};

std::string Kept(const std::string& path) {
  return "\"" + path + "\" exists and is kept: give another name, or --force to replace it.";
}

// Whole or not at all: a failing disk leaves neither a cut log nor an emptied
// old one.
void Write(const StringList& lines, const std::string& path, bool force, OutputFiles& files) {
  std::unique_ptr<WholeFile> file = files.CreateWhole(path, force);
  if (!file) throw PlatformError(Kept(path));
  lines.SaveToStream(*file);
  file->Commit();
}

}  // namespace

std::string PartialName(const std::string& path) {
  const std::string_view csv(kCsv);
  if (path.size() > csv.size() && path.compare(path.size() - csv.size(), csv.size(), csv) == 0) {
    return path.substr(0, path.size() - csv.size()) + ".partial" + kCsv;
  }
  return path + ".partial";
}

DownloadOutcome DownloadStoredLog(LogSession& session, OutputFiles& files,
                                  const DownloadRequest& request) {
  DownloadOutcome outcome;
  // Nothing is asked of the instrument for a file that would not be written.
  if (!request.force && files.Exists(request.to)) {
    outcome.failure = Kept(request.to);
    return outcome;
  }
  SavedLogBuilder log(request.progress, session.Values().RecordCount);
  const bool ended = session.Download(log, request.quiet_timeout);
  log.EndProgress();
  const int arrived = log.Arrived();
  // Every stored record is there even when the instrument never sent the
  // download's closing byte, or went away right after the last record.
  const bool whole = arrived >= log.RecordCount();
  try {
    if (whole) {
      Write(log.Lines(), request.to, request.force, files);
      outcome.written = request.to;
      outcome.records = arrived;
      return outcome;
    }
    outcome.failure = (ended ? std::string() : session.Failure() + " ") +
                      "The download ended with " + std::to_string(arrived) + " of the " +
                      std::to_string(log.RecordCount()) + " stored records.";
    if (arrived > 0) {
      const std::string partial = PartialName(request.to);
      Write(log.Lines(), partial, request.force, files);
      outcome.written = partial;
      outcome.records = arrived;
      outcome.failure += " Those that arrived are in \"" + partial + "\".";
    }
  } catch (const PlatformError& error) {
    outcome.failure += (outcome.failure.empty() ? "" : " ") + std::string(error.what());
  }
  return outcome;
}

}  // namespace varo
