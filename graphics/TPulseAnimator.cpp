#include "graphics/TPulseAnimator.h"

#include <cmath>

#include "app/TBaseBuffer.h"

namespace {
const int32_t kPhaseCount = 4;
}

void TPulseAnimator::Start(float a, float b, float c, float phaseTime) {
  mA = a;
  mB = b;
  mC = c;
  mPhaseTime = phaseTime;
  mPhases = {{a, b}, {b, c}, {c, b}, {b, a}};
  mPhaseIndex = 0;
  mCycles = 0;
  mState = kRunning;
  mPauseTime = 0;
  mFinished = false;
  StartPhase();
  mActive = true;
}

void TPulseAnimator::StartPhase() {
  // A pulse read back with fewer phases than a cycle runs through skips those it lacks: the
  // phase animator stays finished and the next update moves on.
  if (mPhaseIndex < 0 || static_cast<size_t>(mPhaseIndex) >= mPhases.size()) return;
  const TPulsePhase& phase = mPhases[static_cast<size_t>(mPhaseIndex)];
  mPhaseAnimator.Start(phase.mFrom, phase.mTo, std::fabs(mPhaseTime), true);
}

bool TPulseAnimator::Update(float dt) {
  if (mFinished) return true;
  if (mStartDelay > 0.0f) {
    mStartDelay -= dt;
    if (mStartDelay > 0.0f) return false;
    mStartDelay = 0.0f;
  }
  if (mState == kPausing) {
    mPauseTime += dt;
    if (mPauseTime < mPauseLength) return false;
    mPauseTime = 0;
    mState = kRunning;
    StartPhase();
    return false;
  }
  if (!mPhaseAnimator.Update(dt)) return false;
  if (++mPhaseIndex == kPhaseCount) {
    mPhaseIndex = 0;
    ++mCycles;
  }
  if (mRepeatLimit != -1 && mCycles == mRepeatLimit && mPhaseIndex == 0) {
    mFinished = true;
    mActive = false;
    return true;
  }
  if (mHalf && mPhaseIndex == 2) {
    mFinished = true;
    mActive = false;
    return true;
  }
  if (mPauseLength == 0.0f) {
    StartPhase();
  } else {
    mPauseTime = 0;
    mState = kPausing;
  }
  return false;
}

void TPulseAnimator::SaveState(TBaseBuffer& buffer) const {
  buffer.WriteInt32(mPhaseIndex);
  buffer.WriteInt32(mCycles);
  buffer.WriteInt32(mRepeatLimit);
  buffer.WriteFloat(mA);
  buffer.WriteFloat(mC);
  buffer.WriteFloat(mB);
  buffer.WriteInt32(mState);
  buffer.WriteFloat(mPauseTime);
  buffer.WriteFloat(mPhaseTime);
  buffer.WriteFloat(mPauseLength);
  buffer.WriteBool(mFinished);
  buffer.WriteBool(mHalf);
  mPhaseAnimator.SaveState(buffer);
  buffer.WriteInt32(static_cast<int32_t>(mPhases.size()));
  for (const TPulsePhase& phase : mPhases) {
    buffer.WriteFloat(phase.mFrom);
    buffer.WriteFloat(phase.mTo);
  }
}

bool TPulseAnimator::LoadState(TBaseBuffer& buffer) {
  TPulseAnimator loaded = *this;
  loaded.mPhaseIndex = buffer.ReadInt32();
  loaded.mCycles = buffer.ReadInt32();
  loaded.mRepeatLimit = buffer.ReadInt32();
  loaded.mA = buffer.ReadFloat();
  loaded.mC = buffer.ReadFloat();
  loaded.mB = buffer.ReadFloat();
  loaded.mState = buffer.ReadInt32();
  loaded.mPauseTime = buffer.ReadFloat();
  loaded.mPhaseTime = buffer.ReadFloat();
  loaded.mPauseLength = buffer.ReadFloat();
  loaded.mFinished = buffer.ReadBool();
  loaded.mHalf = buffer.ReadBool();
  loaded.mPhaseAnimator.LoadState(buffer);
  int32_t count = buffer.ReadInt32();
  if (buffer.ReadPastEnd()) return false;
  // The phases are taken as stored, however many. A count no vector can have, or one past the
  // bytes left, is damage; so is a pulse still playing whose phase index lies outside its
  // phases, or past the four a cycle runs through (it would never come back to phase 0). A
  // finished pulse never reads its phases again: a start makes new ones.
  if (count < 0 || static_cast<size_t>(count) > buffer.Remaining() / 8u) return false;
  if (!loaded.mFinished &&
      (loaded.mPhaseIndex < 0 || loaded.mPhaseIndex >= count || loaded.mPhaseIndex >= kPhaseCount))
    return false;
  loaded.mPhases.resize(static_cast<size_t>(count));
  for (TPulsePhase& phase : loaded.mPhases) {
    phase.mFrom = buffer.ReadFloat();
    phase.mTo = buffer.ReadFloat();
  }
  *this = loaded;
  return true;
}
