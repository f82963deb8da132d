#pragma once

#include <cmath>
#include <cstdio>
#include <string>

#include "platform/clock.h"

namespace varo::testing {

// A clock that stands still at a set time, with a 24-hour "H:MM:SS" time text
// and a "YYYY/MM/DD" date text.
class FixedClock : public Clock {
 public:
  DateTime time = 0.0;
  DateTime date = 0.0;
  std::string date_text = "2026/12/24";

  DateTime Time() const override { return time; }
  DateTime Date() const override { return date; }
  std::string TimeToStr(DateTime t) const override {
    const double day_ms = std::fmod(std::fabs(t), 1.0) * kMsPerDay;
    const long total = static_cast<long>(std::floor(day_ms / 1000.0 + 1e-6));
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", total / 3600, total / 60 % 60, total % 60);
    return text;
  }
  std::string DateToStr(DateTime /*d*/) const override { return date_text; }
};

}  // namespace varo::testing
