#include "tests/doubles/memory_registry.h"

namespace varo::testing {

void MemoryRegistry::RemoveValue(const std::string& key, const std::string& name) {
  auto it = keys_.find(key);
  if (it != keys_.end()) it->second.Remove(name);
}

bool MemoryRegistry::OpenKeyReadOnly(const std::string& path) {
  opened_paths.push_back(path);
  open_.clear();
  if (root_ != RootKey::kLocalMachine || keys_.count(path) == 0) return false;
  open_ = path;
  return true;
}

const RegistryValues* MemoryRegistry::OpenValues() const {
  if (open_.empty()) return nullptr;
  auto it = keys_.find(open_);
  return it == keys_.end() ? nullptr : &it->second;
}

int MemoryRegistry::ReadBinaryData(const std::string& name, std::uint8_t* buffer, int size) {
  const RegistryValues* values = OpenValues();
  return values ? values->ReadBinaryData(name, buffer, size) : 0;
}

std::string MemoryRegistry::ReadString(const std::string& name) {
  const RegistryValues* values = OpenValues();
  return values ? values->ReadString(name) : std::string();
}

std::vector<std::string> MemoryRegistry::GetValueNames() {
  const RegistryValues* values = OpenValues();
  return values ? values->Names() : std::vector<std::string>();
}

}  // namespace varo::testing
