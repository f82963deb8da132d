// varo_plotter_feed: the simulator's three-axis signal as comma-separated
// ASCII lines ("x,y,z\n", in counts) on a pseudo-terminal, for a general serial
// plotter to draw beside varo-chart (scripts/perf side). The first line on
// standard output is the terminal's path. Samples go at --rate a second on a
// fixed schedule, all those due in one write every --tick ms; a write the
// terminal cannot take whole drops its samples, which are counted, so a
// plotter that falls behind is seen. SIGINT or SIGTERM ends the feed with a
// summary on standard output: samples_due=, samples_written=, samples_dropped=.
#include <poll.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>

#include "tools/varo-sim/pty_port.h"
#include "tools/varo-sim/signal_generator.h"

namespace {

// How many milliseconds a write taken in part may wait for the rest.
constexpr int kMaxWaits = 1000;
constexpr char kUsage[] = "Usage: varo_plotter_feed [--rate N (480)] [--tick MS (2)]\n";

int SignalFd() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  ::sigprocmask(SIG_BLOCK, &set, nullptr);
  return ::signalfd(-1, &set, SFD_CLOEXEC);
}

std::int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

int Feed(int rate, int tick_ms) {
  const int signal_fd = SignalFd();
  varo::sim::PtyPort pty;
  std::printf("%s\n", pty.slave_path().c_str());
  std::fflush(stdout);
  // 1 ms sampling: the samples' values do not depend on the rate.
  varo::sim::SignalGenerator signal(1, 50);
  const std::int64_t start = NowNs();
  const std::int64_t tick_ns = static_cast<std::int64_t>(tick_ms) * 1000000;
  std::int64_t due = 0;
  std::int64_t written = 0;
  std::int64_t dropped = 0;
  for (std::int64_t next_write = start;; next_write += tick_ns) {
    const std::int64_t wait_ms = (next_write - NowNs() + 999999) / 1000000;
    pollfd fds[2] = {{pty.master_fd(), POLLIN, 0}, {signal_fd, POLLIN, 0}};
    if (wait_ms > 0) ::poll(fds, 2, static_cast<int>(wait_ms));
    if (fds[1].revents & POLLIN) break;
    // What the plotter sends is not looked at.
    pty.Read();
    const std::int64_t now_due = (NowNs() - start) * rate / 1000000000 + 1;
    std::string lines;
    int samples = 0;
    for (; due < now_due; ++due, ++samples) {
      const varo::sim::Sample s = signal.Next(1000 / rate > 0 ? 1000 / rate : 1);
      lines += std::to_string(s.x) + ',' + std::to_string(s.y) + ',' + std::to_string(s.z) + '\n';
    }
    if (samples == 0) continue;
    // A write the terminal takes in part is finished, so the lines stay whole.
    std::size_t done = pty.Write(lines);
    if (done == 0) {
      dropped += samples;
      continue;
    }
    for (int waits = 0; done < lines.size() && waits < kMaxWaits; ++waits) {
      ::usleep(1000);
      done += pty.Write(std::string_view(lines).substr(done));
    }
    (done == lines.size() ? written : dropped) += samples;
  }
  std::printf("samples_due=%lld\nsamples_written=%lld\nsamples_dropped=%lld\n",
              static_cast<long long>(due), static_cast<long long>(written),
              static_cast<long long>(dropped));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int rate = 480;
  int tick_ms = 2;
  for (int i = 1; i + 1 < argc; i += 2) {
    const int value = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--rate") == 0 && value > 0) {
      rate = value;
    } else if (std::strcmp(argv[i], "--tick") == 0 && value > 0) {
      tick_ms = value;
    } else {
      std::fputs(kUsage, stderr);
      return 2;
    }
  }
  if (argc % 2 == 0) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  try {
    return Feed(rate, tick_ms);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "varo_plotter_feed: %s\n", e.what());
    return 1;
  }
}
