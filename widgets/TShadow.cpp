/*
 * Fades a picture in and out; Update returns true once, when a Hide's fade has reached 0, after
 * which the state rests.
 */
#include "widgets/TShadow.h"

TShadow::TShadow() { mImage.Load("textures/gui/sh1"); }

TShadow::~TShadow() { mImage.Unload(); }

void TShadow::Show() { mAnimator.Start(0.0f, mTargetAlpha, mFadeTime, true); }

void TShadow::Hide() {
  mState = kFadingOut;
  mAnimator.Start(mAlpha, 0.0f, mFadeTime, true);
}

bool TShadow::Update(float seconds) {
  // Reaching the target ends the fade-in without another animator step.
  if (mState == kFadingIn && mAlpha >= mTargetAlpha) {
    mAlpha = mTargetAlpha;
    mState = kResting;
    return false;
  }
  if (mState == kFadingOut && mAlpha <= 0.0f) {
    mState = kResting;
    mFinished = true;
    mAlpha = 0.0f;
    return true;
  }
  mAnimator.Update(seconds);
  mAlpha = mAnimator.GetValue();
  return false;
}

void TShadow::Draw() { mImage.Draw(mAlpha); }
