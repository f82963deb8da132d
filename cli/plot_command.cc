#include "cli/plot_command.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <limits>

#include "platform/platform_error.h"
#include "recording/log_reader.h"

namespace varo {

namespace {

// A recording's lines carry no date: each file of a run continues the one
// before it, on the next day when its first time of day lies more than half a
// day before the last time drawn.
constexpr std::int64_t kNextDayStep = kPlotMsPerDay / 2;

std::string BaseName(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

std::string Thousands(std::int64_t n) {
  std::string digits = std::to_string(n);
  for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3) {
    digits.insert(static_cast<std::size_t>(at), ",");
  }
  return digits;
}

// The files drawn on one time axis, and what their first pass found.
struct Panel {
  std::vector<std::string> files;
  std::vector<std::int64_t> day_offsets;  // a recording's: added to each file's times
  LogKind kind = LogKind::kRecording;
  std::int32_t counts_per_g = 0;
  std::int64_t first = std::numeric_limits<std::int64_t>::max();
  std::int64_t last = std::numeric_limits<std::int64_t>::min();
  std::int64_t lines = 0;
  std::int64_t skipped = 0;
  std::vector<std::string> cut_at_zero_byte;
};

const char* KindText(LogKind kind) {
  return kind == LogKind::kRecording ? "a recording" : "a saved log";
}

std::int64_t TimeOf(const LogReader& reader, const LogSample& sample, std::int64_t offset) {
  return reader.Kind() == LogKind::kRecording ? reader.FirstMsOfDay() + sample.time_ms + offset
                                              : sample.time_ms;
}

// How many lines are read between two looks at whether to stop.
constexpr std::int64_t kLinesBetweenLooks = 1 << 16;

void LookWhetherStopped(const std::function<bool()>& stopped, std::int64_t lines) {
  if (lines % kLinesBetweenLooks == 1 && stopped && stopped()) {
    throw Interrupted("the picture was not written.");
  }
}

void FindExtent(Panel& panel, const std::function<bool()>& stopped) {
  for (std::size_t i = 0; i < panel.files.size(); ++i) {
    const std::string& file = panel.files[i];
    LogReader reader(file);
    if (i == 0) {
      panel.kind = reader.Kind();
      panel.counts_per_g = reader.CountsPerG();
    } else if (reader.Kind() != panel.kind) {
      throw PlatformError(file + " is " + KindText(reader.Kind()) + " and " + panel.files[0] + " " +
                          KindText(panel.kind) + ": only files of one run join.");
    }
    std::int64_t offset = 0;
    if (panel.kind == LogKind::kRecording && panel.lines > 0) {
      while (reader.FirstMsOfDay() + offset < panel.last - kNextDayStep) offset += kPlotMsPerDay;
    }
    panel.day_offsets.push_back(offset);
    LogSample sample;
    std::int64_t lines = 0;
    while (reader.Next(sample)) {
      const std::int64_t t = TimeOf(reader, sample, offset);
      panel.first = std::min(panel.first, t);
      panel.last = std::max(panel.last, t);
      LookWhetherStopped(stopped, ++lines);
    }
    if (lines == 0) throw PlatformError(file + ": no line to draw.");
    panel.lines += lines;
    panel.skipped += reader.Skipped();
    if (reader.EndedAtZeroByte()) {
      panel.cut_at_zero_byte.push_back(file + ": a zero byte after line " +
                                       std::to_string(reader.LinesRead()) +
                                       " ends its text; what follows is not drawn.");
    }
  }
}

std::int64_t Resolve(const PlotTimeGiven& given, const Panel& panel, PlotTimeKind kind,
                     std::int64_t not_before, const char* option) {
  const std::optional<std::int64_t> ms =
      ResolvePlotTime(given, kind, std::max(panel.first, not_before), panel.last);
  if (!ms) {
    throw PlotMistake(std::string(option) + ": " + panel.files[0] +
                      " is a recording, whose lines have no date; give a time of day.");
  }
  return *ms;
}

std::string Title(const Panel& panel) {
  std::string title = BaseName(panel.files[0]);
  if (panel.files.size() > 1) {
    title += " to " + BaseName(panel.files.back()) + " (" + std::to_string(panel.files.size()) +
             " files)";
  }
  if (panel.kind == LogKind::kRecording) {
    title += "  ·  recording";
  } else if (panel.counts_per_g > 0) {
    title += "  ·  saved log, 1 G = " + std::to_string(panel.counts_per_g);
  } else {
    // A converted saved log keeps its values in G, and not its 1 G.
    title += "  ·  saved log";
  }
  title += ", " + Thousands(panel.lines) + (panel.lines == 1 ? " line" : " lines");
  if (panel.skipped > 0) title += ", " + Thousands(panel.skipped) + " damaged left out";
  return title;
}

}  // namespace

LogPlot PlotLogs(const PlotRequest& request) {
  std::vector<Panel> panels;
  for (const std::string& file : request.files) {
    if (panels.empty() || !request.join) panels.emplace_back();
    panels.back().files.push_back(file);
  }
  for (Panel& panel : panels) FindExtent(panel, request.stopped);

  LogPlot plot;
  plot.panels = static_cast<int>(panels.size());
  const int width = request.width;
  const int height = request.height > 0 ? request.height : kPlotDefaultPanelHeight * plot.panels;
  std::vector<PlotPanel> drawn;
  for (Panel& panel : panels) {
    const PlotTimeKind kind =
        panel.kind == LogKind::kRecording ? PlotTimeKind::kTimeOfDay : PlotTimeKind::kDateTime;
    std::int64_t begin = panel.first;
    std::int64_t end = panel.last;
    const std::int64_t from =
        request.from ? Resolve(*request.from, panel, kind, begin, "--from") : begin;
    // A time of day for --to is the first after --from.
    const std::int64_t to = request.to ? Resolve(*request.to, panel, kind, from, "--to") : end;
    if (request.from && request.to && from > to) {
      throw PlotMistake("--from " + PlotTimeText(from, kind) + " is after --to " +
                        PlotTimeText(to, kind) + ".");
    }
    begin = std::max(begin, from);
    end = std::min(end, to);
    if (begin > end) {
      throw PlatformError(panel.files[0] + ": no line lies between " + PlotTimeText(from, kind) +
                          " and " + PlotTimeText(to, kind) + "; its lines run from " +
                          PlotTimeText(panel.first, kind) + " to " +
                          PlotTimeText(panel.last, kind) + ".");
    }
    auto envelope = std::make_unique<PlotEnvelope>(PlotColumnsFor(width), begin, end);
    for (std::size_t i = 0; i < panel.files.size(); ++i) {
      LogReader reader(panel.files[i]);
      LogSample sample;
      PlotSample point;
      std::int64_t read = 0;
      while (reader.Next(sample)) {
        LookWhetherStopped(request.stopped, ++read);
        point.time_ms = TimeOf(reader, sample, panel.day_offsets[i]);
        std::copy(std::begin(sample.g), std::end(sample.g), point.value);
        point.has_fourth = sample.has_fourth && reader.CountsPerG() > 0;
        point.value[kPlotFourth] =
            point.has_fourth ? static_cast<double>(sample.fourth) / reader.CountsPerG() : 0;
        envelope->Add(point);
      }
    }
    plot.lines += panel.lines;
    plot.skipped += panel.skipped;
    plot.cut_at_zero_byte.insert(plot.cut_at_zero_byte.end(), panel.cut_at_zero_byte.begin(),
                                 panel.cut_at_zero_byte.end());
    drawn.push_back({Title(panel), kind, envelope.get()});
    plot.envelopes.push_back(std::move(envelope));
  }
  plot.drawing = DrawPlot(width, height, drawn);
  return plot;
}

std::optional<std::pair<int, int>> ReadPlotSize(const std::string& text) {
  const std::size_t cross = text.find_first_of("xX");
  if (cross == std::string::npos) return std::nullopt;
  int width = 0;
  int height = 0;
  const char* begin = text.data();
  const char* middle = begin + cross;
  const char* end = begin + text.size();
  const auto [width_end, width_error] = std::from_chars(begin, middle, width);
  const auto [height_end, height_error] = std::from_chars(middle + 1, end, height);
  if (cross == 0 || width_error != std::errc() || width_end != middle ||
      height_error != std::errc() || height_end != end || middle + 1 == end) {
    return std::nullopt;
  }
  if (width < kPlotMinWidth || width > kPlotMaxSide || height < kPlotMinPanelHeight ||
      height > kPlotMaxSide) {
    return std::nullopt;
  }
  return std::make_pair(width, height);
}

std::optional<PlotFormat> PlotFormatOf(const std::string& path) {
  std::string ending = std::filesystem::path(path).extension().string();
  for (char& c : ending) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ending == ".png") return PlotFormat::kPng;
  if (ending == ".svg") return PlotFormat::kSvg;
  return std::nullopt;
}

std::string PlotName(const std::string& file) {
  std::string base = file;
  if (base.size() >= 4) {
    std::string ending = base.substr(base.size() - 4);
    for (char& c : ending) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ending == ".csv") base.resize(base.size() - 4);
  }
  return base + ".png";
}

}  // namespace varo
