#include <gtest/gtest.h>

#include <algorithm>

#include "tests/doubles/form_fixture.h"

namespace varo {
namespace {

using testing::FormWorld;

class FormFrameTest : public ::testing::Test {
 protected:
  void SetUp() override { world_.form.FormCreate(); }
  FormWorld world_;
  TForm1& form_ = world_.form;
};

// The colour the frame painting leaves at a pixel of a w x h window: rings at
// distance 0 (black), 2 (grey) and 4 (silver) from the edge, background
// elsewhere.
Color ExpectedFramePixel(int x, int y, int w, int h) {
  const int distance = std::min(std::min(x, y), std::min(w - 1 - x, h - 1 - y));
  switch (distance) {
    case 0:
      return kBlack;
    case 2:
      return kGray;
    case 4:
      return kSilver;
    default:
      return kWindowBackground;
  }
}

void ExpectFrame(const Canvas& canvas, int w, int h) {
  ASSERT_EQ(canvas.Width(), w);
  ASSERT_EQ(canvas.Height(), h);
  int wrong = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (canvas.Pixel(x, y) != ExpectedFramePixel(x, y, w, h) && ++wrong <= 5) {
        ADD_FAILURE() << "pixel " << x << "," << y << " of " << w << "x" << h;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST_F(FormFrameTest, PaintsThreeRingsRoundTheNormalWindow) {
  form_.FormPaint();
  ExpectFrame(form_.FormCanvas(), 807, 353);
}

TEST_F(FormFrameTest, ExpandingAndRestoringRepaintsTheFrameAtTheNewSize) {
  form_.Button7Click();
  form_.FormPaint();
  ExpectFrame(form_.FormCanvas(), 807, 653);
  form_.Button7Click();
  form_.FormPaint();
  ExpectFrame(form_.FormCanvas(), 807, 353);
}

TEST_F(FormFrameTest, ExpandToggleKeepsTheTopEdge) {
  struct Case {
    int clicks;
    int height;
  };
  for (const Case c : {Case{1, 653}, Case{2, 353}, Case{3, 653}, Case{4, 353}}) {
    FormWorld world;
    world.form.FormCreate();
    world.form.Form.SetBounds(100, 50, 807, 353);
    for (int i = 0; i < c.clicks; ++i) world.form.Button7Click();
    EXPECT_EQ(world.form.Form.Height(), c.height) << c.clicks << " clicks";
    EXPECT_EQ(world.form.Form.Top(), 50);
    EXPECT_EQ(world.form.Form.Width(), 807);
  }
}

TEST_F(FormFrameTest, GroupTitlesNudgeTheWindowWithoutBound) {
  form_.Form.SetBounds(100, 3, 807, 353);
  form_.Label10Click();
  form_.Label10Click();
  form_.Label9Click();
  EXPECT_EQ(form_.Form.Top(), 8);
  form_.Label9Click();
  form_.Label9Click();
  EXPECT_EQ(form_.Form.Top(), -2);
  EXPECT_EQ(form_.Form.Left(), 100);
}

TEST_F(FormFrameTest, AboutShowsTheVersionText) {
  form_.Button6Click();
  ASSERT_EQ(world_.dialogs.messages.size(), 1u);
  EXPECT_EQ(world_.dialogs.messages[0], kVersionText);
}

}  // namespace
}  // namespace varo
