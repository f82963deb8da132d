#pragma once

#include <chrono>
#include <cstdio>
#include <string>

#include "cli/log_session.h"
#include "platform/output_file.h"

namespace varo {

// Where a download goes when no --to is given: in the current folder, a name
// that says what it holds and that the window's Save would offer as a CSV file.
constexpr char kDefaultDownloadFile[] = "VARO_LOG.csv";

// A download that ended short is kept here: FILE with ".partial" before ".csv".
std::string PartialName(const std::string& path);

struct DownloadRequest {
  std::string to = kDefaultDownloadFile;
  bool force = false;
  // Where the progress line is rewritten; nullptr for none.
  std::FILE* progress = nullptr;
  std::chrono::milliseconds quiet_timeout{5000};
};

struct DownloadOutcome {
  std::string written;  // the file written; empty when none
  int records = 0;      // records written
  std::string failure;  // empty when every stored record arrived
};

// Downloads every stored record as the window does (a report must have been
// read, so that the record count and the year are known) and writes the saved
// log as the window's Save writes it. The file is never replaced unless force.
DownloadOutcome DownloadStoredLog(LogSession& session, OutputFiles& files,
                                  const DownloadRequest& request);

}  // namespace varo
