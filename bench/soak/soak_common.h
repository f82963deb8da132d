#pragma once

// What both soaks share: their option numbers, their "name=value" output, and
// the check of a recording against the frames the simulator logged.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varo::soak {

// The three values of a frame or a recorded line, in counts.
using Values = std::array<int, 3>;

// An option's value as a number from 0 to 100,000,000; raises
// std::invalid_argument naming the option otherwise.
int Number(const std::string& name, const char* text);

void Print(const char* name, double value);
void Print(const char* name, std::int64_t value);
void Print(const char* name, const std::string& value);

std::string ReadAll(const std::string& path);

// The frames of the simulator's log, "G", three bytes in hexadecimal and the
// frame's last byte a line; raises std::runtime_error at a line that is none.
std::vector<Values> LoggedFrames(const std::string& path);

// A recording's line, "H:MM:SS.mmm, x,y,z" with x, y, z in G (its CR LF taken
// off), back in counts; nothing for a line that is not one.
std::optional<Values> LineValues(std::string_view line, int counts_per_g);

// A recording walked beside the frames sent: a line is kept as the first frame
// ahead that has its values (the frames passed over on the way were lost); a
// line that is no such frame is wrong and passes over none.
struct RecordingCheck {
  std::int64_t lines = 0;
  std::int64_t whole_lines = 0;        // ended by CR LF
  std::int64_t kept = 0;               // lines that are the next frames sent, in order
  std::int64_t lost = 0;               // frames sent that no line holds
  std::int64_t wrong_lines = 0;        // lines that are no frame sent
  std::int64_t first_wrong_line = -1;  // counted from 0
};
RecordingCheck CheckRecording(const std::vector<std::string>& files,
                              const std::vector<Values>& frames, int counts_per_g);

}  // namespace varo::soak
