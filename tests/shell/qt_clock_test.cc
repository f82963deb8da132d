#include "qt/qt_clock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/samples.h"
#include "recording/real_time_recorder.h"
#include "recording/record_files.h"
#include "tests/doubles/recorder_views.h"
#include "tests/doubles/test_files.h"

namespace varo {
namespace {

// Qt's data for a locale by name; the test stops when Qt has none for it.
QLocale LocaleNamed(const char* name) {
  const QLocale locale{QString::fromLatin1(name)};
  EXPECT_EQ(locale.name().toStdString(), name) << "Qt knows no locale " << name;
  return locale;
}

TEST(QtClockTest, TimeTextsFollowTheLocaleWithoutATimeZone) {
  struct Case {
    const char* locale;
    DateTime time;
    const char* text;
  };
  const DateTime afternoon = EncodeTime(13, 5, 7, 0);
  const DateTime one_second = EncodeTime(0, 0, 1, 0);
  const Case cases[] = {
      {"en_US", afternoon, "1:05:07 PM"},
      {"en_US", EncodeTime(0, 30, 0, 0), "12:30:00 AM"},
      {"en_US", EncodeTime(9, 5, 7, 0), "9:05:07 AM"},
      {"de_DE", afternoon, "13:05:07"},
      {"de_DE", EncodeTime(9, 5, 7, 0), "09:05:07"},
      {"fi_FI", afternoon, "13.05.07"},
      {"zh_CN", afternoon, "13:05:07"},
      {"fa_IR", afternoon, "\u06F1\u06F3:\u06F0\u06F5:\u06F0\u06F7"},
      {"bg_BG", afternoon, "13:05:07 \u0447."},
      // A day or more shows its time of day; a negative value its magnitude.
      {"de_DE", 1.0 + afternoon, "13:05:07"},
      {"de_DE", 2.5, "12:00:00"},
      {"de_DE", -one_second, "00:00:01"},
      {"en_US", -one_second, "12:00:01 AM"},
      // Midnight after 23:59:59.
      {"de_DE", EncodeTime(23, 59, 59, 0) + one_second, "00:00:00"},
      {"en_US", EncodeTime(23, 59, 59, 0) + one_second, "12:00:00 AM"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QtClock(LocaleNamed(c.locale)).TimeToStr(c.time), c.text)
        << c.locale << " " << c.time;
  }
}

TEST(QtClockTest, TheTimeZoneLeavesTheFormatWithItsBlanksAndBrackets) {
  const std::pair<const char*, const char*> cases[] = {
      {"HH:mm:ss t", "HH:mm:ss"},         {"t HH:mm:ss", "HH:mm:ss"},
      {"h:mm:ss AP tttt", "h:mm:ss AP"},  {"H:mm:ss (t)", "H:mm:ss"},
      {"H:mm:ss 'ut' t", "H:mm:ss 'ut'"}, {"H 'o''t' mm", "H 'o''t' mm"},
  };
  for (const auto& [format, expected] : cases) {
    EXPECT_EQ(WithoutTimeZone(QString::fromUtf8(format)).toStdString(), expected) << format;
  }
}

TEST(QtClockTest, RecordingNamesAndLinesCarryTheLocalesTimeText) {
  testing::TempFolder folder;
  struct Case {
    const char* locale;
    const char* pattern;  // of the file name and of the line's time
    const char* separator;
  };
  const Case cases[] = {
      {"en_US", R"(\d{1,2}%1\d\d%1\d\d [AP]M)", ":"},
      {"fi_FI", R"(\d{1,2}%1\d\d%1\d\d)", R"(\.)"},
  };
  for (const Case& c : cases) {
    const QtClock clock(LocaleNamed(c.locale));
    testing::RecorderViews views;
    SystemFiles files;
    RecorderSettings settings;
    RealTimeRecorder recorder(settings, views, views, clock, files);
    const std::string base = folder / c.locale;
    views.AnswerFile(base + ".csv");
    ASSERT_TRUE(recorder.Start());
    recorder.RecordSample({25, -12, 50}, {20, 50, 50});
    const std::string path = recorder.FileName();
    recorder.Stop();

    const QString time = QString::fromLatin1(c.pattern);
    const QString name_separator = std::string(c.separator) == ":" ? "_" : c.separator;
    EXPECT_TRUE(QRegularExpression("^" + QRegularExpression::escape(QString::fromStdString(base)) +
                                   time.arg(name_separator) + "\\.csv$")
                    .match(QString::fromStdString(path))
                    .hasMatch())
        << path;
    const std::string line = testing::ReadFile(path);
    EXPECT_TRUE(QRegularExpression("^" + time.arg(QString::fromLatin1(c.separator)) +
                                   "\\.000, 000\\.50,-00\\.24,001\\.00\r\n$")
                    .match(QString::fromStdString(line))
                    .hasMatch())
        << line;
  }
}

// Run by the test below in a process of its own, under the locale its
// environment names: prints the program's clock's text of 13:05:07.
TEST(QtClockTest, DISABLED_PrintTheTimeTextOfTheEnvironmentsLocale) {
  ASSERT_NE(std::setlocale(LC_ALL, ""), nullptr)
      << "the locale of LC_ALL, LC_TIME or LANG is not installed";
  std::printf("time text: [%s]\n", QtClock().TimeToStr(EncodeTime(13, 5, 7, 0)).c_str());
}

TEST(QtClockTest, TheProgramsClockFollowsTheUsersLocaleSettings) {
  struct Case {
    std::vector<std::pair<const char*, const char*>> environment;
    const char* text;
  };
  const Case cases[] = {
      {{{"LC_ALL", "en_US.UTF-8"}}, "1:05:07 PM"},
      {{{"LC_ALL", "de_DE.UTF-8"}}, "13:05:07"},
      {{{"LANG", "de_DE.UTF-8"}, {"LC_TIME", "en_US.UTF-8"}}, "1:05:07 PM"},
  };
  for (const Case& c : cases) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"LC_ALL", "LC_TIME", "LANG", "LANGUAGE"}) {
      environment.remove(QString::fromLatin1(name));
    }
    for (const auto& [name, value] : c.environment) {
      environment.insert(QString::fromLatin1(name), QString::fromLatin1(value));
    }
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=QtClockTest.DISABLED_PrintTheTimeTextOfTheEnvironmentsLocale",
                 "--gtest_also_run_disabled_tests"});
    ASSERT_TRUE(child.waitForFinished(60000));
    const std::string output = child.readAll().toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output;
    EXPECT_THAT(output, ::testing::HasSubstr(std::string("time text: [") + c.text + "]"))
        << c.environment.front().second;
  }
}

}  // namespace
}  // namespace varo
