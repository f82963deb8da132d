#pragma once

#include <cstdint>
#include <string_view>

#include "platform/samples.h"

namespace varo {

// The open dialog's settings for a replay.
extern const char kReplayFilter[];
extern const char kReplayDefaultExt[];

// Reads the samples of a CSV file's lines for the replay. Every file this
// program writes keeps X, Y and Z in the second to fourth comma-separated
// fields: in G in real-time files (and in the older "120, 000.50,..." layout),
// in counts in a saved download, whose first line "@1G=nnn" gives its 1 G.
// Numbers are read with "." as decimal point whatever the locale.
class ReplayReader {
 public:
  // first_line is line 0 of the file; counts_per_g is the window's scale.
  ReplayReader(std::string_view first_line, std::int32_t counts_per_g);

  // The sample of one line, in counts at the window's scale. A field without a
  // number keeps that axis's value of the line before (0 at first).
  ScaledSample Next(std::string_view line);

 private:
  // The value of one field, or false when it holds no number.
  bool Read(const char* begin, const char* end, std::int32_t& value) const;

  std::int32_t counts_per_g_;
  // The 1 G of a saved download; 0 when the values are in G.
  std::int32_t file_counts_per_g_ = 0;
  bool in_counts_ = false;
  ScaledSample last_{};
};

}  // namespace varo
