#include "graphics/TKeyframeTrack.h"

#include <cmath>

#include "app/TBaseBuffer.h"

namespace {

int SegmentCount(const TKeyframeTrack& track) {
  const size_t keys = track.mValues.size() < track.mTimes.size() ? track.mValues.size() : track.mTimes.size();
  return keys < 2 ? 0 : static_cast<int>(keys - 1);
}

void ReadFloats(TBaseBuffer& buffer, std::vector<float>& out) {
  out.clear();
  int32_t count = buffer.ReadInt32();
  if (count <= 0) return;
  // A count larger than the bytes left is damage: read only what is there.
  const size_t available = buffer.Remaining() / 4;
  if (static_cast<size_t>(count) > available) count = static_cast<int32_t>(available);
  out.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) out.push_back(buffer.ReadFloat());
}

void WriteFloats(TBaseBuffer& buffer, const std::vector<float>& values) {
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

void TKeyframeTrack::Load(TBaseBuffer& buffer) {
  ReadFloats(buffer, mValues);
  ReadFloats(buffer, mTimes);
  mFinished = buffer.ReadBool();
  mIndex = buffer.ReadInt32();
  mRepeat = buffer.ReadInt32();
  mAnimator.LoadState(buffer);
  // Owners keep a time for every value; a file that does not is cut to match.
  if (mValues.size() > mTimes.size()) mValues.resize(mTimes.size());
  if (mIndex < 0 || mIndex > SegmentCount(*this) - 1) {
    if (mAnimator.mRunning || !mFinished) {
      mFinished = true;
      mAnimator.mRunning = false;
      mAnimator.mFinished = true;
    }
    if (mIndex < 0) mIndex = 0;
  }
}
