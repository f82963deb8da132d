#include "tests/doubles/memory_registry.h"

#include <algorithm>
#include <cstring>

#include "platform/platform_error.h"

namespace varo::testing {

void MemoryRegistry::Set(const std::string& key, const std::string& name, Value value) {
  auto& values = keys_[key].values;
  for (auto& entry : values) {
    if (entry.first == name) {
      entry.second = std::move(value);
      return;
    }
  }
  values.emplace_back(name, std::move(value));
}

void MemoryRegistry::SetString(const std::string& key, const std::string& name,
                               const std::string& text) {
  Set(key, name, Value{false, text});
}

void MemoryRegistry::SetBinary(const std::string& key, const std::string& name,
                               const std::vector<std::uint8_t>& bytes) {
  Set(key, name, Value{true, std::string(bytes.begin(), bytes.end())});
}

void MemoryRegistry::RemoveValue(const std::string& key, const std::string& name) {
  auto it = keys_.find(key);
  if (it == keys_.end()) return;
  auto& values = it->second.values;
  values.erase(std::remove_if(values.begin(), values.end(),
                              [&](const auto& entry) { return entry.first == name; }),
               values.end());
}

bool MemoryRegistry::OpenKeyReadOnly(const std::string& path) {
  opened_paths.push_back(path);
  open_.clear();
  if (root_ != RootKey::kLocalMachine || keys_.count(path) == 0) return false;
  open_ = path;
  return true;
}

const MemoryRegistry::Value* MemoryRegistry::Find(const std::string& name) const {
  if (open_.empty()) return nullptr;
  auto it = keys_.find(open_);
  if (it == keys_.end()) return nullptr;
  for (const auto& entry : it->second.values) {
    if (entry.first == name) return &entry.second;
  }
  return nullptr;
}

int MemoryRegistry::ReadBinaryData(const std::string& name, std::uint8_t* buffer, int size) {
  const Value* value = Find(name);
  if (!value) return 0;
  if (!value->binary || static_cast<int>(value->data.size()) > size) {
    throw PlatformError("Invalid data type for '" + name + "'");
  }
  std::memcpy(buffer, value->data.data(), value->data.size());
  return static_cast<int>(value->data.size());
}

std::string MemoryRegistry::ReadString(const std::string& name) {
  const Value* value = Find(name);
  if (!value) return std::string();
  if (value->binary) throw PlatformError("Invalid data type for '" + name + "'");
  return value->data;
}

std::vector<std::string> MemoryRegistry::GetValueNames() {
  std::vector<std::string> names;
  if (open_.empty()) return names;
  for (const auto& entry : keys_.at(open_).values) names.push_back(entry.first);
  return names;
}

}  // namespace varo::testing
