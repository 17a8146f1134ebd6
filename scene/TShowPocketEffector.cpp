#include "scene/TShowPocketEffector.h"

#include <cmath>

#include "graphics/DrawObject.h"

TShowPocketEffector::TShowPocketEffector() {
  // Equal start and end scales still take the whole duration.
  mScaleX.mFinishWhenEqual = false;
  mScaleY.mFinishWhenEqual = false;
}

void TShowPocketEffector::Start() {
  mMover.Start(mStartX, mStartY, mEndX, mEndY, mDuration, 0.0f, 0, false);
  mScaleX.Start(mStartScaleX, mEndScaleX, std::fabs(mDuration), true);
  mScaleY.Start(mStartScaleY, mEndScaleY, std::fabs(mDuration), true);
  mDone = false;
  mStopped = false;
}

void TShowPocketEffector::Stop() {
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
  mMover.Update(dt);
  mScaleX.Update(dt);
  mScaleY.Update(dt);
  mTarget->SetScaleXY(mScaleX.GetValue(), mScaleY.GetValue());
  const float px = mMover.mCurrentX;
  const float py = mMover.mCurrentY;
  const float sx = mTarget->GetScaleX();
  const float sy = mTarget->GetScaleY();
  const float fullX = mMode == 0 ? mEndScaleX : mStartScaleX;
  const float fullY = mMode == 0 ? mEndScaleY : mStartScaleY;
  // Keeps the point (px, py) of the content where it is while the target scales.
  EffectorPlaceTarget(mTarget, (fullX - sx) * px, (fullY - sy) * py);
  mDone = mScaleY.IsFinished();
  if (mDone && mDoneListener && !mStopped) mDoneListener->OnShowPocketEffectorListenerDone(this);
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
  copy->mDoneListener = mDoneListener;
  return copy;
}
