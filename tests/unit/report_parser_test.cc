#include "link/report_parser.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "link/report_assembly.h"
#include "tests/doubles/form_fixture.h"

namespace varo {
namespace {
using namespace std::string_literals;

using testing::Report;

// Every text the parse set, by field name.
std::map<std::string, std::string> SetTexts(const ReportTexts& t) {
  std::map<std::string, std::string> set;
  const std::pair<const char*, const std::optional<std::string>*> all[] = {
      {"model", &t.model},
      {"release", &t.release},
      {"id", &t.id},
      {"max_records", &t.max_records},
      {"records", &t.records},
      {"logging", &t.logging},
      {"sampling", &t.sampling},
      {"detect_level", &t.detect_level},
      {"counts_per_g", &t.counts_per_g},
      {"sampling_choice", &t.sampling_choice},
      {"sampling_caption", &t.sampling_caption}};
  for (const auto& [name, text] : all) {
    if (*text) set[name] = **text;
  }
  return set;
}

// Parses a report as the link receives it into the given values.
ReportTexts ParseReceived(const std::string& received, ReportValues& values) {
  ReceiveBuffer link;
  std::copy(received.begin(), received.end(), link.RxBuffer.begin());
  link.RxFill = static_cast<int>(received.size());
  const CompleteReport complete = PrepareReport(link);
  EXPECT_TRUE(complete.found);
  return ParseReport(link.RxBuffer, complete.start, complete.end, values);
}

struct Values {
  int CountsPerG, SubGridCounts, SamplePeriodMs, SamplesPerSecond, RecordCount, YearBase,
      DetectLevel;
};

struct Case {
  const char* name;
  std::string report;
  std::map<std::string, std::string> texts;
  Values values;  // from the start values below
};

// Start values as an earlier report left them.
ReportValues Earlier() {
  ReportValues v;
  v.CountsPerG = 50;
  v.SubGridCounts = 0;
  v.SamplePeriodMs = 5;
  v.SamplesPerSecond = 200;
  v.DetectLevel = 40;
  return v;
}
constexpr Values kEarlier = {50, 0, 5, 200, 0, 0, 40};

Values With(Values v, int Values::*field, int value) {
  v.*field = value;
  return v;
}

TEST(ParseReportTest, ReportLinesGiveTheirValuesAndTexts) {
  const std::string release = std::string("@g") + "0123456789" + "1.05";
  const Case cases[] = {
      {"model 50",
       Report({"@T=50"}),
       {{"model", "MODEL=50 1G=2"}, {"counts_per_g", "2"}, {"detect_level", "DETECT=20.00"}},
       {2, 20, 5, 200, 0, 0, 40}},
      {"model outside the table",
       Report({"@T=7"}),
       {{"model", "MODEL=07 1G=10"}, {"counts_per_g", "10"}, {"detect_level", "DETECT=4.00"}},
       {10, 100, 5, 200, 0, 0, 40}},
      {"model 0",
       Report({"@T=0"}),
       {{"model", "MODEL=00 1G=1"}, {"counts_per_g", "1"}, {"detect_level", "DETECT=40.00"}},
       {1, 0, 5, 200, 0, 0, 40}},
      {"spaces around the equals sign",
       Report({"@T  =   03"}),
       {{"model", "MODEL=03 1G=40"}, {"counts_per_g", "40"}, {"detect_level", "DETECT=1.00"}},
       {40, 0, 5, 200, 0, 0, 40}},
      {"detection level before the model",
       Report({"@d=25", "@T=02"}),
       {{"model", "MODEL=02 1G=50"}, {"counts_per_g", "50"}, {"detect_level", "DETECT=0.50"}},
       With(kEarlier, &Values::DetectLevel, 25)},
      {"detection level after the model shows the earlier level",
       Report({"@T=02", "@d=25"}),
       {{"model", "MODEL=02 1G=50"}, {"counts_per_g", "50"}, {"detect_level", "DETECT=0.80"}},
       With(kEarlier, &Values::DetectLevel, 25)},
      {"sampling code A",
       Report({"@I=A"}),
       {{"sampling", "SMPLNG=5msec"}, {"sampling_choice", "5msec"}, {"sampling_caption", "5msec"}},
       {50, 0, 5, 200, 0, 0, 40}},
      {"sampling code C",
       Report({"@I=C"}),
       {{"sampling", "SMPLNG=1msec"}, {"sampling_choice", "1msec"}, {"sampling_caption", "1msec"}},
       {50, 0, 1, 1000, 0, 0, 40}},
      {"sampling code F, a second 1msec",
       Report({"@I=F"}),
       {{"sampling", "SMPLNG=1msec"}, {"sampling_choice", "1msec"}, {"sampling_caption", "1msec"}},
       {50, 0, 1, 1000, 0, 0, 40}},
      {"sampling code 9",
       Report({"@I=9"}),
       {{"sampling", "SMPLNG=10mTRC"},
        {"sampling_choice", "10mTRC"},
        {"sampling_caption", "10msec"}},
       {50, 0, 10, 100, 0, 0, 40}},
      {"lower-case sampling code keeps the period",
       Report({"@I=a"}),
       {{"sampling", "SMPLNG=???"}, {"sampling_choice", "???"}, {"sampling_caption", "5msec"}},
       kEarlier},
      {"logging code ^", Report({"@R=^"}), {{"logging", "LOGGNG=30min"}}, kEarlier},
      {"logging code f", Report({"@R=f"}), {{"logging", "LOGGNG=30sec"}}, kEarlier},
      {"blank before the logging code", Report({"@R= A"}), {{"logging", "LOGGNG=???"}}, kEarlier},
      {"two record counts",
       Report({"@C=123 4000"}),
       {{"records", "RECCNT=123"}, {"max_records", "MAXCNT=4000"}},
       With(kEarlier, &Values::RecordCount, 123)},
      {"one record count",
       Report({"@C=5"}),
       {{"records", "RECCNT=5"}, {"max_records", "MAXCNT=5"}},
       With(kEarlier, &Values::RecordCount, 5)},
      {"one-digit ID", Report({"@M=7"}), {{"id", "My_Id=07"}}, kEarlier},
      {"three-digit ID", Report({"@M=123"}), {{"id", "My_Id=123"}}, kEarlier},
      {"a tag twice: the later line wins",
       Report({"@M=1", "@M=2"}),
       {{"id", "My_Id=02"}},
       kEarlier},
      {"too many digits read as the largest number",
       Report({"@M=99999999999"}),
       {{"id", "My_Id=2147483647"}},
       kEarlier},
      {"year base", Report({"@Y=24"}), {}, With(kEarlier, &Values::YearBase, 24)},
      {"a tag without digits reuses the number before it",
       Report({"@M=12", "@Y="}),
       {{"id", "My_Id=12"}},
       With(kEarlier, &Values::YearBase, 12)},
      {"a line without equals sign takes the next line's value",
       Report({"@M", "@Y=9"}),
       {{"id", "My_Id=09"}},
       kEarlier},
      {"release text", Report({release}), {{"release", "RLS  =1.05 "}}, kEarlier},
      {"release text past the end is empty", "@g12#", {{"release", "RLS  ="}}, kEarlier},
      {"w is read and passed over", Report({"@w=5", "@M=3"}), {{"id", "My_Id=03"}}, kEarlier},
      {"unknown tag", Report({"@X=5"}), {}, kEarlier},
      {"bytes before the first @ are ignored",
       "G7F00\r\n" + Report({"@M=4"}),
       {{"id", "My_Id=04"}},
       kEarlier},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReportValues values = Earlier();
    const ReportTexts texts = ParseReceived(c.report, values);
    EXPECT_EQ(SetTexts(texts), c.texts);
    EXPECT_EQ(values.CountsPerG, c.values.CountsPerG);
    EXPECT_EQ(values.SubGridCounts, c.values.SubGridCounts);
    EXPECT_EQ(values.SamplePeriodMs, c.values.SamplePeriodMs);
    EXPECT_EQ(values.SamplesPerSecond, c.values.SamplesPerSecond);
    EXPECT_EQ(values.RecordCount, c.values.RecordCount);
    EXPECT_EQ(values.YearBase, c.values.YearBase);
    EXPECT_EQ(values.DetectLevel, c.values.DetectLevel);
  }
}

TEST(ParseReportTest, TextsOfTheCodeTablesFollowTheCode) {
  ReportValues values = Earlier();
  EXPECT_EQ(ParseReceived(Report({"@I=5"}), values).sampling_choice, "Real(32Hz)");
  EXPECT_EQ(ParseReceived(Report({"@I=0"}), values).sampling_choice, "0.5\xE7\xA7\x92");
  EXPECT_EQ(values.SamplePeriodMs, 20);
  EXPECT_EQ(values.SamplesPerSecond, 50);
  EXPECT_EQ(ParseReceived(Report({"@R=a"}), values).logging, "LOGGNG=1sec");
  EXPECT_EQ(values.LoggingText, "1sec");
}

TEST(ParseReportTest, NothingPastTheGivenEndIsRead) {
  // The buffer holds a complete line behind the end the parse is given.
  ReceiveBuffer link;
  const std::string bytes = "@M=5\0@M=77\0#"s;
  std::copy(bytes.begin(), bytes.end(), link.RxBuffer.begin());
  ReportValues values;
  EXPECT_EQ(ParseReport(link.RxBuffer, 0, 5, values).id, "My_Id=05");
  // A value that would start at the end is not read.
  EXPECT_EQ(ParseReport(link.RxBuffer, 0, 3, values).id, "My_Id=00");
  EXPECT_EQ(ParseReport(link.RxBuffer, 5, 8, values).id, "My_Id=00");
}

}  // namespace
}  // namespace varo
