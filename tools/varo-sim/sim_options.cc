#include "tools/varo-sim/sim_options.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <utility>

#include "tools/varo-sim/instrument_settings.h"
#include "tools/varo-sim/instrument_tables.h"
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
    throw CLI::ValidationError(option, "\"" + text + "\" is not a whole number from " +
                                           std::to_string(low) + " to " + std::to_string(high) +
                                           ".");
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
    throw CLI::ValidationError(option, "\"" + text + "\" is not two numbers N:M.");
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

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

RecordTime ParseStart(const std::string& text) {
  RecordTime t;
  char tail = 0;
  const int n = std::sscanf(text.c_str(), "%d/%d/%d %d:%d:%d%c", &t.year, &t.month, &t.day, &t.hour,
                            &t.minute, &t.second, &tail);
  // A day its month does not have would move the records into the next month.
  if (n != 6 || t.year < 1970 || t.year > 9999 || t.month < 1 || t.month > 12 || t.day < 1 ||
      t.day > DaysInMonth(t.year, t.month) || t.hour > 23 || t.minute > 59 || t.second > 59 ||
      t.hour < 0 || t.minute < 0 || t.second < 0) {
    throw CLI::ValidationError("--start", "\"" + text + "\" is not a time YYYY/MM/DD HH:MM:SS.");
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

// The help text's layout: usage first, then what the program does, then the
// options in their groups, one blank line between groups.
class HelpFormatter : public CLI::Formatter {
 public:
  HelpFormatter() { column_width(kHelpColumn); }

  std::string make_help(const CLI::App* app, std::string /*name*/,
                        CLI::AppFormatMode /*mode*/) const override {
    std::string text = "Usage: varo-sim [OPTION]...\n" + app->get_description();
    for (const std::string& group : app->get_groups()) {
      text += "\n" + group + ":\n";
      for (const CLI::Option* option :
           app->get_options([&group](const CLI::Option* o) { return o->get_group() == group; })) {
        text += make_option(option, false);
      }
    }
    return text;
  }
  // The option's value name alone: the descriptions say the rest.
  std::string make_option_opts(const CLI::Option* option) const override {
    return option->get_type_size() != 0 ? " " + option->get_type_name() : std::string();
  }

 private:
  static constexpr std::size_t kHelpColumn = 24;
};

constexpr char kDescription[] =
    R"(Simulates the VARO data logger on a pseudo-terminal. The first line of output is
the terminal's path; open it at 38400 bit/s, 8N1. While it runs, the port is
announced in $XDG_RUNTIME_DIR/varo-sim (or /tmp/varo-sim-UID) so that varo-chart
finds it as the instrument's USB adapter. It stops on SIGINT or SIGTERM and
removes the announcement.
)";

// An option whose value one of the converters above reads into `o`. Given
// twice, the last one counts.
CLI::Option* AddValue(CLI::App& app, const std::string& name, const std::string& value_name,
                      const std::string& group, const std::string& description,
                      const std::function<void(const std::string&)>& read) {
  return app.add_option_function<std::string>(name, read, description)
      ->type_name(value_name)
      ->group(group)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

// A whole number from low to high.
template <typename Number>
CLI::Option* AddNumber(CLI::App& app, const std::string& name, const std::string& group,
                       const std::string& description, Number& target, std::int64_t low,
                       std::int64_t high) {
  return AddValue(app, name, "N", group, description,
                  [name, &target, low, high](const std::string& v) {
                    target = static_cast<Number>(ParseInteger(name, v, low, high));
                  });
}

CLI::Option* AddFlag(CLI::App& app, const std::string& name, const std::string& group,
                     const std::string& description, std::function<void()> set) {
  return app.add_flag_callback(name, std::move(set), description)
      ->group(group)
      ->disable_flag_override();
}

CLI::Option* AddFlag(CLI::App& app, const std::string& name, const std::string& group,
                     const std::string& description, bool& target) {
  return AddFlag(app, name, group, description, [&target] { target = true; });
}

// Every option, each writing into o, in the order and groups of the help.
std::unique_ptr<CLI::App> MakeApp(SimOptions& o) {
  auto app = std::make_unique<CLI::App>(kDescription, "varo-sim");
  app->formatter(std::make_shared<HelpFormatter>());
  app->set_help_flag();
  const std::string port = "The port";
  const std::string instrument = "The instrument";
  const std::string stored = "Stored records";
  const std::string faults = "Faults";
  const std::string other = "Other";

  CLI::Option* bluetooth =
      AddValue(*app, "--bluetooth", "ADDRESS", port,
               "announce the port as a Bluetooth serial port with this\n"
               "address (AA:BB:CC:DD:EE:FF) instead of the USB adapter",
               [&o](const std::string& v) {
                 if (!IsBluetoothAddress(v)) {
                   throw CLI::ValidationError("--bluetooth",
                                              "\"" + v + "\" is not an address AA:BB:CC:DD:EE:FF.");
                 }
                 o.announce = SimOptions::Announce::kBluetooth;
                 o.bt_address = v;
               });
  AddFlag(*app, "--no-announce", port, "announce nothing; only print the path", [&o] {
    o.announce = SimOptions::Announce::kNone;
  })->excludes(bluetooth);
  AddFlag(*app, "--unpaced", port,
          "send as fast as the terminal takes the bytes instead of\n"
          "at the line rate of 3840 bytes/s",
          o.unpaced);
  AddValue(*app, "--chunks", "N[,N...]", port,
           "write the output in chunks of these sizes in turn, each\n"
           "once the one before has been read and the line has carried\n"
           "it (for example 21,41,61)",
           [&o](const std::string& v) { o.chunks = ParseChunks(v); });
  AddFlag(*app, "--log-commands", port,
          "print each command received on standard error, as\n"
          "varo-sim: received \"mp\"",
          o.log_commands);
  AddValue(*app, "--log-frames", "FILE", port,
           "write each live frame sent to FILE, its 8 bytes on a line\n"
           "of their own, as it is sent",
           [&o](const std::string& v) { o.frame_log = v; });
  AddNumber(*app, "--frame-rate", port,
            "make N live frames a second whatever the sampling; with\n"
            "--unpaced, more than the line carries, to load the program",
            o.frame_rate, 1, 1000000);

  AddNumber(*app, "--model", instrument, "model number, 0-99 (default 2: 1 G is 50 counts)",
            o.settings.model, 0, 99);
  AddValue(*app, "--sampling", "CODE", instrument, "sampling code 0-9 or A-F (default A: 5 ms)",
           [&o](const std::string& v) {
             if (v.size() != 1 || !FindSamplingCode(v[0])) {
               throw CLI::ValidationError("--sampling", "\"" + v + "\" is not one of 0-9, A-F.");
             }
             o.settings.sampling_code = v[0];
           });
  AddValue(*app, "--logging", "CODE", instrument,
           "logging interval code, one of ABCDEJOT^abcdef\n"
           "(default A: 1 min)",
           [&o](const std::string& v) {
             if (v.size() != 1 || !FindLoggingCode(v[0])) {
               throw CLI::ValidationError(
                   "--logging", "\"" + v + "\" is not one of " + LoggingCodeLetters() + ".");
             }
             o.settings.logging_code = v[0];
           });
  AddNumber(*app, "--id", instrument, "the instrument's ID, 0-9999 (default 1)", o.settings.id, 0,
            kMaxId);
  AddNumber(*app, "--detect", instrument, "detection level in counts, 0-9999 (default 25)",
            o.settings.detect_level, 0, kMaxDetectLevel);
  AddValue(*app, "--release", "TEXT", instrument, "firmware release text (default 1.05)",
           [&o](const std::string& v) {
             for (char c : v) {
               if (c < ' ' || c == '@' || c == '#' || static_cast<unsigned char>(c) > '~') {
                 throw CLI::ValidationError("--release",
                                            R"(the text must be printable, without "@" or "#".)");
               }
             }
             if (v.size() > kMaxReleaseChars) {
               throw CLI::ValidationError(
                   "--release",
                   "the text is longer than " + std::to_string(kMaxReleaseChars) + " characters.");
             }
             o.settings.release = v;
           });
  AddNumber(*app, "--seed", instrument, "seed of the signal and of the records (default 1)", o.seed,
            0, INT64_MAX);

  AddNumber(*app, "--records", stored, "number of stored records, 0-65535 (default 100)",
            o.record_count, 0, kMaxRecords);
  AddNumber(*app, "--max-records", stored, "the most records the memory holds (default 4000)",
            o.settings.max_records, 0, kMaxRecords);
  AddValue(*app, "--start", "\"YYYY/MM/DD HH:MM:SS\"", stored,
           "time of the first record (default \"2026/06/01 08:00:00\");\n"
           "the records follow it at the logging interval",
           [&o](const std::string& v) { o.records_start = ParseStart(v); });
  AddFlag(*app, "--new-year", stored,
          "put the records across the new year after the start's\n"
          "year, half in December and half in January",
          o.new_year);
  AddValue(*app, "--records-file", "PATH", stored,
           "send the records of this file instead: lines of 18 (or\n"
           "16) hexadecimal digits as the instrument sends them, or\n"
           "record lines as varo-chart saves them",
           [&o](const std::string& v) { o.records_file = v; });

  AddValue(*app, "--garbage", "N[:M]", faults,
           "after every N live frames, M bytes of noise (default 3)", [&o](const std::string& v) {
             const auto [every, bytes] = ParsePair("--garbage", v, 100000, 1, 4096, 3);
             o.faults.garbage_every = every;
             o.faults.garbage_bytes = bytes;
           });
  AddValue(*app, "--stall", "N:MS", faults,
           "in each live stream, after N frames, no frames for MS ms", [&o](const std::string& v) {
             const auto [after, ms] = ParsePair("--stall", v, 1000000, 1, 3600000, std::nullopt);
             o.faults.stall_after = after;
             o.faults.stall_ms = ms;
           });
  AddNumber(*app, "--answer-stop-after", faults,
            "after Stop, send nothing for N ms; the frames on their\n"
            "way and the report follow then",
            o.faults.answer_stop_after_ms, 1, 3600000);
  AddNumber(*app, "--vanish-after", faults,
            "after N live frames, close the terminal, remove the\n"
            "announcement and exit, as an unplugged adapter does",
            o.faults.vanish_after, 1, 1000000);
  AddFlag(*app, "--no-closing-byte", faults, "end downloads without their closing byte",
          o.faults.no_closing_byte);
  AddValue(*app, "--closing-byte", "C", faults, "end downloads with this one character (default #)",
           [&o](const std::string& v) {
             if (v.size() != 1) {
               throw CLI::ValidationError("--closing-byte", "\"" + v + "\" is not one character.");
             }
             o.closing_byte = v[0];
           });
  AddNumber(*app, "--cut-frames", faults,
            "cut every Nth live frame short: only its first 1 to 7\n"
            "bytes are sent",
            o.faults.cut_every, 1, 1000000);
  AddNumber(*app, "--vanish-in-report", faults,
            "send only the first half of the Nth report, then vanish\n"
            "as --vanish-after does",
            o.faults.vanish_in_report, 1, 1000000);
  AddNumber(*app, "--vanish-in-download", faults,
            "send the header and N records of a download, then\n"
            "vanish as --vanish-after does",
            o.faults.vanish_in_download, 1, kMaxRecords);
  AddNumber(*app, "--stall-download", faults,
            "in the first download send the header, N records and\n"
            "half of the next one, then nothing until the next command",
            o.faults.stall_download_after, 1, kMaxRecords);
  AddNumber(*app, "--stall-then-resume", faults,
            "freeze the first download after N of its bytes; the\n"
            "next command first gets the rest of it, then its answer",
            o.faults.stall_then_resume, 1, 1000000);

  AddFlag(*app, "--help", other, "show this text and exit", o.help);
  AddFlag(*app, "--version", other, "show the version and exit", o.version);
  return app;
}

}  // namespace

std::string HelpText() {
  SimOptions unused;
  return MakeApp(unused)->help();
}

std::string VersionText() { return "varo-sim " VARO_VERSION "\n"; }

std::vector<std::string> OptionNames() {
  SimOptions unused;
  const std::unique_ptr<CLI::App> app = MakeApp(unused);
  std::vector<std::string> names;
  for (const CLI::Option* option : app->get_options()) {
    names.push_back(option->get_name());
  }
  return names;
}

SimOptions ParseOptions(int argc, const char* const* argv) {
  SimOptions o;
  const std::unique_ptr<CLI::App> app = MakeApp(o);
  try {
    app->parse(argc, argv);
  } catch (const CLI::ExtrasError& e) {
    throw OptionError(std::string(e.what()) + "; see varo-sim --help.");
  } catch (const CLI::ParseError& e) {
    throw OptionError(e.what());
  }
  return o;
}

InstrumentConfig BuildConfig(const SimOptions& o) {
  InstrumentConfig config;
  config.settings = o.settings;
  config.seed = o.seed;
  config.faults = o.faults;
  config.closing_byte = o.closing_byte;
  config.frame_rate = o.frame_rate;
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
