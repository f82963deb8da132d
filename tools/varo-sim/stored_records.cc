#include "tools/varo-sim/stored_records.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

#include "platform/platform_error.h"

namespace varo::sim {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr std::size_t kStampDigits = 16;
constexpr std::size_t kRecordDigits = 18;
constexpr int kSixteenths = 16;

void AppendHex(std::string& out, unsigned byte) {
  out += kHexDigits[(byte >> 4) & 0xF];
  out += kHexDigits[byte & 0xF];
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsUpperHex(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return HexValue(c) >= 0; });
}

// The hundredths that a sixteenths nibble stands for, rounded half up.
int HundredthsOfSixteenths(int n) { return (n * 625 + 50) / 100; }

bool InRange(long v, long low, long high) { return v >= low && v <= high; }

std::optional<std::string> RecordFromDatedLine(const std::string& line, std::int32_t* year) {
  int y = 0;
  int mo = 0;
  int d = 0;
  int h = 0;
  int mi = 0;
  int s = 0;
  int hu = 0;
  int vx = 0;
  int vy = 0;
  int vz = 0;
  int vf = 0;
  char flag = 0;
  char tail = 0;
  const int n = std::sscanf(line.c_str(), "%d/%d/%d %d:%d:%d.%2d0,%d,%d,%d,%d.%c%c", &y, &mo, &d,
                            &h, &mi, &s, &hu, &vx, &vy, &vz, &vf, &flag, &tail);
  if (n != 12) return std::nullopt;
  if (!InRange(mo, 0, 15) || !InRange(d, 0, 31) || !InRange(h, 0, 31) || !InRange(mi, 0, 63) ||
      !InRange(s, 0, 63) || !InRange(hu, 0, 99)) {
    return std::nullopt;
  }
  for (int v : {vx, vy, vz, vf}) {
    if (!InRange(v, -128, 127)) return std::nullopt;
  }
  StoredRecord r;
  r.time = RecordTime{y, mo, d, h, mi, s, hu};
  r.x = static_cast<std::int8_t>(vx);
  r.y = static_cast<std::int8_t>(vy);
  r.z = static_cast<std::int8_t>(vz);
  r.fourth = static_cast<std::int8_t>(vf);
  std::string record = EncodeRecord(r);
  // The flag is the sixteenths digit the instrument sent.
  if (HexValue(flag) >= 0) record[7] = flag;
  *year = y;
  return record;
}

}  // namespace

std::string EncodeRecord(const StoredRecord& r) {
  const RecordTime& t = r.time;
  const auto sixteenths = static_cast<unsigned>(t.hundredths * kSixteenths / 100);
  std::string out;
  out.reserve(kRecordBytes);
  AppendHex(out, (t.month & 0xF) << 4 | (t.day >> 3 & 0x3));
  AppendHex(out, (t.day & 0x7) << 5 | (t.hour & 0x1F));
  AppendHex(out, (t.minute & 0x3F) << 2 | (t.second >> 4 & 0x3));
  AppendHex(out, (t.second & 0xF) << 4 | sixteenths);
  for (std::int8_t v : {r.x, r.y, r.z, r.fourth}) AppendHex(out, static_cast<std::uint8_t>(v));
  AppendHex(out, static_cast<unsigned>(t.hundredths));
  out += "\r\n";
  return out;
}

RecordTime AddSeconds(const RecordTime& time, std::int64_t seconds) {
  std::tm tm{};
  tm.tm_year = time.year - 1900;
  tm.tm_mon = time.month - 1;
  tm.tm_mday = time.day;
  tm.tm_hour = time.hour;
  tm.tm_min = time.minute;
  tm.tm_sec = time.second;
  const std::time_t moved = ::timegm(&tm) + static_cast<std::time_t>(seconds);
  std::tm out{};
  ::gmtime_r(&moved, &out);
  return RecordTime{out.tm_year + 1900, out.tm_mon + 1, out.tm_mday,    out.tm_hour,
                    out.tm_min,         out.tm_sec,     time.hundredths};
}

std::vector<StoredRecord> GenerateRecords(std::int32_t count, const RecordTime& start,
                                          std::int32_t interval_sec, SignalGenerator& signal) {
  std::vector<StoredRecord> records;
  records.reserve(static_cast<std::size_t>(std::max(count, 0)));
  for (std::int32_t i = 0; i < count; ++i) {
    const Sample s = signal.Next(interval_sec * 1000);
    StoredRecord r;
    r.time = AddSeconds(start, static_cast<std::int64_t>(i) * interval_sec);
    r.x = s.x;
    r.y = s.y;
    r.z = s.z;
    // The fourth value: the largest of the three magnitudes.
    const int peak = std::max({std::abs(int{s.x}), std::abs(int{s.y}), std::abs(int{s.z})});
    r.fourth = static_cast<std::int8_t>(std::min(peak, 127));
    records.push_back(r);
  }
  return records;
}

RecordTime StartAcrossNewYear(std::int32_t year, std::int32_t count, std::int32_t interval_sec) {
  const RecordTime new_year{year + 1, 1, 1, 0, 0, 0, 0};
  return AddSeconds(new_year, -static_cast<std::int64_t>(count / 2) * interval_sec);
}

RecordFile ParseRecordFile(const std::string& text, const std::string& name) {
  RecordFile file;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '@') continue;
    if ((line.size() == kRecordDigits || line.size() == kStampDigits) && IsUpperHex(line)) {
      std::string record = line;
      if (record.size() == kStampDigits) {
        std::string hundredths;
        AppendHex(hundredths, static_cast<unsigned>(HundredthsOfSixteenths(HexValue(line[7]))));
        record += hundredths;
      }
      file.records.push_back(record + "\r\n");
      continue;
    }
    std::int32_t year = 0;
    if (std::optional<std::string> record = RecordFromDatedLine(line, &year)) {
      if (!file.first_year) file.first_year = year;
      file.records.push_back(*record);
      continue;
    }
    throw PlatformError("Line " + std::to_string(number) + " of \"" + name + "\" is not a record.");
  }
  return file;
}

RecordFile LoadRecordFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw PlatformError("Cannot open \"" + path + "\".");
  std::stringstream text;
  text << in.rdbuf();
  return ParseRecordFile(text.str(), path);
}

}  // namespace varo::sim
