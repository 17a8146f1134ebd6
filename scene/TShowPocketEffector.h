// "showpocket": grows (mode 0) or shrinks (mode 1) a pocket between two scales while a point of
// its content travels from a start point to an end point. The pocket sets mode, points, scales,
// duration, target and done-listener before it starts the effector; the keyframe tracks are
// not used.
#pragma once

#include <cstdint>

#include "graphics/TLineMover.h"
#include "app/TValueAnimator.h"
#include "scene/TEffector.h"

class TShowPocketEffector;

// Told at every update once the scaling has ended, until the effector is stopped or started.
class TShowPocketEffectorListener {
 public:
  virtual ~TShowPocketEffectorListener() = default;
  virtual void OnShowPocketEffectorListenerDone(TShowPocketEffector* effector) { (void)effector; }
};

class TShowPocketEffector : public TEffector {
 public:
  TShowPocketEffector();

  void Update(float dt) override;
  void Start() override;
  void Stop() override;
  void ClearKeys() override {}
  TEffector* Clone() override;

  int32_t mMode = 0;  // 0 opening, 1 closing
  TLineMover mMover;  // the point of the content that stays in place
  TValueAnimator mScaleX;
  TValueAnimator mScaleY;
  float mStartX = 0.0f, mStartY = 0.0f;
  float mEndX = 0.0f, mEndY = 0.0f;
  float mStartScaleX = 0.2f, mStartScaleY = 0.2f;
  float mEndScaleX = 1.0f, mEndScaleY = 1.0f;
  float mDuration = 0.3f;
  bool mDone = false;
  bool mStopped = false;  // stopped since the last start: the listener is told no more
  TShowPocketEffectorListener* mDoneListener = nullptr;  // not owned

 private:
  // The seconds since the start, kept in a double as the countdown is (graphics/TStopwatch.h).
  // The three animators' own float elapsed would take a 1/60 s update less and less exactly as
  // it grows (an hour's move ends seconds late; from 2^19 s on it would never end): at each
  // update they are brought to this total instead of each adding the update to its own.
  double mElapsed = 0.0;
  // The step that brings an animator's elapsed to the total; never to its end before the
  // total has reached it.
  float StepToElapsed(const TValueAnimator& animator) const;
};
