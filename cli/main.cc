// varo-log: the VARO data logger from the command line, without a window.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QtGlobal>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "chart/plot_svg.h"
#include "cli/convert.h"
#include "cli/download_command.h"
#include "cli/log_session.h"
#include "cli/plot_command.h"
#include "cli/plot_png.h"
#include "cli/record_command.h"
#include "cli/stats_command.h"
#include "link/device_commands.h"
#include "platform/file_stream.h"
#include "platform/platform_error.h"
#include "qt/port_choice.h"

namespace {

using std::chrono::milliseconds;

constexpr char kProgram[] = "varo-log";
constexpr int kFailed = 1;
constexpr int kBadCommandLine = 2;

// How long each step waits before it gives up: a port appears within a few of
// the search's looks, and the instrument answers a command within a second.
constexpr milliseconds kPortWait{5000};
constexpr milliseconds kReportWait{3000};

constexpr char kDescription[] =
    "The VARO data logger from the command line, without a window: lists the serial\n"
    "ports the search sees, shows and changes the instrument's settings, records and\n"
    "downloads, converts its files to CSV files with a header row, sums them up and\n"
    "draws them whole.\n"
    "Exit status: 0 success, 1 failure, 2 bad command line.";

std::string JsonText(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string JsonText(const std::optional<std::string>& text) {
  return text ? JsonText(*text) : "null";
}

void Fail(const std::string& message) { std::cerr << kProgram << ": " << message << "\n"; }

// The signal that asked convert or plot to stop; 0 while none has. They run
// without an event loop, and look at it between pieces of their work.
volatile std::sig_atomic_t g_stop_signal = 0;

void OnStopSignal(int signal_number) { g_stop_signal = signal_number; }

// A signal the program was started with ignored (nohup, a shell's background
// job) stays ignored; one it was started with blocked is taken from now on.
void CatchStopSignals() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  sigset_t ours;
  sigemptyset(&ours);
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction before {};
    if (::sigaction(signal_number, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) {
      continue;
    }
    ::sigaction(signal_number, &action, nullptr);
    sigaddset(&ours, signal_number);
  }
  ::sigprocmask(SIG_UNBLOCK, &ours, nullptr);
}

bool StopAsked() { return g_stop_signal != 0; }

std::string StoppedBy() {
  const char* name = ::sigabbrev_np(g_stop_signal);
  return std::string("stopped by ") + (name != nullptr ? std::string("SIG") + name : "a signal");
}

// The entry a list name or a code names; nothing for a value the instrument
// does not know.
std::optional<int> EntryOf(const varo::SettingChoice& choice, const std::string& value) {
  for (int i = 0; i < choice.count; ++i) {
    if (value == choice.names[i]) return i;
  }
  for (int i = 0; value.size() == 1 && i < choice.count; ++i) {
    if (value[0] == choice.codes[i]) return i;
  }
  return std::nullopt;
}

std::string Known(const varo::SettingChoice& choice) {
  std::string names;
  for (int i = 0; i < choice.count; ++i) {
    names += std::string(i == 0 ? "" : ", ") + choice.codes[i] + " (" + choice.names[i] + ")";
  }
  return names;
}

int PrintPorts(varo::LogSession& session, bool json) {
  const std::vector<varo::SeenPort> ports = session.SeePorts();
  if (!session.Failure().empty()) {
    Fail(session.Failure());
    return kFailed;
  }
  if (json) {
    std::cout << "[";
    for (std::size_t i = 0; i < ports.size(); ++i) {
      const varo::SeenPort& port = ports[i];
      std::cout << (i == 0 ? "" : ",") << "\n  {\"port\": " << JsonText(port.name)
                << ", \"device\": " << JsonText(port.device_path)
                << ", \"kind\": " << JsonText(port.kind)
                << ", \"instrument\": " << (port.instrument ? "true" : "false") << "}";
    }
    std::cout << (ports.empty() ? "]\n" : "\n]\n");
    return 0;
  }
  for (const varo::SeenPort& port : ports) {
    std::cout << port.name << "\t" << port.device_path << "\t" << port.kind
              << (port.instrument ? "\tinstrument" : "") << "\n";
  }
  return 0;
}

void PrintReport(const varo::LogSession& session, bool json) {
  const varo::ReportTexts& texts = session.Texts();
  const varo::ReportValues& values = session.Values();
  if (json) {
    std::cout << "{\n  \"model\": " << JsonText(texts.model)
              << ",\n  \"counts_per_g\": " << values.CountsPerG
              << ",\n  \"release\": " << JsonText(texts.release)
              << ",\n  \"id\": " << JsonText(texts.id)
              << ",\n  \"records\": " << JsonText(texts.records)
              << ",\n  \"record_count\": " << values.RecordCount
              << ",\n  \"max_records\": " << JsonText(texts.max_records)
              << ",\n  \"logging\": " << JsonText(texts.logging)
              << ",\n  \"logging_interval\": " << JsonText(values.LoggingText)
              << ",\n  \"sampling\": " << JsonText(texts.sampling)
              << ",\n  \"sampling_choice\": " << JsonText(texts.sampling_choice)
              << ",\n  \"sample_period_ms\": " << values.SamplePeriodMs
              << ",\n  \"detect_level\": " << JsonText(texts.detect_level) << "\n}\n";
    return;
  }
  // The settings texts as the window's labels show them, one to a line.
  for (const std::optional<std::string>& text :
       {texts.model, texts.release, texts.id, texts.records, texts.max_records, texts.logging,
        texts.sampling, texts.detect_level}) {
    if (text) std::cout << *text << "\n";
  }
}

// What plot was asked on the command line, its texts already read.
struct PlotCommand {
  varo::PlotRequest request;
  std::string out;
  varo::PlotFormat format = varo::PlotFormat::kPng;
};

// Reads the files and writes their picture; a PNG is painted on the offscreen
// platform, so no display is needed or touched.
int RunPlot(const PlotCommand& command, char* program) {
  try {
    const varo::LogPlot plot = varo::PlotLogs(command.request);
    std::string bytes;
    if (command.format == varo::PlotFormat::kSvg) {
      bytes = varo::PlotSvg(plot.drawing);
    } else {
      qputenv("QT_QPA_PLATFORM", "offscreen");
      // The platform's notes on the environment (a missing runtime folder, say)
      // are no concern of a picture's; its errors still show.
      qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg) {
          std::cerr << kProgram << ": " << text.toStdString() << "\n";
        }
      });
      int gui_argc = 1;
      char* gui_argv[] = {program, nullptr};
      const QGuiApplication gui(gui_argc, gui_argv);
      const QByteArray png = varo::PlotPng(plot.drawing);
      bytes.assign(png.constData(), static_cast<std::size_t>(png.size()));
    }
    varo::SystemFiles files;
    const std::unique_ptr<varo::WholeFile> file = files.CreateWhole(command.out, true);
    file->Write(bytes.data(), bytes.size());
    if (command.request.stopped && command.request.stopped()) {
      throw varo::Interrupted("the picture was not written.");
    }
    file->Commit();
    std::cout << command.out << ": " << plot.lines << (plot.lines == 1 ? " line" : " lines");
    if (plot.skipped > 0) std::cout << "; " << plot.skipped << " damaged lines left out";
    std::cout << "\n";
    for (const std::string& cut : plot.cut_at_zero_byte) Fail(cut);
    return 0;
  } catch (const varo::Interrupted& stopped) {
    Fail("plot: " + StoppedBy() + "; " + stopped.what());
    return kFailed;
  } catch (const varo::PlotMistake& mistake) {
    Fail(std::string("plot: ") + mistake.what());
    return kBadCommandLine;
  } catch (const varo::PlatformError& error) {
    Fail(error.what());
    return kFailed;
  }
}

// The sizes --size takes.
std::string PlotSizes() {
  return "from " + std::to_string(varo::kPlotMinWidth) + "x" +
         std::to_string(varo::kPlotMinPanelHeight) + " to " + std::to_string(varo::kPlotMaxSide) +
         "x" + std::to_string(varo::kPlotMaxSide);
}

// The plot's texts read, or the first mistake in them.
std::optional<std::string> ReadPlotCommand(PlotCommand& command, const std::string& size,
                                           const std::string& from, const std::string& to) {
  varo::PlotRequest& request = command.request;
  const int panels = request.join ? 1 : static_cast<int>(request.files.size());
  if (!size.empty()) {
    const std::optional<std::pair<int, int>> read = varo::ReadPlotSize(size);
    if (!read) {
      return "no picture size '" + size + "'; give WIDTHxHEIGHT in pixels, " + PlotSizes() +
             ", such as 1200x480.";
    }
    request.width = read->first;
    request.height = read->second;
  } else if (panels * varo::kPlotDefaultPanelHeight > varo::kPlotMaxSide) {
    request.height = varo::kPlotMaxSide;
  }
  const int height = request.height > 0 ? request.height : panels * varo::kPlotDefaultPanelHeight;
  if (height / panels < varo::kPlotMinPanelHeight) {
    return "a picture " + std::to_string(height) + " pixels high has no room for " +
           std::to_string(panels) + " panels of " + std::to_string(varo::kPlotMinPanelHeight) +
           "; give a larger --size, --join, or fewer files.";
  }
  const auto read_time =
      [](const std::string& text, const char* option,
         std::optional<varo::PlotTimeGiven>& given) -> std::optional<std::string> {
    if (text.empty()) return std::nullopt;
    given = varo::ReadPlotTime(text);
    if (given) return std::nullopt;
    return std::string(option) + ": no time '" + text +
           "'; give one as the axis shows it: 13:05, 13:05:07, 13:05:07.120, or with a saved "
           "log's date, 2026-12-24 13:05.";
  };
  if (auto mistake = read_time(from, "--from", request.from)) return mistake;
  if (auto mistake = read_time(to, "--to", request.to)) return mistake;
  command.out = command.out.empty() ? varo::PlotName(request.files[0]) : command.out;
  const std::optional<varo::PlotFormat> format = varo::PlotFormatOf(command.out);
  if (!format) return "the picture's name must end in .png or .svg: '" + command.out + "'.";
  command.format = *format;
  for (const std::string& file : request.files) {
    std::error_code ignored;
    if (std::filesystem::equivalent(file, command.out, ignored)) {
      return "the picture " + command.out + " would replace the file it draws.";
    }
  }
  return std::nullopt;
}

}  // namespace

namespace {

int Run(int argc, char** argv) {
  // A file size limit is a full disk: its writes fail with a message instead
  // of the signal ending the program mid-line. A reader of the output that
  // has gone (a pipe into head) is told by the write's failure as well.
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
  CLI::App app{kDescription, kProgram};
  app.set_version_flag("--version", std::string(kProgram) + " " VARO_VERSION);
  app.require_subcommand(1);
  // The program's own options may follow the command too: "varo-log info --port COM33".
  app.fallthrough();
  std::string port_text;
  app.add_option("--port", port_text,
                 "Use this serial port for the instrument, as the window's fixed port: a device "
                 "path such as /dev/ttyUSB0, or a port name such as COM33")
      ->type_name("PATH|COMn");

  bool json = false;
  CLI::App* ports = app.add_subcommand("ports",
                                       "List the serial ports the search sees; the "
                                       "instrument's is marked");
  ports->add_flag("--json", json, "Print JSON");
  CLI::App* info = app.add_subcommand("info",
                                      "Ask for the instrument's parameter report and "
                                      "print its settings");
  info->add_flag("--json", json, "Print JSON");
  CLI::App* set = app.add_subcommand(
      "set", "Change the instrument's settings, then print the report it answers with");
  std::string sampling;
  std::string logging;
  std::optional<std::int32_t> id;
  bool clock = false;
  set->add_option("--sampling", sampling,
                  "The sampling, as the window's list names it "
                  "(5msec) or its code (A)")
      ->type_name("S");
  set->add_option("--logging", logging,
                  "The logging interval, as the window's list names it "
                  "(1min) or its code (A)")
      ->type_name("L");
  set->add_option("--id", id, "The instrument's ID")->check(CLI::Range(0, 9999))->type_name("N");
  set->add_flag("--clock", clock, "Set the instrument's clock to the computer's");
  set->add_flag("--json", json, "Print the report as JSON");
  CLI::App* convert = app.add_subcommand(
      "convert",
      "Write a recording or a saved log as a CSV file with a header row, for spreadsheets and "
      "plotting tools");
  std::string convert_from;
  std::string convert_to;
  bool force = false;
  convert->add_option("FILE", convert_from, "The recording or saved log to read")->required();
  convert
      ->add_option("--to", convert_to,
                   "The CSV file to write (default: FILE without .csv, then -converted.csv)")
      ->type_name("FILE");
  convert->add_flag("--force", force, "Replace the file written if it exists");
  CLI::App* stats = app.add_subcommand(
      "stats",
      "Sum up recordings and saved logs: lines, first and last time, each axis's max, min, "
      "mean, RMS and peak, and the gaps in the time column");
  std::vector<std::string> stats_files;
  stats
      ->add_option("FILE", stats_files, "The recordings, saved logs or converted CSV files to read")
      ->required();
  stats->add_flag("--json", json, "Print JSON");
  CLI::App* download = app.add_subcommand(
      "download", "Download every stored record and write them as the window's Save does");
  std::string download_to = varo::kDefaultDownloadFile;
  download->add_option("--to", download_to, "The saved log to write (default: VARO_LOG.csv)")
      ->type_name("FILE");
  download->add_flag("--force", force, "Replace the file written if it exists");

  CLI::App* record = app.add_subcommand(
      "record", "Record live frames into real-time files, as the window's live mode does");
  varo::RecordRequest record_request;
  std::string every_text;
  std::string for_text;
  record->add_option("--to", record_request.base, "The base of the files' names (REAL_LOG)")
      ->type_name("BASE");
  record
      ->add_option("--every", every_text,
                   "Start a new file after this long: 10s, 1min, 10min, "
                   "30min, 60min or 120min (1min)")
      ->type_name("INTERVAL");
  record
      ->add_option("--for", for_text,
                   "End the recording after this long (30s, 10min, 2h), at most " +
                       varo::LongestRunTimeText())
      ->type_name("DURATION");
  record->add_flag("--once", record_request.once,
                   "End the run (status 1) when the port goes away, instead of searching "
                   "for the instrument and going on in a new file");

  CLI::App* plot = app.add_subcommand(
      "plot",
      "Draw recordings and saved logs whole, as a PNG or SVG picture: X, Y and Z in G against "
      "time, each pixel column showing the lowest and highest sample it covers, and each "
      "axis's peak marked with its value and time");
  PlotCommand plot_command;
  std::string size_text;
  std::string from_text;
  std::string to_text;
  plot->add_option("FILE", plot_command.request.files,
                   "The recordings, saved logs or converted CSV files to draw, one panel each")
      ->required();
  plot->add_option("-o,--out", plot_command.out,
                   "The picture to write, .png or .svg, replaced if it exists (default: the "
                   "first FILE without .csv, then .png)")
      ->type_name("OUT");
  plot->add_option("--size", size_text,
                   "The picture's width and height in pixels, " + PlotSizes() +
                       " (default 1200 wide, 480 high per panel)")
      ->type_name("WxH");
  plot->add_option("--from", from_text,
                   "Draw from this time on: 13:05, 13:05:07.120, or for a saved log "
                   "2026-12-24 13:05")
      ->type_name("T");
  plot->add_option("--to", to_text, "Draw up to this time, in the same forms")->type_name("T");
  plot->add_flag("--join", plot_command.request.join,
                 "Draw all FILEs on one time axis, as the files of one recording that rolled "
                 "over to a new file, in the order given");

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& help) {
    return app.exit(help);
  } catch (const CLI::CallForVersion& version) {
    return app.exit(version);
  } catch (const CLI::ParseError& error) {
    const std::vector<std::string> rest = app.remaining();
    Fail(rest.empty() || !app.get_subcommands().empty() ? error.what()
                                                        : "Unknown command '" + rest[0] + "'.");
    std::cerr << "Try '" << kProgram << " --help' for the commands.\n";
    return kBadCommandLine;
  }

  std::optional<varo::PortChoice> port;
  if (!port_text.empty()) {
    port = varo::ReadPortChoice(port_text);
    if (!port) {
      Fail(varo::kPortChoiceMistake + port_text + "'.");
      return kBadCommandLine;
    }
  }
  std::optional<int> sampling_entry;
  std::optional<int> logging_entry;
  if (set->parsed()) {
    if (!sampling.empty() && !(sampling_entry = EntryOf(varo::kSamplingChoice, sampling))) {
      Fail("The instrument knows no sampling '" + sampling +
           "'; it knows: " + Known(varo::kSamplingChoice) + ".");
      return kBadCommandLine;
    }
    if (!logging.empty() && !(logging_entry = EntryOf(varo::kLoggingChoice, logging))) {
      Fail("The instrument knows no logging interval '" + logging +
           "'; it knows: " + Known(varo::kLoggingChoice) + ".");
      return kBadCommandLine;
    }
    if (!sampling_entry && !logging_entry && !id && !clock) {
      Fail("set: nothing to set; give --sampling, --logging, --id or --clock.");
      return kBadCommandLine;
    }
  }

  if (record->parsed()) {
    if (!every_text.empty()) {
      const std::optional<std::int32_t> every = varo::SaveIntervalOf(every_text);
      if (!every) {
        Fail("record: no save interval '" + every_text +
             "'; give 10s, 1min, 10min, 30min, 60min or 120min.");
        return kBadCommandLine;
      }
      record_request.every_sec = *every;
    }
    if (!for_text.empty() && !(record_request.run_for = varo::DurationOf(for_text))) {
      Fail("record: no run time '" + for_text + "'; give one such as 30s, 10min or 2h.");
      return kBadCommandLine;
    }
    if (record_request.run_for && *record_request.run_for > varo::kLongestRunTime) {
      Fail("record: the run time '" + for_text + "' is longer than the longest, " +
           varo::LongestRunTimeText() + "; without --for the recording goes on until stopped.");
      return kBadCommandLine;
    }
  }

  // Neither drawing nor converting a file needs the instrument or an event loop.
  if (plot->parsed()) {
    if (const std::optional<std::string> mistake =
            ReadPlotCommand(plot_command, size_text, from_text, to_text)) {
      Fail("plot: " + *mistake);
      return kBadCommandLine;
    }
    CatchStopSignals();
    plot_command.request.stopped = StopAsked;
    return RunPlot(plot_command, argv[0]);
  }
  if (convert->parsed()) {
    CatchStopSignals();
    try {
      varo::SystemFiles files;
      const std::string to = convert_to.empty() ? varo::ConvertedName(convert_from) : convert_to;
      const varo::ConvertedLog converted =
          varo::ConvertFile(convert_from, to, force, files, StopAsked);
      std::cout << to << ": " << converted.rows << " rows";
      if (converted.skipped > 0) {
        std::cout << "; " << converted.skipped << " damaged lines left out";
      }
      std::cout << "\n";
      if (!converted.cut_at_zero_byte.empty()) Fail(converted.cut_at_zero_byte);
      return 0;
    } catch (const varo::Interrupted& stopped) {
      Fail("convert: " + StoppedBy() + "; " + stopped.what());
      return kFailed;
    } catch (const varo::PlatformError& error) {
      Fail(error.what());
      return kFailed;
    }
  }

  if (stats->parsed()) return varo::RunStats(stats_files, json, std::cout, std::cerr);

  QCoreApplication application(argc, argv);
  QCoreApplication::setApplicationName(QString::fromLatin1(kProgram));
  varo::LogSession session(varo::DefaultLogPlaces());
  if (port && !session.FixPort(*port)) {
    Fail(session.Failure());
    return kFailed;
  }
  if (ports->parsed()) return PrintPorts(session, json);
  if (record->parsed()) return varo::RunRecord(session, record_request);

  bool done = session.FindPort(kPortWait);
  if (download->parsed()) {
    // The report gives the record count and the year the records are dated from.
    if (!done || !session.RequestReport(kReportWait)) {
      Fail(session.Failure());
      return kFailed;
    }
    varo::SystemFiles files;
    varo::DownloadRequest request;
    request.to = download_to;
    request.force = force;
    // On stderr where it is a terminal, so that stdout keeps the result alone.
    request.progress = ::isatty(2) != 0 ? stderr : ::isatty(1) != 0 ? stdout : nullptr;
    const varo::DownloadOutcome outcome = varo::DownloadStoredLog(session, files, request);
    if (!outcome.failure.empty()) {
      Fail(outcome.failure);
      return kFailed;
    }
    std::cout << outcome.written << ": " << outcome.records << " records\n";
    return 0;
  }
  if (info->parsed()) {
    done = done && session.RequestReport(kReportWait);
  } else {
    if (done && sampling_entry)
      done = session.SendSetting(varo::kSamplingChoice, *sampling_entry, kReportWait);
    if (done && logging_entry)
      done = session.SendSetting(varo::kLoggingChoice, *logging_entry, kReportWait);
    if (done && id) done = session.SendId(*id, kReportWait);
    // The clock's reply is no report: the report is asked for after it.
    if (done && clock) done = session.SetClock(kReportWait) && session.RequestReport(kReportWait);
  }
  if (!done) {
    Fail(session.Failure());
    return kFailed;
  }
  PrintReport(session, json);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& error) {
    // Nothing is left to sequence: the reason is all there is to say.
    Fail(error.what());
    return kFailed;
  }
}
