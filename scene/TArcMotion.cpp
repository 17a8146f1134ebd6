#include "scene/TArcMotion.h"

#include <algorithm>
#include <cmath>

#include "app/NumberText.h"
#include "app/TBaseBuffer.h"

namespace {
const float kRadiansPerDegree = 0.017453292f;

}  // namespace

void TArcMotion::Init(int32_t x, int32_t y, int32_t width, int32_t height, float time, bool forward,
                      bool startNow, int32_t repeat, float startAngle, float endAngle) {
  mX = x;
  mY = y;
  mWidth = width;
  mHeight = height;
  mAngle = startAngle;
  mCentreX = static_cast<int32_t>(static_cast<int64_t>(x) + width / 2);
  mCentreY = static_cast<int32_t>(static_cast<int64_t>(y) + height / 2);
  mElapsed = 0.0f;
  mTime = time;
  mForward = forward;
  mRepeat = repeat;
  mStartAngle = startAngle;
  mEndAngle = endAngle;
  mRunning = false;
  mFinished = false;
  mPasses = 0;
  if (startNow) mRunning = true;
}

float TArcMotion::RadiusAt(float degrees) const {
  float a = std::max(std::fabs(static_cast<float>(mWidth)), std::fabs(static_cast<float>(mHeight))) * 0.5f;
  float b = std::min(std::fabs(static_cast<float>(mWidth)), std::fabs(static_cast<float>(mHeight))) * 0.5f;
  // A flat rectangle has no ellipse to follow.
  if (a == 0.0f) return 0.0f;
  float e2 = 1.0f - (b * b) / (a * a);
  float c = std::cos(degrees * kRadiansPerDegree);
  float denominator = 1.0f - e2 * c * c;
  // Only a rectangle of height 0 reaches 0 here, at the ends of its long side.
  if (!(denominator > 0.0f)) return a;
  return b / std::sqrt(denominator);
}

bool TArcMotion::Update(float dt) {
  if (mElapsed >= mTime || !mRunning) {
    mFinished = true;
    mRunning = false;
    return true;
  }
  float sweep;
  float move;
  if (mForward) {
    sweep = mEndAngle - mStartAngle;
    if (sweep < 0.0f) sweep += 360.0f;
    move = sweep * dt / mTime;
    mAngle += move;
  } else {
    sweep = mStartAngle - mEndAngle;
    if (sweep < 0.0f) sweep += 360.0f;
    move = sweep * dt / mTime;
    mAngle -= move;
  }
  if (mAngle >= 360.0f) mAngle -= 360.0f;
  if (mAngle < 0.0f) mAngle += 360.0f;
  // One step of a turn brings an angle started a few turns out back into the turn over a few
  // frames. Two angles it never would: one moved a whole turn or more in a frame grows without
  // bound, and one whose thousandths do not fit the saved 32 bits would be saved as another.
  // Those are reduced by whole turns, keeping their direction, so they stand where the angle
  // puts them. An angle without end or of no number has no whole turns to take off: it is left as
  // it is, and its point stands where the conversion of no number puts it.
  if (std::isfinite(mAngle) && !(mAngle >= 0.0f && mAngle < 360.0f) &&
      (!(std::fabs(move) < 360.0f) || std::fabs(static_cast<double>(mAngle)) * 1000.0 >= 2147483647.0)) {
    mAngle = std::fmod(mAngle, 360.0f);
    if (mAngle < 0.0f) mAngle += 360.0f;
    // A remainder just below 0 rounds up to a whole turn when 360 is added.
    if (mAngle >= 360.0f) mAngle = 0.0f;
  }
  float r = RadiusAt(mAngle);
  float radians = mAngle * kRadiansPerDegree;
  mPointX = TruncateToInt32ZeroOutside(static_cast<float>(mCentreX) - std::cos(radians) * r);
  mPointY = TruncateToInt32ZeroOutside(static_cast<float>(mCentreY) - std::sin(radians) * r);
  mElapsed += dt;
  if (mElapsed < mTime) return false;
  ++mPasses;
  // Passes are counted over the whole motion: repeat is the number of runs in all.
  if (mRepeat == -1 || mPasses < std::max(mRepeat, 1)) {
    mRunning = true;
    mElapsed = 0.0f;
    return true;
  }
  mRunning = false;
  mFinished = true;
  return true;
}

void TArcMotion::SaveState(TBaseBuffer& buffer) const {
  buffer.WriteFloat(mAngle);
  buffer.WriteFloat(mElapsed);
  buffer.WriteBool(mRunning);
  buffer.WriteBool(mFinished);
}

bool TArcMotion::RestoreState(TBaseBuffer& buffer) {
  if (buffer.Remaining() < 10) return false;
  mAngle = buffer.ReadFloat();
  mElapsed = buffer.ReadFloat();
  mRunning = buffer.ReadBool();
  mFinished = buffer.ReadBool();
  return true;
}
