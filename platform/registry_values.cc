#include "platform/registry_values.h"

#include <algorithm>
#include <cstring>

#include "platform/platform_error.h"

namespace varo {

namespace {
PlatformError InvalidType(const std::string& name) {
  return PlatformError("Invalid data type for '" + name + "'");
}
}  // namespace

void RegistryValues::Set(const std::string& name, Value value) {
  for (auto& entry : values_) {
    if (entry.first == name) {
      entry.second = std::move(value);
      return;
    }
  }
  values_.emplace_back(name, std::move(value));
}

void RegistryValues::SetString(const std::string& name, const std::string& text) {
  Set(name, Value{false, text});
}

void RegistryValues::SetBinary(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  Set(name, Value{true, std::string(bytes.begin(), bytes.end())});
}

void RegistryValues::Remove(const std::string& name) {
  values_.erase(std::remove_if(values_.begin(), values_.end(),
                               [&](const auto& entry) { return entry.first == name; }),
                values_.end());
}

std::vector<std::string> RegistryValues::Names() const {
  std::vector<std::string> names;
  for (const auto& entry : values_) names.push_back(entry.first);
  return names;
}

const RegistryValues::Value* RegistryValues::Find(const std::string& name) const {
  for (const auto& entry : values_) {
    if (entry.first == name) return &entry.second;
  }
  return nullptr;
}

int RegistryValues::ReadBinaryData(const std::string& name, std::uint8_t* buffer, int size) const {
  const Value* value = Find(name);
  if (!value) return 0;
  if (!value->binary || size < 0 || value->data.size() > static_cast<size_t>(size)) {
    throw InvalidType(name);
  }
  std::copy(value->data.begin(), value->data.end(), buffer);
  return static_cast<int>(value->data.size());
}

std::string RegistryValues::ReadString(const std::string& name) const {
  const Value* value = Find(name);
  if (!value) return {};
  if (value->binary) throw InvalidType(name);
  return value->data;
}

}  // namespace varo
