#include "tools/varo-sim/line_pacer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace varo::sim {

std::size_t LinePacer::Available(std::int64_t now_ms, std::size_t burst) {
  if (rate_ <= 0.0) return std::numeric_limits<std::size_t>::max();
  if (last_ms_ >= 0 && now_ms > last_ms_)
    credit_ += static_cast<double>(now_ms - last_ms_) * rate_ / 1000.0;
  last_ms_ = std::max(last_ms_, now_ms);
  credit_ = std::min(credit_, static_cast<double>(burst));
  return static_cast<std::size_t>(credit_);
}

void LinePacer::Spend(std::size_t bytes) {
  if (rate_ > 0.0) credit_ = std::max(0.0, credit_ - static_cast<double>(bytes));
}

std::int64_t LinePacer::WaitFor(std::size_t bytes) const {
  if (rate_ <= 0.0 || credit_ >= static_cast<double>(bytes)) return 0;
  return static_cast<std::int64_t>(
      std::ceil((static_cast<double>(bytes) - credit_) * 1000.0 / rate_));
}

bool PiecePacer::Admit(std::int64_t now_ms, std::size_t bytes) {
  if (rate_ <= 0.0) return true;
  Accrue(now_ms);
  if (credit_ < static_cast<double>(bytes)) return false;
  credit_ -= static_cast<double>(bytes);
  return true;
}

void PiecePacer::Idle(std::int64_t now_ms) {
  if (rate_ <= 0.0) return;
  Accrue(now_ms);
  credit_ = std::min(credit_, static_cast<double>(kIdleCreditBytes));
}

void PiecePacer::Accrue(std::int64_t now_ms) {
  if (last_ms_ >= 0 && now_ms > last_ms_)
    credit_ += static_cast<double>(now_ms - last_ms_) * rate_ / 1000.0;
  last_ms_ = std::max(last_ms_, now_ms);
}

}  // namespace varo::sim
