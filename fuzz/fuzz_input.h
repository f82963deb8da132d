#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace varo::fuzzing {

// A fuzzer's input read as a script: choices and byte runs are taken from its
// front; once it is used up every choice is 0 and every run empty.
class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool Empty() const { return at_ >= size_; }
  std::uint8_t Byte() { return Empty() ? 0 : data_[at_++]; }
  // A number in [0, n); n is at most 65536.
  int Below(int n) {
    const int wide = Byte() << 8 | Byte();
    return n <= 1 ? 0 : wide % n;
  }
  // Up to n bytes, fewer when the input ends first.
  std::string Bytes(std::size_t n) {
    const std::size_t taken = n < size_ - at_ ? n : size_ - at_;
    std::string bytes(reinterpret_cast<const char*>(data_ + at_), taken);
    at_ += taken;
    return bytes;
  }
  std::string Rest() { return Bytes(size_ - at_); }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// A broken invariant: says which and stops, so the fuzzer keeps the input.
[[noreturn]] inline void Broken(const char* what, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, what);
  std::abort();
}

}  // namespace varo::fuzzing

#define FUZZ_CHECK(condition) \
  ((condition) ? (void)0 : ::varo::fuzzing::Broken(#condition, __FILE__, __LINE__))
