#include "link/report_parser.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "link/code_tables.h"
#include "link/model_scales.h"
#include "platform/number_text.h"

namespace varo {

namespace {

// The release text starts this many bytes after its "g".
constexpr int kReleaseTextOffset = 11;
constexpr std::int32_t kMillisecondsPerSecond = 1000;

std::string Format02d(std::int32_t n) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", n);
  return text;
}

// The scan over one report: positions run from start to end, and every reader
// stops at end.
class ReportScan {
 public:
  ReportScan(const RxBytes& bytes, int end)
      : bytes_(bytes), end_(std::clamp(end, 0, kRxBufferSize)) {}

  int End() const { return end_; }
  bool At(int i, char c) const {
    return i >= 0 && i < end_ && bytes_[static_cast<size_t>(i)] == static_cast<std::uint8_t>(c);
  }
  std::uint8_t Byte(int i) const { return bytes_[static_cast<size_t>(i)]; }

  // The index after the next "="; End() + 1 when none remains.
  int FindValueStart(int i) const {
    while (i < end_ && !At(i, '=')) ++i;
    return i < end_ ? i + 1 : end_ + 1;
  }

  int PassBlanks(int i) const {
    while (At(i, ' ')) ++i;
    return i;
  }

  // Reads the run of digits at i into number (left as it was without digits);
  // a run too long for 32 bits reads as the largest value. Returns the index
  // after the run.
  int ReadDecimal(int i, std::int32_t& number) const {
    std::int64_t value = 0;
    bool any = false;
    for (; i < end_ && Byte(i) >= '0' && Byte(i) <= '9'; ++i) {
      value = std::min<std::int64_t>(value * 10 + (Byte(i) - '0'),
                                     std::numeric_limits<std::int32_t>::max());
      any = true;
    }
    if (any) number = static_cast<std::int32_t>(value);
    return i;
  }

  int ReadNumber(int i, std::int32_t& number) const {
    return ReadDecimal(PassBlanks(FindValueStart(i)), number);
  }

  // The text from i up to the next 0 byte, or to the end.
  std::string TextFrom(int i) const {
    std::string text;
    for (; i < end_ && Byte(i) != 0; ++i) text += static_cast<char>(Byte(i));
    return text;
  }

 private:
  const RxBytes& bytes_;
  int end_;
};

}  // namespace

ReportTexts ParseReport(const RxBytes& bytes, int start, int end, ReportValues& values) {
  const ReportScan scan(bytes, end);
  ReportTexts texts;
  std::int32_t number = 0;  // one for the whole report: a tag without digits reuses it
  for (int i = std::max(start, 0); i < scan.End(); ++i) {
    if (!scan.At(i, '@') || i + 1 >= scan.End()) continue;
    ++i;
    switch (scan.Byte(i)) {
      case 'T': {
        i = scan.ReadNumber(i, number);
        const ModelScale scale = ScaleForModel(number);
        values.CountsPerG = scale.counts_per_g;
        values.SubGridCounts = scale.sub_grid_counts;
        texts.model = "MODEL=" + Format02d(number) + " 1G=" + std::to_string(values.CountsPerG);
        texts.counts_per_g = std::to_string(values.CountsPerG);
        texts.detect_level =
            "DETECT=" +
            FormatFixed(static_cast<double>(values.DetectLevel) / values.CountsPerG, 2, 2);
        break;
      }
      case 'C':
        i = scan.ReadNumber(i, number);
        values.RecordCount = number;
        texts.records = "RECCNT=" + std::to_string(number);
        i = scan.ReadDecimal(scan.PassBlanks(i), number);
        texts.max_records = "MAXCNT=" + std::to_string(number);
        break;
      case 'M':
        i = scan.ReadNumber(i, number);
        texts.id = "My_Id=" + Format02d(number);
        break;
      case 'R': {
        i = scan.FindValueStart(i);
        const int position =
            i < scan.End() ? LoggingCodePosition(static_cast<char>(scan.Byte(i))) : -1;
        values.LoggingText =
            position >= 0 ? LoggingNames[static_cast<size_t>(position)] : kUnknownCode;
        texts.logging = "LOGGNG=" + values.LoggingText;
        break;
      }
      case 'I': {
        i = scan.FindValueStart(i);
        const int code = i < scan.End() ? SamplingCodeValue(static_cast<char>(scan.Byte(i))) : -1;
        if (code >= 0) {
          values.SamplePeriodMs = SamplingPeriods[static_cast<size_t>(code)];
          values.SamplingText = SamplingNames[static_cast<size_t>(code)];
        } else {
          values.SamplingText = kUnknownCode;
        }
        texts.sampling = "SMPLNG=" + values.SamplingText;
        texts.sampling_choice = values.SamplingText;
        texts.sampling_caption = std::to_string(values.SamplePeriodMs) + "msec";
        values.SamplesPerSecond = kMillisecondsPerSecond / values.SamplePeriodMs;
        break;
      }
      case 'Y':
        i = scan.ReadNumber(i, number);
        values.YearBase = number;
        break;
      case 'd':
        i = scan.ReadNumber(i, number);
        values.DetectLevel = number;
        break;
      case 'g':
        texts.release = "RLS  =" + scan.TextFrom(i + kReleaseTextOffset);
        break;
      case 'w':
        i = scan.ReadNumber(i, number);
        break;
      default:
        break;
    }
  }
  return texts;
}

}  // namespace varo
