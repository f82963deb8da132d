#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace varo {

enum class RootKey { kCurrentUser, kLocalMachine };

// A read-only view of the system's device registry: keys named by path, each
// holding named values that are either text or binary.
class RegistryReader {
 public:
  virtual ~RegistryReader() = default;

  // Looks at the system afresh: the key openings up to the next call see it as
  // it stood at the first of them. A reader that keeps nothing does nothing.
  virtual void Refresh() {}
  virtual void SetRootKey(RootKey root) = 0;
  // True if the key exists and is now open; false leaves no key open.
  virtual bool OpenKeyReadOnly(const std::string& path) = 0;
  // Copies the binary value into buffer and returns its length; a missing value
  // copies nothing and returns 0. A value that is not binary, or longer than
  // size, raises PlatformError.
  virtual int ReadBinaryData(const std::string& name, std::uint8_t* buffer, int size) = 0;
  // The value's text; a missing value gives an empty text; a value that is not
  // text raises PlatformError.
  virtual std::string ReadString(const std::string& name) = 0;
  // The value names of the open key in enumeration order; none without a key.
  virtual std::vector<std::string> GetValueNames() = 0;
  virtual void CloseKey() = 0;
};

}  // namespace varo
