#include "platform/canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace varo {
namespace {

// Draws a small canvas as text: '#' pen, '.' background, 'o' brush.
std::vector<std::string> Picture(const Canvas& c) {
  std::vector<std::string> rows;
  for (int y = 0; y < c.Height(); ++y) {
    std::string row;
    for (int x = 0; x < c.Width(); ++x) {
      const Color p = c.Pixel(x, y);
      row += p == kBlack ? '#' : p == kWhite ? '.' : 'o';
    }
    rows.push_back(row);
  }
  return rows;
}

// The classic Bresenham walk, one pixel at a time, as the reference for every line:
// the pixels it puts inside a width x height picture and their bounding box.
struct Walk {
  std::vector<bool> painted;
  Rect box;
};

Walk ReferenceLine(int width, int height, int x0, int y0, int x1, int y1) {
  Walk walk{std::vector<bool>(static_cast<size_t>(width) * static_cast<size_t>(height)), Rect{}};
  std::int64_t x = x0;
  std::int64_t y = y0;
  const std::int64_t dx = std::abs(std::int64_t{x1} - x0);
  const std::int64_t dy = -std::abs(std::int64_t{y1} - y0);
  const int sx = x0 < x1 ? 1 : -1;
  const int sy = y0 < y1 ? 1 : -1;
  std::int64_t err = dx + dy;
  while (x != x1 || y != y1) {
    if (x >= 0 && y >= 0 && x < width && y < height) {
      walk.painted[static_cast<size_t>(y * width + x)] = true;
      const int px = static_cast<int>(x);
      const int py = static_cast<int>(y);
      walk.box = walk.box.Empty()
                     ? Rect{px, py, px + 1, py + 1}
                     : Rect{std::min(walk.box.left, px), std::min(walk.box.top, py),
                            std::max(walk.box.right, px + 1), std::max(walk.box.bottom, py + 1)};
    }
    const std::int64_t e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
  return walk;
}

void ExpectLineAsReference(int width, int height, int x0, int y0, int x1, int y1) {
  Canvas canvas(width, height);
  canvas.SetPenColor(kBlack);
  canvas.MoveTo(x0, y0);
  canvas.LineTo(x1, y1);
  const Walk walk = ReferenceLine(width, height, x0, y0, x1, y1);
  std::vector<bool> painted;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) painted.push_back(canvas.Pixel(x, y) == kBlack);
  }
  const Rect dirty = canvas.Dirty();
  ASSERT_EQ(painted, walk.painted) << x0 << "," << y0 << " to " << x1 << "," << y1;
  ASSERT_EQ(dirty.Empty(), walk.box.Empty()) << x0 << "," << y0 << " to " << x1 << "," << y1;
  if (dirty.Empty()) return;
  ASSERT_EQ(std::vector<int>({dirty.left, dirty.top, dirty.right, dirty.bottom}),
            std::vector<int>({walk.box.left, walk.box.top, walk.box.right, walk.box.bottom}))
      << x0 << "," << y0 << " to " << x1 << "," << y1;
}

TEST(CanvasTest, LinesNearAndAcrossTheEdgesPaintWhatTheWalkPaints) {
  // Small spans around a 13 x 9 picture: every direction, axis-parallel lines among them.
  std::mt19937 random(7);
  std::uniform_int_distribution<int> coordinate(-12, 24);
  for (int i = 0; i < 20000; ++i) {
    ExpectLineAsReference(13, 9, coordinate(random), coordinate(random), coordinate(random),
                          coordinate(random));
  }
}

TEST(CanvasTest, LongLinesEnteringFromFarAwayPaintWhatTheWalkPaints) {
  std::mt19937 random(11);
  std::uniform_int_distribution<int> far(-(1 << 18), 1 << 18);
  std::uniform_int_distribution<int> near(0, 30);
  for (int i = 0; i < 300; ++i) {
    // One end inside or near the picture, the other far off; and both far off.
    ExpectLineAsReference(31, 23, near(random), near(random), far(random), far(random));
    ExpectLineAsReference(31, 23, far(random), far(random), far(random), far(random));
  }
}

// floor(n / d) for d > 0.
std::int64_t FloorDiv(std::int64_t n, std::int64_t d) {
  return n >= 0 ? n / d : -((-n + d - 1) / d);
}

TEST(CanvasTest, LinesFromTheEndsOfTheCoordinateRangeCrossThePictureOnTheirSlope) {
  // The line from (cx - a, cy - b) to (cx + a, cy + b) passes (cx, cy); at row cy + j a
  // steep line stands at column cx + round(a j / b), halves rounded up (down when drawn
  // backwards). The spans are close to 2^32, where a plain product would overflow.
  constexpr int cx = 20;
  constexpr int cy = 15;
  const std::int64_t b = 2147483647 - cy;
  for (const std::int64_t a :
       {std::int64_t{1}, std::int64_t{12345}, std::int64_t{1} << 30, b - 100}) {
    for (const bool backwards : {false, true}) {
      Canvas canvas(40, 30);
      canvas.SetPenColor(kBlack);
      const int far_x = static_cast<int>(cx + a);
      const int far_y = static_cast<int>(cy + b);
      const int near_x = static_cast<int>(cx - a);
      const int near_y = static_cast<int>(cy - b);
      canvas.MoveTo(backwards ? far_x : near_x, backwards ? far_y : near_y);
      canvas.LineTo(backwards ? near_x : far_x, backwards ? near_y : far_y);
      for (int j = -cy; j < 30 - cy; ++j) {
        const std::int64_t column =
            backwards ? cx - FloorDiv(b - 2 * a * j, 2 * b) : cx + FloorDiv(2 * a * j + b, 2 * b);
        for (int x = 0; x < 40; ++x) {
          EXPECT_EQ(canvas.Pixel(x, cy + j) == kBlack, x == column)
              << "a=" << a << (backwards ? " backwards" : "") << " at " << x << "," << cy + j;
        }
      }
    }
  }
}

TEST(CanvasTest, StrokesAndVerticalLinesPaintWhatTheirWalksPaintOneAfterAnother) {
  // One canvas for every step, so passes run both ways; shared columns and columns outside
  // included. The reference paints each stroke as its own line, in order.
  constexpr int kWidth = 11;
  constexpr int kHeight = 9;
  Canvas canvas(kWidth, kHeight);
  std::vector<Color> reference(static_cast<std::size_t>(kWidth) * kHeight, kWhite);
  std::mt19937 random(5);
  std::uniform_int_distribution<int> column(-2, kWidth + 1);
  std::uniform_int_distribution<int> row(-3, kHeight + 2);
  std::uniform_int_distribution<int> count(1, 6);
  std::uniform_int_distribution<Color> color(1, 0xFFFFFF);
  for (int step = 0; step < 3000; ++step) {
    int top = row(random);
    int bottom = row(random);
    if (bottom < top) std::swap(top, bottom);
    std::vector<Canvas::Stroke> strokes;
    for (int i = count(random); i > 0; --i) strokes.push_back({column(random), color(random)});
    canvas.TakeDirty();
    Rect expected_dirty;
    const auto paint_reference = [&](const Canvas::Stroke& s, int y0, int y1) {
      const Walk walk = ReferenceLine(kWidth, kHeight, s.x, y0, s.x, y1);
      for (size_t i = 0; i < walk.painted.size(); ++i) {
        if (walk.painted[i]) reference[i] = s.color;
      }
      if (walk.box.Empty()) return;
      expected_dirty = expected_dirty.Empty()
                           ? walk.box
                           : Rect{std::min(expected_dirty.left, walk.box.left),
                                  std::min(expected_dirty.top, walk.box.top),
                                  std::max(expected_dirty.right, walk.box.right),
                                  std::max(expected_dirty.bottom, walk.box.bottom)};
    };
    if (step % 3 == 0) {
      // A plain line, downwards or upwards.
      const Canvas::Stroke& s = strokes.front();
      const int y0 = step % 2 == 0 ? top : bottom;
      const int y1 = step % 2 == 0 ? bottom : top;
      canvas.SetPenColor(s.color);
      canvas.MoveTo(s.x, y0);
      canvas.LineTo(s.x, y1);
      paint_reference(s, y0, y1);
    } else {
      switch (strokes.size()) {
        case 1:
          canvas.PaintStrokes({strokes[0]}, top, bottom);
          break;
        case 2:
          canvas.PaintStrokes({strokes[0], strokes[1]}, top, bottom);
          break;
        case 3:
          canvas.PaintStrokes({strokes[0], strokes[1], strokes[2]}, top, bottom);
          break;
        case 4:
          canvas.PaintStrokes({strokes[0], strokes[1], strokes[2], strokes[3]}, top, bottom);
          break;
        case 5:
          canvas.PaintStrokes({strokes[0], strokes[1], strokes[2], strokes[3], strokes[4]}, top,
                              bottom);
          break;
        default:
          canvas.PaintStrokes(
              {strokes[0], strokes[1], strokes[2], strokes[3], strokes[4], strokes[5]}, top,
              bottom);
      }
      for (const Canvas::Stroke& s : strokes) paint_reference(s, top, bottom);
    }
    std::vector<Color> painted;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) painted.push_back(canvas.Pixel(x, y));
    }
    ASSERT_EQ(painted, reference) << "step " << step;
    const Rect dirty = canvas.Dirty();
    ASSERT_EQ(dirty.Empty(), expected_dirty.Empty()) << "step " << step;
    if (dirty.Empty()) continue;
    ASSERT_EQ(std::vector<int>({dirty.left, dirty.top, dirty.right, dirty.bottom}),
              std::vector<int>({expected_dirty.left, expected_dirty.top, expected_dirty.right,
                                expected_dirty.bottom}))
        << "step " << step;
  }
}

TEST(CanvasTest, LineToLeavesOutItsEndPoint) {
  struct Case {
    int x1, y1, x2, y2;
    std::vector<std::string> picture;
  };
  const Case cases[] = {
      {0, 1, 4, 1, {".....", "####.", ".....", "....."}},
      {1, 0, 1, 3, {".#...", ".#...", ".#...", "....."}},
      {0, 0, 3, 3, {"#....", ".#...", "..#..", "....."}},
      {4, 3, 1, 0, {".....", "..#..", "...#.", "....#"}},
      {2, 2, 2, 2, {".....", ".....", ".....", "....."}},
      {2, 2, 3, 2, {".....", ".....", "..#..", "....."}},  // a one-pixel line
  };
  for (const Case& c : cases) {
    Canvas canvas(5, 4);
    canvas.SetPenColor(kBlack);
    canvas.MoveTo(c.x1, c.y1);
    canvas.LineTo(c.x2, c.y2);
    EXPECT_EQ(Picture(canvas), c.picture) << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
  }
}

TEST(CanvasTest, LineToContinuesFromItsEndPoint) {
  Canvas canvas(4, 3);
  canvas.SetPenColor(kBlack);
  canvas.MoveTo(0, 0);
  canvas.LineTo(3, 0);
  canvas.LineTo(3, 2);
  // The second line starts on the first one's left-out end point.
  EXPECT_EQ(Picture(canvas), (std::vector<std::string>{"####", "...#", "...."}));
}

TEST(CanvasTest, RectangleOutlinesUpToOneLessThanItsFarEdgesAndFillsTheInside) {
  Canvas canvas(6, 5);
  canvas.SetPenColor(kBlack);
  canvas.SetBrushColor(kGray);
  canvas.Rectangle(1, 0, 5, 4);
  EXPECT_EQ(Picture(canvas), (std::vector<std::string>{
                                 ".####.",
                                 ".#oo#.",
                                 ".#oo#.",
                                 ".####.",
                                 "......",
                             }));
}

TEST(CanvasTest, DrawingOutsideIsClipped) {
  Canvas canvas(4, 3);
  canvas.SetPenColor(kBlack);
  canvas.MoveTo(-5, 1);
  canvas.LineTo(100, 1);
  canvas.Rectangle(-2, -2, 2, 2);
  canvas.SetPixel(4, 0, kBlack);
  canvas.SetPixel(0, -1, kBlack);
  EXPECT_EQ(Picture(canvas), (std::vector<std::string>{".#..", "####", "...."}));
  EXPECT_EQ(canvas.Pixel(-1, 0), 0u);
  EXPECT_EQ(canvas.Pixel(4, 0), 0u);
}

TEST(CanvasTest, DirtyRectangleCoversEveryChangeSinceItWasTaken) {
  Canvas canvas(640, 300);
  EXPECT_TRUE(canvas.TakeDirty().Empty());
  canvas.SetPenColor(kRed);
  canvas.MoveTo(10, 20);
  canvas.LineTo(10, 30);
  canvas.SetPixel(50, 5, kRed);
  const Rect dirty = canvas.TakeDirty();
  EXPECT_EQ(dirty.left, 10);
  EXPECT_EQ(dirty.top, 5);
  EXPECT_EQ(dirty.right, 51);
  EXPECT_EQ(dirty.bottom, 30);
  EXPECT_TRUE(canvas.TakeDirty().Empty());

  canvas.MoveTo(-10, -10);
  canvas.LineTo(-1, -1);  // wholly outside: nothing changes
  EXPECT_TRUE(canvas.Dirty().Empty());
}

TEST(CanvasTest, ResizeKeepsThePixelsThatStillFit) {
  Canvas canvas(3, 2, kWhite);
  canvas.SetPixel(1, 1, kBlack);
  canvas.Resize(5, 4, kGray);
  EXPECT_EQ(canvas.Pixel(1, 1), kBlack);
  EXPECT_EQ(canvas.Pixel(0, 0), kWhite);
  EXPECT_EQ(canvas.Pixel(4, 3), kGray);
}

// What the window shows is Bits() read row by row, Pitch() apart, whatever the
// size: a pixel drawn by any pen operation is where its row and column say.
TEST(CanvasTest, BitsHoldEachRowAPitchAfterTheOneBefore) {
  for (const int width : {1, 16, 17, 640, 807}) {
    SCOPED_TRACE(width);
    Canvas canvas(width, 7, kWhite);
    ASSERT_GE(canvas.Pitch(), width);
    canvas.SetPenColor(kRed);
    canvas.MoveTo(width - 1, 0);
    canvas.LineTo(width - 1, 7);
    canvas.SetPixel(0, 5, kBlue);
    canvas.Resize(width, 9, kGray);
    const auto at = [&](int x, int y) {
      return canvas.Bits()[static_cast<std::size_t>(y) * canvas.Pitch() + x] & 0xFFFFFFu;
    };
    EXPECT_EQ(at(width - 1, 6), kRed);
    EXPECT_EQ(at(0, 5), kBlue);
    EXPECT_EQ(at(0, 8), kGray);
  }
}

}  // namespace
}  // namespace varo
