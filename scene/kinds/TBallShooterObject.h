// "ball_shooter_object" TBallShooterObject (16): a spring-loaded launcher over four named
// descendants: a handle the player pulls (a springed slider), a spring drawn squashed as it is
// pulled (an up-down stretching object), a ball resting on the spring, and a bar moving above
// it. An effector's signal makes the shooter ready; releasing the handle then shoots the ball
// up at 33 x the pull, slowing by 1.06 each update. The ball bounces off the bar's underside,
// falls back onto the spring, or lands on the bar and rides it; once the bar passes "del_pos"
// the ball is carried to ("ach_px", "ach_py") in 0.3 s, the index-0 actions run and the
// shooter locks itself. Flight speeds are per update, not per second.
//
// Description: "ball", "bar", "handle", "spring" (ids), "del_pos", "ach_py", "ach_px",
// "shot_sound", "kick_sound". While any part is missing the shooter does nothing.
// Saved after the common block: state (16 bits), speed and slowdown (thousandths, int32
// each), the delivery mover (54 bytes).
#pragma once

#include <string>

#include "graphics/TLineMover.h"
#include "scene/kinds/TContainerObjects.h"

class TSpringedObject;
class TUDFlexibleObject;

class TBallShooterObject : public TTransparentObject {
 public:
  enum { kWaiting, kReady, kFlying, kRiding, kDelivering };

  bool Update(float seconds) override;
  int32_t GetType() override { return 16; }
  bool OnClick(const TObjectMouseEvent& event) override;
  bool OnMouseMove(const TObjectMouseEvent& event, bool& handled) override;
  bool OnMouseUp(const TObjectMouseEvent& event) override;
  bool OnMouseDrag(const TObjectMouseEvent& event) override;
  bool RestoreState(TBaseBuffer& buffer) override;
  void LoadFromXml(const TiXmlElement* element, const std::string& folder) override;
  void SaveState(TBaseBuffer& buffer) override;
  void OnShow() override;
  void OnEffectorSignal(int32_t track) override;

  bool HasParts() const { return mBar && mBall && mSpring && mHandle; }
  void Shoot();

  TObject* mBar = nullptr;               // not owned
  TObject* mBall = nullptr;              // not owned
  TUDFlexibleObject* mSpring = nullptr;  // not owned
  TSpringedObject* mHandle = nullptr;    // not owned
  std::string mBarName, mHandleName, mSpringName, mBallName;
  int32_t mState = kWaiting;
  TLineMover mMover;
  float mSpeed = 0.0f;
  float mSlowdown = 0.0f;
  int32_t mRideOffsetX = 0, mRideOffsetY = 0;
  int32_t mDeliverX = 0, mDeliverY = 0;
  int32_t mReleaseX = 0;
  std::string mShotSound, mKickSound;

 private:
  int32_t RestY();
  void PlaceBall(int32_t x, int32_t y);
};
