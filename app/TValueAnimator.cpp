/*
 * Keeps one float moving linearly between two values. The Start calls and SetValue reset the
 * endpoints and flags, Update advances elapsed time and interpolates, and SaveState and LoadState
 * write and read the same fields in the same order.
 */
#include "app/TValueAnimator.h"

#include <cmath>

#include "app/TBaseBuffer.h"

void TValueAnimator::Start(float from, float to, float seconds, bool start) {
  mFrom = from;
  mCurrent = from;
  mTo = to;
  mDuration = std::fabs(seconds);
  mElapsed = 0.0f;
  // Equal ends finish at once without calling the listener; Update is the only place here that
  // calls it.
  if (from == to && mFinishWhenEqual) {
    mFinished = true;
    mRunning = false;
    return;
  }
  if (start) {
    mRunning = true;
    mFinished = false;
    mPaused = false;
  }
}

void TValueAnimator::StartInt(int from, int to, float seconds, bool start) {
  Start(static_cast<float>(from), static_cast<float>(to), seconds, start);
}

void TValueAnimator::StartUnit(float seconds) {
  mFrom = 0.0f;
  mCurrent = 0.0f;
  mTo = 1.0f;
  mDuration = std::fabs(seconds);
  mElapsed = 0.0f;
  mRunning = true;
  mFinished = false;
  mPaused = false;
}

void TValueAnimator::SetValue(float v) {
  mFrom = v;
  mCurrent = v;
  mTo = v;
  mElapsed = 0.0f;
  mFinished = true;
  mRunning = false;
}

bool TValueAnimator::Update(float dt) {
  if (mPaused || mFinished) return mFinished;
  if (mDelay > 0.0f) {
    mDelay -= dt;
    if (mDelay > 0.0f) return false;
    // The part of dt the delay used up is not taken off: the whole step still applies.
    mDelay = 0.0f;
  }
  mElapsed += dt;
  if (mElapsed > mDuration) mElapsed = mDuration;
  // A zero duration gives t = 1, so the first Update lands on mTo. Example: 0 to 10 over 2 s with
  // dt 0.5 gives elapsed 0.5, t 0.25 and current 2.5.
  float t = mDuration == 0.0f ? 1.0f : mElapsed / mDuration;
  mCurrent = mFrom + (mTo - mFrom) * t;
  mFinished = mElapsed >= mDuration;
  if (mFinished) {
    mRunning = false;
    mPaused = false;
    // Set to mTo exactly, so float rounding in the interpolation leaves no small gap at the end.
    mCurrent = mTo;
    if (mListener) mListener->OnIncValueDone(this);
  }
  return mFinished;
}

void TValueAnimator::SaveState(TBaseBuffer& buffer) const {
  buffer.WriteFloat(mCurrent);
  buffer.WriteFloat(mFrom);
  buffer.WriteFloat(mTo);
  buffer.WriteFloat(mDuration);
  buffer.WriteFloat(mElapsed);
  buffer.WriteBool(mFinished);
  buffer.WriteBool(mRunning);
  buffer.WriteBool(mPaused);
  buffer.WriteBool(mFinishWhenEqual);
}

// Reads in the order SaveState writes; changing one without the other shifts every later field.
void TValueAnimator::LoadState(TBaseBuffer& buffer) {
  mCurrent = buffer.ReadFloat();
  mFrom = buffer.ReadFloat();
  mTo = buffer.ReadFloat();
  mDuration = buffer.ReadFloat();
  mElapsed = buffer.ReadFloat();
  mFinished = buffer.ReadBool();
  mRunning = buffer.ReadBool();
  mPaused = buffer.ReadBool();
  mFinishWhenEqual = buffer.ReadBool();
}
