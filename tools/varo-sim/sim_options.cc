#include "tools/varo-sim/sim_options.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>

#include "link/code_tables.h"
#include "tools/varo-sim/signal_generator.h"

namespace varo::sim {

namespace {

constexpr std::int32_t kMaxRecords = 65535;
constexpr std::size_t kMaxReleaseChars = 32;

std::int64_t ParseInteger(const std::string& option, const std::string& text, std::int64_t low,
                          std::int64_t high) {
  char* end = nullptr;
  errno = 0;
  const long long value = std::strtoll(text.c_str(), &end, 10);
  if (text.empty() || errno != 0 || *end != '\0' || value < low || value > high) {
    throw OptionError(option + " wants a whole number from " + std::to_string(low) + " to " +
                      std::to_string(high) + ", not \"" + text + "\".");
  }
  return value;
}

// "N:M" as two numbers; without ":M" the second is `fallback`.
std::pair<std::int32_t, std::int32_t> ParsePair(const std::string& option, const std::string& text,
                                                std::int32_t high_first, std::int32_t low_second,
                                                std::int32_t high_second,
                                                std::optional<std::int32_t> fallback) {
  const std::size_t colon = text.find(':');
  if (colon == std::string::npos && !fallback) {
    throw OptionError(option + " wants two numbers as N:M, not \"" + text + "\".");
  }
  const auto first =
      static_cast<std::int32_t>(ParseInteger(option, text.substr(0, colon), 1, high_first));
  const auto second = colon == std::string::npos
                          ? *fallback
                          : static_cast<std::int32_t>(ParseInteger(option, text.substr(colon + 1),
                                                                   low_second, high_second));
  return {first, second};
}

bool IsBluetoothAddress(const std::string& text) {
  if (text.size() != 17) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool hex = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
    if (i % 3 == 2 ? c != ':' : !hex) return false;
  }
  return true;
}

RecordTime ParseStart(const std::string& text) {
  RecordTime t;
  char tail = 0;
  const int n = std::sscanf(text.c_str(), "%d/%d/%d %d:%d:%d%c", &t.year, &t.month, &t.day, &t.hour,
                            &t.minute, &t.second, &tail);
  if (n != 6 || t.year < 1970 || t.year > 9999 || t.month < 1 || t.month > 12 || t.day < 1 ||
      t.day > 31 || t.hour > 23 || t.minute > 59 || t.second > 59 || t.hour < 0 || t.minute < 0 ||
      t.second < 0) {
    throw OptionError("--start wants \"YYYY/MM/DD HH:MM:SS\", not \"" + text + "\".");
  }
  return t;
}

std::vector<std::size_t> ParseChunks(const std::string& text) {
  std::vector<std::size_t> chunks;
  std::size_t from = 0;
  while (from <= text.size()) {
    const std::size_t comma = std::min(text.find(',', from), text.size());
    chunks.push_back(static_cast<std::size_t>(
        ParseInteger("--chunks", text.substr(from, comma - from), 1, 4096)));
    from = comma + 1;
  }
  return chunks;
}

}  // namespace

std::string HelpText() {
  return R"(Usage: varo-sim [OPTION]...
Simulates the VARO data logger on a pseudo-terminal. The first line of output is
the terminal's path; open it at 38400 bit/s, 8N1. While it runs, the port is
announced in $XDG_RUNTIME_DIR/varo-sim (or /tmp/varo-sim-UID) so that varo-chart
finds it as the instrument's USB adapter. It stops on SIGINT or SIGTERM and
removes the announcement.

The port:
  --bluetooth ADDRESS   announce the port as a Bluetooth serial port with this
                        address (AA:BB:CC:DD:EE:FF) instead of the USB adapter
  --no-announce         announce nothing; only print the path
  --unpaced             send as fast as the terminal takes the bytes instead of
                        at the line rate of 3840 bytes/s
  --chunks N[,N...]     write the output in chunks of these sizes in turn, each
                        once the one before has been read (for example 21,41,61)

The instrument:
  --model N             model number, 0-99 (default 2: 1 G is 50 counts)
  --sampling CODE       sampling code 0-9 or A-F (default A: 5 ms)
  --logging CODE        logging interval code, one of ABCDEJOT^abcdef
                        (default A: 1 min)
  --id N                the instrument's ID, 0-9999 (default 1)
  --detect N            detection level in counts, 0-9999 (default 25)
  --release TEXT        firmware release text (default 1.05)
  --seed N              seed of the signal and of the records (default 1)

Stored records:
  --records N           number of stored records, 0-65535 (default 100)
  --max-records N       the most records the memory holds (default 4000)
  --start "YYYY/MM/DD HH:MM:SS"
                        time of the first record (default "2026/06/01 08:00:00");
                        the records follow it at the logging interval
  --new-year            put the records across the new year after the start's
                        year, half in December and half in January
  --records-file PATH   send the records of this file instead: lines of 18 (or
                        16) hexadecimal digits as the instrument sends them, or
                        record lines as varo-chart saves them

Faults:
  --garbage N[:M]       after every N live frames, M bytes of noise (default 3)
  --stall N:MS          in each live stream, after N frames, no frames for MS ms
  --vanish-after N      after N live frames, close the terminal, remove the
                        announcement and exit, as an unplugged adapter does
  --no-closing-byte     end downloads without their closing byte

  --help                show this text and exit
)";
}

namespace {

// Every option: those with a value and the flags, each writing into o.
struct OptionTable {
  std::map<std::string, std::function<void(const std::string&)>> with_value;
  std::map<std::string, std::function<void()>> flags;
};

OptionTable MakeOptionTable(SimOptions& o) {
  OptionTable table;
  table.with_value = {
      {"--bluetooth",
       [&](const std::string& v) {
         if (!IsBluetoothAddress(v)) {
           throw OptionError("--bluetooth wants an address AA:BB:CC:DD:EE:FF, not \"" + v + "\".");
         }
         o.announce = SimOptions::Announce::kBluetooth;
         o.bt_address = v;
       }},
      {"--chunks", [&](const std::string& v) { o.chunks = ParseChunks(v); }},
      {"--model",
       [&](const std::string& v) {
         o.settings.model = static_cast<std::int32_t>(ParseInteger("--model", v, 0, 99));
       }},
      {"--sampling",
       [&](const std::string& v) {
         if (v.size() != 1 || SamplingCodeValue(v[0]) < 0) {
           throw OptionError("--sampling wants one of 0-9, A-F, not \"" + v + "\".");
         }
         o.settings.sampling_code = v[0];
       }},
      {"--logging",
       [&](const std::string& v) {
         if (v.size() != 1 || LoggingCodePosition(v[0]) < 0) {
           throw OptionError(std::string("--logging wants one of ") + LoggingCodes + ", not \"" +
                             v + "\".");
         }
         o.settings.logging_code = v[0];
       }},
      {"--id",
       [&](const std::string& v) {
         o.settings.id = static_cast<std::int32_t>(ParseInteger("--id", v, 0, 9999));
       }},
      {"--detect",
       [&](const std::string& v) {
         o.settings.detect_level = static_cast<std::int32_t>(ParseInteger("--detect", v, 0, 9999));
       }},
      {"--release",
       [&](const std::string& v) {
         for (char c : v) {
           if (c < ' ' || c == '@' || c == '#' || static_cast<unsigned char>(c) > '~') {
             throw OptionError("--release wants printable text without \"@\" or \"#\".");
           }
         }
         if (v.size() > kMaxReleaseChars) throw OptionError("--release text is too long.");
         o.settings.release = v;
       }},
      {"--seed",
       [&](const std::string& v) {
         o.seed = static_cast<std::uint64_t>(ParseInteger("--seed", v, 0, INT64_MAX));
       }},
      {"--records",
       [&](const std::string& v) {
         o.record_count = static_cast<std::int32_t>(ParseInteger("--records", v, 0, kMaxRecords));
       }},
      {"--max-records",
       [&](const std::string& v) {
         o.settings.max_records =
             static_cast<std::int32_t>(ParseInteger("--max-records", v, 0, kMaxRecords));
       }},
      {"--start", [&](const std::string& v) { o.records_start = ParseStart(v); }},
      {"--records-file", [&](const std::string& v) { o.records_file = v; }},
      {"--garbage",
       [&](const std::string& v) {
         const auto [every, bytes] = ParsePair("--garbage", v, 100000, 1, 4096, 3);
         o.faults.garbage_every = every;
         o.faults.garbage_bytes = bytes;
       }},
      {"--stall",
       [&](const std::string& v) {
         const auto [after, ms] = ParsePair("--stall", v, 1000000, 1, 3600000, std::nullopt);
         o.faults.stall_after = after;
         o.faults.stall_ms = ms;
       }},
      {"--vanish-after",
       [&](const std::string& v) {
         o.faults.vanish_after =
             static_cast<std::int32_t>(ParseInteger("--vanish-after", v, 1, 1000000));
       }},
  };
  table.flags = {
      {"--help", [&] { o.help = true; }},
      {"--no-announce", [&] { o.announce = SimOptions::Announce::kNone; }},
      {"--unpaced", [&] { o.unpaced = true; }},
      {"--new-year", [&] { o.new_year = true; }},
      {"--no-closing-byte", [&] { o.faults.no_closing_byte = true; }},
  };
  return table;
}

}  // namespace

std::vector<std::string> OptionNames() {
  SimOptions unused;
  const OptionTable table = MakeOptionTable(unused);
  std::vector<std::string> names;
  for (const auto& entry : table.with_value) names.push_back(entry.first);
  for (const auto& entry : table.flags) names.push_back(entry.first);
  return names;
}

SimOptions ParseOptions(int argc, const char* const* argv) {
  SimOptions o;
  const OptionTable table = MakeOptionTable(o);
  const auto& with_value = table.with_value;
  const auto& flags = table.flags;
  for (int i = 1; i < argc; ++i) {
    std::string name = argv[i];
    std::optional<std::string> value;
    const std::size_t eq = name.find('=');
    if (name.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name.resize(eq);
    }
    if (const auto flag = flags.find(name); flag != flags.end()) {
      if (value) throw OptionError(name + " takes no value.");
      flag->second();
    } else if (const auto option = with_value.find(name); option != with_value.end()) {
      if (!value) {
        if (i + 1 >= argc) throw OptionError(name + " wants a value.");
        value = argv[++i];
      }
      option->second(*value);
    } else {
      throw OptionError("Unknown option \"" + name + "\"; see varo-sim --help.");
    }
  }
  return o;
}

InstrumentConfig BuildConfig(const SimOptions& o) {
  InstrumentConfig config;
  config.settings = o.settings;
  config.seed = o.seed;
  config.faults = o.faults;
  if (!o.records_file.empty()) {
    RecordFile file = LoadRecordFile(o.records_file);
    config.records = std::move(file.records);
    config.settings.year_base = file.first_year.value_or(o.records_start.year);
    config.settings.record_count = static_cast<std::int32_t>(config.records.size());
    return config;
  }
  const std::int32_t interval = o.settings.LoggingIntervalSec();
  const RecordTime start = o.new_year
                               ? StartAcrossNewYear(o.records_start.year, o.record_count, interval)
                               : o.records_start;
  // The records' values come from a signal of their own, so that they do not
  // depend on how much live signal came before.
  SignalGenerator signal(o.seed, CountsPerGForModel(o.settings.model));
  for (const StoredRecord& r : GenerateRecords(o.record_count, start, interval, signal)) {
    config.records.push_back(EncodeRecord(r));
  }
  config.settings.year_base = start.year;
  config.settings.record_count = static_cast<std::int32_t>(config.records.size());
  return config;
}

}  // namespace varo::sim
