#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/samples.h"
#include "tools/varo-sim/command_reader.h"
#include "tools/varo-sim/instrument_settings.h"
#include "tools/varo-sim/signal_generator.h"
#include "tools/varo-sim/sim_clock.h"
#include "tools/varo-sim/sim_random.h"

namespace varo::sim {

// Live frames the line still carries after the stop command, ahead of the report.
constexpr int kFramesAfterStop = 3;
// The two bytes ahead of the records and the one behind them.
constexpr char kDownloadHeader[] = "\r\n";
constexpr char kDownloadEnd = '#';
constexpr std::size_t kClockReplyMinBytes = 11;
// Output the instrument holds before it drops new live samples, as a device
// whose sampling outruns the line does.
constexpr std::size_t kMaxLiveBacklogBytes = 256;
constexpr std::size_t kLiveFrameBytes = varo::kLiveFrameBytes;

// Faults the instrument can show on request.
struct Faults {
  // After every garbage_every live frames (0: never), garbage_bytes bytes of
  // noise that hold no frame start, "@" or "#".
  std::int32_t garbage_every = 0;
  std::int32_t garbage_bytes = 3;
  // In each live stream, after stall_after frames (0: never), no frames for
  // stall_ms.
  std::int32_t stall_after = 0;
  std::int32_t stall_ms = 0;
  // After Stop, nothing at all for this long (0: at once); the frames on
  // their way and the report then follow, as behind a line or a reader that
  // paused.
  std::int32_t answer_stop_after_ms = 0;
  // After vanish_after live frames (0: never) the instrument is gone: it sends
  // and answers nothing more.
  std::int32_t vanish_after = 0;
  // Downloads end without their closing byte.
  bool no_closing_byte = false;
  // Every cut_every-th live frame (0: never) is cut short: only its first 1 to
  // 7 bytes are sent.
  std::int32_t cut_every = 0;
  // The vanish_in_report-th report (0: never) is sent only in part, and then
  // the instrument is gone.
  std::int32_t vanish_in_report = 0;
  // A download sends this many records (0: all) and then the instrument is
  // gone.
  std::int32_t vanish_in_download = 0;
  // The first download sends this many records (0: all) and half of the next,
  // and then nothing until the next command.
  std::int32_t stall_download_after = 0;
  // The first download freezes after this many of its bytes (0: never); the
  // next command first gets the rest of it, and then its own answer.
  std::int32_t stall_then_resume = 0;
};

struct InstrumentConfig {
  InstrumentSettings settings;
  std::uint64_t seed = 1;
  // The stored records, kRecordBytes each; their number is the report's count.
  std::vector<std::string> records;
  // The byte behind a download's last record.
  char closing_byte = kDownloadEnd;
  Faults faults;
  // Live frames made a second; 0: one each sampling period, as the instrument
  // makes them. A load for the program beyond what the line carries.
  std::int32_t frame_rate = 0;
};

// The instrument's side of the protocol: commands in, answers out, live
// frames as the clock passes. Output is kept as pieces (a report, a frame, a
// record) so that a writer can keep them whole.
class Instrument {
 public:
  Instrument(InstrumentConfig config, const SimClock& clock);

  // Called with each command as it is carried out.
  void WatchCommands(std::function<void(const Command&)> watcher) {
    command_watcher_ = std::move(watcher);
  }
  // Called with each live frame once it has been taken for sending.
  void WatchSentFrames(std::function<void(const std::string& frame)> watcher) {
    frame_watcher_ = std::move(watcher);
  }
  // Bytes from the program.
  void Receive(std::string_view bytes);
  // Makes the live frames that are due by now.
  void Advance();

  std::size_t PendingBytes() const { return pending_bytes_; }
  // The unsent bytes of the oldest piece; 0 when nothing is pending.
  std::size_t FrontPieceBytes() const;
  // Up to max_bytes of output; with whole_pieces only pieces that fit entirely.
  std::string Take(std::size_t max_bytes, bool whole_pieces);

  // True while output keeps coming with time alone (live mode).
  bool Streaming() const { return live_ && !vanished_; }
  // True once the instrument has vanished: nothing more will come.
  bool Vanished() const { return vanished_; }

 private:
  enum class PieceKind { kReport, kFrame, kGarbage, kDownload, kClock };
  struct Piece {
    std::string bytes;
    PieceKind kind;
  };

  void Execute(const Command& command);
  void StartLive();
  void Push(std::string bytes, PieceKind kind);
  void PushFrame();
  void PushGarbage();
  void CutLastFrame();
  void PushReport();
  void PushDownload();
  // Keeps the first stall_then_resume bytes of the download just pushed and
  // holds the rest back.
  void FreezeDownload();
  void DropPending(PieceKind kind);
  // Pieces of at most a record's size, so that the line carries them as it
  // carries records.
  void PushDownloadBytes(const std::string& bytes);

  InstrumentConfig config_;
  const SimClock& clock_;
  CommandReader reader_;
  std::function<void(const Command&)> command_watcher_;
  std::function<void(const std::string&)> frame_watcher_;
  SignalGenerator signal_;
  std::deque<Piece> pieces_;
  std::size_t front_offset_ = 0;
  std::size_t pending_bytes_ = 0;

  bool live_ = false;
  bool vanished_ = false;
  std::int64_t live_start_ms_ = 0;
  std::int64_t frame_slots_ = 0;  // frame times passed since the live start
  std::int32_t frames_sent_ = 0;  // frames made in this stream
  std::int32_t reports_sent_ = 0;
  std::int32_t downloads_sent_ = 0;
  std::int64_t stall_until_ms_ = 0;
  std::int64_t hold_until_ms_ = 0;  // nothing is taken before then
  // What a frozen download has still to send.
  std::string frozen_rest_;
  std::uint32_t frame_sequence_ = 0;
  SimRandom noise_;
};

}  // namespace varo::sim
