#pragma once

#include <cstdint>

namespace varo {

// Whether the n bytes (at most a record's 20) can be the start of a stored
// record as the instrument frames it: 16 upper-case hexadecimal digits, two
// more bytes, CR LF at bytes 18 and 19.
bool CanBeginRecord(const std::uint8_t* bytes, int n);

// The bytes of the whole, well-framed records at the front of the n bytes.
int FramedRecordBytes(const std::uint8_t* bytes, int n);

}  // namespace varo
