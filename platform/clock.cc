#include "platform/clock.h"

namespace varo {

DateTime EncodeTime(int hour, int minute, int second, int millisecond) {
  return ((hour * 60.0 + minute) * 60.0 + second) * 1000.0 / kMsPerDay + millisecond / kMsPerDay;
}

}  // namespace varo
