#include "platform/canvas.h"

#include <algorithm>
#include <cstdlib>

namespace varo {

namespace {
constexpr std::uint32_t kOpaque = 0xFF000000u;
}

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

// Bresenham from the pen position towards (x, y), end point excluded.
void Canvas::LineTo(int x, int y) {
  int x0 = pen_x_;
  int y0 = pen_y_;
  const int dx = std::abs(x - x0);
  const int dy = -std::abs(y - y0);
  const int sx = x0 < x ? 1 : -1;
  const int sy = y0 < y ? 1 : -1;
  int err = dx + dy;
  while (x0 != x || y0 != y) {
    Plot(x0, y0, pen_);
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
  pen_x_ = x;
  pen_y_ = y;
}

void Canvas::Rectangle(int x1, int y1, int x2, int y2) {
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  if (x2 - x1 < 1 || y2 - y1 < 1) return;
  FillRect(Rect{x1 + 1, y1 + 1, x2 - 1, y2 - 1});
  for (int x = x1; x < x2; ++x) {
    Plot(x, y1, pen_);
    Plot(x, y2 - 1, pen_);
  }
  for (int y = y1; y < y2; ++y) {
    Plot(x1, y, pen_);
    Plot(x2 - 1, y, pen_);
  }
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

void Canvas::SetPixel(int x, int y, Color c) { Plot(x, y, c); }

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

void Canvas::Plot(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] =
      kOpaque | c;
  MarkDirty(x, y, x + 1, y + 1);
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
