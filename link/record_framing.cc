#include "link/record_framing.h"

#include "link/buffer_take.h"

namespace varo {

namespace {

constexpr int kStampDigits = 16;
constexpr int kLineEndAt = 18;

bool IsUpperHex(std::uint8_t byte) {
  return (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'F');
}

bool FitsAt(int at, std::uint8_t byte) {
  if (at < kStampDigits) return IsUpperHex(byte);
  if (at < kLineEndAt) return true;  // the hundredths, or what a short record has there
  const std::uint8_t line_end = at == kLineEndAt ? '\r' : '\n';
  return byte == line_end;
}

}  // namespace

bool CanBeginRecord(const std::uint8_t* bytes, int n) {
  for (int at = 0; at < n && at < kStoredRecordBytes; ++at) {
    if (!FitsAt(at, bytes[at])) return false;
  }
  return true;
}

int FramedRecordBytes(const std::uint8_t* bytes, int n) {
  int framed = 0;
  while (n - framed >= kStoredRecordBytes && CanBeginRecord(bytes + framed, kStoredRecordBytes)) {
    framed += kStoredRecordBytes;
  }
  return framed;
}

}  // namespace varo
