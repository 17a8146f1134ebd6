/*
 * Carries out TLineMover's moves. Start aims one segment and arms the move animator from 0 to 1
 * and the pause animator. StartPath and Restart hand the first recorded segment to Start. Update
 * turns the move's value into the current point, waits out the pause, then starts the next segment
 * or ends the path and tells the listener. SaveState and LoadState touch the same fields in the
 * same order, so the two must change together.
 */
#include "graphics/TLineMover.h"

#include <cmath>

#include "app/TBaseBuffer.h"

// Collapses start, end and current point onto (x, y) and zeroes the move's value; with mRunning
// false, Update returns at once until a Start.
void TLineMover::SetPosition(int x, int y) {
  mStartX = mEndX = mCurrentX = static_cast<float>(x);
  mStartY = mEndY = mCurrentY = static_cast<float>(y);
  mFinished = false;
  mRunning = false;
  mSegmentIndex = 0;
  mMove.SetValue(0.0f);
}

void TLineMover::Start(float x0, float y0, float x1, float y1, float time, float delay, int32_t index,
                       bool record) {
  mStartX = mCurrentX = x0;
  mStartY = mCurrentY = y0;
  mEndX = x1;
  mEndY = y1;
  mTime = time;
  mFinished = false;
  mRunning = true;
  // The animator runs the fraction 0 to 1, which Update maps onto the line; the absolute value
  // makes a time of -2 take 2 seconds like 2.
  mMove.Start(0.0f, 1.0f, std::fabs(time), true);
  // A zero delay sets the pause animator's value instead of starting it.
  if (delay == 0.0f)
    mPause.SetValue(1.0f);
  else
    mPause.Start(0.0f, 1.0f, std::fabs(delay), true);
  mSegmentIndex = index;
  // StartPath, Restart and Update all pass false, so replaying a path never grows it.
  if (record) mSegments.push_back(TLineMoverSegment{x0, y0, x1, y1, time, delay});
}

void TLineMover::StartPath(const std::vector<TLineMoverSegment>& segments, float startDelay) {
  mStartDelay = startDelay;
  mSegments = segments;
  mSegmentIndex = 0;
  // With no segments nothing starts: the start delay is stored, but Update returns at once unless
  // an earlier Start left the mover running.
  if (!mSegments.empty()) {
    const TLineMoverSegment s = mSegments[0];
    Start(s.mStartX, s.mStartY, s.mEndX, s.mEndY, s.mTime, s.mDelay, 0, false);
  }
}

// The start delay is not restored, so a restarted path begins without it; without a path this
// replays the last single move and leaves the pause as it is.
void TLineMover::Restart() {
  mCurrentX = mStartX;
  mCurrentY = mStartY;
  mFinished = false;
  mRunning = true;
  mSegmentIndex = 0;
  if (!mSegments.empty()) {
    const TLineMoverSegment s = mSegments[0];
    Start(s.mStartX, s.mStartY, s.mEndX, s.mEndY, s.mTime, s.mDelay, 0, false);
  } else {
    mMove.Start(0.0f, 1.0f, std::fabs(mTime), true);
  }
}

bool TLineMover::Update(float dt) {
  if (!mRunning) return false;
  // The update that crosses the delay still gives the move its whole dt: with a delay of 0.5 and
  // two steps of 0.3, the second leaves -0.2 and the move advances 0.3.
  if (mStartDelay > 0.0f) {
    mStartDelay -= dt;
    if (mStartDelay >= 0.0f) return false;
    mStartDelay = 0.0f;
  }
  mMove.Update(dt);
  float t = mMove.GetValue();
  mCurrentX = mStartX + (mEndX - mStartX) * t;
  mCurrentY = mStartY + (mEndY - mStartY) * t;
  // The pause only counts once the move is done, and it first gets the same dt as the update that
  // finished the move.
  if (!mMove.IsFinished()) return false;
  if (mPause.IsRunning()) {
    mPause.Update(dt);
    if (!mPause.IsFinished()) return false;
  }
  // The index also advances after a lone Start, so with no recorded path, or an index past its
  // end, the mover finishes here.
  ++mSegmentIndex;
  if (mSegmentIndex >= 0 && static_cast<size_t>(mSegmentIndex) < mSegments.size()) {
    const TLineMoverSegment s = mSegments[static_cast<size_t>(mSegmentIndex)];
    Start(s.mStartX, s.mStartY, s.mEndX, s.mEndY, s.mTime, s.mDelay, mSegmentIndex, false);
    return false;
  }
  // Snaps to the exact end and clears the running state before the listener runs, so a listener
  // that calls Start or Restart begins from a stopped mover.
  mCurrentX = mEndX;
  mCurrentY = mEndY;
  mFinished = true;
  mRunning = false;
  mSegmentIndex = 0;
  if (mListener) mListener->OnLineMoverDone(this);
  return true;
}

void TLineMover::SaveState(TBaseBuffer& buffer) const {
  mMove.SaveState(buffer);
  buffer.WriteFloat(mCurrentX);
  buffer.WriteFloat(mCurrentY);
  buffer.WriteBool(mFinished);
  buffer.WriteBool(mRunning);
  buffer.WriteFloat(mStartX);
  buffer.WriteFloat(mStartY);
  buffer.WriteFloat(mEndX);
  buffer.WriteFloat(mEndY);
  buffer.WriteFloat(mTime);
}

// Reads in SaveState's order; the pause, path, start delay and segment index keep their current
// values.
void TLineMover::LoadState(TBaseBuffer& buffer) {
  mMove.LoadState(buffer);
  mCurrentX = buffer.ReadFloat();
  mCurrentY = buffer.ReadFloat();
  mFinished = buffer.ReadBool();
  mRunning = buffer.ReadBool();
  mStartX = buffer.ReadFloat();
  mStartY = buffer.ReadFloat();
  mEndX = buffer.ReadFloat();
  mEndY = buffer.ReadFloat();
  mTime = buffer.ReadFloat();
}
