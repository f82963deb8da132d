// The receive dispatch of the whole window over the test doubles: bytes arrive
// in chunks of every size while commands, timer ticks, failing opens and a
// vanishing port come in between, so every LinkState meets every kind of
// input. The port checks each take against a model of its queue: bytes are
// taken only from what waits, in the order they came, and what is not taken
// stays queued.
#include <cstdint>
#include <string>

#include "fuzz/form_world.h"
#include "fuzz/fuzz_input.h"
#include "platform/platform_error.h"
#include "tests/doubles/fake_serial_port.h"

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

using World = FormWorld<ModelPort>;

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
  switch (in.Below(16)) {
    case 0:
      f.Button1Click();  // live start; its file dialog is cancelled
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
      for (int n = in.Below(40); n > 0; --n) f.Timer2Timer();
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
      f.Button5Click();  // saving, cancelled
      break;
    case 13:
      w.port.SetOpen(in.Byte() % 2 == 0);
      break;
    case 14:
      f.Label8Click();
      break;
    default:
      f.TrackBar1.SetPosition(in.Below(8));
      f.TrackBar1Change();
      break;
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
    CheckLink(w);
  }
  return 0;
}
