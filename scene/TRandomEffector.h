// "random" and "randomsv": idle motion (swaying, drifting, flickering, breathing). The effector
// writes its own keys: each listed track starts at a start value and moves a number of times to
// random values, holding each for a random time; after the sequence's length it throws the keys
// away and draws a new sequence. "random" takes the start values from the target, "randomsv"
// draws them from its own ranges. Random numbers come from the engine's generator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "app/TTimer.h"
#include "common/CowVector.h"
#include "scene/TEffector.h"

class TiXmlNode;

class TRandomEffector : public TEffector {
 public:
  void Update(float dt) override;
  void SetTarget(DrawObject* target) override;
  void LoadFromXml(const TiXmlElement* element) override;
  void Start() override;
  TEffector* Clone() override;
  // Own operations, in slot order.
  virtual void Generate();
  virtual void CaptureStartValues();
  virtual void BeforeRegenerate() {}

  // The target's current value of a track's property (0 without a target); positions are
  // stored positions, as the tracks write them.
  float ReadTargetValue(int track);
  // Before a new sequence is drawn: the bases of its relative ranges (see the definition).
  void TakeRelativeBases();
  // Whether key k of a track is a relative random move (a value drawn around a base).
  bool IsRelativeMoveKey(int track, size_t k) const;
  // Whether a track's value, as its keys and player stand, is made of relative random moves
  // alone: a move key, or a segment between two of them.
  bool TrackOnRelativeMoves(int track) const;
  void CopyRandomFrom(const TRandomEffector& other);

  // What the description gives is shared by every copy (none changes it).
  TCowVector<int> mTracksList;                  // "tracks"
  TCowVector<std::pair<float, float>> mRanges;  // "minmax"; missing pairs read as (0, 0)
  std::vector<float> mStartValues;
  // The target's values when it was bound, one per listed track.
  std::vector<float> mBoundValues;
  // What the relative ranges of the next sequence are offsets from, one per listed track (see
  // TakeRelativeBases).
  std::vector<float> mRelativeBases;
  // Per listed entry: the running sequence's base was read off the effector's own moves.
  std::vector<bool> mBaseOnMoves;
  // Per track: what the last update left in the target (read back from it), and whether that was
  // made of relative random moves alone. Kept only for relative ranges.
  bool mShown[kEffTrackCount] = {};
  float mShownValue[kEffTrackCount] = {};
  bool mShownOnMoves[kEffTrackCount] = {};
  // How many listed entries name each track.
  int64_t mListedCount[kEffTrackCount] = {};
  // Per track: the description's own keys ("key" elements), in front of the sequences until the
  // first regeneration clears them.
  size_t mOwnKeys[kEffTrackCount] = {};
  int32_t mChanges = 0;             // "changes"
  bool mRegen = true;               // "regen"
  bool mRts = false;                // "rts"
  bool mRelative = false;           // "relative": ranges are offsets from the target's values
  bool mRst = false;                // "rst"
  float mTbc = 0.0f, mTbcd = 0.0f;  // "tbc", "tbcd"
  float mTbr = 0.0f, mTbrd = 0.0f;  // "tbr", "tbrd"
  float mDt = 0.0f, mDtd = 0.0f;    // "dt", "dtd"
  TTimer mRegenTimer;
  float mTotalTime = 0.0f;
  int64_t mElementBytes = 0;      // the bytes of the element it was read from
  bool mKeyBudgetShared = false;  // its changes were given a share of a key budget
};

class TRandomEffectorOwnSV : public TRandomEffector {
 public:
  TRandomEffectorOwnSV();
  void LoadFromXml(const TiXmlElement* element) override;
  void CaptureStartValues() override;
  void BeforeRegenerate() override;
  TEffector* Clone() override;

  TCowVector<std::pair<float, float>> mStartRanges;  // "sminmax"
};

// The bytes of a description as written: its elements' names and attributes, and its texts.
int64_t DescriptionBytes(const TiXmlNode* root);

// The random effectors made from one description (each object's copy among them) share one
// budget of keys: their sequences together hold at most a million keys and one more for each
// byte of the description (counted only where they ask for more than a million). Where they ask
// for more, the largest are cut to one size, so every sequence that asks for less than that keeps
// every change; a sequence whose share is smaller than its listed tracks (each takes a start key)
// keeps as many of the first tracks as its share holds, without changes. Called before the
// effectors are bound (binding draws the first sequence); an effector bound without it has a
// budget of its own, its element being its description.
void ShareRandomKeyBudget(const std::vector<TRandomEffector*>& effectors,
                          const std::function<int64_t()>& descriptionBytes);
