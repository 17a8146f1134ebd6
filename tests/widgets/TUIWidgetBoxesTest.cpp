/*
 * Checks that loading the values.xml fixture into the holder fills each widget box's fields from
 * its keys, and that boxes lacking those keys get their defaults. Each test loads the fixture
 * through the shared UI kit and fetches a named box with Box<T>, which also checks that the box
 * has the expected class. It then compares fields one by one. A paired box whose name ends in
 * "default" covers the values used when keys are absent.
 */
#include "widgets/TUIWidgetBoxes.h"

#include <gtest/gtest.h>

#include "UITestKit.h"

namespace {

// Empty subclass, so these tests get their own suite name while using the shared set-up and
// tear-down.
class UIWidgetBoxes : public UITest {};

// Compares every channel with ==, so a colour matches only when each channel is exactly the given
// value; the tests pass only 0 and 1, which makes exact comparison workable.
bool SameColour(const TFloatColor& c, float r, float g, float b, float a) {
  return c.r == r && c.g == g && c.b == b && c.a == a;
}

TEST_F(UIWidgetBoxes, ImageKeys) {
  LoadFixture("values.xml");
  TUIMyImage* i = Box<TUIMyImage>("image");
  EXPECT_EQ(i->mKind, 16);
  EXPECT_EQ(i->mImage, "textures/a");
  EXPECT_EQ(i->mImageChecked, "textures/b");
  EXPECT_EQ(i->mImage2, "textures/c");
  EXPECT_EQ(i->mDrawMode, 1);
  EXPECT_TRUE(i->mDoFinger);
  EXPECT_EQ(i->mCursorOver, "hand");
  EXPECT_FLOAT_EQ(i->mAlpha, 0.5f);
  EXPECT_TRUE(i->mNeedCache);
  EXPECT_EQ(i->mCheckedX, 3);
  EXPECT_EQ(i->mCheckedY, 4);
  EXPECT_TRUE(i->mChecked);
  EXPECT_TRUE(i->mDraw2);
  EXPECT_EQ(i->mDraw2X, 683);  // a fraction of the design width
  EXPECT_EQ(i->mDraw2Y, 384);
  EXPECT_EQ(i->mDraw1X, 7);
  EXPECT_EQ(i->mDraw1Y, 8);
  // Only x and h of the extra rectangle are checked here; the default box below covers w.
  EXPECT_EQ(i->mExtraRect.x, 1);
  EXPECT_EQ(i->mExtraRect.h, 4);

  // Some defaults are not zero: the cursor falls back to a named cursor and alpha to full opacity,
  // so a change to either default shows up here.
  TUIMyImage* d = Box<TUIMyImage>("imagedefault");
  EXPECT_EQ(d->mCursorOver, "handspot");
  EXPECT_FLOAT_EQ(d->mAlpha, 1.0f);
  EXPECT_EQ(d->mDrawMode, 0);
  EXPECT_FALSE(d->mDoFinger);
  EXPECT_EQ(d->mExtraRect.w, 0);
}

TEST_F(UIWidgetBoxes, TextAndImageTextKeys) {
  LoadFixture("values.xml");
  TUIText* t = Box<TUIText>("text");
  EXPECT_EQ(t->mKind, 8);
  EXPECT_EQ(t->mFont, "big");
  EXPECT_EQ(t->mFlags, 1);
  EXPECT_EQ(t->mText, "title");
  EXPECT_TRUE(t->mDoFinger);

  TUIImageText* it = Box<TUIImageText>("imagetext");
  EXPECT_EQ(it->mKind, 9);
  EXPECT_TRUE(it->mWrapped);
  EXPECT_TRUE(SameColour(it->mOverColor, 1, 0, 0, 1));  // its own colour when absent
  EXPECT_TRUE(SameColour(it->mSelectedColor, 0, 0, 1, 1));
  // Read with the box above, this separates an over colour given in the description from the
  // fallback one, and shows that the two boxes' selected colours differ.
  TUIImageText* over = Box<TUIImageText>("imagetextover");
  EXPECT_TRUE(SameColour(over->mOverColor, 0, 1, 0, 1));
  EXPECT_TRUE(SameColour(over->mSelectedColor, 1, 0, 0, 1));
  EXPECT_FALSE(over->mWrapped);
}

TEST_F(UIWidgetBoxes, EditKeys) {
  LoadFixture("values.xml");
  TUIEdit* e = Box<TUIEdit>("edit");
  EXPECT_EQ(e->mKind, 15);
  EXPECT_EQ(e->mFont, "default");
  EXPECT_TRUE(SameColour(e->mBackColor, 1, 1, 1, 1));
  EXPECT_TRUE(SameColour(e->mOutlineColor, 0, 0, 0, 1));
  EXPECT_TRUE(SameColour(e->mHiliteColor, 0, 0, 1, 1));
  EXPECT_TRUE(SameColour(e->mHiliteTextColor, 1, 0, 0, 1));
  EXPECT_FALSE(e->mDrawOutline);

  // Without the keys the outline is on and the background is fully transparent (alpha 0), while
  // the highlight colour is the same blue as on the configured box.
  TUIEdit* d = Box<TUIEdit>("editdefault");
  EXPECT_TRUE(d->mDrawOutline);
  EXPECT_TRUE(SameColour(d->mBackColor, 0, 0, 0, 0));
  EXPECT_TRUE(SameColour(d->mHiliteColor, 0, 0, 1, 1));
}

TEST_F(UIWidgetBoxes, SliderKeys) {
  LoadFixture("values.xml");
  // Offsets and thumb sizes are integers and only the value is a float, so only mValue uses
  // EXPECT_FLOAT_EQ.
  TUIBaseSlider* s = Box<TUIBaseSlider>("slider");
  EXPECT_EQ(s->mKind, 14);
  EXPECT_EQ(s->mImage, "textures/bar");
  EXPECT_EQ(s->mThumbImage, "textures/thumb");
  EXPECT_EQ(s->mYOffset, 1);
  EXPECT_EQ(s->mXOffset, 2);
  EXPECT_FLOAT_EQ(s->mValue, 0.75f);
  EXPECT_EQ(s->mThumbYOffset, 3);
  EXPECT_EQ(s->mThumbWidth, 20);
  EXPECT_EQ(s->mThumbHeight, 30);
}

}  // namespace
