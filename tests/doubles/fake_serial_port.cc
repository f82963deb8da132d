#include "tests/doubles/fake_serial_port.h"

#include <algorithm>

#include "platform/platform_error.h"

namespace varo::testing {

void FakeSerialPort::SetComNumber(int number) {
  if (number == com_number_) return;
  const bool was_open = open_;
  if (was_open) SetOpen(false);
  com_number_ = number;
  if (was_open) SetOpen(true);
}

void FakeSerialPort::SetOpen(bool open) {
  if (open == open_) return;
  if (open) {
    OpenNow();
  } else {
    open_ = false;
    queue_.clear();
  }
}

void FakeSerialPort::OpenNow() {
  if (!fail_message_.empty()) throw PlatformError(fail_message_);
  open_ = true;
  ++open_count_;
  opened_numbers_.push_back(com_number_);
}

void FakeSerialPort::PutString(const std::string& bytes) {
  if (!open_) OpenNow();
  sent_ += bytes;
}

void FakeSerialPort::GetBlock(std::uint8_t* buffer, int n) {
  if (n < 0 || static_cast<size_t>(n) > queue_.size() || (!open_ && n > 0)) {
    throw PlatformError("Serial port: fewer bytes waiting than asked for");
  }
  for (int i = 0; i < n; ++i) {
    buffer[i] = queue_.front();
    queue_.pop_front();
  }
}

std::uint8_t FakeSerialPort::GetChar() {
  std::uint8_t c = 0;
  GetBlock(&c, 1);
  return c;
}

std::uint8_t FakeSerialPort::PeekChar() {
  if (!open_ || queue_.empty()) throw PlatformError("Serial port: no byte is waiting");
  return queue_.front();
}

void FakeSerialPort::PeekBlock(std::uint8_t* buffer, int n) {
  if (n < 0 || static_cast<size_t>(n) > queue_.size() || (!open_ && n > 0)) {
    throw PlatformError("Serial port: fewer bytes waiting than asked for");
  }
  std::copy_n(queue_.begin(), n, buffer);
}

void FakeSerialPort::Arrive(const std::string& bytes) {
  if (!open_) return;  // a closed port receives nothing
  Queue(bytes);
  RaiseTriggerAvail(static_cast<int>(queue_.size()));
}

void FakeSerialPort::Vanish(const std::string& message) {
  open_ = false;
  queue_.clear();
  RaisePortLost(message);
}

void FakeSerialPort::ReadNow() {
  if (!open_ || held_.empty()) return;
  std::string bytes;
  bytes.swap(held_);
  Arrive(bytes);
}

void FakeSerialPort::Queue(const std::string& bytes) {
  for (char c : bytes) queue_.push_back(static_cast<std::uint8_t>(c));
}

std::string FakeSerialPort::TakeSent() {
  std::string s;
  s.swap(sent_);
  return s;
}

}  // namespace varo::testing
