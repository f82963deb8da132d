#include "window/tform1.h"

namespace varo {

// The live frames and stored records the link hands over, one event's whole
// frames or records at a time.

void TForm1::ProcessLiveBlock(const std::uint8_t* /*block*/, int /*size*/) {}

void TForm1::ProcessDownloadBlock(const std::uint8_t* /*block*/, int /*size*/) {}

}  // namespace varo
