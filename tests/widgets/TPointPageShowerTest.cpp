#include <string>
#include <vector>

#include "WidgetTestKit.h"
#include "widgets/Listeners.h"
#include "widgets/TPointPageShower.h"
#include "widgets/TUIMyButton.h"

namespace {

class PageListener : public TPointPageShowerListener, public TMyWindowListener {
 public:
  bool AllowPageChange() override {
    calls += "allow ";
    return allow;
  }
  void OnWindowMouseUp(TMyWindow* w, TMouseEvent*) override {
    calls += "up:" + std::to_string(static_cast<TPointPageShower*>(w)->mCurrent) + " ";
  }
  bool allow = true;
  std::string calls;
};

const TestRgba kBlack{0, 0, 0, 255};
const TestRgba kGrey{128, 128, 128, 255};
const TestRgba kYellow{255, 255, 0, 255};

// A 200 x 20 row at (100, 50) of dots from a 32 x 16 picture: 16 x 16 frames, the ordinary dot
// grey on the left, the current dot yellow on the right.
class TPointPageShowerTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    SDL_Surface* s = MakeRgbaSurface(32, 16, kGrey);
    for (int y = 0; y < 16; ++y)
      for (int x = 16; x < 32; ++x) PutRgba(s, x, y, kYellow);
    WriteImage("gui/dots.png", s);
    SDL_FreeSurface(s);
    mBox.mName = "pagescounter";
    mBox.mImage = "gui/dots";
    mBox.mX = 100;
    mBox.mY = 50;
    mBox.mW = 200;
    mBox.mH = 20;
  }
  TPointPageShower* Make(uint32_t pages) {
    TPointPageShower* dots = new TPointPageShower(mScreen);
    dots->InitFromDescription(&mBox);
    SetPages(dots, pages);
    return dots;
  }
  static void SetPages(TPointPageShower* dots, uint32_t pages) {
    dots->mCount = pages;
    dots->mPoints.resize(pages);
    if (pages > 0) dots->ArrangePoints();
  }
  static std::vector<int> Centres(const TPointPageShower* dots) {
    std::vector<int> xs;
    for (const TPagePoint& p : dots->mPoints) xs.push_back(p.x);
    return xs;
  }
  TUIMyButton mBox;
};

TEST_F(TPointPageShowerTest, DotsAreSpreadEvenlyAndCentred) {
  TPointPageShower* dots = Make(3);
  EXPECT_EQ(Centres(dots), (std::vector<int>{34, 100, 166}));
  EXPECT_EQ(dots->mPoints[1].y, 10);
  SetPages(dots, 1);
  EXPECT_EQ(Centres(dots), (std::vector<int>{100}));
  SetPages(dots, 4);
  EXPECT_EQ(Centres(dots), (std::vector<int>{25, 75, 125, 175}));
}

TEST_F(TPointPageShowerTest, EachDotIsHitOverItsOneFrame) {
  TPointPageShower* dots = Make(3);
  EXPECT_EQ(dots->GetFrameWidth(), 16);
  EXPECT_EQ(dots->GetFrameHeight(), 16);
  struct Case {
    int x, y, dot;
  } cases[] = {{92, 2, 1},   {107, 17, 1},  {100, 10, 1}, {108, 10, -1}, {91, 10, -1},
               {100, 1, -1}, {100, 18, -1}, {34, 10, 0},  {173, 10, 2},  {60, 10, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    TMouseEvent e;
    e.x = c.x;
    e.y = c.y;
    EXPECT_EQ(dots->FindPointAt(&e), c.dot);
  }
}

TEST_F(TPointPageShowerTest, ClickingADotTurnsThePageUnlessTheOwnerRefuses) {
  TPointPageShower* dots = Make(3);
  PageListener listener;
  dots->mListener = &listener;
  dots->SetWindowListener(&listener);

  Move(266, 60);  // over the third dot
  EXPECT_EQ(Cursors(), "hand");
  Down(266, 60);
  Up(266, 60);
  EXPECT_EQ(dots->mCurrent, 2);
  EXPECT_EQ(listener.calls, "allow up:2 ");

  // Between two dots: the default cursor, and a release there reaches nobody.
  listener.calls.clear();
  Move(167, 60);
  EXPECT_EQ(Cursors(), "hand default");
  Down(167, 60);
  Up(167, 60);
  EXPECT_EQ(dots->mCurrent, 2);
  EXPECT_EQ(listener.calls, "");

  // A refusal keeps the page; the window listener still hears of the release.
  listener.allow = false;
  Click(134, 60);
  EXPECT_EQ(dots->mCurrent, 2);
  EXPECT_EQ(listener.calls, "allow up:2 ");

  // The current dot is drawn from the right frame, the others from the left.
  DrawAll();
  EXPECT_EQ(Pixel(134, 60), kGrey);
  EXPECT_EQ(Pixel(266, 60), kYellow);
  EXPECT_EQ(Pixel(258, 52), kYellow);
  EXPECT_EQ(Pixel(273, 67), kYellow);
  EXPECT_EQ(Pixel(274, 60), kBlack);
  EXPECT_EQ(Pixel(200, 60), kGrey);
  EXPECT_EQ(Pixel(167, 60), kBlack);
}

TEST_F(TPointPageShowerTest, WithoutDotsNothingIsDrawnOrHit) {
  // No pages: arranging divides by nothing, no point is a dot and the cursor stays the default.
  TPointPageShower* dots = Make(0);
  dots->ArrangePoints();
  Move(200, 60);
  EXPECT_EQ(Cursors(), "default");
  DrawAll();
  EXPECT_EQ(mTarget->CountNot(kBlack), 0);

  // A count the owner set without growing the list: only the listed dots exist.
  dots->mCount = 5;
  dots->mPoints.resize(2);
  dots->ArrangePoints();
  EXPECT_EQ(Centres(dots), (std::vector<int>{20, 60}));
  TMouseEvent e;
  e.x = 180;
  e.y = 10;
  EXPECT_EQ(dots->FindPointAt(&e), -1);
  DrawAll();
}

TEST_F(TPointPageShowerTest, DescriptionWithoutSizeTakesTheWholePicture) {
  mBox.mW = 0;
  mBox.mH = 0;
  mBox.mHAlign = 0;
  mBox.mSoundMouseDown = "click";
  mBox.mId = 12;
  TPointPageShower* dots = Make(1);
  // Both frames, and the size is written back into the description.
  EXPECT_EQ(dots->GetWidth(), 32);
  EXPECT_EQ(dots->GetHeight(), 16);
  EXPECT_EQ(mBox.mW, 32);
  EXPECT_EQ(mBox.mH, 16);
  EXPECT_EQ(dots->GetX(), 84);  // centred on x 100
  EXPECT_EQ(dots->mId, 12);
  EXPECT_EQ(dots->mName, "pagescounter");
  EXPECT_FALSE(dots->mFingerCursor);
  Click(100, 58);
  EXPECT_EQ(Sounds(), "click");

  TPointPageShower bare(nullptr);
  bare.InitFromDescription(nullptr);
  EXPECT_EQ(bare.GetWidth(), 0);
  EXPECT_EQ(bare.mParent, nullptr);
}

}  // namespace
