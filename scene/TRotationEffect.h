// TRotationEffect: a simple object that turns a drawable to a target angle over a time, then
// reports by its done message and to its listener.
#pragma once

#include <string>

#include "app/TValueAnimator.h"
#include "scene/TSimpleObject.h"

class DrawObject;

class TRotationEffectListener {
 public:
  virtual ~TRotationEffectListener() = default;
  virtual void OnRotationDone(const std::string& name) { (void)name; }
};

class TRotationEffect : public TSimpleObject {
 public:
  // From the target's angle now to the target angle (radians) over |seconds|.
  TRotationEffect(DrawObject* target, const std::string& name, TRotationEffectListener* listener,
                  float targetAngle, float seconds);
  void Update(float dt) override;

  DrawObject* mTarget;  // not owned
  TValueAnimator mAngle;
  TRotationEffectListener* mListener;  // not owned
};
