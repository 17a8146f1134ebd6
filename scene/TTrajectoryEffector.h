// "trajectory": moves its target along a trajectory (a TTrajectoryMover) and turns it with the
// path. When a run ends it starts again (loop -1) or, with "hide", hides the target; a scene
// object driven by such an effector saves itself as invisible. Its keyframe tracks are not
// started by its own start.
#pragma once

#include "scene/TEffector.h"
#include "scene/TTrajectoryMover.h"

class TTrajectoryEffector : public TEffector {
 public:
  void Update(float dt) override;
  void LoadFromXml(const TiXmlElement* element) override;
  void Start() override;
  void Stop() override;
  void ClearKeys() override {}
  TEffector* Clone() override;

  TTrajectoryMover mMover;
  bool mHide = true;  // "hide"
};

// True when the effector is a trajectory effector with its hide flag set (the object saving
// its visibility asks this of its bound effector).
bool EffectorHidesTarget(const TEffector* effector);
