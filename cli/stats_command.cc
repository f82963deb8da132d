#include "cli/stats_command.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include "cli/log_stats.h"
#include "platform/platform_error.h"

namespace varo {

namespace {

constexpr int kFailed = 1;

QString Text(const std::string& text) { return QString::fromStdString(text); }

double Seconds(std::int64_t ms) { return static_cast<double>(ms) / 1000.0; }

QJsonObject JsonOf(const std::string& path, const LogStats& stats) {
  static const char* const kAxisNames[] = {"x", "y", "z", "fourth"};
  QJsonObject file;
  file["file"] = Text(path);
  file["kind"] = stats.kind == LogKind::kRecording ? "recording" : "saved log";
  file["converted"] = stats.converted;
  file["counts_per_g"] = stats.counts_per_g > 0 ? QJsonValue(stats.counts_per_g) : QJsonValue();
  file["lines"] = static_cast<qint64>(stats.lines);
  file["damaged_lines"] = static_cast<qint64>(stats.skipped);
  file["ended_at_zero_byte"] = stats.ended_at_zero_byte;
  const bool any = stats.lines > 0;
  file["first"] = any ? QJsonValue(Text(LogTimeText(stats, stats.first_ms))) : QJsonValue();
  file["last"] = any ? QJsonValue(Text(LogTimeText(stats, stats.last_ms))) : QJsonValue();
  file["duration_s"] = any ? QJsonValue(Seconds(stats.last_ms - stats.first_ms)) : QJsonValue();
  file["interval_s"] = stats.lines >= 2 ? QJsonValue(Seconds(stats.interval_ms)) : QJsonValue();
  QJsonArray axes;
  for (int axis = 0; axis < stats.axis_count && any; ++axis) {
    const AxisSummary& a = stats.axes[axis];
    QJsonObject summary;
    summary["axis"] = kAxisNames[axis];
    summary["unit"] = axis < 3 ? "G" : "as written";
    summary["max"] = a.max;
    summary["min"] = a.min;
    summary["mean"] = a.mean;
    summary["rms"] = a.rms;
    summary["peak"] = a.peak;
    summary["peak_time"] = Text(LogTimeText(stats, a.peak_ms));
    summary["peak_line"] = static_cast<qint64>(a.peak_line);
    axes.append(summary);
  }
  file["axes"] = axes;
  const bool judged = stats.lines >= 2 && stats.interval_ms > 0;
  QJsonArray gaps;
  for (const TimeGap& gap : stats.gaps) {
    QJsonObject entry;
    entry["after_line"] = static_cast<qint64>(gap.after_line);
    entry["at"] = Text(LogTimeText(stats, gap.from_ms));
    entry["length_s"] = Seconds(gap.length_ms);
    gaps.append(entry);
  }
  file["gaps"] = judged ? QJsonValue(gaps) : QJsonValue();
  file["gap_count"] = judged ? QJsonValue(static_cast<qint64>(stats.gap_count)) : QJsonValue();
  return file;
}

}  // namespace

int RunStats(const std::vector<std::string>& paths, bool json, std::ostream& out,
             std::ostream& err) {
  int status = 0;
  QJsonArray files;
  bool first = true;
  for (const std::string& path : paths) {
    try {
      const LogStats stats = ReadLogStats(path);
      if (json) {
        files.append(JsonOf(path, stats));
      } else {
        out << (first ? "" : "\n") << StatsText(path, stats);
        first = false;
      }
    } catch (const PlatformError& error) {
      err << "varo-log: " << error.what() << "\n";
      status = kFailed;
    }
  }
  if (json) out << QJsonDocument(files).toJson(QJsonDocument::Indented).toStdString();
  return status;
}

}  // namespace varo
