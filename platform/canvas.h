#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "platform/color.h"

namespace varo {

struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;   // exclusive
  int bottom = 0;  // exclusive
  bool Empty() const { return right <= left || bottom <= top; }
};

// A 32-bit pixel buffer with the pen operations of the classic desktop canvas:
// LineTo leaves out its end point; Rectangle outlines columns x1 and x2 - 1 and
// rows y1 and y2 - 1 and fills the inside with the brush; everything is clipped.
// A line costs its visible pixels only, however far outside its ends lie.
class Canvas {
 public:
  Canvas(int width, int height, Color fill = kWhite);

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Resizes to width x height; new pixels are set to fill, old ones are kept.
  void Resize(int width, int height, Color fill = kWhite);

  void SetPenColor(Color c) { pen_ = c; }
  void SetBrushColor(Color c) { brush_ = c; }

  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  void Rectangle(int x1, int y1, int x2, int y2);
  void FillRect(const Rect& r);
  void SetPixel(int x, int y, Color c);

  // Vertical strokes over rows [top, bottom), each column in its own colour: the pixels of
  // a line from (x, top) to (x, bottom) per stroke, a later stroke winning on a shared
  // column. Up to four columns share one pass over the rows, so a band costs about one.
  struct Stroke {
    int x;
    Color color;
  };
  void PaintStrokes(std::initializer_list<Stroke> strokes, int top, int bottom);

  Color Pixel(int x, int y) const;  // 0x00RRGGBB; outside the canvas: 0

  // Pixels as 0xFFRRGGBB, row after row, each row Pitch() pixels after the one before;
  // the pixels past Width() are never drawn.
  const std::uint32_t* Bits() const { return pixels_.data(); }
  int Pitch() const { return pitch_; }

  // The area changed since the last TakeDirty(), clipped to the canvas.
  Rect Dirty() const { return dirty_; }
  Rect TakeDirty();

 private:
  // Up to kBand columns painted together, each pixel as 0xFFRRGGBB.
  static constexpr int kBand = 4;
  struct Band {
    int count = 0;
    int columns[kBand] = {};
    std::uint32_t values[kBand] = {};
  };

  // Rows [top, bottom) of column x, and columns [left, right) of row y, clipped.
  void PaintColumn(int x, std::int64_t top, std::int64_t bottom, Color c);
  // Rows [top, bottom) of a band of columns inside the canvas, in one pass, clipped.
  void PaintBand(const Band& band, int top, int bottom);
  void PaintRow(int y, std::int64_t left, std::int64_t right, Color c);
  void PaintSlantedLine(int x0, int y0, int x1, int y1);
  void MarkDirty(int left, int top, int right, int bottom);

  int width_;
  int height_;
  int pitch_;
  std::vector<std::uint32_t> pixels_;
  Color pen_ = kBlack;
  Color brush_ = kWhite;
  int pen_x_ = 0;
  int pen_y_ = 0;
  Rect dirty_;
  bool band_downwards_ = true;
};

}  // namespace varo
