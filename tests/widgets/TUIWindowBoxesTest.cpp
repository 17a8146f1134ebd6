/*
 * Checks that values.xml fills the window-like boxes: the classic window, the fly window, the
 * tutorial window and the tutorial with its arrows. The fly window cases sit in one table and run
 * through a single loop, with SCOPED_TRACE naming the box behind any failure. Tutorial arrows are
 * compared by index, so their order in the vector must follow the order of the document. The
 * defaults are pinned by boxes that leave keys out.
 */
#include "widgets/TUIWindowBoxes.h"

#include <gtest/gtest.h>

#include "UITestKit.h"

namespace {

// Empty subclass that only gives these tests their own suite name over the shared UI set-up.
class UIWindowBoxes : public UITest {};

TEST_F(UIWindowBoxes, ClassicWindowKeys) {
  LoadFixture("values.xml");
  TUIClassicWindow* w = Box<TUIClassicWindow>("window");
  EXPECT_EQ(w->mKind, 12);
  EXPECT_EQ(w->mImage, "textures/gui/dialog");
  EXPECT_TRUE(w->mFade);
  EXPECT_FLOAT_EQ(w->mAlphaTime, 0.5f);
  EXPECT_EQ(w->mX, 683);
  EXPECT_EQ(w->mW, 400);
}

// One table covers a fully keyed fly window and two that fall back to defaults, so a default
// change shows as a mismatch in one named row.
TEST_F(UIWindowBoxes, FlyWindowKeysAndDefaults) {
  LoadFixture("values.xml");
  // Each row holds the start point, end point, resting point, the two times and the two sound
  // names expected on the box.
  struct Case {
    const char* name;
    int x1, y1, x2, y2, restX, restY;
    float time, stay;
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"fly", 683, -200, 683, 384, -1, 300, 1.0f, 3.0f, "in", ""},
      // No resting point: the design's far corner; the default sound entry "flywindow".
      {"flydefault", 0, 0, 0, 0, 1366, 768, 0.0f, 0.0f, "flywindow", "flywindow"},
      // A fraction for the resting point: from one half up it is -1 (centred), below it 0.
      {"flyhalf", 0, 0, 0, 0, -1, 0, 0.0f, 0.0f, "flywindow", "flywindow"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TUIFlyWindow* f = Box<TUIFlyWindow>(c.name);
    // ASSERT_NE returns from the whole test body, so a missing box stops every later row from
    // being checked, not just this one.
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->mKind, 13);
    EXPECT_EQ(f->mX1, c.x1);
    EXPECT_EQ(f->mY1, c.y1);
    EXPECT_EQ(f->mX2, c.x2);
    EXPECT_EQ(f->mY2, c.y2);
    EXPECT_EQ(f->mRestX, c.restX);
    EXPECT_EQ(f->mRestY, c.restY);
    EXPECT_FLOAT_EQ(f->mTime, c.time);
    EXPECT_FLOAT_EQ(f->mStay, c.stay);
    EXPECT_EQ(f->mFlyInSound, c.in);
    EXPECT_EQ(f->mFlyOutSound, c.out);
  }
  // "x" and "y" are the box's own place too when there is no "rect".
  EXPECT_EQ(Box<TUIFlyWindow>("flyhalf")->mX, 1025);
  // For "fly" the box's own x equals the 683 its row gives as both start and end x.
  EXPECT_EQ(Box<TUIFlyWindow>("fly")->mX, 683);
}

// The places come from separate first and second keys, yet both sizes are expected to be 300 by
// 40, while the two font sizes stay apart at 12 and 14.
TEST_F(UIWindowBoxes, TutorialWindowTakesBothSizesFromTheSecondKeys) {
  LoadFixture("values.xml");
  TUITutorialWindow* t = Box<TUITutorialWindow>("tutorialwindow");
  EXPECT_EQ(t->mKind, 10);
  EXPECT_EQ(t->mX1, 1);
  EXPECT_EQ(t->mY1, 2);
  EXPECT_EQ(t->mW1, 300);
  EXPECT_EQ(t->mH1, 40);
  EXPECT_EQ(t->mX2, 5);
  EXPECT_EQ(t->mY2, 6);
  EXPECT_EQ(t->mW2, 300);
  EXPECT_EQ(t->mH2, 40);
  EXPECT_EQ(t->mFont, "default");
  EXPECT_EQ(t->mFontSize1, 12);
  EXPECT_EQ(t->mFontSize2, 14);
}

TEST_F(UIWindowBoxes, TutorialKeysAndArrowsInDocumentOrder) {
  LoadFixture("values.xml");
  TUITutorial* t = Box<TUITutorial>("tutorial");
  EXPECT_EQ(t->mKind, 11);
  EXPECT_EQ(t->mStateStr, "TipOne");
  EXPECT_EQ(t->mText1, "first");
  EXPECT_EQ(t->mText2, "second");
  EXPECT_FALSE(t->mClickToContinue);
  EXPECT_FALSE(t->mShowSkipButton);
  EXPECT_TRUE(t->mFinalize);
  EXPECT_TRUE(t->mHideFast);
  EXPECT_TRUE(t->mScale);
  ASSERT_EQ(t->mArrows.size(), 3u);  // the nested arrow is not the tutorial's

  // The first arrow carries every key, so each field is checked against a value from the
  // description.
  const TUITutorialArrow& a = t->mArrows[0];
  EXPECT_EQ(a.x, 100);
  EXPECT_EQ(a.y, 200);
  EXPECT_EQ(a.cx, 5);
  EXPECT_EQ(a.cy, 6);
  EXPECT_EQ(a.a, 90);
  EXPECT_FLOAT_EQ(a.scale, 2.0f);
  EXPECT_FLOAT_EQ(a.scaleMin, 0.5f);
  EXPECT_FLOAT_EQ(a.scaleMax, 1.5f);
  EXPECT_FLOAT_EQ(a.scaleTime, 0.3f);
  EXPECT_FLOAT_EQ(a.alphaMin, 0.25f);
  EXPECT_FLOAT_EQ(a.alphaMax, 0.75f);
  EXPECT_FLOAT_EQ(a.alphaTime, 0.4f);
  EXPECT_EQ(a.image, "textures/gui/arrow");

  // An arrow without keys gets the design's far corner as its place (the same 1366 by 768 as the
  // fly window's resting default), -1 for its limits, 1 for its scale and 0.2 for both times.
  const TUITutorialArrow& bare = t->mArrows[1];
  EXPECT_EQ(bare.x, 1366);
  EXPECT_EQ(bare.y, 768);
  EXPECT_EQ(bare.cx, 0);  // absent is 0, not -1
  EXPECT_EQ(bare.cy, 0);
  EXPECT_FLOAT_EQ(bare.scale, 1.0f);
  EXPECT_FLOAT_EQ(bare.scaleMin, -1.0f);
  EXPECT_FLOAT_EQ(bare.alphaMax, -1.0f);
  EXPECT_FLOAT_EQ(bare.scaleTime, 0.2f);
  EXPECT_FLOAT_EQ(bare.alphaTime, 0.2f);
  EXPECT_TRUE(bare.image.empty());

  EXPECT_EQ(t->mArrows[2].x, 0);  // a fraction is no place for an arrow
  EXPECT_EQ(t->mArrows[2].image, "third");

  // Without the keys all three flags flip: click-to-continue and the skip button turn on, finalize
  // turns off, and no arrows are read.
  TUITutorial* d = Box<TUITutorial>("tutorialdefault");
  EXPECT_TRUE(d->mClickToContinue);
  EXPECT_TRUE(d->mShowSkipButton);
  EXPECT_FALSE(d->mFinalize);
  EXPECT_TRUE(d->mArrows.empty());
}

}  // namespace
