#pragma once

#include <cstdint>
#include <optional>

#include "measure/axis_stats.h"
#include "platform/samples.h"
#include "recording/real_time_recorder.h"
#include "window/tform1.h"

namespace varo {

// What sets a source's samples apart in the per-sample step.
struct SampleSource {
  // Live frames are recorded under the settings of the report they came with;
  // null: the source is not recorded.
  const SampleSettings* recorded_under = nullptr;
  // A sweep tick without a sample still publishes when due (a live frame slot
  // without a whole frame); a stored record too short to decode does not.
  bool publishes_without_sample = false;
  // Null: the statistics texts are shown at the sweep's publication ticks.
  // Otherwise every sample publishes into it for the caller to show the last:
  // a replay runs inside one event, so nothing earlier could be seen.
  std::optional<PublishedStats>* held = nullptr;
};

// One sample of a source as the step uses it.
struct SourceSample {
  // The instrument's counts: the statistics take their low bytes, as 8-bit
  // counts (a live frame's are 8-bit already), and the recorder writes them.
  ScaledSample counts;
  ScaledSample drawn;
  // A stored record's fourth trace.
  bool has_fourth;
  std::int32_t fourth;
};

inline ScaledSample CountsOf(const RawSample& raw) {
  return ScaledSample{raw[kAxisX], raw[kAxisY], raw[kAxisZ]};
}

inline void TForm1::PlaceStatusPicture() {
  const Point at = chart.StatusPicture();
  Image3.SetLeft(at.x);
  Image3.SetTop(at.y);
}

// take(SourceSample&) fills in the sample and returns true, or returns false
// when this tick of the source has none.
template <typename Advance, typename Take>
void TForm1::SampleStep(const SampleSource& source, Advance&& advance, Take&& take) {
  advance();
  // Taken after the advance: the demonstration's values follow the sweep.
  SourceSample sample{};
  const bool taken = take(sample);
  if (taken) {
    AccumulateStats(stats, LowByte(sample.counts[kAxisX]), LowByte(sample.counts[kAxisY]),
                    LowByte(sample.counts[kAxisZ]));
    if (source.recorded_under != nullptr) {
      real_time_.RecordSample(sample.counts, *source.recorded_under);
    }
  } else if (!source.publishes_without_sample) {
    return;
  }
  if (source.held != nullptr) {
    *source.held = PublishStats(stats);
  } else if (chart.PublishDue()) {
    ShowStats(PublishStats(stats));
  }
  if (!taken) return;
  if (sample.has_fourth) {
    chart.DrawTraces(sample.drawn, sample.fourth);
  } else {
    chart.DrawTraces(sample.drawn);
  }
  PlaceStatusPicture();
}

}  // namespace varo
