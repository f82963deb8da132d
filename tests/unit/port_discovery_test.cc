#include "ports/port_discovery.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/platform_error.h"
#include "platform/registry_keys.h"
#include "tests/doubles/form_fixture.h"

namespace varo {
namespace {

using testing::FormWorld;

const std::vector<std::uint8_t> kAddress4455 = {0x55, 0x44, 0x33, 0x22, 0x11, 0x00};
const std::string kAdapter =
    FtdiDeviceKey(kAdapterVendorId, kAdapterProductId, kAdapterSerial, kAdapterInterface);

// A window over scripted registries and a fake port. As on the real system the
// serial-port map and the adapter's key are read by one reader, the Bluetooth
// device keys by the other.
struct Rig : FormWorld {
  Rig() { form.FormCreate(); }

  void MapEntry(const std::string& name, const std::string& port_name) {
    port_registry.SetString(kSerialCommKey, name, port_name);
  }
  void Unlist(const std::string& name) { port_registry.RemoveValue(kSerialCommKey, name); }
  void AdapterKey(const std::string& port_name) {
    port_registry.SetString(kAdapter, kPortNameValue, port_name);
  }
  void BluetoothKey(int n, const std::string& port_name, const std::vector<std::uint8_t>& address) {
    bluetooth_registry.SetString(BluetoothDeviceKey(n), kPortNameValue, port_name);
    if (!address.empty()) {
      bluetooth_registry.SetBinary(BluetoothDeviceKey(n), kBdAddressValue, address);
    }
  }
  // As after a report was read: the plug-in picture shows.
  void ShowPlugIn() {
    form.Image3.SetVisible(true);
    form.Image2.SetVisible(false);
  }
};

std::string Join(const std::vector<std::string>& items) {
  std::string text = "[";
  for (size_t i = 0; i < items.size(); ++i) text += (i ? "; " : "") + items[i];
  return text + "]";
}

std::string Numbers(const std::vector<int>& numbers, size_t from) {
  std::string text;
  for (size_t i = from; i < numbers.size(); ++i)
    text += (text.empty() ? "" : ",") + std::to_string(numbers[i]);
  return text.empty() ? "-" : text;
}

// What a step leaves to be seen: the selection, the port, what was sent and
// opened during the step, and the controls the search writes.
std::string Observe(Rig& rig, const std::string& raised, const std::string& sent,
                    size_t opened_before) {
  const TForm1& f = rig.form;
  std::string text = raised.empty() ? "" : "raised " + raised + " | ";
  text += "selected " + std::to_string(f.ports.SelectedPort) + ", fixed " +
          std::to_string(f.ports.FixedPort) + ", port " + std::to_string(rig.port.ComNumber()) +
          (rig.port.IsOpen() ? " open" : " closed") + ", sent " + (sent.empty() ? "-" : sent) +
          ", opened " + Numbers(rig.port.OpenedNumbers(), opened_before);
  text += " | Edit1 " + f.Edit1.Text() + ", Edit2 " + f.Edit2.Text() + ", Edit3 " + f.Edit3.Text();
  text += std::string(" | ") + (f.Image2.Visible() ? "plug out" : "") +
          (f.Image3.Visible() ? "plug in" : "") + (f.Image4.Visible() ? ", logo" : "") +
          (f.ComboBox5.Visible() ? ", list open" : "");
  text += " | choices " + Join(f.ComboBox5.Items()) + " | devices " + Join(f.ListBox4.Items());
  return text;
}

enum class Act { kTick, kChoose, kClose };

struct Step {
  std::function<void(Rig&)> change;  // what the world or the user does first
  Act act;
  std::string seen;
};

struct Scenario {
  const char* name;
  std::vector<Step> steps;
};

void RunScenario(const Scenario& scenario) {
  Rig rig;
  for (size_t i = 0; i < scenario.steps.size(); ++i) {
    const Step& step = scenario.steps[i];
    SCOPED_TRACE(std::string(scenario.name) + ", step " + std::to_string(i + 1));
    if (step.change) step.change(rig);
    // As after the last exchange ended.
    rig.form.Memo1.SetText("last report");
    rig.port.TakeSent();
    const std::int32_t state_before = rig.form.link.LinkState();
    const size_t opened_before = rig.port.OpenedNumbers().size();
    std::string raised;
    try {
      switch (step.act) {
        case Act::kTick:
          rig.form.Timer1Timer();
          break;
        case Act::kChoose:
          rig.form.ComboBox5Change();
          break;
        case Act::kClose:
          rig.form.Button9Click();
          break;
      }
    } catch (const PlatformError& e) {
      raised = e.what();
    }
    const std::string sent = rig.port.TakeSent();
    EXPECT_EQ(Observe(rig, raised, sent, opened_before), step.seen);
    // Asking for the report also starts a fresh exchange; a failed opening
    // leaves the link as it was.
    if (sent == "mp") {
      EXPECT_EQ(rig.form.Memo1.Text(), "");
      EXPECT_EQ(rig.form.link.LinkState(), ReportWait);
    } else {
      EXPECT_EQ(rig.form.link.LinkState(), state_before);
      if (raised.empty()) {
        EXPECT_EQ(rig.form.Memo1.Text(), "last report");
      }
    }
  }
}

const Scenario kScenarios[] = {
    {"no serial ports at all",
     {{nullptr, Act::kTick,
       "selected -1, fixed 0, port 0 closed, sent -, opened - | Edit1 Edit1, Edit2 , Edit3  | "
       "plug out | choices [] | devices []"},
      {[](Rig& r) { r.port_registry.AddKey(kSerialCommKey); }, Act::kTick,
       "selected -1, fixed 0, port 0 closed, sent -, opened - | Edit1 Edit1, Edit2 , Edit3  | "
       "plug out | choices [] | devices []"}}},

    {"only Bluetooth ports are offered, never chosen",
     {{[](Rig& r) {
         r.MapEntry("\\Device\\Serial0", "COM1");
         r.MapEntry("\\Device\\BtModem0", "COM7");
         r.MapEntry("\\Device\\BtModem1", "COM8");
         r.BluetoothKey(2, "COM7", kAddress4455);
       },
       Act::kTick,
       "selected -1, fixed 0, port 0 closed, sent -, opened - | Edit1 Edit1, Edit2 , Edit3  | "
       "plug out, logo | choices [COM7  4455; COM8] | devices [4455; COM7]"}}},

    {"the adapter plugged in as COM4 at start",
     {{[](Rig& r) {
         r.MapEntry("\\Device\\Serial0", "COM1");
         r.MapEntry("\\Device\\VCP0", "COM4");
         r.AdapterKey("COM4");
       },
       Act::kTick,
       "selected 4, fixed 0, port 4 open, sent mp, opened 4 | Edit1 COM4, Edit2 COM4, Edit3 4 | "
       "plug out | choices [] | devices []"},
      {nullptr, Act::kTick,
       "selected 4, fixed 0, port 4 open, sent -, opened - | Edit1 COM4, Edit2 COM4, Edit3 4 | "
       "plug out | choices [] | devices []"}}},

    {"the adapter's key outlives the unplugged adapter",
     {{[](Rig& r) {
         r.MapEntry("\\Device\\VCP0", "COM3");
         r.AdapterKey("COM4");
       },
       Act::kTick,
       "selected -1, fixed 0, port 0 closed, sent -, opened - | Edit1 COM4, Edit2 , Edit3  | "
       "plug out | choices [] | devices []"}}},

    {"other FTDI adapters are never chosen",
     {{[](Rig& r) {
         r.MapEntry("\\Device\\VCP0", "COM5");
         r.MapEntry("\\Device\\VCP1", "COM6");
         r.port_registry.SetString(FtdiDeviceKey("0403", "6001", "A1B2C3D4", "A"), kPortNameValue,
                                   "COM5");
         r.port_registry.SetString(FtdiDeviceKey("0FE3", "6002", "00000002", "A"), kPortNameValue,
                                   "COM6");
       },
       Act::kTick,
       "selected -1, fixed 0, port 0 closed, sent -, opened - | Edit1 Edit1, Edit2 , Edit3  | "
       "plug out | choices [] | devices []"}}},

    {"a fixed port wins over the adapter",
     {{[](Rig& r) {
         r.MapEntry("\\Device\\VCP0", "COM4");
         r.AdapterKey("COM4");
         r.form.Edit6.SetText(" 9x");
       },
       Act::kTick,
       "selected 9, fixed 9, port 9 open, sent mp, opened 9 | Edit1 COM4, Edit2 COM4, Edit3 9 | "
       "plug out | choices [] | devices []"},
      {[](Rig& r) {
         r.ShowPlugIn();
         r.Unlist("\\Device\\VCP0");
       },
       Act::kTick,
       "selected 9, fixed 9, port 9 open, sent -, opened - | Edit1 COM4, Edit2 COM4, Edit3 9 | "
       "plug in | choices [] | devices []"}}},

    {"a new number for the known port moves the port without a request",
     {{[](Rig& r) {
         r.MapEntry("\\Device\\VCP0", "COM4");
         r.AdapterKey("COM4");
       },
       Act::kTick,
       "selected 4, fixed 0, port 4 open, sent mp, opened 4 | Edit1 COM4, Edit2 COM4, Edit3 4 | "
       "plug out | choices [] | devices []"},
      {[](Rig& r) {
         r.MapEntry("\\Device\\VCP0", "COM6");
         r.AdapterKey("COM6");
       },
       Act::kTick,
       "selected 6, fixed 0, port 6 open, sent -, opened 6 | Edit1 COM6, Edit2 COM6, Edit3 6 | "
       "plug out | choices [] | devices []"}}},

    {"unplugged and plugged back",
     {{[](Rig& r) {
         r.MapEntry("\\Device\\VCP0", "COM4");
         r.AdapterKey("COM4");
       },
       Act::kTick,
       "selected 4, fixed 0, port 4 open, sent mp, opened 4 | Edit1 COM4, Edit2 COM4, Edit3 4 | "
       "plug out | choices [] | devices []"},
      {[](Rig& r) {
         r.ShowPlugIn();
         r.Unlist("\\Device\\VCP0");
       },
       Act::kTick,
       "selected -1, fixed 0, port 4 open, sent -, opened - | Edit1 COM4, Edit2 , Edit3  | "
       "plug out | choices [] | devices []"},
      {nullptr, Act::kTick,
       "selected -1, fixed 0, port 4 open, sent -, opened - | Edit1 COM4, Edit2 , Edit3  | "
       "plug out | choices [] | devices []"},
      {[](Rig& r) { r.MapEntry("\\Device\\VCP0", "COM4"); }, Act::kTick,
       "selected 4, fixed 0, port 4 open, sent mp, opened - | Edit1 COM4, Edit2 COM4, Edit3 4 | "
       "plug out | choices [] | devices []"}}},

    {"a Bluetooth device paired later shows as a bare port",
     {{[](Rig& r) {
         r.MapEntry("\\Device\\BtModem0", "COM7");
         r.BluetoothKey(1, "COM7", kAddress4455);
       },
       Act::kTick,
       "selected -1, fixed 0, port 0 closed, sent -, opened - | Edit1 Edit1, Edit2 , Edit3  | "
       "plug out, logo | choices [COM7  4455] | devices [4455; COM7]"},
      {[](Rig& r) {
         r.MapEntry("\\Device\\BtModem1", "COM8");
         r.BluetoothKey(2, "COM8", {0x0A, 0x0B, 0, 0, 0, 0});
       },
       Act::kTick,
       "selected -1, fixed 0, port 0 closed, sent -, opened - | Edit1 Edit1, Edit2 , Edit3  | "
       "plug out, logo | choices [COM7  4455; COM8] | devices [4455; COM7]"}}},

    {"a device key without an address shows zero bytes",
     {{[](Rig& r) {
         r.MapEntry("\\Device\\BtModem0", "COM7");
         r.MapEntry("\\Device\\BtModem1", "COM8");
         r.BluetoothKey(1, "COM7", kAddress4455);
         r.BluetoothKey(3, "COM8", {});
       },
       Act::kTick,
       "selected -1, fixed 0, port 0 closed, sent -, opened - | Edit1 Edit1, Edit2 , Edit3  | "
       "plug out, logo | choices [COM7  4455; COM8   0 0] | devices [4455; COM7;  0 0; COM8]"}}},

    {"a wrongly typed address abandons the tick; the devices read so far stay",
     {{[](Rig& r) {
         r.MapEntry("\\Device\\BtModem0", "COM7");
         r.MapEntry("\\Device\\VCP0", "COM4");
         r.AdapterKey("COM4");
         r.BluetoothKey(1, "COM7", kAddress4455);
         r.bluetooth_registry.SetString(BluetoothDeviceKey(2), kBdAddressValue, "44:55");
       },
       Act::kTick,
       "raised Invalid data type for 'BDAddress' | selected 0, fixed 0, port 0 closed, sent -, "
       "opened - | Edit1 Edit1, Edit2 Edit2, Edit3 Edit3 | plug out | choices [] | "
       "devices [4455; COM7]"},
      // The first completed tick still connects, and the devices are not read again.
      {nullptr, Act::kTick,
       "selected 4, fixed 0, port 4 open, sent mp, opened 4 | Edit1 COM4, Edit2 COM4, Edit3 4 | "
       "plug out, logo | choices [COM7  4455] | devices [4455; COM7]"}}},

    {"a map entry that is not text raises on every tick",
     {{[](Rig& r) {
         r.MapEntry("\\Device\\Serial0", "COM1");
         r.port_registry.SetBinary(kSerialCommKey, "\\Device\\VCP0", {'C', 'O', 'M', '4'});
         r.AdapterKey("COM4");
       },
       Act::kTick,
       "raised Invalid data type for '\\Device\\VCP0' | selected 0, fixed 0, port 0 closed, "
       "sent -, opened - | Edit1 Edit1, Edit2 Edit2, Edit3 Edit3 | plug out | choices [] | "
       "devices []"},
      {nullptr, Act::kTick,
       "raised Invalid data type for '\\Device\\VCP0' | selected 0, fixed 0, port 0 closed, "
       "sent -, opened - | Edit1 Edit1, Edit2 Edit2, Edit3 Edit3 | plug out | choices [] | "
       "devices []"}}},

    {"the manual list ends the ticks and fixes the chosen port",
     {{[](Rig& r) {
         r.MapEntry("\\Device\\BtModem0", "COM7");
         r.BluetoothKey(1, "COM7", kAddress4455);
       },
       Act::kTick,
       "selected -1, fixed 0, port 0 closed, sent -, opened - | Edit1 Edit1, Edit2 , Edit3  | "
       "plug out, logo | choices [COM7  4455] | devices [4455; COM7]"},
      {nullptr, Act::kChoose,
       "selected -1, fixed 0, port 0 closed, sent -, opened - | Edit1 Edit1, Edit2 , Edit3  | "
       "plug out, logo, list open | choices [COM7  4455] | devices [4455; COM7]"},
      {[](Rig& r) {
         r.Unlist("\\Device\\BtModem0");
         r.MapEntry("\\Device\\VCP0", "COM4");
         r.AdapterKey("COM4");
       },
       Act::kTick,
       "selected -1, fixed 0, port 0 closed, sent -, opened - | Edit1 Edit1, Edit2 , Edit3  | "
       "plug out, logo, list open | choices [COM7  4455] | devices [4455; COM7]"},
      {[](Rig& r) { r.form.ComboBox5.SetText("COM7  4455"); }, Act::kChoose,
       "selected 7, fixed 7, port 7 open, sent mp, opened 7 | Edit1 Edit1, Edit2 , Edit3 7 | "
       "plug out, logo, list open | choices [COM7  4455] | devices [4455; COM7]"},
      {[](Rig& r) { r.ShowPlugIn(); }, Act::kTick,
       "selected 7, fixed 7, port 7 open, sent -, opened - | Edit1 Edit1, Edit2 , Edit3 7 | "
       "plug in, logo, list open | choices [COM7  4455] | devices [4455; COM7]"},
      // Choosing again reopens the port and asks again.
      {nullptr, Act::kChoose,
       "selected 7, fixed 7, port 7 open, sent mp, opened 7 | Edit1 Edit1, Edit2 , Edit3 7 | "
       "plug in, logo, list open | choices [COM7  4455] | devices [4455; COM7]"},
      {[](Rig& r) { r.form.ComboBox5.SetText("COM-1"); }, Act::kChoose,
       "selected -1, fixed -1, port -1 open, sent mp, opened -1 | Edit1 Edit1, Edit2 , Edit3 -1 "
       "| plug out, logo, list open | choices [COM7  4455] | devices [4455; COM7]"},
      // A number beyond any port's is kept, not cut to another port's number.
      {[](Rig& r) { r.form.ComboBox5.SetText("COM65537"); }, Act::kChoose,
       "selected 65537, fixed 65537, port 65537 open, sent mp, opened 65537 | Edit1 Edit1, "
       "Edit2 , Edit3 65537 | plug out, logo, list open | choices [COM7  4455] | "
       "devices [4455; COM7]"}}},

    {"CLS during idle keeps the port closed while it stays known",
     {{[](Rig& r) {
         r.MapEntry("\\Device\\VCP0", "COM4");
         r.AdapterKey("COM4");
       },
       Act::kTick,
       "selected 4, fixed 0, port 4 open, sent mp, opened 4 | Edit1 COM4, Edit2 COM4, Edit3 4 | "
       "plug out | choices [] | devices []"},
      {nullptr, Act::kClose,
       "selected 4, fixed 0, port 4 closed, sent -, opened - | Edit1 COM4, Edit2 COM4, Edit3 4 | "
       "plug out | choices [] | devices []"},
      {nullptr, Act::kTick,
       "selected 4, fixed 0, port 4 closed, sent -, opened - | Edit1 COM4, Edit2 COM4, Edit3 4 | "
       "plug out | choices [] | devices []"}}},

    {"a port that fails to open before the first completed tick is tried again",
     {{[](Rig& r) {
         r.MapEntry("\\Device\\VCP0", "COM4");
         r.AdapterKey("COM4");
         r.port.FailOpens("COM4 is in use");
       },
       Act::kTick,
       "raised COM4 is in use | selected 4, fixed 0, port 4 closed, sent -, opened - | "
       "Edit1 COM4, Edit2 COM4, Edit3 4 | plug out | choices [] | devices []"},
      {[](Rig& r) { r.port.FailOpens(""); }, Act::kTick,
       "selected 4, fixed 0, port 4 open, sent mp, opened 4 | Edit1 COM4, Edit2 COM4, Edit3 4 | "
       "plug out | choices [] | devices []"}}},
};

void PrintTo(const Scenario& scenario, std::ostream* out) { *out << scenario.name; }

class DiscoveryScenarioTest : public ::testing::TestWithParam<Scenario> {};

TEST_P(DiscoveryScenarioTest, EachStepLeavesWhatTheSearchSaw) { RunScenario(GetParam()); }

std::string ScenarioName(const ::testing::TestParamInfo<Scenario>& info) {
  std::string name;
  bool upper = true;
  for (const char* p = info.param.name; *p; ++p) {
    if (std::isalnum(static_cast<unsigned char>(*p))) {
      name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(*p))) : *p;
      upper = false;
    } else {
      upper = true;
    }
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Scenarios, DiscoveryScenarioTest, ::testing::ValuesIn(kScenarios),
                         ScenarioName);

TEST(DiscoveryTest, SaysWhatItSawWithoutAWindow) {
  testing::FakeSerialPort port;
  testing::MemoryRegistry port_registry;
  testing::MemoryRegistry bluetooth_registry;
  PortSelection ports;
  int requests = 0;
  PortDiscovery discovery(ports, port, port_registry, bluetooth_registry, [&] { ++requests; });
  port_registry.SetString(kSerialCommKey, "\\Device\\BtModem0", "COM7");
  port_registry.SetString(kSerialCommKey, "\\Device\\VCP0", "COM4");
  port_registry.SetString(kSerialCommKey, "\\Device\\BtModem1", "COM8");
  port_registry.SetString(kAdapter, kPortNameValue, "COM4");
  bluetooth_registry.SetString(BluetoothDeviceKey(2), kPortNameValue, "COM7");
  bluetooth_registry.SetBinary(BluetoothDeviceKey(2), kBdAddressValue, kAddress4455);
  using Items = std::vector<std::string>;

  discovery.Tick("0");
  PortFindings seen = discovery.TakeFindings();
  EXPECT_EQ(seen.map_names, (Items{"\\Device\\BtModem0", "\\Device\\VCP0", "\\Device\\BtModem1"}));
  EXPECT_EQ(seen.vcp_ports, Items{"COM4"});
  EXPECT_EQ(seen.bluetooth_ports, (Items{"COM7", "COM8"}));
  EXPECT_EQ(seen.manual_choices, (Items{"COM7  4455", "COM8"}));
  EXPECT_EQ(seen.new_devices, (Items{"4455", "COM7"}));
  EXPECT_EQ(seen.adapter_port, "COM4");
  EXPECT_EQ(seen.port_text, "COM4");
  EXPECT_EQ(seen.selected_port, "4");
  EXPECT_EQ(seen.working_text, "COM8");
  EXPECT_TRUE(seen.bluetooth_seen);
  EXPECT_FALSE(seen.port_lost);
  EXPECT_EQ(ports.SelectedPort, 4);
  EXPECT_EQ(ports.port_text, "COM4");
  EXPECT_EQ(requests, 1);

  // The devices are read once; the port, known already, is not asked again.
  discovery.Tick("0");
  seen = discovery.TakeFindings();
  EXPECT_EQ(seen.new_devices, Items{});
  EXPECT_EQ(seen.manual_choices, (Items{"COM7  4455", "COM8"}));
  EXPECT_EQ(requests, 1);

  // The first choice by hand opens the list; the ticks then see nothing.
  discovery.ChooseByHand(/*list_shown=*/false, "");
  seen = discovery.TakeFindings();
  EXPECT_TRUE(seen.manual_list_opened);
  EXPECT_EQ(seen.working_text, "");
  discovery.Tick("0");
  seen = discovery.TakeFindings();
  EXPECT_FALSE(seen.map_names || seen.manual_choices || seen.selected_port);
  discovery.ChooseByHand(/*list_shown=*/true, "COM7  4455");
  seen = discovery.TakeFindings();
  EXPECT_EQ(seen.working_text, "COM7  4455");
  EXPECT_EQ(seen.selected_port, "7");
  EXPECT_EQ(ports.FixedPort, 7);
  EXPECT_EQ(requests, 2);
}

// The window writes only what the search touched: a tick after the choice by
// hand leaves the diagnostic area as the user left it.
TEST(DiscoveryTest, TheDiagnosticAreaShowsWhatTheSearchTouched) {
  Rig rig;
  rig.MapEntry("\\Device\\BtModem0", "COM7");
  rig.MapEntry("\\Device\\VCP0", "COM4");
  rig.AdapterKey("COM5");
  rig.BluetoothKey(1, "COM7", kAddress4455);
  const TForm1& f = rig.form;
  rig.form.Timer1Timer();
  EXPECT_EQ(f.ListBox1.Items(), (std::vector<std::string>{"\\Device\\BtModem0", "\\Device\\VCP0"}));
  EXPECT_EQ(f.ListBox2.Items(), std::vector<std::string>{"COM4"});
  EXPECT_EQ(f.ListBox3.Items(), std::vector<std::string>{"COM7"});
  EXPECT_EQ(f.Edit1.Text(), "COM5");
  EXPECT_EQ(f.Edit7.Text(), "COM7  4455");

  rig.form.ComboBox5Change();
  EXPECT_EQ(f.Edit7.Text(), "");
  rig.form.Edit1.SetText("typed");
  rig.form.Edit7.SetText("typed");
  rig.MapEntry("\\Device\\Serial0", "COM1");
  rig.form.Timer1Timer();
  EXPECT_EQ(f.ListBox1.Items(), (std::vector<std::string>{"\\Device\\BtModem0", "\\Device\\VCP0"}));
  EXPECT_EQ(f.Edit1.Text(), "typed");
  EXPECT_EQ(f.Edit7.Text(), "typed");
  EXPECT_EQ(f.ComboBox5.Items(), std::vector<std::string>{"COM7  4455"});
}

TEST(DiscoveryTest, BluetoothKeysAreReadOnlyWhileNoDeviceIsKnown) {
  Rig rig;
  rig.BluetoothKey(4, "COM7", kAddress4455);
  rig.form.Timer1Timer();
  rig.form.Timer1Timer();
  std::vector<std::string> expected;
  for (int n = 1; n <= kBluetoothKeyCount; ++n) expected.push_back(BluetoothDeviceKey(n));
  EXPECT_EQ(rig.bluetooth_registry.opened_paths, expected);
  EXPECT_EQ(rig.bluetooth_registry.root_, RootKey::kLocalMachine);
}

TEST(DiscoveryTest, EachTickLooksAtTheSystemOnceForAllTheKeysItOpens) {
  Rig rig;
  rig.MapEntry("\\Device\\VCP0", "COM33");
  rig.AdapterKey("COM33");
  for (int tick = 1; tick <= 2; ++tick) {
    rig.form.Timer1Timer();
    EXPECT_EQ(rig.port_registry.refreshes, tick);
    EXPECT_EQ(rig.bluetooth_registry.refreshes, tick);
  }
  // The choice by hand ends the ticks, and with them the looks.
  rig.form.ports.ManualPortMode = true;
  rig.form.Timer1Timer();
  EXPECT_EQ(rig.port_registry.refreshes, 2);
}

}  // namespace
}  // namespace varo
