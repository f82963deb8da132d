#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "platform/samples.h"

namespace varo {

// The digits of a live frame (platform/samples.h): X, Y and Z, high nibble
// first; its trailing byte is never examined.
constexpr int kFrameDigits = 6;

namespace internal {
// The nibble of each byte c: from "a" up c - 87, from "A" up c - 55, below
// that c - 48. Bytes that are no digit give what that arithmetic gives; the
// pair itself is not checked (the frame scan below passes over frames that are
// not all digits).
constexpr std::array<std::int16_t, 256> MakeHexNibbles() {
  std::array<std::int16_t, 256> nibbles{};
  for (int c = 0; c < 256; ++c) {
    nibbles[static_cast<std::size_t>(c)] = static_cast<std::int16_t>(c >= 'a'   ? c - 87
                                                                     : c >= 'A' ? c - 55
                                                                                : c - 48);
  }
  return nibbles;
}
inline constexpr std::array<std::int16_t, 256> kHexNibbles = MakeHexNibbles();

constexpr std::array<bool, 256> MakeHexDigits() {
  std::array<bool, 256> digits{};
  for (int c = 0; c < 256; ++c) {
    digits[static_cast<std::size_t>(c)] =
        (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
  }
  return digits;
}
inline constexpr std::array<bool, 256> kIsHexDigit = MakeHexDigits();
}  // namespace internal

// The byte that two hexadecimal characters give, upper or lower case alike:
// (high nibble x 16 + low nibble) mod 256.
constexpr std::uint8_t DecodeHexPair(std::uint8_t high, std::uint8_t low) {
  return static_cast<std::uint8_t>(internal::kHexNibbles[high] * 16 + internal::kHexNibbles[low]);
}

// Finds and decodes the live frames in the bytes one event took. Each call
// goes on searching for "G" where the previous one stopped, so whatever stands
// before a frame start (a frame cut at the front, the trailing byte, the
// previous frame's digits) is passed over. The instrument writes its values in
// hexadecimal, so a "G" whose six digits are not all hexadecimal digits starts
// no frame (it was cut short, and what follows is noise or the next frame):
// the search goes on behind that "G". Nothing past the block's end is ever
// read.
class LiveFrameScan {
 public:
  // block holds size bytes (a negative size counts as none).
  LiveFrameScan(const std::uint8_t* block, int size) : block_(block), size_(size > 0 ? size : 0) {}

  // The next frame's sample; nullopt when no "G" with six hexadecimal digits is
  // left in the block, or when the "G" found is too close to the end for its six
  // digits (a frame cut at the block's end, whose rest comes with a later
  // event). Inline: it runs for every frame of the live path.
  std::optional<RawSample> NextFrame() {
    while (at_ < size_) {
      if (block_[at_++] != kLiveFrameStart) continue;
      if (size_ - at_ < kFrameDigits) {
        cut_start_ = at_ - 1;
        at_ = size_;
        return std::nullopt;
      }
      const std::uint8_t* digits = block_ + at_;
      if (!AllHexDigits(digits)) continue;
      return RawSample{static_cast<std::int8_t>(DecodeHexPair(digits[0], digits[1])),
                       static_cast<std::int8_t>(DecodeHexPair(digits[2], digits[3])),
                       static_cast<std::int8_t>(DecodeHexPair(digits[4], digits[5]))};
    }
    return std::nullopt;
  }

  // Where the next search starts: just behind the last "G" found, or the
  // block's size once no "G" is left.
  int Position() const { return at_; }
  // Where the frame cut at the block's end starts; -1 when none was met.
  int CutFrameStart() const { return cut_start_; }

 private:
  static bool AllHexDigits(const std::uint8_t* digits) {
    return internal::kIsHexDigit[digits[0]] && internal::kIsHexDigit[digits[1]] &&
           internal::kIsHexDigit[digits[2]] && internal::kIsHexDigit[digits[3]] &&
           internal::kIsHexDigit[digits[4]] && internal::kIsHexDigit[digits[5]];
  }

  const std::uint8_t* block_;
  int size_;
  int at_ = 0;
  int cut_start_ = -1;
};

// The live frames of one event after another. A frame whose digits run past
// the end of one event's bytes is kept and completed by the next event's, so a
// stream that has lost its alignment to 8-byte frames (a byte lost or added on
// the line) does not lose a frame at the end of every event.
class LiveFrameStream {
 public:
  // The most bytes one event hands over.
  static constexpr int kMaxBlock = 2048;

  // The bytes one event took, behind the cut frame the event before kept.
  void Begin(const std::uint8_t* block, int size) {
    size = size < 0 ? 0 : (size > kMaxBlock ? kMaxBlock : size);
    std::copy(block, block + size, bytes_.begin() + kept_);
    scan_ = LiveFrameScan(bytes_.data(), kept_ + size);
  }
  std::optional<RawSample> NextFrame() { return scan_.NextFrame(); }
  // After the last NextFrame of an event: keeps a frame cut at its end.
  void End() {
    const int cut = scan_.CutFrameStart();
    kept_ = 0;
    if (cut < 0) return;
    const int end = scan_.Position();
    std::copy(bytes_.begin() + cut, bytes_.begin() + end, bytes_.begin());
    kept_ = end - cut;
  }
  // A new run of frames begins: nothing kept from the one before.
  void Reset() { kept_ = 0; }
  int KeptBytes() const { return kept_; }

 private:
  // A cut frame is its "G" and at most five digits.
  std::array<std::uint8_t, kFrameDigits + kMaxBlock> bytes_{};
  int kept_ = 0;
  LiveFrameScan scan_{nullptr, 0};
};

}  // namespace varo
