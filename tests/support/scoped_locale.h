#pragma once

#include <clocale>
#include <string>

namespace varo::testing {

// Switches one locale category for the life of the object. A test that needs
// the locale asserts Ok(): a machine without it fails the test instead of
// quietly running it under "C".
class ScopedLocale {
 public:
  ScopedLocale(int category, const char* name) : category_(category) {
    const char* previous = std::setlocale(category, nullptr);
    saved_ = previous ? previous : "C";
    ok_ = std::setlocale(category, name) != nullptr;
  }
  ~ScopedLocale() { std::setlocale(category_, saved_.c_str()); }
  ScopedLocale(const ScopedLocale&) = delete;
  ScopedLocale& operator=(const ScopedLocale&) = delete;

  bool Ok() const { return ok_; }

 private:
  int category_;
  std::string saved_;
  bool ok_ = false;
};

}  // namespace varo::testing
