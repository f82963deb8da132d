#pragma once

#include <cmath>
#include <cstdio>
#include <string>

#include "platform/clock.h"

namespace varo::testing {

// A clock that stands still at a set time, with a "YYYY/MM/DD" date text and
// a 24-hour "H:MM:SS" time text; a test can choose another time separator or
// a 12-hour text "H:MM:SS AM" / "PM" (0:30 is 12:30:00 AM).
class FixedClock : public Clock {
 public:
  DateTime time = 0.0;
  DateTime date = 0.0;
  std::string date_text = "2026/12/24";
  std::string separator = ":";
  bool twelve_hour = false;
  // How often the time was read and a time text made.
  mutable int time_reads = 0;
  mutable int time_texts = 0;

  DateTime Time() const override {
    ++time_reads;
    return time;
  }
  DateTime Date() const override { return date; }
  std::string TimeToStr(DateTime t) const override {
    ++time_texts;
    const double day_ms = std::fmod(std::fabs(t), 1.0) * kMsPerDay;
    const long total = static_cast<long>(std::floor(day_ms / 1000.0 + 1e-6)) % (24L * 60 * 60);
    long hour = total / 3600;
    const char* marker = "";
    if (twelve_hour) {
      marker = hour < 12 ? " AM" : " PM";
      hour = hour % 12 == 0 ? 12 : hour % 12;
    }
    char text[64];
    std::snprintf(text, sizeof text, "%ld%s%02ld%s%02ld%s", hour, separator.c_str(),
                  total / 60 % 60, separator.c_str(), total % 60, marker);
    return text;
  }
  std::string DateToStr(DateTime /*d*/) const override { return date_text; }
};

}  // namespace varo::testing
