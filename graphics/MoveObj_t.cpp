#include "graphics/MoveObj_t.h"

#include <algorithm>
#include <cmath>

MoveObj_t::MoveObj_t(TTrajectory* trajectory, float speed) : mSpeed(speed) { SetTrajectory(trajectory); }

MoveObj_t::~MoveObj_t() = default;

bool MoveObj_t::Update(float seconds) {
  Move(seconds);
  return IsFinished();
}

void MoveObj_t::PlaceAtFirstPoint() {
  if (!mTrajectory || mTrajectory->mPoints.empty()) return;
  mX = static_cast<float>(mTrajectory->mPoints[0].x);
  mY = static_cast<float>(mTrajectory->mPoints[0].y);
}

void MoveObj_t::Restart() {
  mElapsed = 0.0f;
  mFinished = false;
  PlaceAtFirstPoint();
}

void MoveObj_t::SetTrajectory(TTrajectory* trajectory) {
  SetTrajectory(trajectory, trajectory ? MakeTrajectorySpline(*trajectory) : nullptr);
}

void MoveObj_t::SetTrajectory(TTrajectory* trajectory, std::shared_ptr<const TTrajectorySpline> spline) {
  mTrajectory = trajectory;
  mSpline = trajectory ? std::move(spline) : nullptr;
  mPointCount = trajectory ? static_cast<uint32_t>(trajectory->mPoints.size()) : 0;
  // A single point has no spline: the follower rests on it.
  PlaceAtFirstPoint();
}

void MoveObj_t::Move(float seconds) {
  // Without a path there is nothing to follow, and no end to reach.
  if (!mTrajectory) return;
  mElapsed += seconds;
  float distance = mSpeed * mElapsed;
  if (distance > mTrajectory->mLength) {
    mFinished = true;
    distance = mTrajectory->mLength;
    if (mListener) mListener->OnMoveObjDone(this);
  }
  if (mPointCount <= 1 || !mSpline) return;
  const std::vector<TTrajectoryPoint>& points = mTrajectory->mPoints;
  const std::vector<TCubic>& cubicsX = mSpline->x;
  const std::vector<TCubic>& cubicsY = mSpline->y;
  size_t segments = std::min(std::min(cubicsX.size(), cubicsY.size()), points.size() - 1);
  for (size_t i = 0; i < segments; ++i) {
    float length = points[i].length;
    // A segment of length 0 has no inside to place the follower in (the fraction below would
    // divide by it). Any other length, a negative one too, is taken off as the file gives it.
    if (length == 0.0f) continue;
    distance -= length;
    if (distance > 0.0f) continue;
    float t = 1.0f - std::fabs(distance) / length;
    const TCubic& X = cubicsX[i];
    const TCubic& Y = cubicsY[i];
    mX = X.Eval(t);
    mY = Y.Eval(t);
    const TTrajectoryPoint& a = points[i];
    const TTrajectoryPoint& b = points[i + 1];
    if (!mKeepAngle) {
      float dx = X.Eval(t + 0.1f) - mX;
      float dy = Y.Eval(t + 0.1f) - mY;
      mAngle = std::atan2(dx, dy) + 3.1415927f + a.angle + (b.angle - a.angle) * t * a.angleFactor;
    }
    mScaleX = mScaleY = a.scale + (b.scale - a.scale) * t * a.scaleFactor;
    break;
  }
}
