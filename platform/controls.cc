#include "platform/controls.h"

namespace varo {

std::vector<std::string> Memo::Lines() const {
  std::vector<std::string> lines;
  const std::string& text = Text();
  if (text.empty()) return lines;
  size_t start = 0;
  while (true) {
    const size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace varo
