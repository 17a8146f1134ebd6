#include <cstdio>
#include <string>
#include <vector>

#include "WidgetTestKit.h"
#include "widgets/Listeners.h"
#include "widgets/TBaseSlider.h"
#include "widgets/TUIWidgetBoxes.h"

namespace {

class RecordingSliderListener : public TBaseSliderListener {
 public:
  void OnSliderChange(int id, float value, TBaseSlider*) override { Note("change", id, value); }
  void OnSliderRelease(int id, float value, TBaseSlider*) override { Note("release", id, value); }
  void Note(const char* what, int id, float value) {
    char line[64];
    std::snprintf(line, sizeof line, "%s%d=%.3g", what, id, value);
    calls.push_back(line);
  }
  std::string Joined() const { return JoinWords(calls); }
  std::vector<std::string> calls;
};

// A 200 x 20 bar at (50, 100) with a track inset by 10 (track 180 long) and a 20 x 30 thumb.
class TBaseSliderTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    WriteSolidImage("gui/bar.png", 200, 20, TestRgba{0, 0, 255, 255});
    WriteSolidImage("gui/thumb.png", 20, 30, TestRgba{255, 0, 0, 255});
    mBox.mId = 7;
    mBox.mName = "volume";
    mBox.mX = 50;
    mBox.mY = 100;
    mBox.mImage = "gui/bar";
    mBox.mThumbImage = "gui/thumb";
    mBox.mXOffset = 10;
    mBox.mThumbYOffset = -5;
    mBox.mYOffset = 0;
  }
  TBaseSlider* Make() {
    TBaseSlider* slider = CreateBaseSlider(&mBox, mScreen);
    slider->mListener = &mListener;
    return slider;
  }
  // The screen x of a position along the track.
  static int At(float position) { return 50 + 10 + static_cast<int>(180 * position); }

  TUIBaseSlider mBox;
  RecordingSliderListener mListener;
};

TEST_F(TBaseSliderTest, SetupTakesTheDescriptionAndTheBarsSize) {
  mBox.mValue = 1.5f;  // kept as given
  TBaseSlider* slider = Make();
  EXPECT_EQ(slider->mId, 7);
  EXPECT_EQ(slider->mName, "volume");
  EXPECT_EQ(slider->mParent, mScreen);
  EXPECT_EQ(slider->GetX(), 50);
  EXPECT_EQ(slider->GetY(), 100);
  EXPECT_EQ(slider->GetWidth(), 200);
  EXPECT_EQ(slider->GetHeight(), 20);
  EXPECT_EQ(slider->GetTrackLength(), 180);
  EXPECT_FLOAT_EQ(slider->mPosition, 1.5f);

  struct Case {
    float set, position;
  } clamps[] = {{-0.5f, 0.0f}, {1.5f, 1.0f}, {0.25f, 0.25f}};
  for (const Case& c : clamps) {
    slider->SetPosition(c.set);
    EXPECT_FLOAT_EQ(slider->mPosition, c.position);
  }
  EXPECT_TRUE(mListener.calls.empty());  // setting the position tells nobody

  // The value: the position itself for the empty range, else mapped onto the range.
  EXPECT_FLOAT_EQ(slider->GetValue(), 0.25f);
  slider->mMinValue = 10.0f;
  slider->mMaxValue = 30.0f;
  EXPECT_FLOAT_EQ(slider->GetValue(), 15.0f);
}

TEST_F(TBaseSliderTest, DragOfTheThumbReportsTheEndsAndTheMiddle) {
  TBaseSlider* slider = Make();
  slider->mMinValue = 10.0f;
  slider->mMaxValue = 30.0f;
  Move(At(0.0f), 105);  // over the thumb
  EXPECT_EQ(Cursors(), "drag");
  Down(At(0.0f), 105);
  EXPECT_TRUE(slider->mDragging);
  EXPECT_FLOAT_EQ(slider->mPosition, 0.0f);  // a press on the thumb does not move it
  Drag(At(0.5f), 105);
  Drag(At(0.5f), 110);       // no change, no report
  Drag(At(1.0f) + 80, 200);  // far past the end, off the slider
  Drag(At(1.0f) + 90, 200);  // still past it: no change
  Drag(10, 105);             // past the start
  Drag(At(0.5f), 105);
  Up(At(0.5f), 105);
  EXPECT_FALSE(slider->mDragging);
  EXPECT_EQ(mListener.Joined(), "change7=20 change7=30 change7=10 change7=20 change7=20 release7=20");
  EXPECT_EQ(mCursors.back(), "default");  // the release gives the default cursor back
}

TEST_F(TBaseSliderTest, PressOnTheTrackJumpsThereAndReportsOnRelease) {
  TBaseSlider* slider = Make();
  Move(At(0.75f), 105);
  EXPECT_EQ(Cursors(), "default");  // the track, not the thumb
  Down(At(0.75f), 105);
  EXPECT_FALSE(slider->mDragging);
  EXPECT_FLOAT_EQ(slider->mPosition, 0.75f);
  EXPECT_TRUE(mListener.calls.empty());
  Up(At(0.75f), 105);
  EXPECT_EQ(mListener.Joined(), "change7=0.75 release7=0.75");

  // Drawing: the bar at the slider's place, the thumb centred on its point of the track.
  DrawAll();
  const int thumbLeft = At(0.75f) - 10;
  EXPECT_EQ(Pixel(55, 110), (TestRgba{0, 0, 255, 255}));
  EXPECT_EQ(Pixel(thumbLeft, 96), (TestRgba{255, 0, 0, 255}));  // the thumb rises 5 above the bar
  EXPECT_EQ(Pixel(thumbLeft + 19, 124), (TestRgba{255, 0, 0, 255}));
  EXPECT_EQ(Pixel(thumbLeft - 1, 110), (TestRgba{0, 0, 255, 255}));
  EXPECT_EQ(Pixel(thumbLeft + 20, 110), (TestRgba{0, 0, 255, 255}));
}

TEST_F(TBaseSliderTest, LeavingKeepsTheDragCursorOnlyWhileDragging) {
  Make();
  Move(At(0.0f), 105);
  Move(At(0.0f), 250);  // off the slider, not dragging
  EXPECT_EQ(Cursors(), "drag default");
  Move(At(0.0f), 105);
  Down(At(0.0f), 105);
  mCursors.clear();
  Drag(At(0.0f), 250);  // the pointer leaves while the thumb is held
  EXPECT_EQ(Cursors(), "");
  Up(At(0.0f), 250);
  EXPECT_EQ(Cursors(), "default");
}

// The slider is hit inside its own rectangle, the bar's: the part of the thumb that stands out
// past it (above and below the bar, past an end of a track without inset) takes no press, and a
// drag from there moves nothing.
TEST_F(TBaseSliderTest, ThumbIsTakenOnlyInsideTheSlidersRectangle) {
  TBaseSlider* slider = Make();
  struct Case {
    int inset;
    float position;
    int x, y;  // a point on the drawn thumb
    bool taken;
  };
  const Case cases[] = {
      {10, 0.0f, 55, 97, false},   // the thumb's top, above the bar
      {10, 0.0f, 55, 122, false},  // its bottom, below the bar
      {10, 0.0f, 55, 105, true},
      {0, 0.0f, 45, 105, false},   // left of the bar: the thumb's centre is the bar's left edge
      {0, 1.0f, 255, 105, false},  // right of the bar
      {0, 1.0f, 245, 105, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.inset) + " " + std::to_string(c.position) + " " + std::to_string(c.x) +
                 "," + std::to_string(c.y));
    slider->mInset = c.inset;
    slider->SetPosition(c.position);
    DrawAll();
    ASSERT_EQ(Pixel(c.x, c.y), (TestRgba{255, 0, 0, 255}));  // on the thumb as drawn
    Move(c.x, c.y);
    Down(c.x, c.y);
    EXPECT_EQ(slider->mDragging, c.taken);
    Drag(150, 105);  // the track's middle, whatever the inset
    Up(150, 105);
    EXPECT_FLOAT_EQ(slider->mPosition, c.taken ? 0.5f : c.position);
  }
}

TEST_F(TBaseSliderTest, TrackWithoutLengthKeepsThePosition) {
  // Insets that meet leave no track to divide by: the position stays; releases still report.
  mBox.mXOffset = 100;
  mBox.mValue = 0.5f;
  TBaseSlider* slider = Make();
  EXPECT_EQ(slider->GetTrackLength(), 0);
  Move(60, 105);
  Down(60, 105);
  Drag(240, 105);
  Up(240, 105);
  EXPECT_FLOAT_EQ(slider->mPosition, 0.5f);
  EXPECT_EQ(mListener.Joined(), "change7=0.5 release7=0.5");

  // No bar at all: a slider of size 0 that nothing can hit; drawing it is harmless.
  mBox.mImage = "gui/missing";
  mBox.mXOffset = 10;
  TBaseSlider* bare = CreateBaseSlider(&mBox, nullptr);
  EXPECT_EQ(bare->GetWidth(), 0);
  EXPECT_EQ(bare->GetTrackLength(), -20);
  TMouseEvent e;
  e.x = 5;
  bare->OnMouseDown(&e);
  bare->OnMouseDrag(&e);
  EXPECT_FLOAT_EQ(bare->mPosition, 0.5f);
  bare->Draw();
  delete bare;
}

}  // namespace
