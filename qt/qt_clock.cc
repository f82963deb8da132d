#include "qt/qt_clock.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>
#include <cmath>

namespace varo {

namespace {

// Day 0 of the program's date values.
const QDate kEpoch(1899, 12, 30);

// The locale's long time format without a time zone, which the program's
// time texts never carry.
QString LongTimeFormat() {
  QString format = QLocale::system().timeFormat(QLocale::LongFormat);
  format.remove(QRegularExpression(QStringLiteral("\\s*t+\\s*")));
  return format.trimmed();
}

}  // namespace

DateTime QtClock::Time() const { return QTime::currentTime().msecsSinceStartOfDay() / kMsPerDay; }

DateTime QtClock::Date() const {
  return static_cast<DateTime>(kEpoch.daysTo(QDate::currentDate()));
}

std::string QtClock::TimeToStr(DateTime t) const {
  const double fraction = std::fmod(std::fabs(t), 1.0);
  const int ms = static_cast<int>(std::floor(fraction * kMsPerDay + 0.5));
  const QTime time = QTime::fromMSecsSinceStartOfDay(ms % static_cast<int>(kMsPerDay));
  return QLocale::system().toString(time, LongTimeFormat()).toStdString();
}

std::string QtClock::DateToStr(DateTime d) const {
  const QDate date = kEpoch.addDays(static_cast<qint64>(std::floor(d)));
  return QLocale::system().toString(date, QLocale::ShortFormat).toStdString();
}

}  // namespace varo
