#include "scene/TGhostCatchEffects.h"

#include <cmath>

#include "app/NumberText.h"
#include "graphics/Particle.h"
#include "graphics/TTrajectory.h"

namespace {
const char* const kSparkleTexture = "textures/effect/sparklegreen";
// The point travels its whole path in this many seconds, whatever the path's length.
const float kTravelSeconds = 1.0f;
}  // namespace

TEffectCatchGhost::TEffectCatchGhost(int32_t bulgeSign, int32_t fromX, int32_t fromY, int32_t toX,
                                     int32_t toY) {
  // Equal points have no line to curve about (its normal would divide by zero): nothing to run.
  if (fromX == toX && fromY == toY) {
    mFinished = true;
    return;
  }
  const double dx = static_cast<double>(toX) - fromX;
  const double dy = static_cast<double>(toY) - fromY;
  const float distance = static_cast<float>(std::sqrt(dx * dx + dy * dy));
  mTrajectory = MakeLineTrajectory(fromX, fromY, toX, toY, static_cast<float>(bulgeSign) * distance);
  mLength = mTrajectory->mLength;
  mMover.SetTrajectory(mTrajectory.get());
  mMover.mSpeed = mLength > 0.0f ? mLength / kTravelSeconds : 1.0f;
}

TEffectCatchGhost::~TEffectCatchGhost() {
  for (Particle* sparkle : mSparkles) delete sparkle;
}

bool TEffectCatchGhost::Update(float seconds) {
  if (mFinished) return true;
  mMover.Update(seconds);
  // The point travels until the follower passes the path's end (at the path's length a
  // second, on the first step past one second); until then it drops a sparkle every update.
  const bool atEnd = mMover.IsFinished();
  if (atEnd) mArrived = true;
  ++mFrames;
  for (size_t i = 0; i < mSparkles.size();) {
    mSparkles[i]->Update(seconds);
    if (mSparkles[i]->IsFinished()) {
      delete mSparkles[i];
      mSparkles.erase(mSparkles.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  if (!atEnd) {
    TParticleFrameRect frame;
    frame.w = 10;
    frame.h = 10;
    auto* sparkle =
        new Particle(kSparkleTexture, frame, static_cast<float>(TruncateToInt32ZeroOutside(mMover.GetX())),
                     static_cast<float>(TruncateToInt32ZeroOutside(mMover.GetY())), 0.0f);
    sparkle->mFrameCount = 14;
    sparkle->mFramePeriod = 1;
    sparkle->mLifeStep = 0.03f;
    sparkle->mParticleScale = 2.5f;
    sparkle->mAdditive = true;
    mSparkles.push_back(sparkle);
  }
  mFinished = atEnd && mSparkles.empty();
  return mFinished;
}

void TEffectCatchGhost::Draw(float parentAlpha) {
  (void)parentAlpha;
  if (!mArrived && mTrajectory) {
    mHead.SetPosition(mMover.GetX(), mMover.GetY(), false);
    mHead.Draw(1.0f);
  }
  for (Particle* sparkle : mSparkles) sparkle->Draw(1.0f);
}

TEffectCatchGhostFull::TEffectCatchGhostFull(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY) {
  for (int32_t sign : {1, -1}) {
    for (int32_t d : {10, 30, 50})
      mTrails.push_back(new TEffectCatchGhost(sign, fromX, fromY + d, toX, toY + d));
  }
}

TEffectCatchGhostFull::~TEffectCatchGhostFull() {
  for (TEffectCatchGhost* trail : mTrails) delete trail;
}

bool TEffectCatchGhostFull::Update(float seconds) {
  for (size_t i = 0; i < mTrails.size();) {
    if (mTrails[i]->Update(seconds)) {
      delete mTrails[i];
      mTrails.erase(mTrails.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  mFinished = mTrails.empty();
  return mFinished;
}

void TEffectCatchGhostFull::Draw(float parentAlpha) {
  for (TEffectCatchGhost* trail : mTrails) trail->Draw(parentAlpha);
}
