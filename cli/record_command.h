#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "cli/log_session.h"
#include "cli/run_time.h"

namespace varo {

// What `record` was asked for on the command line.
struct RecordRequest {
  std::string base = "REAL_LOG";  // the file choice's answer, as the recorder names files
  std::int32_t every_sec = 60;    // the save interval
  std::optional<std::chrono::milliseconds> run_for;
  bool once = false;
};

// Seconds for a save interval as the window's list names it, or as "10s", "60s",
// "1min", "10min" ...; nothing for a length the list does not offer.
std::optional<std::int32_t> SaveIntervalOf(const std::string& text);

// Records live frames into real-time files until a signal, the run time (on
// the clock given) or a failure ends it; returns the exit status.
int RunRecord(LogSession& session, const RecordRequest& request,
              const SteadyNow& now = std::chrono::steady_clock::now);

}  // namespace varo
