// The receive dispatch of the whole window over the test doubles: bytes arrive
// in chunks of every size while commands, timer ticks, discovery ticks,
// failing opens and a vanishing port come in between, so every LinkState meets
// every kind of input. File dialogs are answered or cancelled, the recording
// goes to a disk in memory that fills up and empties, and the clock moves.
// The port checks each take against a model of its queue: bytes are taken
// only from what waits, in the order they came, and what is not taken stays
// queued. Every file the recorder wrote holds whole lines of its format.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/form_world.h"
#include "fuzz/fuzz_input.h"
#include "platform/platform_error.h"
#include "platform/registry_keys.h"
#include "ports/port_discovery.h"
#include "recording/save_intervals.h"
#include "tests/doubles/fake_serial_port.h"
#include "tests/doubles/test_files.h"

namespace varo::fuzzing {
namespace {

// A fake port that holds every take against the bytes that came.
class ModelPort : public testing::FakeSerialPort {
 public:
  void SetOpen(bool open) override {
    FakeSerialPort::SetOpen(open);
    if (!IsOpen()) Forget();  // closing discards the queue
  }

  void GetBlock(std::uint8_t* buffer, int n) override {
    // The link only ever asks for bytes it was told are waiting.
    FUZZ_CHECK(n >= 0 && n <= InBuffUsed());
    FakeSerialPort::GetBlock(buffer, n);
    for (int i = 0; i < n; ++i) {
      FUZZ_CHECK(buffer[i] == static_cast<std::uint8_t>(arrived_[taken_ + i]));
    }
    taken_ += static_cast<std::size_t>(n);
  }

  void Deliver(const std::string& bytes) {
    if (!IsOpen()) return;  // a closed port receives nothing
    arrived_ += bytes;
    Arrive(bytes);
  }

  void Lose() {
    Forget();
    Vanish("The instrument's port went away.");
  }

  // What waits is exactly what came and was not taken.
  void CheckQueue() {
    FUZZ_CHECK(static_cast<std::size_t>(InBuffUsed()) == arrived_.size() - taken_);
    if (InBuffUsed() > 0) {
      FUZZ_CHECK(FakeSerialPort::PeekChar() == static_cast<std::uint8_t>(arrived_[taken_]));
    }
    if (taken_ > kTrimBytes) {
      arrived_.erase(0, taken_);
      taken_ = 0;
    }
  }

 private:
  static constexpr std::size_t kTrimBytes = 1 << 16;

  void Forget() {
    arrived_.clear();
    taken_ = 0;
  }

  std::string arrived_;
  std::size_t taken_ = 0;
};

using World = FormWorld<ModelPort, testing::MemoryDisk>;

// Recordings go to this folder, saved logs to the other.
constexpr char kRecordFolder[] = "/recorded/";
constexpr char kLogFolder[] = "/saved/";

// The instrument's adapter on a port, as the registry lists it; 0: unplugged.
void PlugAdapter(World& w, int number) {
  const std::string adapter =
      FtdiDeviceKey(kAdapterVendorId, kAdapterProductId, kAdapterSerial, kAdapterInterface);
  if (number == 0) {
    w.port_registry.RemoveKey(kSerialCommKey);
    return;
  }
  const std::string name = "COM" + std::to_string(number);
  w.port_registry.SetString(kSerialCommKey, "\\Device\\VCP0", name);
  w.port_registry.SetString(adapter, kPortNameValue, name);
}

// A file name as typed in a dialog: a plain one, or any bytes without a folder.
std::string FileName(FuzzInput& in) {
  static const char* const kNames[] = {"run", "run.csv", "run.v2.csv", "REAL_LOG", ".csv"};
  const int pick = in.Below(6);
  if (pick < 5) return kNames[pick];
  std::string name = in.Bytes(in.Below(12));
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  return name;
}

// The next file dialog: answered with a name in the folder, or cancelled.
void AnswerFile(World& w, FuzzInput& in, const char* folder) {
  if (in.Byte() % 4 == 0) {
    w.dialogs.AnswerFile(std::nullopt);
  } else {
    w.dialogs.AnswerFile(folder + FileName(in));
  }
}

void MoveClock(World& w, FuzzInput& in) {
  constexpr double kMsPerDayValue = 24.0 * 60.0 * 60.0 * 1000.0;
  switch (in.Below(4)) {
    case 0:
      w.clock.time += in.Below(2000) / kMsPerDayValue;  // a moment
      break;
    case 1:
      w.clock.time += in.Below(3600) * 1000.0 / kMsPerDayValue;  // up to an hour
      break;
    case 2:
      w.clock.time -= in.Below(3600) * 1000.0 / kMsPerDayValue;  // set back
      break;
    default:
      w.clock.time = 1.0 - in.Below(2000) / kMsPerDayValue;  // just before midnight
      break;
  }
}

// Bytes the instrument sends, and bytes it never would.
std::string Arrival(FuzzInput& in) {
  switch (in.Below(4)) {
    case 0:
      return in.Bytes(in.Below(64));
    case 1:
      return in.Bytes(in.Below(4096));
    case 2: {
      // A run longer than the receive buffer, of a few bytes repeated.
      const std::string unit = in.Bytes(1 + in.Below(24));
      std::string run;
      for (int n = 2000 + in.Below(4000); !unit.empty() && static_cast<int>(run.size()) < n;) {
        run += unit;
      }
      return run;
    }
    default:
      return {static_cast<char>(in.Byte())};
  }
}

void Command(World& w, FuzzInput& in) {
  TForm1& f = w.form;
  switch (in.Below(24)) {
    case 0:
      AnswerFile(w, in, kRecordFolder);
      f.Button1Click();  // live start, recording or not
      break;
    case 1:
      f.Button2Click();
      break;
    case 2:
      f.Label6Click();
      break;
    case 3:
      f.Label19Click();
      break;
    case 4:
      f.ComboBox1.SetText(in.Bytes(in.Below(12)));
      f.ComboBox1Change();
      break;
    case 5:
      f.ComboBox2.SetText(in.Bytes(in.Below(12)));
      f.ComboBox2Change();
      break;
    case 6:
      w.dialogs.AnswerQuery(in.Bytes(in.Below(12)));
      f.Label4Click();
      break;
    case 7:
      w.dialogs.AnswerQuery(in.Bytes(in.Below(12)));
      f.Label18Click();
      break;
    case 8:
      // The download's quiet time runs out only while its timer runs, as the
      // shell ticks it.
      if (in.Byte() % 4 == 0) {
        if (f.Timer3.Running()) f.Timer3Timer();
      } else {
        for (int n = in.Below(40); n > 0; --n) f.Timer2Timer();
      }
      break;
    case 9:
      w.port.Lose();
      break;
    case 10:
      w.port.FailOpens(in.Byte() % 2 ? "Cannot open the port." : "");
      break;
    case 11:
      f.Button8Click();  // the display gain
      break;
    case 12:
      AnswerFile(w, in, kLogFolder);
      w.dialogs.AnswerConfirm(in.Byte() % 2 == 0);
      f.Button5Click();  // saving the log
      break;
    case 13:
      w.port.SetOpen(in.Byte() % 2 == 0);
      break;
    case 14:
      f.Label8Click();
      break;
    case 15:
      f.TrackBar1.SetPosition(in.Below(8));
      f.TrackBar1Change();
      break;
    case 16:
      MoveClock(w, in);
      break;
    case 17:
      f.Timer1Timer();  // discovery
      break;
    case 18:
      PlugAdapter(w, in.Byte() % 4 == 0 ? 0 : 33 + in.Below(3));
      break;
    case 19: {
      // The disk fills up, or room is made.
      static const long long kRooms[] = {0, 30, 100, 4000, 1LL << 40};
      w.files.room = kRooms[in.Below(5)];
      break;
    }
    case 20:
      w.files.creates_fail = in.Byte() % 4 == 0;
      break;
    case 21: {
      // The save interval, also while a file is open.
      const int pick = in.Below(static_cast<int>(SaveIntervalNames.size()) + 1);
      f.ComboBox3.SetText(pick < static_cast<int>(SaveIntervalNames.size())
                              ? SaveIntervalNames[static_cast<std::size_t>(pick)]
                              : in.Bytes(in.Below(8)));
      f.ComboBox3Change();
      break;
    }
    case 22:
      f.Edit6.SetText(in.Byte() % 2 ? "0" : std::to_string(in.Below(40)));  // the fixed port
      break;
    default:
      if (in.Byte() % 2) {
        f.Button9Click();  // the port closed by hand
      } else {
        f.Label7Click();
      }
      break;
  }
}

// "-ddd.dd" and the like: a sign, then digits, a dot and two decimals, at
// least six characters in all.
bool IsValue(std::string_view text) {
  const std::size_t dot = text.find('.');
  if (text.size() < 6 || dot == std::string_view::npos || text.size() - dot != 3) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i == dot || (i == 0 && text[i] == '-')) continue;
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
  }
  return dot > (text[0] == '-' ? 1U : 0U);
}

// One line of a real-time file without its CR LF: "H:MM:SS.mmm, x,y,z".
bool IsRecordLine(std::string_view line) {
  const std::size_t dot = line.find('.');
  if (dot == std::string_view::npos || line.size() < dot + 6) return false;
  const std::string_view time = line.substr(0, dot);
  if (time.size() < 7 || time.size() > 8 || time[time.size() - 3] != ':' ||
      time[time.size() - 6] != ':') {
    return false;
  }
  for (const char c : time) {
    if (c != ':' && !std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  for (std::size_t i = dot + 1; i < dot + 4; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(line[i]))) return false;
  }
  if (line.substr(dot + 4, 2) != ", ") return false;
  std::string_view values = line.substr(dot + 6);
  for (int axis = 0; axis < 3; ++axis) {
    const std::size_t comma = values.find(',');
    if ((comma == std::string_view::npos) != (axis == 2)) return false;
    if (!IsValue(values.substr(0, comma))) return false;
    values = comma == std::string_view::npos ? std::string_view() : values.substr(comma + 1);
  }
  return true;
}

// Every recorded file is whole lines of the recorder's format.
void CheckRecordings(const World& w) {
  for (const auto& [path, text] : w.files.files) {
    if (path.rfind(kRecordFolder, 0) != 0) continue;
    std::string_view rest(text);
    while (!rest.empty()) {
      const std::size_t end = rest.find("\r\n");
      const std::string_view line = rest.substr(0, end);
      if (end == std::string_view::npos || !IsRecordLine(line)) {
        std::fprintf(stderr, "%s: \"%.*s\"\n", path.c_str(), static_cast<int>(line.size()),
                     line.data());
      }
      FUZZ_CHECK(end != std::string_view::npos);
      FUZZ_CHECK(IsRecordLine(line));
      rest.remove_prefix(end + 2);
    }
  }
}

void CheckLink(World& w) {
  const Link& link = w.form.link;
  FUZZ_CHECK(link.LinkState() >= Idle && link.LinkState() <= DownloadRecords);
  FUZZ_CHECK(link.Receive().RxFill >= 0 && link.Receive().RxFill <= kRxBufferSize);
  w.port.CheckQueue();
}

}  // namespace
}  // namespace varo::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace varo::fuzzing;
  FuzzInput in(data, size);
  World w;
  PlugAdapter(w, 33);
  w.clock.time = 0.5;
  w.form.FormCreate();
  w.form.ports.SelectedPort = 33;
  w.port.SetComNumber(33);
  while (!in.Empty()) {
    const bool arrival = in.Byte() % 3 != 0;
    try {
      if (arrival) {
        w.port.Deliver(Arrival(in));
      } else {
        Command(w, in);
      }
    } catch (const varo::PlatformError&) {
      // The window's error policy shows these; the handler ends there.
    }
    // An answer meant for a dialog that did not open answers no other one.
    w.dialogs.ForgetAnswers();
    CheckLink(w);
  }
  CheckRecordings(w);
  return 0;
}
