/*
 * Extends the base effector with frame-sheet settings read from the description. Clone copies
 * them, and binding a target pushes them into the target's frame image.
 */
#include "scene/TCadrEffector.h"

#include "app/XmlHelpers.h"
#include "graphics/TCadrImage.h"

void TCadrEffector::SetTarget(DrawObject* target) {
  mTarget = target;
  auto* framed = dynamic_cast<TCadrEffectorTarget*>(target);
  if (!framed) return;
  TCadrImage* image = framed->GetCadrImage();
  if (!image) return;
  image->mSheetWidth = mTexWidth;
  image->mSheetHeight = mTexHeight;
  image->SetFrames(mFrames, mCadrWidth, mCadrHeight, mSpeed);
  // The image takes only the target's x scale.
  image->SetScale(target->GetScaleX());
}

void TCadrEffector::LoadFromXml(const TiXmlElement* element) {
  TEffector::LoadFromXml(element);
  mCadrWidth = XmlGetInt(element, "cadr_width", -1);
  mCadrHeight = XmlGetInt(element, "cadr_height", -1);
  mFrames = XmlGetInt(element, "frames", -1);
  mSpeed = XmlGetFloat(element, "speed", 0.0f);
  mTexWidth = XmlGetInt(element, "tw", 0);
  mTexHeight = XmlGetInt(element, "th", 0);
}

TEffector* TCadrEffector::Clone() {
  auto* copy = new TCadrEffector();
  // CopyFrom copies the base state and shares the repeater; the frame fields are copied one by one
  // here.
  copy->CopyFrom(*this);
  copy->mCadrWidth = mCadrWidth;
  copy->mCadrHeight = mCadrHeight;
  copy->mFrames = mFrames;
  copy->mTexWidth = mTexWidth;
  copy->mTexHeight = mTexHeight;
  copy->mSpeed = mSpeed;
  return copy;
}
