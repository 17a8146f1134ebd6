// TKeyframeTrack: one float driven through a list of keys (a time and a value each) by an
// embedded value animator, one segment at a time, for a number of passes. Scene effectors
// embed tracks by value, advance them with each update's elapsed seconds, read the value from
// the animator and save the track with the scene.
//
// To start a track its owner fills the keys (a time and a value together), sets mRepeat,
// mIndex = 0 and mFinished = false, and calls Seek(0). Owners switch the animator's
// finish-when-equal flag off, so a segment between two equal values holds for its duration.
//
// A copy of a track shares its key lists with the original until one of the two changes them:
// a room copies an effector once for every object that names it, and a description of a few
// thousand keys named by a few thousand objects would otherwise hold millions of keys.
#pragma once

#include <cstdint>

#include "app/TValueAnimator.h"
#include "common/CowVector.h"

class TBaseBuffer;

// A track's key times or values: copies share them until one is changed.
using TKeyList = TCowVector<float>;

class TKeyframeTrack {
 public:
  // Empties the keys and freezes the value where it is.
  void Reset();
  // Starts segment i (keys i and i + 1); nothing when there is no such segment.
  void Seek(int i);
  // Advances the current segment, moving to the next segment or pass at its end; answers
  // the finished flag (true at once when nothing is running).
  bool Advance(float dt);

  // N values, M times (int32 counts, float thousandths), the finished byte, index, repeat,
  // then the animator's 24-byte record.
  void Save(TBaseBuffer& buffer) const;
  // Reads what Save wrote: a count of 0 or below reads no entries and a flag byte is true when
  // not 0. A record that no track could play (a count past the bytes left, values without a
  // time each, a running track whose next step would seek below the first segment or take its
  // index past the int32 range) leaves the track as it was and answers false. Any other index
  // loads as written: past the keys, the next step ends the pass. What Save wrote loads back
  // byte for byte. Key lists equal to the ones the track holds stay shared with its copies.
  bool Load(TBaseBuffer& buffer);

  float GetValue() const { return mAnimator.GetValue(); }

  TKeyList mValues;
  TKeyList mTimes;  // seconds from the start of a pass
  bool mFinished = true;
  TValueAnimator mAnimator;
  int32_t mIndex = 0;
  // Passes left to play; -1 plays without end, 0 or any other negative value once.
  int32_t mRepeat = 1;
};
