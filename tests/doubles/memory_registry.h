#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/registry_reader.h"
#include "platform/registry_values.h"

namespace varo::testing {

// Keys and typed values held in memory, as a test lays them out.
class MemoryRegistry : public RegistryReader {
 public:
  // Sets a value, creating its key; an existing value keeps its place.
  void SetString(const std::string& key, const std::string& name, const std::string& text) {
    keys_[key].SetString(name, text);
  }
  void SetBinary(const std::string& key, const std::string& name,
                 const std::vector<std::uint8_t>& bytes) {
    keys_[key].SetBinary(name, bytes);
  }
  void AddKey(const std::string& key) { keys_[key]; }
  void RemoveKey(const std::string& key) { keys_.erase(key); }
  void RemoveValue(const std::string& key, const std::string& name);

  void Refresh() override { ++refreshes; }
  void SetRootKey(RootKey root) override { root_ = root; }
  bool OpenKeyReadOnly(const std::string& path) override;
  int ReadBinaryData(const std::string& name, std::uint8_t* buffer, int size) override;
  std::string ReadString(const std::string& name) override;
  std::vector<std::string> GetValueNames() override;
  void CloseKey() override { open_.clear(); }

  // Keys are found only under this root (the machine's).
  RootKey root_ = RootKey::kCurrentUser;
  std::string open_;
  std::vector<std::string> opened_paths;
  int refreshes = 0;

 private:
  const RegistryValues* OpenValues() const;

  std::map<std::string, RegistryValues> keys_;
};

}  // namespace varo::testing
