#pragma once

#include <string>

namespace varo {

// Days as a double, the time of day as its fraction.
using DateTime = double;

constexpr double kMsPerDay = 24.0 * 60.0 * 60.0 * 1000.0;

// The PC's clock and the user's locale formats for time and date texts.
class Clock {
 public:
  virtual ~Clock() = default;

  // Local time of day as a fraction of a day.
  virtual DateTime Time() const = 0;
  // Today's date as whole days.
  virtual DateTime Date() const = 0;
  // The locale's long time format. A value of a day or more shows its
  // time-of-day part; a negative value shows the text of its magnitude.
  virtual std::string TimeToStr(DateTime t) const = 0;
  // The locale's short date format.
  virtual std::string DateToStr(DateTime d) const = 0;
};

// A time-of-day value from its parts.
DateTime EncodeTime(int hour, int minute, int second, int millisecond);

}  // namespace varo
