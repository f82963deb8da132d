// varo-sim: the instrument on a pseudo-terminal. The protocol is the
// Instrument's; this file opens the terminal, announces it, paces the output
// and stops cleanly on a signal.
#include <poll.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "platform/platform_error.h"
#include "platform/port_announcement.h"
#include "tools/varo-sim/instrument.h"
#include "tools/varo-sim/line_pacer.h"
#include "tools/varo-sim/pty_port.h"
#include "tools/varo-sim/sim_options.h"
#include "tools/varo-sim/unread_watch.h"

namespace varo::sim {
namespace {

// How often the loop looks again while output is due.
constexpr int kTickMs = 2;
// How often it looks while the program has bytes unread and nothing else is due.
constexpr int kIdleCheckMs = 50;
// Credit for small pieces: a few frames' worth.
constexpr std::size_t kBurstBytes = 64;
// How long a vanishing port waits for the program to take what it was sent.
constexpr std::int64_t kVanishDrainMs = 5000;

class SteadyClock : public SimClock {
 public:
  std::int64_t NowMs() const override {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
};

// The announcement file, removed when the simulator ends or its port vanishes.
class Announcement {
 public:
  Announcement(const SimOptions& options, const std::string& device_path) {
    if (options.announce == SimOptions::Announce::kNone) return;
    PortAnnouncement a;
    a.device_path = device_path;
    a.pid = static_cast<long>(::getpid());
    if (options.announce == SimOptions::Announce::kBluetooth) {
      a.kind = PortAnnouncement::Kind::kBluetooth;
      a.bt_address = options.bt_address;
    }
    path_ = WriteAnnouncement(AnnouncementDirectory(), "varo-sim-" + std::to_string(a.pid), a);
  }
  ~Announcement() { Remove(); }
  Announcement(const Announcement&) = delete;
  Announcement& operator=(const Announcement&) = delete;

  void Remove() {
    if (!path_.empty()) std::remove(path_.c_str());
    path_.clear();
  }

 private:
  std::string path_;
};

// The bytes with anything a terminal would act on written as \xNN.
std::string Printable(const std::string& bytes) {
  std::string text;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= ' ' && byte < 0x7F && byte != '\\' && byte != '"') {
      text += c;
    } else {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      text += escaped;
    }
  }
  return text;
}

// SIGINT, SIGTERM and SIGHUP arrive as a readable descriptor, so the loop ends
// through its own path and every destructor runs.
int OpenSignalFd() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  if (::sigprocmask(SIG_BLOCK, &set, nullptr) != 0) throw PlatformError("Cannot block signals.");
  const int fd = ::signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
  if (fd < 0) throw PlatformError("Cannot watch signals.");
  ::signal(SIGPIPE, SIG_IGN);
  return fd;
}

class Simulator {
 public:
  Simulator(const SimOptions& options, InstrumentConfig config, PtyPort& pty,
            Announcement& announcement)
      : options_(options),
        pty_(pty),
        announcement_(announcement),
        instrument_(std::move(config), clock_),
        pacer_(options.unpaced ? 0.0 : kLineBytesPerSecond),
        piece_pacer_(options.unpaced ? 0.0 : kLineBytesPerSecond) {
    if (!options.frame_log.empty()) {
      frame_log_ = std::fopen(options.frame_log.c_str(), "w");
      if (frame_log_ == nullptr) {
        throw PlatformError("Cannot create \"" + options.frame_log + "\": " + std::strerror(errno));
      }
      // Line-buffered, so a reader sees every frame as soon as it is sent.
      std::setvbuf(frame_log_, nullptr, _IOLBF, 0);
      instrument_.WatchSentFrames(
          [this](const std::string& frame) { std::fprintf(frame_log_, "%s\n", frame.c_str()); });
    }
    if (options.log_commands) {
      instrument_.WatchCommands([](const Command& command) {
        std::fprintf(stderr, "varo-sim: received \"%s\"\n", Printable(command.sent).c_str());
      });
    }
  }

  ~Simulator() {
    if (frame_log_ != nullptr) std::fclose(frame_log_);
  }
  Simulator(const Simulator&) = delete;
  Simulator& operator=(const Simulator&) = delete;

  int Run(int signal_fd) {
    for (;;) {
      pollfd fds[2] = {
          {pty_.master_fd(), static_cast<short>(POLLIN | (unsent_.empty() ? 0 : POLLOUT)), 0},
          {signal_fd, POLLIN, 0}};
      ::poll(fds, 2, Timeout());
      if (fds[1].revents & POLLIN) return 0;
      const std::int64_t now = clock_.NowMs();
      instrument_.Receive(pty_.Read());
      instrument_.Advance();
      const std::size_t written = Send(now);
      if (watch_.Stale(pty_.UnreadBytes(), written, now)) {
        pty_.DiscardUnread();
        watch_.Discarded(now);
      }
      if (instrument_.Vanished() && instrument_.PendingBytes() == 0 && unsent_.empty()) {
        Vanish();
        return 0;
      }
    }
  }

 private:
  int Timeout() const {
    if (!unsent_.empty() || instrument_.PendingBytes() > 0 || instrument_.Streaming() ||
        instrument_.Vanished()) {
      return kTickMs;
    }
    return pty_.UnreadBytes() > 0 ? kIdleCheckMs : -1;
  }

  // Moves output onto the terminal as the pacing and chunking allow; returns
  // the bytes written.
  std::size_t Send(std::int64_t now) {
    if (unsent_.empty()) {
      if (options_.chunks.empty()) {
        const std::size_t burst = std::max(kBurstBytes, instrument_.FrontPieceBytes());
        unsent_ = instrument_.Take(pacer_.Available(now, burst), true);
        pacer_.Spend(unsent_.size());
      } else {
        unsent_ = NextChunk(now);
      }
    }
    const std::size_t n = pty_.Write(unsent_);
    unsent_.erase(0, n);
    return n;
  }

  // The next chunk, once the whole chunk is there (or nothing more will come
  // without a command) and the line has carried it. A live stream's pieces go
  // as an adapter's timer sends them, read or not, so a program that reads at
  // a pace of its own gets the line's rate; other output waits until the last
  // piece was read, so that each arrives on its own.
  std::string NextChunk(std::int64_t now) {
    // Outside a live stream a piece waits for the last to be read; the line's
    // time goes on meanwhile.
    if (pty_.UnreadBytes() > 0 && !instrument_.Streaming()) return {};
    const std::size_t pending = instrument_.PendingBytes();
    const std::size_t size = options_.chunks[chunk_index_ % options_.chunks.size()];
    if (pending == 0 || (pending < size && instrument_.Streaming())) {
      piece_pacer_.Idle(now);
      return {};
    }
    const std::size_t n = std::min(size, pending);
    if (!piece_pacer_.Admit(now, n)) return {};
    ++chunk_index_;
    return instrument_.Take(n, false);
  }

  void Vanish() {
    // Let the program take what was sent before the port goes away, even
    // where the computer holds it up for a while.
    const std::int64_t deadline = clock_.NowMs() + kVanishDrainMs;
    while (pty_.UnreadBytes() > 0 && clock_.NowMs() < deadline) ::usleep(kTickMs * 1000);
    pty_.Close();
    announcement_.Remove();
    std::fprintf(stderr, "varo-sim: the port vanished\n");
  }

  const SimOptions& options_;
  PtyPort& pty_;
  Announcement& announcement_;
  SteadyClock clock_;
  Instrument instrument_;
  LinePacer pacer_;
  PiecePacer piece_pacer_;
  UnreadWatch watch_;
  std::string unsent_;
  std::size_t chunk_index_ = 0;
  std::FILE* frame_log_ = nullptr;
};

int Main(int argc, char** argv) {
  const SimOptions options = ParseOptions(argc, argv);
  if (options.help || options.version) {
    std::fputs((options.help ? HelpText() : VersionText()).c_str(), stdout);
    return 0;
  }
  // A record file that cannot be read stops us before anything is announced.
  InstrumentConfig config = BuildConfig(options);
  const int signal_fd = OpenSignalFd();
  PtyPort pty;
  Announcement announcement(options, pty.slave_path());
  Simulator simulator(options, std::move(config), pty, announcement);
  // The path is the first line, written once the port is announced.
  std::printf("%s\n", pty.slave_path().c_str());
  std::fflush(stdout);
  const int status = simulator.Run(signal_fd);
  ::close(signal_fd);
  return status;
}

}  // namespace
}  // namespace varo::sim

int main(int argc, char** argv) {
  try {
    return varo::sim::Main(argc, argv);
  } catch (const varo::sim::OptionError& e) {
    std::fprintf(stderr, "varo-sim: %s\n", e.what());
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "varo-sim: %s\n", e.what());
    return 1;
  }
}
