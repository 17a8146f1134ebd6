#include "graphics/TKeyframeTrack.h"

#include <cmath>
#include <initializer_list>

#include "app/TBaseBuffer.h"

namespace {

int SegmentCount(const TKeyframeTrack& track) {
  const size_t keys = track.mValues.size() < track.mTimes.size() ? track.mValues.size() : track.mTimes.size();
  return keys < 2 ? 0 : static_cast<int>(keys - 1);
}

// A count of 0 or below reads no entries; a count past the bytes left is damage.
bool ReadFloats(TBaseBuffer& buffer, TKeyList& out) {
  out.clear();
  const int32_t count = buffer.ReadInt32();
  if (buffer.ReadPastEnd()) return false;
  if (count <= 0) return true;
  if (static_cast<size_t>(count) > buffer.Remaining() / 4) return false;
  out.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) out.push_back(buffer.ReadFloat());
  return true;
}

void WriteFloats(TBaseBuffer& buffer, const TKeyList& values) {
  buffer.WriteInt32(static_cast<int32_t>(values.size()));
  for (float v : values) buffer.WriteFloat(v);
}

}  // namespace

void TKeyframeTrack::Reset() {
  mValues.clear();
  mTimes.clear();
  mFinished = true;
  const float value = mAnimator.mCurrent;
  mAnimator.mFrom = mAnimator.mTo = value;
  mAnimator.mElapsed = 0.0f;
  mAnimator.mDuration = std::fabs(mAnimator.mDuration);
  mAnimator.mFinished = true;
  mAnimator.mRunning = false;
}

void TKeyframeTrack::Seek(int i) {
  if (i < 0 || i >= SegmentCount(*this)) return;
  const size_t k = static_cast<size_t>(i);
  mAnimator.Start(mValues[k], mValues[k + 1], mTimes[k + 1] - mTimes[k], true);
}

bool TKeyframeTrack::Advance(float dt) {
  if (!mAnimator.mRunning) return true;
  if (!mAnimator.Update(dt)) return mFinished;
  ++mIndex;
  if (mIndex <= static_cast<int>(mValues.size()) - 2) {
    Seek(mIndex);
    return mFinished;
  }
  if (mRepeat > 0) --mRepeat;
  if (mRepeat < 1 && mRepeat != -1) {
    mFinished = true;
  } else {
    mIndex = 0;
    Seek(0);
  }
  return mFinished;
}

void TKeyframeTrack::Save(TBaseBuffer& buffer) const {
  WriteFloats(buffer, mValues);
  WriteFloats(buffer, mTimes);
  buffer.WriteBool(mFinished);
  buffer.WriteInt32(mIndex);
  buffer.WriteInt32(mRepeat);
  mAnimator.SaveState(buffer);
}

bool TKeyframeTrack::Load(TBaseBuffer& buffer) {
  TKeyframeTrack read;
  if (!ReadFloats(buffer, read.mValues) || !ReadFloats(buffer, read.mTimes)) return false;
  // Flag bytes are true when not 0.
  read.mFinished = buffer.ReadBool();
  read.mIndex = buffer.ReadInt32();
  read.mRepeat = buffer.ReadInt32();
  TValueAnimator& a = read.mAnimator;
  a.mCurrent = buffer.ReadFloat();
  a.mFrom = buffer.ReadFloat();
  a.mTo = buffer.ReadFloat();
  a.mDuration = buffer.ReadFloat();
  a.mElapsed = buffer.ReadFloat();
  for (bool* flag : {&a.mFinished, &a.mRunning, &a.mPaused, &a.mFinishWhenEqual}) *flag = buffer.ReadBool();
  if (buffer.ReadPastEnd()) return false;
  // Segment i needs time i + 1: a time for every value, spare times unused.
  if (read.mTimes.size() < read.mValues.size()) return false;
  // Only a running track steps its index (+1, then a segment when it lies inside the keys, else
  // the pass ends); a stopped one keeps whatever index it holds. A running index must step to a
  // segment no lower than the first, and without passing the int32 range.
  if (a.mRunning && (read.mIndex < -1 || read.mIndex == INT32_MAX)) return false;
  // Copies of one effector load the keys they were saved with: the same keys, shared again.
  read.mValues.ShareIfEqual(mValues);
  read.mTimes.ShareIfEqual(mTimes);
  *this = read;
  return true;
}
