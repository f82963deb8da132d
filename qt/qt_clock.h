#pragma once

#include <QLocale>
#include <QString>

#include "platform/clock.h"

namespace varo {

// The computer's clock, with time and date texts in the user's locale.
class QtClock : public Clock {
 public:
  // Texts as the user's locale settings (LC_TIME, LC_ALL, LANG) ask for them.
  QtClock() : QtClock(QLocale::system()) {}
  explicit QtClock(const QLocale& locale);

  DateTime Time() const override;
  DateTime Date() const override;
  std::string TimeToStr(DateTime t) const override;
  std::string DateToStr(DateTime d) const override;

 private:
  QLocale locale_;
  QString long_time_format_;
};

// A time format without its time-zone fields ("t" and the blanks or brackets
// that go with them); quoted text stays as it is.
QString WithoutTimeZone(const QString& format);

}  // namespace varo
