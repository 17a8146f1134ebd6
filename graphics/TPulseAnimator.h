// TPulseAnimator: swings a value through three levels, a -> b -> c -> b -> a, one phase at a
// time, with an optional pause after every phase, a repeat limit counted in whole cycles and
// a half mode that stops at c. Hint and blink effects, hidden objects, spinning scene objects
// and the tutorial window pulse an alpha or a scale with it. The owner reads the value as the
// phase animator's current value.
#pragma once

#include <cstdint>
#include <vector>

#include "app/TValueAnimator.h"

class TBaseBuffer;

struct TPulsePhase {
  float mFrom = 0;
  float mTo = 0;
};

class TPulseAnimator {
 public:
  enum State : int32_t { kRunning = 0, kPausing = 1, kNeverStarted = 3 };

  void Start(float a, float b, float c, float phaseTime);
  void StartPhase();
  // Answers the finished flag; a pulse never started answers true.
  bool Update(float dt);
  float GetValue() const { return mPhaseAnimator.GetValue(); }

  // Phase index, cycles, repeat limit; a, c, b; state; pause time, phase time, pause length;
  // finished, half; the phase animator's record; the phase count and each phase's from and to.
  void SaveState(TBaseBuffer& buffer) const;
  // Reading resizes the phases to the stored count. A record that cannot be played (a negative
  // count or one past the end, or a pulse still playing whose phase index lies outside its
  // phases or past the four of a cycle) leaves the animator as it was and answers false: the
  // owner treats its saved state as damaged. A pulse of fewer than four phases skips those it
  // lacks.
  bool LoadState(TBaseBuffer& buffer);

  std::vector<TPulsePhase> mPhases;
  int32_t mPhaseIndex = 0;
  int32_t mCycles = 0;
  int32_t mRepeatLimit = 1;  // -1: without end
  float mA = 0;
  float mC = 0;
  float mB = 0;
  int32_t mState = kNeverStarted;
  float mPhaseTime = 0;
  bool mFinished = true;
  float mPauseLength = 0;  // 0: no pause
  float mPauseTime = 0;
  bool mHalf = false;  // stop once c is reached
  TValueAnimator mPhaseAnimator;
  float mStartDelay = 0;
  bool mActive = false;
};
