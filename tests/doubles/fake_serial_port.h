#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/serial_port.h"

namespace varo::testing {

// A serial port whose arrivals the test scripts. Arrive() queues bytes and
// raises the data-available event with the count waiting, like the real port.
class FakeSerialPort : public SerialPort {
 public:
  void SetComNumber(int number) override;
  int ComNumber() const override { return com_number_; }
  void SetOpen(bool open) override;
  bool IsOpen() const override { return open_; }
  void PutString(const std::string& bytes) override;
  int InBuffUsed() const override { return open_ ? static_cast<int>(queue_.size()) : 0; }
  void GetBlock(std::uint8_t* buffer, int n) override;
  std::uint8_t GetChar() override;
  std::uint8_t PeekChar() override;
  void PeekBlock(std::uint8_t* buffer, int n) override;

  // Queues bytes as received and raises the event (only while open).
  void Arrive(const std::string& bytes);
  // Queues bytes without raising the event.
  void Queue(const std::string& bytes);
  // Bytes on the line that a port read at a pace has not read yet: ReadNow()
  // queues them and raises the event.
  void Hold(const std::string& bytes) { held_ += bytes; }
  void ReadNow() override;
  // The line goes away by itself: the port closes and says so.
  void Vanish(const std::string& message);

  // Everything sent since the last TakeSent().
  std::string TakeSent();
  const std::string& Sent() const { return sent_; }
  int OpenCount() const { return open_count_; }
  // Makes the next opens fail with this message; empty: opens succeed.
  void FailOpens(const std::string& message) { fail_message_ = message; }
  // Every number the port was opened on, in order.
  const std::vector<int>& OpenedNumbers() const { return opened_numbers_; }

 private:
  void OpenNow();

  int com_number_ = 0;
  bool open_ = false;
  std::deque<std::uint8_t> queue_;
  std::string held_;
  std::string sent_;
  int open_count_ = 0;
  std::string fail_message_;
  std::vector<int> opened_numbers_;
};

}  // namespace varo::testing
