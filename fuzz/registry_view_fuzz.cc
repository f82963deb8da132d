// The registry view over odd value types and sizes: the discovery ticks of the
// whole window read keys whose values are text where binary is expected and
// the other way round, of any length and content, changing between ticks.
// Only the registry's own error may end a tick, and no read goes past a
// buffer (binary values are read into buffers of their exact size here).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/form_world.h"
#include "fuzz/fuzz_input.h"
#include "platform/platform_error.h"
#include "platform/registry_keys.h"
#include "platform/registry_values.h"
#include "ports/port_discovery.h"

namespace varo::fuzzing {
namespace {

using World = FormWorld<>;

std::string Key(FuzzInput& in) {
  switch (in.Below(4)) {
    case 0:
      return kSerialCommKey;
    case 1:
      return FtdiDeviceKey(kAdapterVendorId, kAdapterProductId, kAdapterSerial, kAdapterInterface);
    case 2:
      return BluetoothDeviceKey(1 + in.Below(kBluetoothKeyCount + 1));
    default:
      return in.Bytes(in.Below(8));
  }
}

std::string ValueName(FuzzInput& in) {
  static const char* const kNames[] = {
      "\\Device\\VCP0",    "\\Device\\VCP1", "\\Device\\BtModem0", "\\Device\\BtModem1",
      "\\Device\\Serial0", kPortNameValue,   kBdAddressValue};
  const int pick = in.Below(9);
  return pick < 7 ? kNames[pick] : in.Bytes(in.Below(8));
}

std::string Text(FuzzInput& in) {
  switch (in.Below(3)) {
    case 0:
      return "COM" + std::to_string(in.Below(300));
    case 1:
      return "COM" + in.Bytes(in.Below(12));
    default:
      return in.Bytes(in.Below(40));
  }
}

testing::MemoryRegistry& Registry(World& w, FuzzInput& in) {
  return in.Byte() % 2 ? w.port_registry : w.bluetooth_registry;
}

void Step(World& w, FuzzInput& in) {
  switch (in.Below(9)) {
    case 0: {
      const std::string key = Key(in);
      const std::string name = ValueName(in);
      Registry(w, in).SetString(key, name, Text(in));
      break;
    }
    case 1: {
      const std::string key = Key(in);
      const std::string name = ValueName(in);
      const std::string bytes = in.Bytes(in.Below(14));
      Registry(w, in).SetBinary(key, name, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
      break;
    }
    case 2: {
      const std::string key = Key(in);
      Registry(w, in).RemoveValue(key, ValueName(in));
      break;
    }
    case 3:
      Registry(w, in).RemoveKey(Key(in));
      break;
    case 4:
      w.form.ComboBox5.SetText(Text(in));
      w.form.ComboBox5Change();
      break;
    case 5:
      w.form.Button9Click();
      break;
    case 6:
      w.port.FailOpens(in.Byte() % 2 ? "Cannot open the port." : "");
      break;
    default:
      w.form.Timer1Timer();
      break;
  }
}

// The typed reads of one key's values, into buffers of the size asked for.
void ReadValues(FuzzInput& in) {
  RegistryValues values;
  for (int n = in.Below(6); n > 0; --n) {
    const std::string name = in.Bytes(in.Below(3));
    const std::string data = in.Bytes(in.Below(16));
    if (in.Byte() % 2) {
      values.SetBinary(name, std::vector<std::uint8_t>(data.begin(), data.end()));
    } else {
      values.SetString(name, data);
    }
  }
  for (const std::string& name : values.Names()) {
    const int size = in.Below(12) - 2;
    auto buffer = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(size > 0 ? size : 0));
    try {
      const int read = values.ReadBinaryData(name, buffer.get(), size);
      FUZZ_CHECK(read >= 0 && read <= size);
    } catch (const PlatformError&) {
    }
    try {
      values.ReadString(name);
    } catch (const PlatformError&) {
    }
  }
}

}  // namespace
}  // namespace varo::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace varo::fuzzing;
  FuzzInput in(data, size);
  ReadValues(in);
  World w;
  w.form.FormCreate();
  while (!in.Empty()) {
    try {
      Step(w, in);
    } catch (const varo::PlatformError&) {
      // A value of the wrong type ends the tick; the window shows the message.
    }
  }
  return 0;
}
