#include "platform/string_list.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/file_stream.h"
#include "platform/platform_error.h"

namespace varo {

void StringList::SaveToFile(const std::string& path) const {
  std::string text;
  for (const std::string& line : lines_) {
    text += line;
    text += "\r\n";
  }
  FileStream file(path);
  file.Write(text);
}

void StringList::LoadFromFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw PlatformError("Cannot open file \"" + path + "\". " + std::strerror(errno));
  }
  std::ostringstream buffer;
  buffer << in.rdbuf();
  if (in.bad()) throw PlatformError("Cannot read file \"" + path + "\".");
  const std::string text = buffer.str();

  std::vector<std::string> lines;
  std::string current;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(current);
      current.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      current += c;
    }
  }
  if (!current.empty()) lines.push_back(current);
  lines_.swap(lines);
}

}  // namespace varo
