/*
 * Drives a target along the mover's path. Start shows a target that the "hide" setting would hide.
 * Each update places the target at the mover's point and angle. When a run ends, the effector
 * restarts it (loop -1) or hides the target. Clone shares the mover's paths and starts the copy
 * only if the source is running.
 */
#include "scene/TTrajectoryEffector.h"

#include "app/XmlHelpers.h"
#include "graphics/DrawObject.h"

void TTrajectoryEffector::LoadFromXml(const TiXmlElement* element) {
  mHide = XmlGetBool(element, "hide", true);
  mMover.LoadFromXml(element);
  TEffector::LoadFromXml(element);
}

void TTrajectoryEffector::Start() {
  mMover.Start();
  if (mHide && mTarget) mTarget->SetVisible(true);
}

void TTrajectoryEffector::Stop() { mMover.Stop(); }

void TTrajectoryEffector::Update(float dt) {
  TEffector::Update(dt);
  if (!mMover.IsRunning()) return;
  mMover.Update(dt);
  if (mTarget) {
    EffectorPlaceTarget(mTarget, mMover.GetX(), mMover.GetY());
    mTarget->SetAngle(mMover.GetAngle());
  }
  // This point is reached once per run: after the run ends, the check above returns before any
  // further updates.
  if (mMover.IsRunning()) return;
  if (mLoop == -1) {
    mMover.Start();
  } else if (mHide && mTarget) {
    mTarget->SetVisible(false);
  }
}

TEffector* TTrajectoryEffector::Clone() {
  auto* copy = new TTrajectoryEffector();
  copy->CopyFrom(*this);
  copy->mHide = mHide;
  copy->mMover.CopyFrom(mMover);
  // The copy does not take over the source's walker position; it begins its own run from the start
  // of the path.
  if (mMover.IsRunning()) copy->mMover.Start();
  return copy;
}

bool EffectorHidesTarget(const TEffector* effector) {
  const auto* trajectory = dynamic_cast<const TTrajectoryEffector*>(effector);
  return trajectory && trajectory->mHide;
}
