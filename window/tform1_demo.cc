#include "window/sample_step.h"

namespace varo {

// From start-up until the first report, Timer2 sweeps three sine bursts
// across the chart and feeds them to the statistics, as live frames would.
void TForm1::RunIdleDemonstration() {
  SampleStep(
      SampleSource{}, [&] { chart.AdvanceDemo(Scale()); },
      [&](SourceSample& sample) {
        demo_sample_ = chart.DemoSample(demo_sample_);
        sample.counts = CountsOf(demo_sample_);
        sample.drawn = sample.counts;
        return true;
      });
}

}  // namespace varo
