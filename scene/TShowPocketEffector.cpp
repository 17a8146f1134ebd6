/*
 * Grows or shrinks a pocket by running three clocks side by side: a line mover for the fixed
 * content point and one animator for each scale axis. Start resets them. Update drives all three
 * from a single double-precision elapsed total, then places the target so that the moving point
 * stays put. Stop jumps everything to the end and silences the done listener.
 */
#include "scene/TShowPocketEffector.h"

#include <cfloat>
#include <cmath>

#include "graphics/DrawObject.h"

TShowPocketEffector::TShowPocketEffector() {
  // Equal start and end scales still take the whole duration.
  mScaleX.mFinishWhenEqual = false;
  mScaleY.mFinishWhenEqual = false;
}

void TShowPocketEffector::Start() {
  mMover.Start(mStartX, mStartY, mEndX, mEndY, mDuration, 0.0f, 0, false);
  // The animators take the absolute duration, while the mover is given the duration as set.
  mScaleX.Start(mStartScaleX, mEndScaleX, std::fabs(mDuration), true);
  mScaleY.Start(mStartScaleY, mEndScaleY, std::fabs(mDuration), true);
  mDone = false;
  mStopped = false;
  mElapsed = 0.0;
}

void TShowPocketEffector::Stop() {
  // Stop only sets end values; the target is placed again at the next Update.
  mMover.SetPosition(static_cast<int>(mEndX), static_cast<int>(mEndY));
  mMover.mCurrentX = mEndX;
  mMover.mCurrentY = mEndY;
  mScaleX.SetValue(mEndScaleX);
  mScaleY.SetValue(mEndScaleY);
  mDone = true;
  mStopped = true;
}

void TShowPocketEffector::Update(float dt) {
  if (!mTarget) return;
  // Only this total grows by dt. Each clock is then moved by the difference between this total and
  // its own elapsed time.
  mElapsed += dt;
  mMover.Update(StepToElapsed(mMover.mMove));
  mScaleX.Update(StepToElapsed(mScaleX));
  mScaleY.Update(StepToElapsed(mScaleY));
  mTarget->SetScaleXY(mScaleX.GetValue(), mScaleY.GetValue());
  const float px = mMover.mCurrentX;
  const float py = mMover.mCurrentY;
  const float sx = mTarget->GetScaleX();
  const float sy = mTarget->GetScaleY();
  // The full-size scale: the end scale when opening, the start scale when closing.
  const float fullX = mMode == 0 ? mEndScaleX : mStartScaleX;
  const float fullY = mMode == 0 ? mEndScaleY : mStartScaleY;
  // Keeps the point (px, py) of the content where it is while the target scales.
  EffectorPlaceTarget(mTarget, (fullX - sx) * px, (fullY - sy) * py);
  // Completion follows the Y scale alone. Because mStopped is false, the listener is told again on
  // every later update.
  mDone = mScaleY.IsFinished();
  if (mDone && mDoneListener && !mStopped) mDoneListener->OnShowPocketEffectorListenerDone(this);
}

float TShowPocketEffector::StepToElapsed(const TValueAnimator& animator) const {
  const float duration = animator.mDuration;
  float target;
  // Example: with a duration of 0.3, a total of 0.25 and an animator at 0.2333, the step is
  // 0.0167. Only once the total reaches 0.3 does the target become exactly 0.3.
  if (mElapsed >= duration)
    target = duration;
  else if (mElapsed <= -FLT_MAX)
    target = -FLT_MAX;
  else
    target = std::fmin(static_cast<float>(mElapsed), std::nextafter(duration, 0.0f));
  // Near the total, the difference of the two floats is exact: elapsed + step is the target.
  return target - animator.mElapsed;
}

TEffector* TShowPocketEffector::Clone() {
  auto* copy = new TShowPocketEffector();
  copy->CopyFrom(*this);
  copy->mMode = mMode;
  copy->mMover = mMover;
  copy->mScaleX = mScaleX;
  copy->mScaleY = mScaleY;
  copy->mStartX = mStartX;
  copy->mStartY = mStartY;
  copy->mEndX = mEndX;
  copy->mEndY = mEndY;
  copy->mStartScaleX = mStartScaleX;
  copy->mStartScaleY = mStartScaleY;
  copy->mEndScaleX = mEndScaleX;
  copy->mEndScaleY = mEndScaleY;
  copy->mDuration = mDuration;
  copy->mDone = mDone;
  copy->mStopped = mStopped;
  copy->mElapsed = mElapsed;
  copy->mDoneListener = mDoneListener;
  return copy;
}
