#include "scene/TShakeEffector.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "app/Random.h"
#include "graphics/DrawObject.h"

namespace {

// A fraction in [0, 1) from the engine's generator.
double RandomUnit() { return (Rand() % 32767) / 32767.0; }

const float kDegToRad = 0.017453292f;

// Truncated toward zero; values beyond the int32 range (and not-a-number) are held at its ends.
int32_t Whole(double v) {
  if (!(v > -2147483648.0)) return v != v ? 0 : INT32_MIN;
  if (v >= 2147483647.0) return INT32_MAX;
  return static_cast<int32_t>(v);
}

}  // namespace

void TShakeEffector::Start() {
  float x = 0.0f;
  float y = 0.0f;
  if (mTarget && mTarget == mRestTarget && mMover.mRunning) {
    // Started again while it shakes (a repeater does that): the target stands somewhere on the
    // path now, so the new cycle goes round the same rest position, or the object would wander
    // off by the displacement of every restart.
    x = static_cast<float>(mRestX);
    y = static_cast<float>(mRestY);
  } else {
    mOffsetX = mOffsetY = 0.0f;
    if (mTarget) {
      x = mTarget->GetX();
      y = mTarget->GetY();
      // The moves are measured on the draw position; the target is placed by its stored
      // position, which lies this far from it for its draw type and offsets.
      mOffsetX = EffectorStoredX(mTarget) - x;
      mOffsetY = EffectorStoredY(mTarget) - y;
    }
    mRestX = Whole(x);
    mRestY = Whole(y);
    mRestTarget = mTarget;
  }

  float px[6];
  float py[6];
  px[0] = px[5] = static_cast<float>(mRestX);
  py[0] = py[5] = static_cast<float>(mRestY);
  double amplitude = 10.0;
  for (int i = 1; i <= 4; ++i) {
    double degrees = 180.0 / i;
    if (i % 2 == 1) degrees = -degrees;
    while (degrees < 0.0) degrees += 360.0;
    const double radians = degrees * kDegToRad;
    px[i] = static_cast<float>(Whole(x - std::cos(radians) * amplitude));
    py[i] = static_cast<float>(Whole(y - std::sin(radians) * amplitude));
    amplitude = RandomUnit() * 5.0 + 10.0;
  }
  std::vector<TLineMoverSegment> segments;
  for (int i = 0; i < 5; ++i) {
    TLineMoverSegment s;
    s.mStartX = px[i];
    s.mStartY = py[i];
    s.mEndX = px[i + 1];
    s.mEndY = py[i + 1];
    s.mTime = static_cast<float>(RandomUnit() * 0.1 + 0.2);
    segments.push_back(s);
  }
  mMover.StartPath(segments, 0.0f);
  mStopping = false;
}

void TShakeEffector::SetTarget(DrawObject* target) {
  TEffector::SetTarget(target);
  if (!target || target == mRestTarget || !mMover.mRunning) return;
  if (mStopping) {
    // Stopped before it was bound: the new target is already at rest.
    mMover.mRunning = false;
    mRestTarget = target;
    return;
  }
  Start();
}

void TShakeEffector::Stop() {
  mStopping = true;
  // One move back to rest; the rest of the cycle's path is dropped.
  mMover.mSegments.clear();
  mMover.Start(mMover.mCurrentX, mMover.mCurrentY, static_cast<float>(mRestX), static_cast<float>(mRestY),
               0.2f, 0.0f, 0, false);
}

void TShakeEffector::Update(float dt) {
  TEffector::Update(dt);
  if (!mTarget || !mMover.mRunning) return;
  mMover.Update(dt);
  EffectorPlaceTarget(mTarget, mMover.mCurrentX + mOffsetX, mMover.mCurrentY + mOffsetY);
  if (!mMover.mRunning && !mStopping) Start();
}

TEffector* TShakeEffector::Clone() {
  auto* copy = new TShakeEffector();
  copy->CopyFrom(*this);
  copy->mMover = mMover;
  copy->mStopping = mStopping;
  copy->mRestX = mRestX;
  copy->mRestY = mRestY;
  copy->mOffsetX = mOffsetX;
  copy->mOffsetY = mOffsetY;
  copy->mRestTarget = mRestTarget;
  return copy;
}
