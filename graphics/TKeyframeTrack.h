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

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "app/TValueAnimator.h"

class TBaseBuffer;

// A list of floats that copies share until one of them is changed (copy on write). Reads go
// to the shared list; push_back, reserve and clear give the changed copy a list of its own.
class TKeyList {
 public:
  using value_type = float;
  using const_iterator = std::vector<float>::const_iterator;
  using iterator = const_iterator;

  TKeyList() = default;
  TKeyList(std::initializer_list<float> values);

  size_t size() const { return mList ? mList->size() : 0; }
  bool empty() const { return size() == 0; }
  float operator[](size_t i) const { return (*mList)[i]; }
  const std::vector<float>& Get() const;
  operator const std::vector<float>&() const { return Get(); }  // NOLINT: read as the list it is
  const_iterator begin() const { return Get().begin(); }
  const_iterator end() const { return Get().end(); }

  void push_back(float value) { Own().push_back(value); }
  void reserve(size_t count) { Own().reserve(count); }
  void clear() { mList.reset(); }

  // Takes the other's list where both hold the same floats, so copies that were given equal
  // keys share them again.
  void ShareIfEqual(const TKeyList& other);
  // Whether the two read the one list (not merely equal floats).
  bool SharesWith(const TKeyList& other) const { return mList && mList == other.mList; }

 private:
  std::vector<float>& Own();
  std::shared_ptr<std::vector<float>> mList;  // null for an empty list
};

bool operator==(const TKeyList& a, const TKeyList& b);
bool operator==(const TKeyList& a, const std::vector<float>& b);
bool operator==(const std::vector<float>& a, const TKeyList& b);
inline bool operator!=(const TKeyList& a, const TKeyList& b) { return !(a == b); }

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
