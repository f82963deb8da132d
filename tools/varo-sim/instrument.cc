#include "tools/varo-sim/instrument.h"

#include <algorithm>
#include <utility>

#include "tools/varo-sim/instrument_tables.h"
#include "tools/varo-sim/stored_records.h"

namespace varo::sim {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr char kFrameStart = static_cast<char>(kLiveFrameStart);
// The noise and the signal draw from streams of their own, so a fault does not
// change the signal.
constexpr std::uint64_t kNoiseSeedSalt = 0x6E6F697365ull;

void AppendHex(std::string& out, std::int8_t value) {
  const auto byte = static_cast<std::uint8_t>(value);
  out += kHexDigits[byte >> 4];
  out += kHexDigits[byte & 0xF];
}

bool IsNoise(unsigned char byte) { return byte != kFrameStart && byte != '@' && byte != '#'; }

}  // namespace

Instrument::Instrument(InstrumentConfig config, const SimClock& clock)
    : config_(std::move(config)),
      clock_(clock),
      signal_(config_.seed, CountsPerGForModel(config_.settings.model)),
      noise_(config_.seed ^ kNoiseSeedSalt) {
  config_.settings.record_count = static_cast<std::int32_t>(config_.records.size());
}

void Instrument::Receive(std::string_view bytes) {
  Advance();
  for (char byte : bytes) {
    if (vanished_) return;
    if (std::optional<Command> command = reader_.Feed(byte)) Execute(*command);
  }
}

void Instrument::Execute(const Command& command) {
  if (command_watcher_) command_watcher_(command);
  const bool was_live = live_;
  live_ = false;
  // A new command cuts short a download that is still being sent.
  DropPending(PieceKind::kDownload);
  // A frozen download goes on first, as a stalled instrument may.
  PushDownloadBytes(frozen_rest_);
  frozen_rest_.clear();
  InstrumentSettings& s = config_.settings;
  switch (command.kind) {
    case Command::Kind::kReport:
      break;
    case Command::Kind::kLiveStart:
      StartLive();
      return;
    case Command::Kind::kStop:
      for (int i = 0; was_live && i < kFramesAfterStop; ++i) PushFrame();
      if (was_live) hold_until_ms_ = clock_.NowMs() + config_.faults.answer_stop_after_ms;
      break;
    case Command::Kind::kLogging:
      if (FindLoggingCode(command.code)) s.logging_code = command.code;
      break;
    case Command::Kind::kSampling:
      if (FindSamplingCode(command.code)) s.sampling_code = command.code;
      break;
    case Command::Kind::kId:
      if (command.number && *command.number >= 0 && *command.number <= kMaxId) {
        s.id = *command.number;
      }
      break;
    case Command::Kind::kDetect:
      if (command.number && *command.number >= 0 && *command.number <= kMaxDetectLevel) {
        s.detect_level = *command.number;
      }
      break;
    case Command::Kind::kDownload:
      PushDownload();
      return;
    case Command::Kind::kClock: {
      std::string reply = command.text;
      if (reply.size() + 2 < kClockReplyMinBytes) reply.resize(kClockReplyMinBytes - 2, ' ');
      Push(reply + "\r\n", PieceKind::kClock);
      return;
    }
  }
  PushReport();
}

void Instrument::PushReport() {
  std::string report = ParameterReport(config_.settings);
  if (++reports_sent_ == config_.faults.vanish_in_report) {
    report.resize(report.size() / 2);
    vanished_ = true;
  }
  Push(std::move(report), PieceKind::kReport);
}

void Instrument::PushDownload() {
  const Faults& f = config_.faults;
  const std::vector<std::string>& records = config_.records;
  Push(kDownloadHeader, PieceKind::kDownload);
  std::size_t sent = records.size();
  if (f.vanish_in_download > 0) sent = std::min<std::size_t>(sent, f.vanish_in_download);
  // Only the first download stalls, so that a restarted one can be seen through.
  ++downloads_sent_;
  if (f.stall_download_after > 0 && downloads_sent_ == 1) {
    sent = std::min<std::size_t>(sent, f.stall_download_after);
  }
  for (std::size_t i = 0; i < sent; ++i) Push(records[i], PieceKind::kDownload);
  if (f.vanish_in_download > 0) {
    vanished_ = true;
    return;
  }
  if (sent < records.size()) {
    Push(records[sent].substr(0, records[sent].size() / 2), PieceKind::kDownload);
    return;
  }
  if (!f.no_closing_byte) Push(std::string(1, config_.closing_byte), PieceKind::kDownload);
  if (f.stall_then_resume > 0 && downloads_sent_ == 1) FreezeDownload();
}

void Instrument::FreezeDownload() {
  std::string download;
  for (auto it = pieces_.rbegin(); it != pieces_.rend() && it->kind == PieceKind::kDownload; ++it) {
    download.insert(0, it->bytes);
  }
  DropPending(PieceKind::kDownload);
  const auto sent =
      std::min(download.size(), static_cast<std::size_t>(config_.faults.stall_then_resume));
  PushDownloadBytes(download.substr(0, sent));
  frozen_rest_ = download.substr(sent);
}

void Instrument::PushDownloadBytes(const std::string& bytes) {
  for (std::size_t at = 0; at < bytes.size(); at += kRecordBytes) {
    Push(bytes.substr(at, kRecordBytes), PieceKind::kDownload);
  }
}

void Instrument::StartLive() {
  live_ = true;
  live_start_ms_ = clock_.NowMs();
  frame_slots_ = 0;
  frames_sent_ = 0;
  stall_until_ms_ = 0;
}

void Instrument::Advance() {
  if (!live_ || vanished_) return;
  const std::int32_t period = config_.settings.SamplePeriodMs();
  const std::int64_t rate = config_.frame_rate;
  const std::int64_t elapsed_ms = clock_.NowMs() - live_start_ms_;
  const std::int64_t due = rate > 0 ? elapsed_ms * rate / 1000 : elapsed_ms / period;
  // A made-up rate may outrun a tick of the writer by far: its queue holds a
  // tenth of a second, so only a reader that falls behind loses frames.
  const std::size_t backlog = std::max<std::size_t>(
      kMaxLiveBacklogBytes, static_cast<std::size_t>(rate) * kLiveFrameBytes / 10);
  const Faults& f = config_.faults;
  for (; frame_slots_ < due && !vanished_; ++frame_slots_) {
    const std::int64_t slot_ms = live_start_ms_ + (rate > 0 ? (frame_slots_ + 1) * 1000 / rate
                                                            : (frame_slots_ + 1) * period);
    // The sample is taken whether or not the line can carry it.
    if (slot_ms < stall_until_ms_) {
      signal_.Next(period);
      continue;
    }
    if (pending_bytes_ + kLiveFrameBytes > backlog) {
      signal_.Next(period);
      continue;
    }
    PushFrame();
    ++frames_sent_;
    if (f.cut_every > 0 && frames_sent_ % f.cut_every == 0) CutLastFrame();
    if (f.garbage_every > 0 && frames_sent_ % f.garbage_every == 0) PushGarbage();
    if (f.stall_after > 0 && frames_sent_ == f.stall_after) stall_until_ms_ = slot_ms + f.stall_ms;
    if (f.vanish_after > 0 && frames_sent_ == f.vanish_after) vanished_ = true;
  }
}

void Instrument::PushFrame() {
  const Sample s = signal_.Next(config_.settings.SamplePeriodMs());
  std::string frame(1, kFrameStart);
  AppendHex(frame, s.x);
  AppendHex(frame, s.y);
  AppendHex(frame, s.z);
  // The trailing byte counts frames in hexadecimal, so it is never a frame start.
  frame += kHexDigits[frame_sequence_++ & 0xF];
  Push(std::move(frame), PieceKind::kFrame);
}

void Instrument::PushGarbage() {
  std::string noise;
  while (noise.size() < static_cast<std::size_t>(config_.faults.garbage_bytes)) {
    const auto byte = static_cast<unsigned char>(noise_.Next());
    if (IsNoise(byte)) noise += static_cast<char>(byte);
  }
  Push(std::move(noise), PieceKind::kGarbage);
}

void Instrument::CutLastFrame() {
  std::string& frame = pieces_.back().bytes;
  const std::size_t kept = 1 + noise_.Next() % (kLiveFrameBytes - 1);
  pending_bytes_ -= frame.size() - kept;
  frame.resize(kept);
}

void Instrument::Push(std::string bytes, PieceKind kind) {
  if (bytes.empty()) return;
  pending_bytes_ += bytes.size();
  pieces_.push_back(Piece{std::move(bytes), kind});
}

void Instrument::DropPending(PieceKind kind) {
  // The piece being sent goes out whole; only those not begun are dropped.
  auto first = pieces_.begin();
  if (first != pieces_.end() && front_offset_ > 0) ++first;
  const auto kept = std::stable_partition(first, pieces_.end(),
                                          [kind](const Piece& p) { return p.kind != kind; });
  for (auto it = kept; it != pieces_.end(); ++it) pending_bytes_ -= it->bytes.size();
  pieces_.erase(kept, pieces_.end());
}

std::size_t Instrument::FrontPieceBytes() const {
  return pieces_.empty() ? 0 : pieces_.front().bytes.size() - front_offset_;
}

std::string Instrument::Take(std::size_t max_bytes, bool whole_pieces) {
  std::string out;
  if (clock_.NowMs() < hold_until_ms_) return out;
  while (!pieces_.empty() && out.size() < max_bytes) {
    const Piece& front = pieces_.front();
    const std::size_t left = front.bytes.size() - front_offset_;
    const std::size_t room = max_bytes - out.size();
    if (left > room && whole_pieces) break;
    const std::size_t n = std::min(left, room);
    out.append(front.bytes, front_offset_, n);
    front_offset_ += n;
    pending_bytes_ -= n;
    if (front_offset_ == front.bytes.size()) {
      if (front.kind == PieceKind::kFrame && frame_watcher_) frame_watcher_(front.bytes);
      pieces_.pop_front();
      front_offset_ = 0;
    }
  }
  return out;
}

}  // namespace varo::sim
