// A replay file's text split into lines, and every line read by the log
// reader as the window's replay reads it: the lines are the text's as a plain
// reading of CR, LF and CR LF gives them, up to its first zero byte, every
// line gives a sample, and no reading steps outside a line.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "platform/string_list.h"
#include "recording/log_reader.h"

namespace {

std::vector<std::string> PlainLines(std::string_view text) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < text.size() && text[i] != '\0'; ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      lines.push_back(line);
      line.clear();
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += text[i];
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace varo;
  varo::fuzzing::FuzzInput in(data, size);
  const std::int32_t counts_per_g = static_cast<std::int32_t>(in.Byte() << 8 | in.Byte()) - 1000;
  const std::string text = in.Rest();

  StringList list;
  list.SetText(text);
  FUZZ_CHECK(list.Lines() == PlainLines(text));

  if (list.Count() == 0) return 0;
  LogLineReader reader = LogLineReader::ForReplay(list.Get(0), counts_per_g);
  LogSample sample;
  std::int64_t number = 0;
  for (const std::string& line : list.Lines()) {
    // Each line on the heap at its exact size, as the reader gets it.
    const std::vector<char> exact(line.begin(), line.end());
    FUZZ_CHECK(reader.Read(std::string_view(exact.data(), exact.size()), ++number, sample));
  }
  return 0;
}
