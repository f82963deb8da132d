#include "tools/varo-sim/command_reader.h"

#include <cstdlib>

namespace varo::sim {

namespace {

// Longer numbers or clock texts are not commands the program sends.
constexpr std::size_t kMaxNumberChars = 6;
constexpr std::size_t kMaxClockChars = 48;

Command Simple(Command::Kind kind) {
  Command c;
  c.kind = kind;
  return c;
}

Command Single(Command::Kind kind, char byte) {
  Command c = Simple(kind);
  c.sent = std::string(1, byte);
  return c;
}

}  // namespace

std::optional<Command> CommandReader::Start(char byte) {
  switch (byte) {
    case 'x':
      return Single(Command::Kind::kLiveStart, byte);
    case ' ':
      return Single(Command::Kind::kStop, byte);
    case 'D':
      return Single(Command::Kind::kDownload, byte);
    case 'm':
    case 'j':
    case 'i':
    case 'N':
    case 'd':
    case 's':
      pending_ = byte;
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

std::optional<Command> CommandReader::Feed(char byte) {
  if (pending_.empty()) return Start(byte);
  const char letter = pending_[0];
  const auto finish = [this, byte](Command c) {
    c.sent = pending_ + byte;
    pending_.clear();
    return std::optional<Command>(c);
  };
  const auto restart = [this, byte] {
    pending_.clear();
    return Start(byte);
  };
  switch (letter) {
    case 'm':
      return byte == 'p' ? finish(Simple(Command::Kind::kReport)) : restart();
    case 'j':
    case 'i': {
      if (pending_.size() == 1) {
        pending_ += byte;
        return std::nullopt;
      }
      if (byte != 'p') return restart();
      Command c = Simple(letter == 'j' ? Command::Kind::kLogging : Command::Kind::kSampling);
      c.code = pending_[1];
      return finish(c);
    }
    case 'N':
    case 'd': {
      const bool sign = byte == '-' && pending_.size() == 1;
      if ((byte >= '0' && byte <= '9') || sign) {
        if (pending_.size() > kMaxNumberChars) return restart();
        pending_ += byte;
        return std::nullopt;
      }
      if (byte != 'p') return restart();
      Command c = Simple(letter == 'N' ? Command::Kind::kId : Command::Kind::kDetect);
      const std::string digits = pending_.substr(1);
      if (!digits.empty() && digits != "-") {
        c.number = static_cast<std::int32_t>(std::strtol(digits.c_str(), nullptr, 10));
      }
      return finish(c);
    }
    case 's': {
      if (byte == 't') {
        Command c = Simple(Command::Kind::kClock);
        c.text = pending_.substr(1);
        return finish(c);
      }
      if (pending_.size() > kMaxClockChars) return restart();
      pending_ += byte;
      return std::nullopt;
    }
    default:
      return restart();
  }
}

}  // namespace varo::sim
