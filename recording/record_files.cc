#include "recording/record_files.h"

namespace varo {

const char kCsvFilter[] = "CSV files (*.csv)|*.CSV";
const char kCsvExtension[] = ".csv";

std::string RecordBaseNameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::size_t name_start = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = path.rfind('.');
  // A name that begins with its only dot (".log") has no extension.
  if (dot == std::string::npos || dot <= name_start) return path;
  return path.substr(0, dot);
}

std::string RecordFileName(const std::string& base_name, const std::string& time_text, int copy) {
  std::string name = base_name;
  for (const char c : time_text) {
    // A "/" would lead into another folder; no locale separates times with it.
    name += c == ':' || c == '/' ? '_' : c;
  }
  if (copy > 1) name += "-" + std::to_string(copy);
  return name + kCsvExtension;
}

}  // namespace varo
