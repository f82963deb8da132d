#include "chart/time_scales.h"
#include "link/buffer_take.h"
#include "measure/live_frame.h"
#include "window/sample_step.h"

namespace varo {

// Live frames on the chart and in the statistics, the time scale, the gain and
// the resets of the statistics texts.

void TForm1::ProcessLiveBlock(const std::uint8_t* block, int size) {
  Label22.SetVisible(false);
  const LevelScale scale = Scale();
  const ReportValues& report = link.Values();
  const SampleSettings settings{report.SamplePeriodMs, report.SamplesPerSecond, report.CountsPerG};
  const SampleSource live{&settings, /*publishes_without_sample=*/true, nullptr};
  // One sweep tick a frame: a slot whose bytes hold no whole frame has nothing
  // to count, record or draw, but its tick still publishes.
  const auto step = [&](const std::optional<RawSample>& raw) {
    SampleStep(
        live, [&] { chart.AdvanceLive(scale); },
        [&](SourceSample& sample) {
          if (!raw) return false;
          // The gain is a display aid: the file holds what the instrument measured.
          sample.counts = CountsOf(*raw);
          sample.drawn = gain.Apply(*raw);
          return true;
        });
  };
  frames_.Begin(block, size);
  for (int slot = 0; slot < size / kLiveFrameBytes; ++slot) step(frames_.NextFrame());
  // A frame the event before cut off, completed here, is one more than the
  // event's own slots.
  while (const std::optional<RawSample> raw = frames_.NextFrame()) step(raw);
  frames_.End();
  real_time_.EndBlock();
}

void TForm1::ShowStats(const PublishedStats& published) {
  const std::array<std::string, kAxisCount> texts = StatsTexts(published, link.Values().CountsPerG);
  Label14.SetCaption(texts[kAxisX]);
  Label15.SetCaption(texts[kAxisY]);
  Label16.SetCaption(texts[kAxisZ]);
}

void TForm1::ShowLiveTimeScale() {
  TrackBar1.SetVisible(true);
  if (TrackBar1.Position() == kLiveTimeScale) return;
  // The shell runs no change handler for a position the program sets.
  TrackBar1.SetPosition(kLiveTimeScale);
  TrackBar1Change();
}

void TForm1::TrackBar1Change() {
  Edit4.SetText(std::to_string(chart.SetTimeScale(TrackBar1.Position())));
}

void TForm1::Button8Click() { gain.Step(); }

void TForm1::Label11Click() { ResetExtremes(stats, kAxisX); }
void TForm1::Label12Click() { ResetExtremes(stats, kAxisY); }
void TForm1::Label13Click() { ResetExtremes(stats, kAxisZ); }
void TForm1::Panel3Click() { ResetExtremes(stats); }

}  // namespace varo
