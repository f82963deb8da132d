#pragma once

#include <optional>
#include <string>

#include "link/link_state.h"
#include "link/report_values.h"

namespace varo {

// The window texts a parameter report sets; a text the report gave no line
// for stays empty and its control keeps what it shows.
struct ReportTexts {
  std::optional<std::string> Label2;   // "MODEL=02 1G=50"
  std::optional<std::string> Label3;   // "RLS  =" and the release
  std::optional<std::string> Label4;   // "My_Id=07"
  std::optional<std::string> Label5;   // "MAXCNT=4000"
  std::optional<std::string> Label6;   // "RECCNT=123"
  std::optional<std::string> Label7;   // "LOGGNG=1min"
  std::optional<std::string> Label8;   // "SMPLNG=5msec"
  std::optional<std::string> Label18;  // "DETECT=0.50"
  std::optional<std::string> Edit4;    // CountsPerG
  std::optional<std::string> ComboBox2;
  std::optional<std::string> Button1;  // "5msec"
};

// Reads the report lines in bytes [start, end) of the receive buffer, where
// every line is already zero-terminated, into values; returns the texts to
// show. Nothing outside [start, end) is read.
ReportTexts ParseReport(const RxBytes& bytes, int start, int end, ReportValues& values);

}  // namespace varo
