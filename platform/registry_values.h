#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace varo {

// The named values of one registry key, each text or binary, in enumeration
// order, with the reader's rules for typed reads.
class RegistryValues {
 public:
  struct Value {
    bool binary = false;
    std::string data;  // the text, or the binary bytes
  };

  // Sets a value; an existing value keeps its place in the enumeration.
  void SetString(const std::string& name, const std::string& text);
  void SetBinary(const std::string& name, const std::vector<std::uint8_t>& bytes);
  void Remove(const std::string& name);

  std::vector<std::string> Names() const;
  // Copies the binary value into buffer and returns its length; a missing value
  // copies nothing and returns 0. A text value, or one longer than size, raises
  // PlatformError.
  int ReadBinaryData(const std::string& name, std::uint8_t* buffer, int size) const;
  // The value's text; empty when missing. A binary value raises PlatformError.
  std::string ReadString(const std::string& name) const;

 private:
  void Set(const std::string& name, Value value);
  const Value* Find(const std::string& name) const;

  std::vector<std::pair<std::string, Value>> values_;
};

}  // namespace varo
