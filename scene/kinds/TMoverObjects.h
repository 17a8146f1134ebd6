// Objects that move themselves, with their children, through the design space:
//
// - TMoverObject ("mover"): straight steps between listed points ("poss" "x,y;x,y"), one step
//   per counted click or activation, or one after another ("continuesteps"). Each step lasts the
//   seconds of "time" for the point it starts from; a step of 0 seconds is a jump. An arrival
//   runs the after-event actions 0 (and 1 at the last point); a jump runs none.
// - TTargetObject ("target"): a mover that wobbles right, left, down and up around its own
//   place; complete while it stands within "targetradius" of its home position.
// - TFinderMoverObject ("finder_mover"): a mover that ignores clicks and keeps a text child
//   next to itself.
// - TArcMoverObject ("arc_mover"): runs along an arc of the ellipse inscribed in a rectangle.
// - TrajectoryMoverCadrImage2Object ("trajectorymovercadr2"): a moving frame animation with
//   particle trails, wrapped as a scene object.
//
// Saved after the common block: mover and target [current, target, count int32, moving u8,
// n int32, n x (x, y) int32, line mover 54 bytes]; finder [found int32]; arc mover [the arc
// motion, 10 bytes]; the trajectory wrapper nothing of its own.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "graphics/TLineMover.h"
#include "app/TValueAnimator.h"
#include "graphics/TrajectoryMoverCadrImage2.h"
#include "scene/TArcMotion.h"
#include "scene/TObject.h"

class TMoverObject : public TObject {
 public:
  bool Update(float seconds) override;
  bool RestoreState(TBaseBuffer& buffer) override;
  void LoadFromXml(const TiXmlElement* element, const std::string& folder) override;
  void SaveState(TBaseBuffer& buffer) override;
  void Activate(int32_t number, int32_t x, int32_t y) override;
  void OnClicked(int32_t number, int32_t x, int32_t y) override;
  void MoveBy(int32_t dx, int32_t dy) override;
  bool IsDynamic() override { return true; }
  // The first show activates an active object; a step already running (a mover described
  // active started it when it was read) is that activation, not a reason for a second step.
  void ResetPlacement() override;

  void StartStep();
  void AdvanceTarget();

  int32_t mAnimType = 1;  // 1 looped, 0 stops at the last point
  std::vector<std::pair<int32_t, int32_t>> mPositions;
  TLineMover mLineMover;
  int32_t mMoving = 0;
  int32_t mCurrent = 0;
  int32_t mTarget = 0;
  int32_t mCount = 0;
  bool mOnClick = true;
  bool mContinueSteps = false;
  std::vector<float> mTimes;
  bool mKeepRunningStep = false;  // set while ResetPlacement runs over a running step

 protected:
  // Points and times from the description (steps 1-4 of the loading).
  void SetPoints(std::vector<std::pair<int32_t, int32_t>> points, std::vector<float> times);
  bool HasPoint(int32_t index) const { return index >= 0 && static_cast<size_t>(index) < mPositions.size(); }
  void MoveToPoint(int32_t index);
};

class TTargetObject : public TMoverObject {
 public:
  int32_t GetType() override { return 85; }
  void LoadFromXml(const TiXmlElement* element, const std::string& folder) override;
  bool IsDone() override;

  // Built as a mover with both radii 0; the description gives 25 and 45 when it names none.
  int32_t mTargetRadius = 0;
  int32_t mMaxRadius = 0;
};

class TFinderMoverObject : public TMoverObject {
 public:
  bool Update(float seconds) override;
  bool RestoreState(TBaseBuffer& buffer) override;
  void LoadFromXml(const TiXmlElement* element, const std::string& folder) override;
  void SaveState(TBaseBuffer& buffer) override;
  void ResetPlacement() override;
  bool IsDynamic() override { return true; }

  // The counter text ("found/total") the first text child shows after a placement or a
  // restore.
  std::string CounterText() const;
  void RefreshText();

  TObject* mText = nullptr;  // a child; not owned
  int32_t mTextX = 0;
  int32_t mTextY = 0;
  int32_t mTotal = 0;
  int32_t mFound = 0;
  bool mMoveWhenComplete = true;
  TValueAnimator mAwayTimer;
  float mAwayTime = 1.0f;

 private:
  void PlaceText();
};

class TArcMoverObject : public TObject {
 public:
  bool Update(float seconds) override;
  int32_t GetType() override { return 13; }
  bool RestoreState(TBaseBuffer& buffer) override;
  void LoadFromXml(const TiXmlElement* element, const std::string& folder) override;
  void SaveState(TBaseBuffer& buffer) override;
  void Activate(int32_t number, int32_t x, int32_t y) override;
  void Deactivate(int32_t number, int32_t x, int32_t y) override;
  bool IsDynamic() override { return true; }

  TArcMotion mArc;
  std::string mPlaySound;
};

class TrajectoryMoverCadrImage2Object : public TObject, public TrajectoryMoverCadrImage2 {
 public:
  // Both bases are drawables; the object's drawing, update and loading are the object's.
  void Draw(float parentAlpha) override;
  bool Update(float seconds) override;
  // The animation's own reader (it loads its pictures); the common object keys are not read.
  void LoadFromXml(const TiXmlElement* element, const std::string& folder) override;
};
