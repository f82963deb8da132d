#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "link/code_tables.h"
#include "tools/varo-sim/instrument_settings.h"
#include "tools/varo-sim/instrument_tables.h"

namespace varo::sim {
namespace {

// The report's lines by tag, read as the program reads them: lines split at
// LF with their CR, each "@" and a tag letter, the block's last byte "#".
std::map<char, std::string> LinesByTag(const std::string& report, std::vector<char>* order) {
  std::map<char, std::string> lines;
  std::size_t from = 0;
  for (;;) {
    const std::size_t end = report.find("\r\n", from);
    if (end == std::string::npos) break;
    const std::string line = report.substr(from, end - from);
    EXPECT_GE(line.size(), 2u) << line;
    EXPECT_EQ(line[0], '@') << line;
    EXPECT_EQ(lines.count(line[1]), 0u) << "tag twice: " << line;
    lines[line[1]] = line;
    order->push_back(line[1]);
    from = end + 2;
  }
  EXPECT_EQ(report.substr(from), "#");
  return lines;
}

// The value behind the tag's "=".
std::string Value(const std::string& line) { return line.substr(line.find('=') + 1); }

TEST(ParameterReportTest, DefaultReportIsExactlyTheseBytes) {
  InstrumentSettings s;
  s.record_count = 100;
  EXPECT_EQ(ParameterReport(s),
            "@C=100 4000\r\n@I=A\r\n@M=01\r\n@R=A\r\n@Y=2026\r\n@d=25\r\n@w=0\r\n"
            "@g=RELEASE: 1.05\r\n@T=02\r\n#");
}

TEST(ParameterReportTest, EveryTagCarriesItsSettingInTheReadersFormat) {
  struct Case {
    std::int32_t model;
    char sampling;
    char logging;
    std::int32_t id;
    std::int32_t records;
    std::int32_t detect;
    const char* release;
    const char* model_text;
    const char* id_text;
  };
  const Case cases[] = {
      {0, '0', '^', 5, 0, 0, "0.9", "00", "05"},
      {2, 'F', 'a', 123, 4000, 25, "1.05", "02", "123"},
      {50, '9', 'f', 0, 7, 9999, "2.10 beta", "50", "00"},
  };
  for (const Case& c : cases) {
    InstrumentSettings s;
    s.model = c.model;
    s.sampling_code = c.sampling;
    s.logging_code = c.logging;
    s.id = c.id;
    s.record_count = c.records;
    s.max_records = 4000;
    s.detect_level = c.detect;
    s.release = c.release;
    s.year_base = 2031;
    const std::string report = ParameterReport(s);
    SCOPED_TRACE(report);
    std::vector<char> order;
    std::map<char, std::string> lines = LinesByTag(report, &order);
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(Value(lines['T']), c.model_text);
    EXPECT_EQ(Value(lines['M']), c.id_text);
    EXPECT_EQ(Value(lines['C']), std::to_string(c.records) + " 4000");
    EXPECT_EQ(Value(lines['Y']), "2031");
    EXPECT_EQ(Value(lines['d']), std::to_string(c.detect));
    EXPECT_EQ(Value(lines['w']), "0");
    // The codes stand directly after the "=", and the reader's tables know them.
    EXPECT_EQ(Value(lines['I']), std::string(1, c.sampling));
    EXPECT_GE(SamplingCodeValue(Value(lines['I'])[0]), 0);
    EXPECT_EQ(Value(lines['R']), std::string(1, c.logging));
    EXPECT_GE(LoggingCodePosition(Value(lines['R'])[0]), 0);
    // The "@", the "g" and ten more bytes come before the release text.
    EXPECT_EQ(lines['g'].substr(kReleaseTextOffset), c.release);
    // The detection level comes before the model, so the program's detection
    // text shows this report's level.
    std::size_t d_at = 0;
    std::size_t t_at = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
      if (order[i] == 'd') d_at = i;
      if (order[i] == 'T') t_at = i;
    }
    EXPECT_LT(d_at, t_at);
  }
}

TEST(ParameterReportTest, ModelTableGivesTheScale) {
  const std::pair<std::int32_t, std::int32_t> cases[] = {{0, 1},  {1, 100}, {2, 50},
                                                         {3, 40}, {50, 2},  {7, 10}};
  for (const auto& [model, counts] : cases) EXPECT_EQ(CountsPerGForModel(model), counts) << model;
}

TEST(ParameterReportTest, CodesGiveThePeriodAndTheInterval) {
  InstrumentSettings s;
  const std::pair<char, std::int32_t> periods[] = {{'0', 20}, {'7', 10}, {'A', 5},
                                                   {'B', 2},  {'C', 1},  {'F', 1}};
  for (const auto& [code, ms] : periods) {
    s.sampling_code = code;
    EXPECT_EQ(s.SamplePeriodMs(), ms) << code;
  }
  const std::pair<char, std::int32_t> intervals[] = {{'A', 60}, {'J', 600}, {'^', 1800},
                                                     {'a', 1},  {'b', 5},   {'f', 30}};
  for (const auto& [code, sec] : intervals) {
    s.logging_code = code;
    EXPECT_EQ(s.LoggingIntervalSec(), sec) << code;
  }
}

}  // namespace
}  // namespace varo::sim
