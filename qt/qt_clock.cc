#include "qt/qt_clock.h"

#include <QDate>
#include <QTime>
#include <cmath>

namespace varo {

namespace {

// Day 0 of the program's date values.
const QDate kEpoch(1899, 12, 30);

constexpr int kMsPerDayWhole = 24 * 60 * 60 * 1000;

// Drops the blanks at the end of text.
void DropTrailingBlanks(QString& text) {
  while (!text.isEmpty() && text.back().isSpace()) text.chop(1);
}

}  // namespace

QString WithoutTimeZone(const QString& format) {
  QString kept;
  bool quoted = false;
  for (qsizetype i = 0; i < format.size(); ++i) {
    const QChar c = format[i];
    if (c == QLatin1Char('\'')) quoted = !quoted;
    if (quoted || c != QLatin1Char('t')) {
      kept += c;
      continue;
    }
    while (i + 1 < format.size() && format[i + 1] == QLatin1Char('t')) ++i;
    DropTrailingBlanks(kept);
    if (kept.endsWith(QLatin1Char('(')) && i + 1 < format.size() &&
        format[i + 1] == QLatin1Char(')')) {
      kept.chop(1);
      ++i;
      DropTrailingBlanks(kept);
    }
  }
  return kept.trimmed();
}

// The program's time texts never carry a time zone: they name a time of day.
QtClock::QtClock(const QLocale& locale)
    : locale_(locale), long_time_format_(WithoutTimeZone(locale.timeFormat(QLocale::LongFormat))) {}

DateTime QtClock::Time() const { return QTime::currentTime().msecsSinceStartOfDay() / kMsPerDay; }

DateTime QtClock::Date() const {
  return static_cast<DateTime>(kEpoch.daysTo(QDate::currentDate()));
}

std::string QtClock::TimeToStr(DateTime t) const {
  const double fraction = std::isfinite(t) ? std::fmod(std::fabs(t), 1.0) : 0.0;
  const int ms = static_cast<int>(std::floor(fraction * kMsPerDay + 0.5)) % kMsPerDayWhole;
  return locale_.toString(QTime::fromMSecsSinceStartOfDay(ms), long_time_format_).toStdString();
}

std::string QtClock::DateToStr(DateTime d) const {
  const QDate date = kEpoch.addDays(static_cast<qint64>(std::floor(d)));
  return locale_.toString(date, QLocale::ShortFormat).toStdString();
}

}  // namespace varo
