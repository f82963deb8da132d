#include "recording/record_files.h"

namespace varo {

const char kCsvFilter[] = "CSV files (*.csv)|*.CSV";
const char kCsvExtension[] = ".csv";

std::string RecordBaseNameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  const std::size_t name_start = slash == std::string::npos ? 0 : slash + 1;
  // A dot that begins the name (".log") starts no extension.
  const std::size_t dot = path.find('.', name_start + 1);
  if (name_start >= path.size() || dot == std::string::npos) return path;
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
