#include "app/TTimer.h"

#include "app/TBaseBuffer.h"

void TTimer::Start(float duration) {
  mDuration = duration;
  mElapsed = 0.0f;
  mRunning = true;
  if (mListener) mListener->OnTimerStarted();
}

bool TTimer::Update(float dt) {
  if (!mRunning) return true;
  mElapsed += dt;
  if (mElapsed >= mDuration) {
    mRunning = false;
    if (mListener) mListener->OnTimer();
    // The first call may have changed the listener.
    if (mListener) mListener->OnTimerDone();
  }
  // A listener that restarted the timer from its callback has reset elapsed.
  return mElapsed >= mDuration;
}

void TTimer::Save(TBaseBuffer& buffer) const {
  buffer.WriteFloat(mDuration);
  buffer.WriteBool(mRunning);
}

void TTimer::Load(TBaseBuffer& buffer) {
  mDuration = buffer.ReadFloat();
  mRunning = buffer.ReadBool();
}
