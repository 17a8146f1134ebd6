/*
 * Runs a message image through three phases: a 0.4 s fade-in, a hold in which nothing animates,
 * and a fade-out with growth. mPhase holds the current phase and mElapsed the time since
 * construction. The listener, if any, is called on entering the vanish phase and again on
 * finishing.
 */
#include "game/EffectGo.h"

namespace {
const float kFadeInSeconds = 0.4f;
// The fade-out never starts before this much time has passed since construction.
const float kHoldUntil = 1.0f;
}  // namespace

EffectGo::EffectGo(const std::string& name, int x, int y, float stayTime, EffectGoListener* listener, int tag,
                   float fadeTime)
    : mCentreX(static_cast<float>(x)),
      mCentreY(static_cast<float>(y)),
      mStayTime(stayTime),
      mFadeTime(fadeTime),
      mListener(listener) {
  mTag = tag;
  // The scale rests at 1 until the hold arms the growth, while the fade-in starts from 0 at once.
  mScaleAnimator.SetValue(1.0f);
  mAlphaAnimator.Start(0.0f, 1.0f, kFadeInSeconds, true);
  mImage.Load(name);
  mImage.SetPosition(mCentreX, mCentreY, true);
}

EffectGo::~EffectGo() = default;

bool EffectGo::Update(float seconds) {
  if (mFinished) return true;
  switch (mPhase) {
    case kAppear:
      mElapsed += seconds;
      mAlphaAnimator.Update(seconds);
      // Both conditions must hold. Example: stayTime 0.2 arms at 0.4 s, when the fade-in ends,
      // while stayTime 2 arms at 2 s.
      if (mAlphaAnimator.IsFinished() && mElapsed >= mStayTime) {
        mAlphaAnimator.Start(1.0f, 0.0f, mFadeTime, true);
        mScaleAnimator.Start(1.0f, mGrowScale, mGrowTime, true);
        mPhase = kHold;
      }
      break;
    case kHold:
      // The animators rest here, so the image stays fully shown at its own size.
      mElapsed += seconds;
      // mElapsed is measured from construction, so with stayTime 2 this test passes on the very
      // next update.
      if (mElapsed >= kHoldUntil) {
        mPhase = kVanish;
        if (mListener) mListener->OnEffectGoHiding(this);
      }
      break;
    default:
      mScaleAnimator.Update(seconds);
      mAlphaAnimator.Update(seconds);
      // Only the fade decides the end; a grow time longer than fadeTime leaves the growth
      // unfinished.
      if (mAlphaAnimator.IsFinished()) {
        mFinished = true;
        if (mListener) mListener->OnEffectGoFinished(this);
        return true;
      }
      break;
  }
  return mFinished;
}

void EffectGo::Draw(float parentAlpha) {
  (void)parentAlpha;
  mImage.SetScale(mScaleAnimator.GetValue());
  // The animator's alpha is passed as the draw alpha, in place of the parent's.
  mImage.Draw(mAlphaAnimator.GetValue());
}
