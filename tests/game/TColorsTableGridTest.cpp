#include "game/TColorsTableGrid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/GraphicsTest.h"
#include "widgets/WindowEvents.h"

namespace {

const TestRgba kWhite{255, 255, 255, 255};
const TestRgba kBlack{0, 0, 0, 255};
const int kSwatch = 10;  // swatches 10 x 10, so items are 12 apart with the gaps

TMouseEvent At(int x, int y) {
  TMouseEvent event;
  event.x = event.screenX = x;
  event.y = event.screenY = y;
  event.buttons = 1;
  return event;
}

class Recorder : public TColorTableListener {
 public:
  void OnColourSelected(int index) override { mLog += "S" + std::to_string(index) + " "; }
  void OnColourCompleted(int index) override { mLog += "C" + std::to_string(index) + " "; }
  std::string mLog;
};

class TColorsTableGridTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    WriteSolidImage("textures/tilesets/color.png", kSwatch, kSwatch, kWhite);
  }

  // n grey colours, in a frame of `height` at (2, 4) that is 60 wide.
  void Build(TColorsTableGrid& grid, int n, int height) {
    grid.SetPosition(2.0f, 4.0f, false);
    grid.SetWidth(60);
    grid.SetHeight(height);
    grid.mListener = &mRecorder;
    std::vector<TRgbaF> palette;
    for (int i = 0; i < n; ++i) palette.push_back(TRgbaF{i / 10.0f, i / 10.0f, i / 10.0f, 1.0f});
    grid.Build(palette, n);
  }

  // The middle of item i on its page, while the table shows that page.
  TMouseEvent Middle(const TColorsTableGrid& grid, int i) {
    const TColorsTableItem& item = grid.mItems[static_cast<size_t>(i)];
    return At(static_cast<int>(item.mX) + kSwatch / 2,
              static_cast<int>(item.mY + item.mDrawOffsetY) + kSwatch / 2);
  }

  Recorder mRecorder;
};

TEST_F(TColorsTableGridTest, BuildLaysOutFourColumnsAndCountsPages) {
  TColorsTableGrid grid;
  Build(grid, 9, 25);  // 2 rows of 10 fit in 25
  EXPECT_EQ(grid.mRowsPerPage, 2);
  EXPECT_EQ(grid.mPageCount, 2);
  ASSERT_EQ(grid.GetItemCount(), 9);
  EXPECT_EQ(grid.mItemWidth, kSwatch);
  const TColorsTableItem& ninth = grid.mItems[8];
  EXPECT_FLOAT_EQ(ninth.mX, 2.0f);
  EXPECT_FLOAT_EQ(ninth.mY, 4.0f + 2 * 12);  // the first of page 1
  EXPECT_FLOAT_EQ(grid.mItems[5].mX, 2.0f + 12);
  EXPECT_EQ(grid.mItems[5].mIndex, 5);

  struct Case {
    int colours, height, pages;
  };
  for (Case c : {Case{8, 25, 1}, Case{4, 25, 1}, Case{16, 25, 2}, Case{17, 25, 3}, Case{0, 25, 1}}) {
    TColorsTableGrid g;
    Build(g, c.colours, c.height);
    EXPECT_EQ(g.mPageCount, c.pages) << c.colours << " colours";
  }
}

TEST_F(TColorsTableGridTest, NumberColourFollowsLightness) {
  struct Case {
    TRgbaF colour;
    float number;  // 0 black, 1 white
  };
  for (Case c : {Case{{1, 1, 0.2f, 1}, 0}, Case{{1, 1, 0, 1}, 1}, Case{{0.2f, 0.2f, 0.2f, 1}, 1},
                 Case{{1, 0, 0, 1}, 1}, Case{{0.6f, 0.6f, 0.6f, 1}, 0}, Case{{0.5f, 0.5f, 0.5f, 1}, 1}}) {
    TColorsTableItem item;
    item.SetColour(c.colour);
    EXPECT_FLOAT_EQ(item.mNumberColour.r, c.number);
    EXPECT_FLOAT_EQ(item.mNumberColour.a, 1.0f);
  }
}

TEST_F(TColorsTableGridTest, ReleasePicksOnlyAFreeSwatch) {
  TColorsTableGrid grid;
  Build(grid, 6, 25);
  grid.mItems[0].Select();
  grid.UpdateCompleteMarks({false, false, true});

  EXPECT_TRUE(grid.OnMouseUp(Middle(grid, 1)));
  EXPECT_EQ(mRecorder.mLog, "S1 ");
  EXPECT_TRUE(grid.mItems[1].mSelected);
  EXPECT_FALSE(grid.mItems[0].mSelected);
  EXPECT_EQ(grid.GetSelectedIndex(), 1);

  mRecorder.mLog.clear();
  EXPECT_FALSE(grid.OnMouseUp(Middle(grid, 1)));    // already selected
  EXPECT_FALSE(grid.OnMouseUp(Middle(grid, 2)));    // complete
  EXPECT_FALSE(grid.OnMouseUp(At(2 + 10 + 1, 5)));  // the gap between two swatches
  EXPECT_FALSE(grid.OnMouseUp(At(59, 30)));         // no swatch there
  EXPECT_EQ(mRecorder.mLog, "");
  EXPECT_EQ(grid.GetSelectedIndex(), 1);

  TColorsTableGrid empty;
  Build(empty, 0, 25);
  EXPECT_FALSE(empty.OnMouseUp(At(5, 5)));
}

TEST_F(TColorsTableGridTest, PulseGrowsOnSelectAndShrinksOnDeselect) {
  TColorsTableItem item;
  item.Select();
  item.Update(0.1f);
  EXPECT_NEAR(item.mPulse.GetValue(), 1.05f, 1e-5);
  item.Update(0.2f);
  EXPECT_FLOAT_EQ(item.mPulse.GetValue(), 1.1f);
  item.Deselect();
  item.Update(0.2f);
  EXPECT_FLOAT_EQ(item.mPulse.GetValue(), 1.0f);
  EXPECT_FALSE(item.mSelected);
}

TEST_F(TColorsTableGridTest, DragReleaseSlidesInsteadOfPicking) {
  TColorsTableGrid grid;
  Build(grid, 9, 25);
  grid.mItems[0].Select();

  // A press on swatch 1 and a drag of 3 units: the release picks nothing and slides back.
  TMouseEvent press = Middle(grid, 1);
  grid.mPressX = press.x;
  grid.mPressY = press.y;
  grid.mDragging = true;
  grid.ScrollTo(static_cast<int>(grid.GetScrollOffset()) + grid.mPressY - (press.y + 1));
  EXPECT_FALSE(grid.OnMouseUp(At(press.x, press.y + 1)));
  EXPECT_EQ(mRecorder.mLog, "");
  EXPECT_EQ(grid.mPage, 0);
  EXPECT_FLOAT_EQ(grid.mItems[1].mDrawOffsetY, -1.0f);
  grid.Update(0.2f);
  EXPECT_FLOAT_EQ(grid.GetScrollOffset(), 0.0f);
  EXPECT_FLOAT_EQ(grid.mItems[1].mDrawOffsetY, 0.0f);

  // Dragging down by at least the rows per page in units turns to the next page.
  grid.mDragging = true;
  EXPECT_FALSE(grid.OnMouseUp(At(press.x, press.y + 3)));
  EXPECT_EQ(grid.mPage, 1);
  grid.Update(0.1f);
  EXPECT_NEAR(grid.GetScrollOffset(), (-3.0f + -25.0f) / 2, 1e-4);
  grid.Update(0.1f);
  EXPECT_FLOAT_EQ(grid.GetScrollOffset(), -25.0f);
  EXPECT_FLOAT_EQ(grid.mItems[8].mDrawOffsetY, -25.0f);

  // Dragging up far goes back, but never before page 0.
  grid.mDragging = true;
  EXPECT_FALSE(grid.OnMouseUp(At(press.x, press.y - 40)));
  EXPECT_EQ(grid.mPage, 0);
}

TEST_F(TColorsTableGridTest, WheelClampsToPagesAndStillSlides) {
  TColorsTableGrid grid;
  Build(grid, 9, 25);
  grid.ScrollPages(1);
  grid.Update(0.2f);
  EXPECT_EQ(grid.mPage, 1);
  EXPECT_FLOAT_EQ(grid.GetScrollOffset(), -25.0f);

  grid.ScrollPages(1);  // past the last page
  EXPECT_EQ(grid.mPage, 1);
  EXPECT_TRUE(grid.mScroll.IsFinished());  // already there: nothing left to slide
  grid.ScrollPages(-5);
  EXPECT_EQ(grid.mPage, 0);
  grid.Update(0.2f);
  EXPECT_FLOAT_EQ(grid.GetScrollOffset(), 0.0f);

  // On page 1 the ninth swatch sits where the first row was and can be picked there.
  grid.ScrollPages(1);
  grid.Update(0.2f);
  EXPECT_TRUE(grid.OnMouseUp(At(2 + 5, 4 + 24 - 25 + 5)));
  EXPECT_EQ(mRecorder.mLog, "S8 ");
}

TEST_F(TColorsTableGridTest, ReleaseBelowTheFrameCanPickALaterSwatch) {
  TColorsTableGrid grid;
  Build(grid, 9, 25);
  // Page 0 shows rows 0 and 1; row 2 lies under the frame, hidden but not out of reach.
  EXPECT_TRUE(grid.OnMouseUp(Middle(grid, 8)));
  EXPECT_EQ(mRecorder.mLog, "S8 ");
}

TEST_F(TColorsTableGridTest, CompletedSelectionMovesToNextFreeColourWrapping) {
  TColorsTableGrid grid;
  Build(grid, 5, 25);
  grid.mItems[2].Select();
  grid.UpdateCompleteMarks({false, false, true, false, false});
  EXPECT_EQ(mRecorder.mLog, "C2 S3 ");
  EXPECT_EQ(grid.GetSelectedIndex(), 3);
  EXPECT_FALSE(grid.mItems[2].mSelected);

  mRecorder.mLog.clear();
  grid.UpdateCompleteMarks({false, true, true, true, true});
  EXPECT_EQ(mRecorder.mLog, "C3 S0 ");  // wraps to the start, past the complete ones

  mRecorder.mLog.clear();
  grid.UpdateCompleteMarks({false, true, true, true, true});  // nothing new: no notices
  EXPECT_EQ(mRecorder.mLog, "");

  grid.UpdateCompleteMarks({true, true, true, true, true});
  EXPECT_EQ(mRecorder.mLog, "C0 ");  // the last colour stays selected
  EXPECT_EQ(grid.GetSelectedIndex(), 0);

  // Marks shorter than the table count as not complete.
  grid.UpdateCompleteMarks({true});
  EXPECT_FALSE(grid.mItems[4].mComplete);
}

TEST_F(TColorsTableGridTest, RowsPerPageAtLeastOneWhenFrameLowerThanSwatch) {
  TColorsTableGrid low;
  Build(low, 9, 4);
  EXPECT_EQ(low.mRowsPerPage, 1);
  EXPECT_EQ(low.mPageCount, 3);
  low.mDragging = true;
  EXPECT_FALSE(low.OnMouseUp(At(5, 30)));
  EXPECT_EQ(low.mPage, 2);
  low.ScrollPages(-1);
  EXPECT_EQ(low.mPage, 1);
}

TEST_F(TColorsTableGridTest, MissingSwatchTextureDividesByNothing) {
  std::filesystem::remove(mWork / "assets/textures/tilesets/color.png");
  TColorsTableGrid grid;
  Build(grid, 9, 25);
  EXPECT_EQ(grid.mItemHeight, 0);
  EXPECT_GE(grid.mRowsPerPage, 1);
  EXPECT_FALSE(grid.OnMouseUp(At(5, 5)));
  grid.Draw(1.0f);
}

TEST_F(TColorsTableGridTest, DrawsTintedSwatchesClippedToTheFrame) {
  WriteSolidImage("textures/tilesets/frame.png", kSwatch, 1, TestRgba{0, 0, 255, 255});
  TColorsTableGrid grid;
  grid.SetPosition(2.0f, 4.0f, false);
  grid.SetWidth(60);
  grid.SetHeight(15);  // one row and a half: the second row is cut at y 19
  grid.Build(
      {TRgbaF{1, 0, 0, 1}, TRgbaF{0, 1, 0, 1}, TRgbaF{0, 0, 1, 1}, TRgbaF{1, 1, 1, 1}, TRgbaF{1, 1, 0, 1}},
      5);
  grid.mItems[1].Select();
  mTarget->Clear(0, 0, 0, 255);
  grid.Draw(1.0f);
  EXPECT_EQ(Pixel(4, 8), (TestRgba{255, 0, 0, 255}));
  EXPECT_EQ(Pixel(2 + 12 + 3, 4), (TestRgba{0, 0, 255, 255}));  // the frame on the selected swatch
  EXPECT_EQ(Pixel(2 + 12 + 3, 8), (TestRgba{0, 255, 0, 255}));
  EXPECT_EQ(Pixel(4, 18), (TestRgba{255, 255, 0, 255}));  // row 2 inside the frame
  EXPECT_EQ(Pixel(4, 20), kBlack);                        // and cut below it

  // Scrolled by 10 the second row shows higher up.
  grid.ScrollTo(-10);
  mTarget->Clear(0, 0, 0, 255);
  grid.Draw(1.0f);
  EXPECT_EQ(Pixel(4, 8), (TestRgba{255, 255, 0, 255}));
  EXPECT_EQ(Pixel(4, 3), kBlack);  // above the frame
}

}  // namespace

namespace {

// A finished swatch draws its number like any other, then its tick over it: where the tick's
// art is opaque it covers the number, elsewhere the number shows.
TEST_F(TColorsTableGridTest, FinishedSwatchDrawsItsNumberThenItsTick) {
  // Glyphs 4 high, centred on the swatch: rows 3 to 6 of it. The tick covers rows 0 to 3.
  WriteSolidImage("textures/tilesets/basenumbers20white.png", kSwatch, 30 * 4, TestRgba{255, 255, 255, 255});
  WriteSolidImage("textures/tilesets/complete.png", kSwatch, 4, TestRgba{0, 255, 0, 255});
  TColorsTableGrid grid;
  grid.SetPosition(2.0f, 4.0f, false);
  grid.SetWidth(60);
  grid.SetHeight(30);
  grid.Build({TRgbaF{1, 0, 0, 1}, TRgbaF{0, 0, 1, 1}}, 2);
  grid.UpdateCompleteMarks({true, false});
  const TColorsTableItem& done = grid.mItems[0];
  const TColorsTableItem& open = grid.mItems[1];
  mTarget->Clear(0, 0, 0, 255);
  grid.Draw(1.0f);
  const int doneX = static_cast<int>(done.mX) + kSwatch / 2, doneY = static_cast<int>(done.mY);
  EXPECT_EQ(Pixel(doneX, doneY + 5), kWhite) << "the number under the tick";
  EXPECT_EQ(Pixel(doneX, doneY + 3), (TestRgba{0, 255, 0, 255})) << "the tick over the number";
  EXPECT_EQ(Pixel(doneX, doneY + 8), (TestRgba{255, 0, 0, 255})) << "the swatch";
  EXPECT_EQ(Pixel(static_cast<int>(open.mX) + kSwatch / 2, static_cast<int>(open.mY) + 5), kWhite);
  EXPECT_EQ(Pixel(static_cast<int>(open.mX) + kSwatch / 2, static_cast<int>(open.mY) + 2),
            (TestRgba{0, 0, 255, 255}))
      << "no tick on an open colour";
}

}  // namespace
