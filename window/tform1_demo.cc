#include "window/tform1.h"

namespace varo {

// From start-up until the first report, Timer2 sweeps three sine bursts
// across the chart and feeds them to the statistics, as live frames would.
void TForm1::RunIdleDemonstration() {
  chart.AdvanceDemo(Scale());
  demo_sample_ = chart.DemoSample(demo_sample_);
  AccumulateStats(stats, demo_sample_);
  if (chart.PublishDue()) ShowStats(PublishStats(stats));
  chart.DrawTraces(ScaledSample{demo_sample_[kAxisX], demo_sample_[kAxisY], demo_sample_[kAxisZ]});
}

}  // namespace varo
