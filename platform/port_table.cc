#include "platform/port_table.h"

#include <cctype>
#include <cstddef>

namespace varo {

namespace {

struct Family {
  const char* path_prefix;
  int base;
};

constexpr int kFamilySize = 32;
constexpr Family kFamilies[] = {
    {"/dev/ttyS", 1}, {"/dev/ttyUSB", 33}, {"/dev/ttyACM", 65}, {"/dev/rfcomm", 97}};

// The index k of "<prefix><k>", or -1 when the path is not of that family.
int FamilyIndex(const std::string& path, const std::string& prefix) {
  if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0) return -1;
  const std::string digits = path.substr(prefix.size());
  if (digits.size() > 3 || (digits.size() > 1 && digits[0] == '0')) return -1;
  for (char c : digits) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return -1;
  }
  const int k = std::stoi(digits);
  return k < kFamilySize ? k : -1;
}

}  // namespace

int PortTable::NumberFor(const std::string& device_path) {
  if (device_path.empty()) return 0;
  for (const Family& family : kFamilies) {
    const int k = FamilyIndex(device_path, family.path_prefix);
    if (k >= 0) return family.base + k;
  }
  auto found = others_.find(device_path);
  if (found != others_.end()) return found->second;
  if (next_other_ > kMaxNumber) return 0;
  others_.emplace(device_path, next_other_);
  return next_other_++;
}

std::string PortTable::PathFor(int number) const {
  for (const Family& family : kFamilies) {
    if (number >= family.base && number < family.base + kFamilySize) {
      return family.path_prefix + std::to_string(number - family.base);
    }
  }
  for (const auto& [path, n] : others_) {
    if (n == number) return path;
  }
  return {};
}

}  // namespace varo
