#include "platform/canvas.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace varo
