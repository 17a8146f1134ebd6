/*
 * Passes a track's end to the parent of the effector's scene-object target, then to its listener;
 * Clone copies through CopyFrom.
 */
#include "scene/TParentSignalEffector.h"

#include "scene/TObject.h"

void TParentSignalEffector::Signal(int track) {
  // A target that is no TObject, or has no parent, sends nothing upward, but the listener is still
  // told.
  if (auto* object = dynamic_cast<TObject*>(mTarget)) {
    if (TObject* parent = object->GetParentObject()) parent->OnEffectorSignal(track);
  }
  if (mListener) mListener->OnEffectorSignal(this, track);
}

TEffector* TParentSignalEffector::Clone() {
  auto* copy = new TParentSignalEffector();
  copy->CopyFrom(*this);
  return copy;
}
