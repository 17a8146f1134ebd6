/*
 * Checks button descriptions loaded from values.xml: each key of TUIMyButton with its default, how
 * the state count follows from the state rectangles, and the button classes particular screens use
 * (a lock button, a regenerate button, and a video regenerate button). Boxes are fetched by name
 * through Box<T> once LoadFixture has filled the holder.
 */
#include "widgets/TUIMyButton.h"

#include <gtest/gtest.h>

#include "UITestKit.h"

namespace {

class UIButtons : public UITest {};

TEST_F(UIButtons, ButtonKeys) {
  LoadFixture("values.xml");
  TUIMyButton* b = Box<TUIMyButton>("button");
  EXPECT_EQ(b->mKind, 0);
  EXPECT_EQ(b->mImage, "textures/gui/button");
  EXPECT_TRUE(b->mDisabled);
  EXPECT_FALSE(b->mVisible);
  EXPECT_EQ(b->mOverRect.y, 30);
  EXPECT_EQ(b->mDownRect.y, 60);
  EXPECT_EQ(b->mDisabledRect.y, 90);
  EXPECT_EQ(b->mStates, 4);  // from the rectangles; "states" is not read then
  EXPECT_EQ(b->mText, "ok");
  EXPECT_EQ(b->mFont, "default");
  EXPECT_EQ(b->mDownTextOffset, 3);
  EXPECT_TRUE(b->mCheckBox);
  EXPECT_EQ(b->mTextRect.x, 5);
  EXPECT_EQ(b->mTextRect.h, 20);
  EXPECT_TRUE(b->mTextAsHint);
  EXPECT_EQ(b->mHintX, 11);
  EXPECT_EQ(b->mHintY, 12);
  EXPECT_EQ(b->mCaptionOffsetX, 13);
  EXPECT_EQ(b->mCaptionOffsetY, 14);
  EXPECT_FLOAT_EQ(b->mMinAlpha, 0.5f);
  EXPECT_EQ(b->mMinHitHeight, 40);
  EXPECT_EQ(b->mMinHitWidth, 120);
  EXPECT_EQ(b->mFlags, 1);
  EXPECT_TRUE(b->mWrapped);
  EXPECT_FLOAT_EQ(b->mScale, 1.5f);

  // A button that sets nothing: three states, a pressed-text offset of 2, scale 1, enabled and
  // visible, and the mouse-down sound every box defaults to.
  TUIMyButton* d = Box<TUIMyButton>("buttondefault");
  EXPECT_FALSE(d->mDisabled);
  EXPECT_TRUE(d->mVisible);
  EXPECT_EQ(d->mStates, 3);
  EXPECT_EQ(d->mDownTextOffset, 2);
  EXPECT_FLOAT_EQ(d->mScale, 1.0f);
  EXPECT_FALSE(d->mCheckBox);
  EXPECT_EQ(d->mSoundMouseDown, "btnmousedown");
}

// The count comes from which rectangles are whole, and the "states" key is read only when no whole
// normal rectangle exists.
TEST_F(UIButtons, StateCountFromTheRectangles) {
  LoadFixture("values.xml");
  struct Case {
    const char* name;
    int states;
    int overWidth;
  };
  const Case cases[] = {
      {"fourstates", 4, 0},   // "normalrect" without "disabledrect"
      {"threestates", 3, 0},  // a disabled rectangle of width -1
      {"statekey", 2, 0},     // no "normalrect": "states" counts and "overrect" is passed over
      {"partialrect", 1, 0},  // a short "normalrect" is not whole
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TUIMyButton* b = Box<TUIMyButton>(c.name);
    EXPECT_EQ(b->mStates, c.states);
    // The over rectangle stays empty in every row here. In "statekey" it is skipped because there
    // is no whole normal rectangle.
    EXPECT_EQ(b->mOverRect.w, c.overWidth);
  }
  EXPECT_EQ(Box<TUIMyButton>("partialrect")->mNormalRect.y, 6);  // what was read is kept
}

TEST_F(UIButtons, ButtonKindsForScreens) {
  LoadFixture("values.xml");
  TUILockInterfButton* lock = Box<TUILockInterfButton>("lock");
  EXPECT_EQ(lock->mKind, 18);
  EXPECT_EQ(lock->mText, "locked");

  TUIRegenerateButton2Info* regen = Box<TUIRegenerateButton2Info>("regen");
  EXPECT_EQ(regen->mKind, 6);
  EXPECT_EQ(regen->mOffX, 3);
  EXPECT_EQ(regen->mOffY, 4);
  EXPECT_FLOAT_EQ(regen->mTime1, 2.5f);
  // An unset first time defaults to 5.0 seconds.
  EXPECT_FLOAT_EQ(Box<TUIRegenerateButton2Info>("regendefault")->mTime1, 5.0f);

  TRegenerateVideoButton2Info* video = Box<TRegenerateVideoButton2Info>("video");
  // The video button shares kind 0 with the plain button, so only its class tells them apart.
  EXPECT_EQ(video->mKind, 0);
  EXPECT_EQ(video->mFill, "f");
  EXPECT_EQ(video->mTop, "t");
  EXPECT_EQ(video->mBack, "b");
  EXPECT_EQ(video->mOver2, "o2");
  EXPECT_EQ(video->mOver, "o");
  EXPECT_EQ(video->mBlocked, "bl");
  // 683 and 342 match the fraction rule of the common keys, as 0.5 and 0.25 of 1366 rounded.
  EXPECT_EQ(video->mOver2X, 683);
  EXPECT_EQ(video->mOverX, 10);
  EXPECT_EQ(video->mTopX, 342);
  EXPECT_EQ(video->mBlockedX, 20);
  EXPECT_EQ(video->mOver2Y, 384);
  EXPECT_EQ(video->mOverY, 30);
  EXPECT_EQ(video->mTopY, 40);
  EXPECT_EQ(video->mBlockedY, 192);
  EXPECT_EQ(video->mBackX, 50);
  EXPECT_EQ(video->mBackY, 60);
  EXPECT_FLOAT_EQ(video->mFillAlpha, 0.5f);
  TRegenerateVideoButton2Info* bare = Box<TRegenerateVideoButton2Info>("videodefault");
  // An unset fill alpha is fully opaque, and unset positions are 0.
  EXPECT_FLOAT_EQ(bare->mFillAlpha, 1.0f);
  EXPECT_EQ(bare->mTopX, 0);
}

}  // namespace
