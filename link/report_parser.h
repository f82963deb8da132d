#pragma once

#include <optional>
#include <string>

#include "link/link_state.h"
#include "link/report_values.h"

namespace varo {

// The settings texts a parameter report gives; a text the report gave no line
// for stays empty, and what shows it keeps what it shows.
struct ReportTexts {
  std::optional<std::string> model;             // "MODEL=02 1G=50"
  std::optional<std::string> release;           // "RLS  =" and the release
  std::optional<std::string> id;                // "My_Id=07"
  std::optional<std::string> max_records;       // "MAXCNT=4000"
  std::optional<std::string> records;           // "RECCNT=123"
  std::optional<std::string> logging;           // "LOGGNG=1min"
  std::optional<std::string> sampling;          // "SMPLNG=5msec"
  std::optional<std::string> detect_level;      // "DETECT=0.50"
  std::optional<std::string> counts_per_g;      // CountsPerG in decimal
  std::optional<std::string> sampling_choice;   // SamplingText, as the sampling list shows it
  std::optional<std::string> sampling_caption;  // SamplePeriodMs and "msec": "5msec"
};

// Reads the report lines in bytes [start, end) of the receive buffer, where
// every line is already zero-terminated, into values; returns the texts to
// show. Nothing outside [start, end) is read.
ReportTexts ParseReport(const RxBytes& bytes, int start, int end, ReportValues& values);

}  // namespace varo
