#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace varo {

// The instrument's serial line: 38400 bit/s, 8N1, no flow control.
constexpr int kBaudRate = 38400;

// What the link needs of a serial port. Received bytes wait in an input queue
// until taken; bytes not taken stay queued, in order, and are counted again by
// the next data-available event.
class SerialPort {
 public:
  // Called on the user-interface thread with the number of bytes waiting.
  using TriggerAvail = std::function<void(int count)>;
  // Called when the line went away by itself (an adapter pulled out, a
  // Bluetooth link dropped); the port is closed by then.
  using PortLost = std::function<void(const std::string& message)>;
  // How the port's events reach the program: a shell runs each one inside its
  // error policy. Without a gate they are called directly.
  using EventGate = std::function<void(const std::function<void()>& event)>;

  virtual ~SerialPort() = default;

  // Selecting another number while open closes the port and reopens it on the
  // new number; the same number does nothing; a closed port only takes it.
  virtual void SetComNumber(int number) = 0;
  virtual int ComNumber() const = 0;

  // Opening an open port, or closing a closed one, does nothing. Closing
  // discards every queued byte. A port that cannot be opened raises
  // PlatformError naming the port and the reason.
  virtual void SetOpen(bool open) = 0;
  virtual bool IsOpen() const = 0;

  // Sends the bytes as they are; opens a closed port first.
  virtual void PutString(const std::string& bytes) = 0;
  // Bytes waiting unread; 0 while closed.
  virtual int InBuffUsed() const = 0;
  // Moves exactly the next n waiting bytes into buffer. Asking for more than
  // is waiting raises PlatformError and takes nothing.
  virtual void GetBlock(std::uint8_t* buffer, int n) = 0;
  // Takes the next waiting byte; raises PlatformError when none waits.
  virtual std::uint8_t GetChar() = 0;
  // The next waiting byte, left waiting; raises PlatformError when none waits.
  virtual std::uint8_t PeekChar() = 0;
  // Copies the next n waiting bytes into buffer and leaves them waiting.
  // Asking for more than is waiting raises PlatformError and copies nothing.
  virtual void PeekBlock(std::uint8_t* buffer, int n) = 0;

  void SetOnTriggerAvail(TriggerAvail handler) { on_trigger_avail_ = std::move(handler); }
  void SetOnPortLost(PortLost handler) { on_port_lost_ = std::move(handler); }
  void SetEventGate(EventGate gate) { gate_ = std::move(gate); }

  // Called by a data-available handler that left bytes queued which the link
  // can use at once: the event is raised again, with the count then waiting,
  // as soon as the handler returns. A port only signals new bytes, so without
  // this such bytes would wait for an arrival that may never come.
  void RaiseTriggerAvailAgain() { raise_again_ = true; }

  // A port that reads its line at a pace hands on what has arrived so far
  // now: a face calls it before a timer's tick, so that bytes which came
  // before the timer fell due are handled first.
  virtual void ReadNow() {}

 protected:
  // Raises the data-available event, and again for as long as the handler
  // asks for it while bytes wait: each raising is an event of its own.
  void RaiseTriggerAvail(int count) {
    while (on_trigger_avail_ && count > 0) {
      raise_again_ = false;
      Deliver([this, count] { on_trigger_avail_(count); });
      if (!raise_again_) return;
      raise_again_ = false;
      count = InBuffUsed();
    }
  }
  // False when nobody listens for the loss.
  bool RaisePortLost(const std::string& message) {
    if (!on_port_lost_) return false;
    Deliver([this, &message] { on_port_lost_(message); });
    return true;
  }

 private:
  void Deliver(const std::function<void()>& event) {
    if (gate_) {
      gate_(event);
    } else {
      event();
    }
  }

  TriggerAvail on_trigger_avail_;
  PortLost on_port_lost_;
  EventGate gate_;
  bool raise_again_ = false;
};

}  // namespace varo
