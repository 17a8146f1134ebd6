/*
 * Turns a drawable from its current angle to a target angle with a value animator. It writes the
 * animated angle into the target on each update and, once the animator ends, marks itself
 * finished, posts any done message and tells its listener.
 */
#include "scene/TRotationEffect.h"

#include "app/TMyMessage.h"
#include "graphics/DrawObject.h"

TRotationEffect::TRotationEffect(DrawObject* target, const std::string& name,
                                 TRotationEffectListener* listener, float targetAngle, float seconds)
    : mTarget(target), mListener(listener) {
  mName = name;
  // Without a target the turn starts from 0.
  mAngle.Start(target ? target->GetAngle() : 0.0f, targetAngle, seconds, true);
}

void TRotationEffect::Update(float dt) {
  mAngle.Update(dt);
  if (mTarget) mTarget->SetAngle(mAngle.GetValue());
  if (!mAngle.IsFinished()) return;
  mFinished = true;
  if (!mDoneMessage.empty()) PostMessage(mDoneMessage, 0.0f);
  if (mListener) mListener->OnRotationDone(mName);
}
