#include "link/buffer_take.h"
#include "window/tform1.h"

namespace varo {

// The live frames and stored records the link hands over. Each event's whole
// frames or records are taken into RxBuffer, bounded to what fits with the
// 0 byte behind them; the rest stays queued for the next event.

void TForm1::ProcessLiveBlock(int count) {
  TakeWholeUnits(services_.port, link, count, kLiveFrameBytes);
}

void TForm1::ProcessDownloadBlock(int count) {
  TakeWholeUnits(services_.port, link, count, kStoredRecordBytes);
}

}  // namespace varo
