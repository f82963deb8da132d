#pragma once

#include "platform/clock.h"

namespace varo {

// The computer's clock, with time and date texts in the user's locale.
class QtClock : public Clock {
 public:
  DateTime Time() const override;
  DateTime Date() const override;
  std::string TimeToStr(DateTime t) const override;
  std::string DateToStr(DateTime d) const override;
};

}  // namespace varo
