#include "tools/varo-sim/sim_options.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace varo::sim {
namespace {

SimOptions Parse(const std::vector<std::string>& args) {
  std::vector<const char*> argv = {"varo-sim"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  return ParseOptions(static_cast<int>(argv.size()), argv.data());
}

TEST(SimOptionsTest, EveryOptionIsDocumentedInTheHelp) {
  const std::string help = HelpText();
  for (const std::string& name : OptionNames()) {
    EXPECT_NE(help.find("  " + name + " "), std::string::npos) << name;
  }
}

TEST(SimOptionsTest, OptionsSetWhatTheySay) {
  struct Case {
    std::vector<std::string> args;
    std::function<bool(const SimOptions&)> holds;
  };
  const Case cases[] = {
      {{},
       [](const SimOptions& o) {
         return o.announce == SimOptions::Announce::kUsb && !o.unpaced && o.chunks.empty() &&
                o.record_count == 100 && o.settings.sampling_code == 'A';
       }},
      {{"--help"}, [](const SimOptions& o) { return o.help && !o.version; }},
      {{"--version"}, [](const SimOptions& o) { return o.version && !o.help; }},
      {{"--log-commands"}, [](const SimOptions& o) { return o.log_commands; }},
      {{"--log-frames", "/tmp/f.txt"},
       [](const SimOptions& o) { return o.frame_log == "/tmp/f.txt"; }},
      // Given twice, the last one counts.
      {{"--model", "5", "--model=6"}, [](const SimOptions& o) { return o.settings.model == 6; }},
      {{"--bluetooth", "00:1A:7d:DA:71:13"},
       [](const SimOptions& o) {
         return o.announce == SimOptions::Announce::kBluetooth &&
                o.bt_address == "00:1A:7d:DA:71:13";
       }},
      {{"--no-announce"},
       [](const SimOptions& o) { return o.announce == SimOptions::Announce::kNone; }},
      {{"--unpaced"}, [](const SimOptions& o) { return o.unpaced; }},
      {{"--unpaced", "--frame-rate", "50000"},
       [](const SimOptions& o) { return o.unpaced && o.frame_rate == 50000; }},
      {{"--chunks=21,41,61"},
       [](const SimOptions& o) {
         return o.chunks == std::vector<std::size_t>{21, 41, 61};
       }},
      {{"--model", "50", "--sampling", "F", "--logging", "^"},
       [](const SimOptions& o) {
         return o.settings.model == 50 && o.settings.sampling_code == 'F' &&
                o.settings.logging_code == '^';
       }},
      {{"--id", "123", "--detect", "40", "--release", "2.00 test"},
       [](const SimOptions& o) {
         return o.settings.id == 123 && o.settings.detect_level == 40 &&
                o.settings.release == "2.00 test";
       }},
      {{"--records", "0", "--max-records", "8000", "--seed", "99"},
       [](const SimOptions& o) {
         return o.record_count == 0 && o.settings.max_records == 8000 && o.seed == 99;
       }},
      {{"--start", "2028/02/29 12:00:00"},
       [](const SimOptions& o) {
         return o.records_start.year == 2028 && o.records_start.month == 2 &&
                o.records_start.day == 29;
       }},
      {{"--start", "2025/12/31 23:00:00", "--new-year"},
       [](const SimOptions& o) {
         return o.records_start.year == 2025 && o.records_start.month == 12 &&
                o.records_start.hour == 23 && o.new_year;
       }},
      {{"--records-file", "/tmp/x.csv"},
       [](const SimOptions& o) { return o.records_file == "/tmp/x.csv"; }},
      {{"--garbage", "10"},
       [](const SimOptions& o) {
         return o.faults.garbage_every == 10 && o.faults.garbage_bytes == 3;
       }},
      {{"--garbage", "4:9"},
       [](const SimOptions& o) {
         return o.faults.garbage_every == 4 && o.faults.garbage_bytes == 9;
       }},
      {{"--stall", "100:2000", "--answer-stop-after", "700"},
       [](const SimOptions& o) {
         return o.faults.stall_after == 100 && o.faults.stall_ms == 2000 &&
                o.faults.answer_stop_after_ms == 700;
       }},
      {{"--vanish-after", "50", "--no-closing-byte"},
       [](const SimOptions& o) { return o.faults.vanish_after == 50 && o.faults.no_closing_byte; }},
      {{"--cut-frames", "3", "--vanish-in-report", "2", "--vanish-in-download", "7",
        "--stall-download", "9"},
       [](const SimOptions& o) {
         return o.faults.cut_every == 3 && o.faults.vanish_in_report == 2 &&
                o.faults.vanish_in_download == 7 && o.faults.stall_download_after == 9;
       }},
      {{"--stall-then-resume", "2048", "--closing-byte", "0"},
       [](const SimOptions& o) {
         return o.faults.stall_then_resume == 2048 && o.closing_byte == '0';
       }},
      {{}, [](const SimOptions& o) { return o.closing_byte == '#'; }},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& a : c.args) line += a + " ";
    EXPECT_TRUE(c.holds(Parse(c.args))) << line;
  }
}

TEST(SimOptionsTest, BadCommandLinesAreRefused) {
  const std::vector<std::vector<std::string>> cases = {
      {"--frobnicate"},
      {"--model"},
      {"--model", "100"},
      {"--model", "2x"},
      {"--id", "123456"},
      {"--id", "10000"},
      {"--detect", "10000"},
      {"--sampling", "a"},
      {"--sampling", "AB"},
      {"--logging", "Z"},
      {"--bluetooth", "00:11:22:33:44"},
      {"--bluetooth", "00-11-22-33-44-55"},
      {"--chunks", "21,,61"},
      {"--chunks", "0"},
      {"--stall", "100"},
      {"--closing-byte", "00"},
      {"--closing-byte", ""},
      {"--stall-then-resume", "0"},
      {"--garbage", "0"},
      {"--start", "2026/13/01 00:00:00"},
      {"--start", "2026/02/29 00:00:00"},
      {"--start", "2026/04/31 00:00:00"},
      {"--start", "yesterday"},
      {"--release", "1@2"},
      {"--unpaced=yes"},
      {"--frame-rate", "0"},
      {"--records", "-1"},
      {"--seed", "99999999999999999999"},
      {"--bluetooth", "00:11:22:33:44:55", "--no-announce"},
      {"stray"},
  };
  for (const auto& args : cases) {
    EXPECT_THROW(Parse(args), OptionError) << args[0] << " " << (args.size() > 1 ? args[1] : "");
  }
}

TEST(SimOptionsTest, ARefusalSaysWhichOptionAndWhatItWants) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"--model", "100"}, "--model: \"100\" is not a whole number from 0 to 99."},
      {{"--chunks", "21,0"}, "--chunks: \"0\" is not a whole number from 1 to 4096."},
      {{"--garbage", "4:0"}, "--garbage: \"0\" is not a whole number from 1 to 4096."},
      {{"--stall", "100"}, "--stall: \"100\" is not two numbers N:M."},
      {{"--sampling", "G"}, "--sampling: \"G\" is not one of 0-9, A-F."},
      {{"--logging", "Z"}, "--logging: \"Z\" is not one of ABCDEJOT^abcdef."},
      {{"--start", "yesterday"}, "--start: \"yesterday\" is not a time YYYY/MM/DD HH:MM:SS."},
      {{"--bluetooth", "00-11"}, "--bluetooth: \"00-11\" is not an address AA:BB:CC:DD:EE:FF."},
  };
  for (const Case& c : cases) {
    try {
      Parse(c.args);
      ADD_FAILURE() << c.args[0] << " was taken";
    } catch (const OptionError& e) {
      EXPECT_EQ(e.what(), c.message);
    }
  }
  try {
    Parse({"--frobnicate"});
    ADD_FAILURE() << "--frobnicate was taken";
  } catch (const OptionError& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("--frobnicate"), std::string::npos) << message;
    EXPECT_NE(message.find("varo-sim --help"), std::string::npos) << message;
  }
}

}  // namespace
}  // namespace varo::sim
