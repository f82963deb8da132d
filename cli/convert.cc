#include "cli/convert.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>
#include <system_error>

#include "platform/number_text.h"
#include "platform/platform_error.h"

namespace varo {

namespace {

// Decimals of a value in G when its 1 G has a factor other than 2 and 5, so
// that no decimal is exact: enough to give back the counts for any 1 G below a
// million.
constexpr int kInexactDecimals = 6;
// The CSV text is written in pieces of about this size.
constexpr std::size_t kWriteBytes = std::size_t{64} * 1024;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A value in G without the zeros the recorder pads it with: "-00.50" is
// "-0.50", "1016.00" stays.
void AppendUnpadded(std::string& out, std::string_view value) {
  if (!value.empty() && value[0] == '-') {
    out += '-';
    value.remove_prefix(1);
  }
  while (value.size() > 1 && value[0] == '0' && IsDigit(value[1])) value.remove_prefix(1);
  out += value;
}

// A field as CSV needs it: quoted when it holds a separator or a quote.
void AppendField(std::string& out, std::string_view text) {
  if (text.find_first_of(",\"") == std::string_view::npos) {
    out += text;
    return;
  }
  out += '"';
  for (const char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

void AppendFraction(std::string& out, std::int64_t value, std::int64_t unit, int decimals) {
  if (value < 0) out += '-';
  const std::uint64_t magnitude =
      value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  const auto whole = static_cast<std::uint64_t>(unit);
  out += std::to_string(magnitude / whole);
  if (decimals == 0) return;
  std::string fraction = std::to_string(magnitude % whole);
  out += '.';
  out.append(static_cast<std::size_t>(decimals) - fraction.size(), '0');
  out += fraction;
}

std::int64_t PowerOfTen(int exponent) {
  std::int64_t power = 1;
  for (int i = 0; i < exponent; ++i) power *= 10;
  return power;
}

// The decimals that give counts / counts_per_g exactly, or kInexactDecimals.
int ExactDecimals(std::int64_t counts_per_g) {
  int twos = 0;
  int fives = 0;
  while (counts_per_g % 2 == 0) {
    counts_per_g /= 2;
    ++twos;
  }
  while (counts_per_g % 5 == 0) {
    counts_per_g /= 5;
    ++fives;
  }
  const int decimals = twos > fives ? twos : fives;
  return counts_per_g == 1 && decimals <= kInexactDecimals ? decimals : kInexactDecimals;
}

// counts / counts_per_g with the given decimals, the last rounded half away
// from zero.
void AppendG(std::string& out, std::int32_t counts, std::int64_t counts_per_g, int decimals) {
  const std::int64_t unit = PowerOfTen(decimals);
  const std::int64_t scaled = std::int64_t{counts} * unit;
  const std::int64_t magnitude = scaled < 0 ? -scaled : scaled;
  const std::int64_t rounded = (magnitude * 2 + counts_per_g) / (counts_per_g * 2);
  AppendFraction(out, scaled < 0 && rounded != 0 ? -rounded : rounded, unit, decimals);
}

// The rows of one file's kind: its header row, then one row a sample.
class CsvRows {
 public:
  CsvRows(LogKind kind, std::int32_t counts_per_g)
      : kind_(kind),
        counts_per_g_(counts_per_g),
        decimals_(counts_per_g > 0 ? ExactDecimals(counts_per_g) : 0) {}

  void AppendHeader(std::string& out) const {
    out += kind_ == LogKind::kRecording ? "seconds,time,x_g,y_g,z_g\r\n"
                                        : "time,x_g,y_g,z_g,fourth,flag\r\n";
  }

  // A recording: the seconds since its first line, the time of day and X, Y,
  // Z as written. A saved log: its ISO 8601 date-time, X, Y, Z divided by its
  // 1 G, the fourth value and its flag character.
  void Append(std::string& out, const LogSample& sample) const {
    if (kind_ == LogKind::kRecording) {
      AppendFraction(out, sample.time_ms, 1000, 3);
      out += ',';
      AppendField(out, sample.time_text);
      for (const std::string_view value : sample.g_text) {
        out += ',';
        AppendUnpadded(out, value);
      }
    } else {
      const std::size_t at = out.size();
      out += sample.time_text;
      out[at + 4] = '-';
      out[at + 7] = '-';
      out[at + 10] = 'T';
      for (const std::int32_t counts : sample.counts) {
        out += ',';
        AppendG(out, counts, counts_per_g_, decimals_);
      }
      out += ',';
      out += std::to_string(sample.fourth);
      out += ',';
      AppendField(out, std::string_view(&sample.flag, 1));
    }
    out += "\r\n";
  }

 private:
  LogKind kind_;
  std::int32_t counts_per_g_;
  int decimals_;
};

void RefuseConverted(bool converted, const std::string& name) {
  if (converted) {
    throw PlatformError("\"" + name + "\" is a CSV file that convert wrote already: " +
                        "there is nothing to convert.");
  }
}

void LookWhetherStopped(const std::function<bool()>& stopped, const std::string& target, bool force,
                        const OutputFiles& files) {
  if (!stopped || !stopped()) return;
  throw Interrupted(
      "\"" + target + "\" was not written" +
      (force && files.Exists(target) ? "; the file of that name is as it was." : "."));
}

}  // namespace

ConvertedLog ConvertLog(const StringList& lines, const std::string& name) {
  if (lines.Count() == 0) {
    throw PlatformError("\"" + name + "\" is empty: neither a recording nor a saved log of " +
                        "varo-chart.");
  }
  LogLineReader reader(lines.Get(0), name);
  RefuseConverted(reader.Converted(), name);
  ConvertedLog log;
  log.kind = reader.Kind();
  const CsvRows rows(reader.Kind(), reader.CountsPerG());
  rows.AppendHeader(log.csv);
  LogSample sample;
  for (int i = reader.FirstLineIsSample() ? 0 : 1; i < lines.Count(); ++i) {
    if (!reader.Read(lines.Get(i), i + 1, sample)) {
      ++log.skipped;
      continue;
    }
    rows.Append(log.csv, sample);
    ++log.rows;
  }
  return log;
}

std::string ConvertedName(const std::string& from) {
  constexpr std::string_view kCsv = ".csv";
  std::string base = from;
  if (base.size() > kCsv.size() &&
      EqualsIgnoringCase(std::string_view(base).substr(base.size() - kCsv.size()), ".CSV")) {
    base.resize(base.size() - kCsv.size());
  }
  return base + "-converted.csv";
}

ConvertedLog ConvertFile(const std::string& from, const std::string& to, bool force,
                         OutputFiles& files, const std::function<bool()>& stopped) {
  LogReader reader(from);
  RefuseConverted(reader.Converted(), from);
  const std::string target = to.empty() ? ConvertedName(from) : to;
  std::error_code unknown;
  if (std::filesystem::equivalent(from, target, unknown)) {
    throw PlatformError("\"" + target +
                        "\" is the file being converted: it is never written over.");
  }
  const std::unique_ptr<WholeFile> file = files.CreateWhole(target, force);
  if (!file) {
    throw PlatformError("\"" + target + "\" exists and is kept: give another name, or force " +
                        "its replacement.");
  }
  ConvertedLog log;
  log.kind = reader.Kind();
  const CsvRows rows(reader.Kind(), reader.CountsPerG());
  std::string piece;
  piece.reserve(kWriteBytes * 2);
  rows.AppendHeader(piece);
  LogSample sample;
  while (reader.Next(sample)) {
    rows.Append(piece, sample);
    ++log.rows;
    if (piece.size() >= kWriteBytes) {
      LookWhetherStopped(stopped, target, force, files);
      file->Write(piece.data(), piece.size());
      piece.clear();
    }
  }
  file->Write(piece.data(), piece.size());
  LookWhetherStopped(stopped, target, force, files);
  file->Commit();
  log.skipped = reader.Skipped();
  if (reader.EndedAtZeroByte()) {
    log.cut_at_zero_byte = from + ": a zero byte after line " + std::to_string(reader.LinesRead()) +
                           " ends its text; what follows is not converted.";
  }
  return log;
}

}  // namespace varo
