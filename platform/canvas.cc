#include "platform/canvas.h"

#include <algorithm>
#include <cstdlib>

namespace varo {

namespace {

constexpr std::uint32_t kOpaque = 0xFF000000u;

struct QuotientRemainder {
  std::int64_t quotient;
  std::int64_t remainder;
};

// floor((n * m + add) / d) and its remainder for n, m, add and d below 2^34 (d > 0) and a
// quotient below 2^62: m is split in halves, so no product reaches 2^63.
QuotientRemainder MulAddDiv(std::int64_t n, std::int64_t m, std::int64_t add, std::int64_t d) {
  constexpr int kHalf = 17;
  const std::int64_t high = n * (m >> kHalf);
  const std::int64_t low = ((high % d) << kHalf) + n * (m & ((std::int64_t{1} << kHalf) - 1)) + add;
  return {((high / d) << kHalf) + low / d, low % d};
}

// The steps t of a walk from start by step (+1 or -1) that stay inside [0, size).
struct StepRange {
  std::int64_t first;
  std::int64_t last;  // exclusive
};

StepRange Inside(std::int64_t start, int step, int size) {
  return step > 0 ? StepRange{-start, size - start} : StepRange{start - size + 1, start + 1};
}

}  // namespace

Canvas::Canvas(int width, int height, Color fill)
    : width_(std::max(0, width)),
      height_(std::max(0, height)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_), kOpaque | fill) {}

void Canvas::Resize(int width, int height, Color fill) {
  width = std::max(0, width);
  height = std::max(0, height);
  if (width == width_ && height == height_) return;
  std::vector<std::uint32_t> next(static_cast<size_t>(width) * static_cast<size_t>(height),
                                  kOpaque | fill);
  const int w = std::min(width, width_);
  const int h = std::min(height, height_);
  for (int y = 0; y < h; ++y) {
    std::copy_n(pixels_.begin() + static_cast<long>(y) * width_, w,
                next.begin() + static_cast<long>(y) * width);
  }
  pixels_.swap(next);
  width_ = width;
  height_ = height;
  dirty_ = Rect{0, 0, width_, height_};
}

void Canvas::MoveTo(int x, int y) {
  pen_x_ = x;
  pen_y_ = y;
}

void Canvas::LineTo(int x, int y) {
  const int x0 = pen_x_;
  const int y0 = pen_y_;
  pen_x_ = x;
  pen_y_ = y;
  if (x0 == x) {
    // The end point is left out, so a line upwards covers (y, y0].
    PaintColumn(x, y0 < y ? y0 : std::int64_t{y} + 1, y0 < y ? y : std::int64_t{y0} + 1, pen_);
  } else if (y0 == y) {
    PaintRow(y, x0 < x ? x0 : std::int64_t{x} + 1, x0 < x ? x : std::int64_t{x0} + 1, pen_);
  } else {
    PaintSlantedLine(x0, y0, x, y);
  }
}

void Canvas::Rectangle(int x1, int y1, int x2, int y2) {
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  if (x2 - x1 < 1 || y2 - y1 < 1) return;
  FillRect(Rect{x1 + 1, y1 + 1, x2 - 1, y2 - 1});
  PaintRow(y1, x1, x2, pen_);
  PaintRow(y2 - 1, x1, x2, pen_);
  PaintColumn(x1, y1, y2, pen_);
  PaintColumn(x2 - 1, y1, y2, pen_);
}

void Canvas::FillRect(const Rect& r) {
  const int left = std::max(r.left, 0);
  const int top = std::max(r.top, 0);
  const int right = std::min(r.right, width_);
  const int bottom = std::min(r.bottom, height_);
  if (right <= left || bottom <= top) return;
  for (int y = top; y < bottom; ++y) {
    std::fill_n(pixels_.begin() + static_cast<long>(y) * width_ + left, right - left,
                kOpaque | brush_);
  }
  MarkDirty(left, top, right, bottom);
}

void Canvas::SetPixel(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] =
      kOpaque | c;
  MarkDirty(x, y, x + 1, y + 1);
}

Color Canvas::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] &
         0x00FFFFFFu;
}

Rect Canvas::TakeDirty() {
  const Rect r = dirty_;
  dirty_ = Rect{};
  return r;
}

void Canvas::PaintColumn(int x, std::int64_t top, std::int64_t bottom, Color c) {
  if (x < 0 || x >= width_) return;
  const int first = static_cast<int>(std::max<std::int64_t>(top, 0));
  const int last = static_cast<int>(std::min<std::int64_t>(bottom, height_));
  if (first >= last) return;
  std::uint32_t* const column = pixels_.data() + x;
  const std::uint32_t value = kOpaque | c;
  for (int y = first; y < last; ++y) column[static_cast<std::ptrdiff_t>(y) * width_] = value;
  MarkDirty(x, first, x + 1, last);
}

void Canvas::PaintRow(int y, std::int64_t left, std::int64_t right, Color c) {
  if (y < 0 || y >= height_) return;
  const int first = static_cast<int>(std::max<std::int64_t>(left, 0));
  const int last = static_cast<int>(std::min<std::int64_t>(right, width_));
  if (first >= last) return;
  std::fill_n(pixels_.begin() + static_cast<std::ptrdiff_t>(y) * width_ + first, last - first,
              kOpaque | c);
  MarkDirty(first, y, last, y + 1);
}

// The pixels of the line are those of the Bresenham walk, in closed form: pixel t of the
// major (longer) axis, 0 <= t < major, lies minor_step * K(t) off the start across it, with
// K(t) = floor((2 minor t + major) / (2 major)). So a clipped line starts where it enters.
void Canvas::PaintSlantedLine(int x0, int y0, int x1, int y1) {
  const std::int64_t dx = std::int64_t{x1} - x0;
  const std::int64_t dy = std::int64_t{y1} - y0;
  const bool x_major = std::abs(dx) >= std::abs(dy);
  const std::int64_t major = x_major ? std::abs(dx) : std::abs(dy);
  const std::int64_t minor = x_major ? std::abs(dy) : std::abs(dx);
  const int major_step = (x_major ? dx : dy) > 0 ? 1 : -1;
  const int minor_step = (x_major ? dy : dx) > 0 ? 1 : -1;
  const int major_start = x_major ? x0 : y0;
  const int minor_start = x_major ? y0 : x0;

  const StepRange along = Inside(major_start, major_step, x_major ? width_ : height_);
  const StepRange across = Inside(minor_start, minor_step, x_major ? height_ : width_);
  if (across.first > minor || across.last <= 0) return;
  // The first t with K(t) >= k, for 1 <= k <= minor.
  const auto first_reaching = [major, minor](std::int64_t k) {
    return MulAddDiv(major, 2 * k - 1, 2 * minor - 1, 2 * minor).quotient;
  };
  std::int64_t first = std::max<std::int64_t>(along.first, 0);
  std::int64_t last = std::min(along.last, major);
  if (across.first > 0) first = std::max(first, first_reaching(across.first));
  if (across.last <= minor) last = std::min(last, first_reaching(across.last));
  if (first >= last) return;

  QuotientRemainder k{0, major};
  if (first > 0) k = MulAddDiv(2 * minor, first, major, 2 * major);
  const std::int64_t along_at = major_start + major_step * first;
  const std::int64_t across_at = minor_start + minor_step * k.quotient;
  const std::ptrdiff_t x = x_major ? along_at : across_at;
  const std::ptrdiff_t y = x_major ? across_at : along_at;
  const std::ptrdiff_t major_delta = x_major ? major_step : major_step * std::ptrdiff_t{width_};
  const std::ptrdiff_t minor_delta = x_major ? minor_step * std::ptrdiff_t{width_} : minor_step;

  std::uint32_t* const pixels = pixels_.data();
  const std::uint32_t value = kOpaque | pen_;
  std::ptrdiff_t at = y * width_ + x;
  std::int64_t remainder = k.remainder;
  for (std::int64_t t = first;;) {
    pixels[at] = value;
    if (++t == last) break;
    at += major_delta;
    remainder += 2 * minor;
    if (remainder >= 2 * major) {
      remainder -= 2 * major;
      at += minor_delta;
    }
  }
  // The walk is monotone, so its first and last pixels span everything it painted.
  const int end_x = static_cast<int>(at % width_);
  const int end_y = static_cast<int>(at / width_);
  const int start_x = static_cast<int>(x);
  const int start_y = static_cast<int>(y);
  MarkDirty(std::min(start_x, end_x), std::min(start_y, end_y), std::max(start_x, end_x) + 1,
            std::max(start_y, end_y) + 1);
}

void Canvas::MarkDirty(int left, int top, int right, int bottom) {
  if (dirty_.Empty()) {
    dirty_ = Rect{left, top, right, bottom};
    return;
  }
  dirty_.left = std::min(dirty_.left, left);
  dirty_.top = std::min(dirty_.top, top);
  dirty_.right = std::max(dirty_.right, right);
  dirty_.bottom = std::max(dirty_.bottom, bottom);
}

}  // namespace varo
