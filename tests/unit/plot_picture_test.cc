#include "chart/plot_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include "chart/plot_envelope.h"
#include "chart/plot_svg.h"
#include "chart/sweep_state.h"

namespace varo {
namespace {

constexpr std::int64_t kStart = 10 * 3600000 + 5 * 60000 + 7000;  // 10:05:07.000

PlotSample At(std::int64_t time_ms, double x, double y, double z) {
  PlotSample sample;
  sample.time_ms = time_ms;
  sample.value[0] = x;
  sample.value[1] = y;
  sample.value[2] = z;
  return sample;
}

TEST(PlotEnvelopeTest, ASingleSpikeInAMillionSamplesStaysInItsColumn) {
  constexpr std::int64_t kSamples = 1000000;
  constexpr std::int64_t kSpikeAt = 654321;
  constexpr int kColumns = 1000;
  PlotEnvelope envelope(kColumns, 0, (kSamples - 1) * 10);
  for (std::int64_t i = 0; i < kSamples; ++i) {
    const double wobble = static_cast<double>(i % 7) * 0.01;
    envelope.Add(At(i * 10, i == kSpikeAt ? 7.5 : wobble, -wobble, 1.0));
  }
  const int spike_column = envelope.ColumnOf(kSpikeAt * 10);
  EXPECT_EQ(spike_column, static_cast<int>(kSpikeAt * kColumns / kSamples));
  for (int c = 0; c < kColumns; ++c) {
    ASSERT_TRUE(envelope.At(c).filled) << c;
    EXPECT_FLOAT_EQ(envelope.At(c).high[0], c == spike_column ? 7.5F : 0.06F) << c;
  }
  EXPECT_EQ(envelope.Count(), kSamples);
  EXPECT_DOUBLE_EQ(envelope.Peak(0).value, 7.5);
  EXPECT_EQ(envelope.Peak(0).time_ms, kSpikeAt * 10);
  EXPECT_DOUBLE_EQ(envelope.Peak(2).value, 1.0);
  EXPECT_EQ(envelope.Peak(2).time_ms, 0);  // the first of equal peaks
}

TEST(PlotEnvelopeTest, ThePeakIsTheLargestMagnitudeAndSamplesOutsideTheRangeAreLeftOut) {
  PlotEnvelope envelope(100, 1000, 1999);
  envelope.Add(At(999, 9.0, 0, 0));
  envelope.Add(At(1000, 0.5, 0, 0));
  envelope.Add(At(1500, -2.25, 0, 0));
  envelope.Add(At(1999, 2.0, 0, 0));
  envelope.Add(At(2000, 9.0, 0, 0));
  EXPECT_EQ(envelope.Count(), 3);
  EXPECT_DOUBLE_EQ(envelope.Peak(0).value, -2.25);
  EXPECT_EQ(envelope.Peak(0).time_ms, 1500);
  EXPECT_EQ(envelope.ColumnOf(1000), 0);
  EXPECT_EQ(envelope.ColumnOf(1500), 50);
  EXPECT_EQ(envelope.ColumnOf(1999), 99);
  EXPECT_FALSE(envelope.At(1).filled);
  EXPECT_FALSE(envelope.HasFourth());
}

// A saved log's dates come from its lines: years 0000 to 9999 must not
// overflow the column of a picture 20,000 pixels wide.
TEST(PlotEnvelopeTest, TenThousandYearsOverTheWidestPictureKeepTheirColumns) {
  constexpr std::int64_t kYears = std::int64_t{10000} * 366 * 24 * 3600 * 1000;
  const PlotEnvelope envelope(20000, -kYears / 2, kYears / 2);
  EXPECT_EQ(envelope.ColumnOf(-kYears / 2), 0);
  EXPECT_EQ(envelope.ColumnOf(0), 9999);  // the span counts its last millisecond in
  EXPECT_EQ(envelope.ColumnOf(kYears / 2), 19999);
  EXPECT_EQ(envelope.ColumnOf(kYears * 2), 40000);
}

// The envelope keeps floats: a value beyond their range (which converting
// would leave undefined, and which a picture cannot scale) is held to it.
TEST(PlotEnvelopeTest, ValuesBeyondAFloatAreHeldToItsLargest) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  constexpr float kLargest = std::numeric_limits<float>::max();
  PlotEnvelope envelope(2, 0, 1);
  envelope.Add(At(0, 1e39, -1e39, 3.4e38));
  envelope.Add(At(1, kInf, -kInf, -3.4e38));
  const PlotColumn& first = envelope.At(0);
  EXPECT_EQ(first.high[0], kLargest);
  EXPECT_EQ(first.low[1], -kLargest);
  EXPECT_EQ(first.high[2], 3.4e38F);
  const PlotColumn& second = envelope.At(1);
  EXPECT_EQ(second.high[0], kLargest);
  EXPECT_EQ(second.low[1], -kLargest);
  EXPECT_EQ(second.low[2], -3.4e38F);
}

template <typename T>
std::vector<T> ShapesOf(const PlotDrawing& drawing) {
  std::vector<T> found;
  for (const PlotShape& shape : drawing.shapes) {
    if (const T* s = std::get_if<T>(&shape)) found.push_back(*s);
  }
  return found;
}

// A dip of one sample among the hundred of its column is that column's low,
// and the trace drawn goes down to it.
TEST(PlotEnvelopeTest, ASingleDipAmongManySamplesIsItsColumnsLowAndTheTraceReachesIt) {
  constexpr int kColumns = 200;
  constexpr std::int64_t kSamples = std::int64_t{100} * kColumns;
  constexpr std::int64_t kDipAt = 9123;
  PlotEnvelope envelope(kColumns, 0, kSamples - 1);
  for (std::int64_t t = 0; t < kSamples; ++t) {
    const double wobble = static_cast<double>(t % 7) * 0.01;
    envelope.Add(At(t, 0.5, t == kDipAt ? -3.5 : wobble, 1.0));
  }
  const int dip_column = envelope.ColumnOf(kDipAt);
  EXPECT_EQ(dip_column, 91);
  for (int c = 0; c < kColumns; ++c) {
    EXPECT_FLOAT_EQ(envelope.At(c).low[1], c == dip_column ? -3.5F : 0.0F) << c;
    EXPECT_FLOAT_EQ(envelope.At(c).high[1], 0.06F) << c;
  }
  const PlotDrawing drawing = DrawPlot(kPlotLeftMargin + kColumns + kPlotRightMargin, 300,
                                       {{"dip.csv", PlotTimeKind::kTimeOfDay, &envelope}});
  const std::vector<PlotMarker> markers = ShapesOf<PlotMarker>(drawing);
  ASSERT_EQ(markers.size(), 3U);
  double bottom = 0;
  for (const PlotPolyline& trace : ShapesOf<PlotPolyline>(drawing)) {
    if (trace.color != kTracePens[1]) continue;
    for (const auto& point : trace.points) bottom = std::max(bottom, point.second);
  }
  EXPECT_DOUBLE_EQ(bottom, markers[1].y);
}

// Two seconds at 10 ms, flat but for X rising to 2.5 G at 10:05:08.230.
class PlotPictureTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 680;  // 600 columns
  static constexpr int kHeight = 400;
  static constexpr std::int64_t kPeakAt = kStart + 1230;

  PlotPictureTest() : envelope(PlotColumnsFor(kWidth), kStart, kStart + 1990) {
    for (std::int64_t t = kStart; t < kStart + 2000; t += 10) {
      envelope.Add(At(t, t == kPeakAt ? 2.5 : 0.1, -0.24, 1.0));
    }
    drawing = DrawPlot(kWidth, kHeight, {{"run.csv", PlotTimeKind::kTimeOfDay, &envelope}});
  }

  PlotEnvelope envelope;
  PlotDrawing drawing;
};

TEST_F(PlotPictureTest, MarksEachAxisPeakAtItsColumnWithItsValueAndTime) {
  const std::vector<PlotMarker> markers = ShapesOf<PlotMarker>(drawing);
  ASSERT_EQ(markers.size(), 3U);
  EXPECT_EQ(markers[0].color, kTracePens[0]);
  const int column = envelope.ColumnOf(kPeakAt);
  EXPECT_EQ(column, 1230 * 600 / 1991);
  EXPECT_DOUBLE_EQ(markers[0].x, kPlotLeftMargin + column + 0.5);
  const std::vector<PlotText> texts = ShapesOf<PlotText>(drawing);
  const auto label = std::find_if(texts.begin(), texts.end(), [](const PlotText& t) {
    return t.text == "X 2.50 G at 10:05:08.230";
  });
  ASSERT_NE(label, texts.end());
  EXPECT_EQ(label->color, kTracePens[0]);
  EXPECT_NEAR(label->x, markers[0].x, 10);
  EXPECT_NEAR(label->y, markers[0].y, 20);
  // The marker sits on the X trace's highest point.
  const std::vector<PlotPolyline> traces = ShapesOf<PlotPolyline>(drawing);
  ASSERT_EQ(traces.size(), 3U);
  double top = kHeight;
  for (const auto& point : traces[0].points) top = std::min(top, point.second);
  EXPECT_DOUBLE_EQ(markers[0].y, top);
  for (const char* text : {"Y -0.24 G at 10:05:07.000", "Z 1.00 G at 10:05:07.000"}) {
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [text](const PlotText& t) {
      return t.text == text;
    })) << text;
  }
}

TEST_F(PlotPictureTest, HasALegendRoundMarksAndAZeroLine) {
  const std::vector<PlotText> texts = ShapesOf<PlotText>(drawing);
  std::vector<std::string> words;
  words.reserve(texts.size());
  for (const PlotText& t : texts) words.push_back(t.text);
  for (const char* expected : {"run.csv", "X", "Y", "Z", "time of day", "10:05:07.5", "10:05:08.0",
                               "10:05:08.5", "0.0", "2.5", "-0.5"}) {
    EXPECT_NE(std::find(words.begin(), words.end(), expected), words.end()) << expected;
  }
  EXPECT_EQ(std::find(words.begin(), words.end(), "fourth"), words.end());
  const std::vector<PlotLine> lines = ShapesOf<PlotLine>(drawing);
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const PlotLine& line) {
    return line.color == kGray && line.y1 == line.y2 && line.x2 - line.x1 == 600;
  }));
}

TEST_F(PlotPictureTest, TheSvgHasOneElementPerShapeAndEscapesTexts) {
  drawing = DrawPlot(kWidth, kHeight, {{"a<b>&\"c\".csv", PlotTimeKind::kTimeOfDay, &envelope}});
  const std::string svg = PlotSvg(drawing);
  EXPECT_NE(svg.find(">a&lt;b&gt;&amp;&quot;c&quot;.csv</text>"), std::string::npos);
  EXPECT_NE(svg.find("<circle cx=\"" +
                     std::to_string(kPlotLeftMargin + envelope.ColumnOf(kPeakAt)) + ".5\""),
            std::string::npos);
  EXPECT_NE(svg.find(">X 2.50 G at 10:05:08.230</text>"), std::string::npos);
  std::size_t elements = 0;
  for (std::size_t at = svg.find("\n<"); at != std::string::npos; at = svg.find("\n<", at + 1)) {
    ++elements;
  }
  EXPECT_EQ(elements, drawing.shapes.size() + 2);  // and the svg element, opened and closed
}

// n times U+FFFD.
std::string Replaced(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += "\xEF\xBF\xBD";
  return out;
}

// Every text is written as well-formed UTF-8 character data of XML 1.0,
// whatever the bytes of the file name it comes from.
TEST(PlotSvgTest, WritesEveryTextAsXmlCharacters) {
  const struct {
    const char* name;
    std::string text;
    std::string written;
  } cases[] = {
      {"markup", "<&>\"", "&lt;&amp;&gt;&quot;"},
      {"control characters", std::string("a\x01\x1f\tb\0c", 7), "a???b?c"},
      {"UTF-8 kept", "Gr\xC3\xBC\xC3\x9F \xC2\xB7 \xE2\x82\xAC \xF0\x9F\x93\x88 \x7f",
       "Gr\xC3\xBC\xC3\x9F \xC2\xB7 \xE2\x82\xAC \xF0\x9F\x93\x88 \x7f"},
      {"bytes that are no UTF-8", "\xff\xfe.csv", Replaced(2) + ".csv"},
      {"a lone continuation byte", "a\x80z", "a" + Replaced(1) + "z"},
      {"overlong forms", "\xC0\xAF\xE0\x80\xAF", Replaced(5)},
      {"a surrogate", "\xED\xA0\x80", Replaced(3)},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", Replaced(4)},
      {"cut at the end", "x\xE2\x82", "x" + Replaced(1)},
      {"cut by the next character", "\xF0\x9F\x93<", Replaced(1) + "&lt;"},
      {"noncharacters", "\xEF\xBF\xBE\xEF\xBF\xBF", Replaced(2)},
  };
  for (const auto& c : cases) {
    const PlotDrawing drawing{
        100, 100, {PlotText{1, 2, c.text, kBlack, 12, PlotAnchor::kStart, false}}};
    const std::string svg = PlotSvg(drawing);
    const std::string opened = "text-anchor=\"start\">";
    const std::size_t start = svg.find(opened);
    const std::size_t end = svg.find("</text>");
    ASSERT_NE(start, std::string::npos) << c.name;
    ASSERT_NE(end, std::string::npos) << c.name;
    EXPECT_EQ(svg.substr(start + opened.size(), end - start - opened.size()), c.written) << c.name;
  }
}

}  // namespace
}  // namespace varo
