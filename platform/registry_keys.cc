#include "platform/registry_keys.h"

#include <cstdio>

namespace varo {

namespace {
constexpr char kDeviceEnumRoot[] = R"(SYSTEM\CurrentControlSet\Enum\)";
constexpr char kDeviceParameters[] = R"(\0000\Device Parameters)";
}  // namespace

std::string FtdiDeviceKey(const std::string& vendor_id, const std::string& product_id,
                          const std::string& serial, const std::string& interface_letter) {
  return std::string(kDeviceEnumRoot) + "FTDIBUS\\VID_" + vendor_id + "+PID_" + product_id + "+" +
         serial + interface_letter + kDeviceParameters;
}

std::string BluetoothDeviceKey(int instance) {
  char number[16];
  std::snprintf(number, sizeof number, "%08d", instance);
  return std::string(kDeviceEnumRoot) + "BTMUSB\\BTMCOM\\" + number + "\\Device Parameters";
}

std::string ComPortName(int number) { return "COM" + std::to_string(number); }

}  // namespace varo
