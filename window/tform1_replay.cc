#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "link/buffer_take.h"
#include "platform/number_text.h"
#include "platform/platform_error.h"
#include "recording/log_reader.h"
#include "window/sample_step.h"

namespace varo {

// The stored log: its records drawn as they arrive, saved as a CSV file, and a
// CSV file replayed on the chart.

namespace {

constexpr char kShortfallStart[] = "The download ended with ";
constexpr char kShortfallEnd[] =
    " stored records. Save keeps those that arrived; download again for all.";

// The open dialog's settings for a replay.
constexpr char kReplayFilter[] = "text|*.csv";
constexpr char kReplayDefaultExt[] = "csv";

constexpr char kNothingToReplay[] =
    "There is nothing to replay: no log is held and no file with lines was chosen.";

// Label20 has some 500 pixels of the window for the line, in a fixed font 12
// pixels high: under 100 characters. A first line longer than this many bytes
// is cut, so that a file of one huge line does not go into the label whole.
constexpr std::size_t kShownFirstLineBytes = 256;
constexpr char kCutMark[] = "\xE2\x80\xA6";  // "…"
// A UTF-8 character has at most three bytes behind its first.
constexpr int kMostFollowingBytes = 3;

// The first line as the status label shows it: whole when it fits, else cut
// before the first byte of a character, with "…" behind.
std::string ShownFirstLine(std::string_view line) {
  if (line.size() <= kShownFirstLineBytes) return std::string(line);
  std::size_t cut = kShownFirstLineBytes;
  const auto follows = [&line](std::size_t at) {
    return (static_cast<unsigned char>(line[at]) & 0xC0U) == 0x80U;
  };
  for (int back = 0; back < kMostFollowingBytes && cut > 0 && follows(cut); ++back) --cut;
  return std::string(line.substr(0, cut)) + kCutMark;
}

// The block as Memo1 shows it: one line a record, up to its first 0 byte.
std::string BlockText(const std::uint8_t* block, int size) {
  std::string text;
  for (int i = 0; i < size && block[i] != 0; ++i) {
    if (block[i] != '\r') text += static_cast<char>(block[i]);
  }
  return text;
}

}  // namespace

void TForm1::ProcessDownloadBlock(const std::uint8_t* block, int size) {
  Memo1.SetText(BlockText(block, size));
  const LevelScale scale = Scale();
  const std::int32_t record_count = link.Values().RecordCount;
  for (int at = 0; at + kStoredRecordBytes <= size; at += kStoredRecordBytes) {
    SampleStep(
        SampleSource{}, [&] { chart.AdvanceDownload(record_count, scale); },
        [&](SourceSample& sample) {
          const std::string_view text(reinterpret_cast<const char*>(block + at),
                                      kStoredRecordBytes);
          const std::optional<DecodedRecord> record = DecodeRecord(text, record_year_);
          if (!record) return false;  // too short to be a record: nothing to date or draw
          Label22.SetCaption(record->RecordLine);
          LogLines.Add(record->RecordLine);
          download_lines_.Add(record->RecordLine);
          sample.counts = ScaledSample{record->X, record->Y, record->Z};
          sample.drawn = sample.counts;
          sample.has_fourth = true;
          sample.fourth = record->FourthValue;
          return true;
        });
  }
}

// What the download showed came from another download: it starts over as the
// click started it.
void TForm1::DownloadBegunAgain() { BeginDownloadLog(); }

// The shortfall is raised last: by then the link is done with the event and
// "Save" is offered.
void TForm1::DownloadEnded(const DownloadEnd& /*end*/) {
  ShowDownloadEnded();
  const std::string shortfall = DownloadShortfall();
  if (!shortfall.empty()) throw PlatformError(shortfall);
}

void TForm1::ShowDownloadEnded() {
  Label22.SetVisible(false);
  chart.EndDownload();
  // The statistics of fewer than a publication's records, or of none, would
  // otherwise never replace those of the run before.
  if (stats.Count != 0 || download_lines_.Count() == 1) ShowStats(PublishStats(stats));
  Button5.SetVisible(true);
}

std::string TForm1::DownloadShortfall() const {
  const std::int32_t counted = link.Values().RecordCount;
  const int arrived = std::max(download_lines_.Count() - 1, 0);  // behind the scale line
  if (arrived >= counted) return {};
  return kShortfallStart + std::to_string(arrived) + " of the " + std::to_string(counted) +
         kShortfallEnd;
}

void TForm1::Button5Click() {
  if (!log_save_.Save(download_lines_).written) return;
  // Saved once: the list held, if it is still the download, goes with it.
  if (LogLines.Lines() == download_lines_.Lines()) LogLines.Clear();
  download_lines_.Clear();
  Button5.SetVisible(false);
}

// How much of the list the chart shows, beside its first line where the
// status label shows it: the lines past the chart's right edge are left out.
std::string TForm1::ReplayExtent() const {
  const std::int64_t count = LogLines.Count();
  const std::int64_t shown = std::min(count, chart.ReplayLinesInView());
  if (shown == 0) return "no line of " + ThousandsText(count) + " shown";
  if (shown == 1) return "line 1 of " + ThousandsText(count);
  return "lines 1-" + ThousandsText(shown) + " of " + ThousandsText(count);
}

void TForm1::Button3Click() {
  Timer2.SetInterval(0);
  OpenDialog1.default_ext = kReplayDefaultExt;
  OpenDialog1.filter = kReplayFilter;
  if (services_.dialogs.ExecuteOpen(OpenDialog1)) LogLines.LoadFromFile(OpenDialog1.file_name);
  if (LogLines.Count() == 0) throw PlatformError(kNothingToReplay);
  Label20.SetCaption(ShownFirstLine(LogLines.Get(0)) + "  " + ReplayExtent() + "  " +
                     OpenDialog1.file_name);
  Label20.SetVisible(true);
  chart.DrawReplayGrid(Scale());
  ResetExtremes(stats);
  LogLineReader reader = LogLineReader::ForReplay(LogLines.Get(0), link.Values().CountsPerG);
  // Every line is published; only the last publication can be seen, since
  // nothing repaints before the handler ends.
  std::optional<PublishedStats> last;
  const SampleSource replay{nullptr, /*publishes_without_sample=*/false, &last};
  LogSample read;
  // A real-time file has no title: its first line is a sample too.
  for (int i = reader.FirstLineIsSample() ? 0 : 1; i < LogLines.Count(); ++i) {
    SampleStep(
        replay, [&] { chart.AdvanceReplay(i); },
        [&](SourceSample& sample) {
          if (!reader.Read(LogLines.Get(i), i + 1, read)) return false;
          sample.counts =
              ScaledSample{read.counts[kAxisX], read.counts[kAxisY], read.counts[kAxisZ]};
          sample.drawn = sample.counts;
          return true;
        });
  }
  if (last) ShowStats(*last);
}

}  // namespace varo
