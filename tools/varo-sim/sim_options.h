#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/varo-sim/instrument.h"
#include "tools/varo-sim/stored_records.h"

namespace varo::sim {

// A command line the simulator cannot run with; the message says why.
class OptionError : public std::runtime_error {
 public:
  explicit OptionError(const std::string& message) : std::runtime_error(message) {}
};

struct SimOptions {
  enum class Announce { kUsb, kBluetooth, kNone };

  bool help = false;
  bool version = false;
  Announce announce = Announce::kUsb;
  std::string bt_address;
  bool unpaced = false;
  // Output written in chunks of these sizes in turn; empty: as the line rate
  // allows, keeping reports, frames and records whole.
  std::vector<std::size_t> chunks;
  // Each command received is printed on standard error.
  bool log_commands = false;
  // Every live frame sent is written to this file, one line each; empty: none.
  std::string frame_log;

  InstrumentSettings settings;
  std::int32_t record_count = 100;
  RecordTime records_start{2026, 6, 1, 8, 0, 0, 0};
  bool new_year = false;
  std::string records_file;
  std::uint64_t seed = 1;
  Faults faults;
  char closing_byte = kDownloadEnd;
  // Live frames a second instead of the sampling period's; 0: as sampled.
  std::int32_t frame_rate = 0;
};

// Reads the command line (argv[0] is the program). Raises OptionError.
SimOptions ParseOptions(int argc, const char* const* argv);

// The name of every option ParseOptions knows, "--" included.
std::vector<std::string> OptionNames();

// The text of --help.
std::string HelpText();
// The text of --version.
std::string VersionText();

// The instrument the options describe: generated records, or those of the
// file, with the report's year and count to match. Raises PlatformError when
// the record file cannot be read.
InstrumentConfig BuildConfig(const SimOptions& options);

}  // namespace varo::sim
