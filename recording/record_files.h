#pragma once

#include <string>

namespace varo {

// The save dialog's filter for real-time files and saved logs.
extern const char kCsvFilter[];
// Every file the recorder and the log save write ends in this.
extern const char kCsvExtension[];

// The path chosen in a save dialog cut at the first "." of its file name
// ("run.v2.csv" gives "run"): dots in folder names stay, and a name without a
// "." after its first character is kept whole.
std::string RecordBaseNameOf(const std::string& path);

// The real-time file for a time text: the base name, the time text with every
// ":" as "_", and ".csv". Copy 1 is that name; copy n from 2 on ends in "-n"
// before the extension.
std::string RecordFileName(const std::string& base_name, const std::string& time_text, int copy);

}  // namespace varo
