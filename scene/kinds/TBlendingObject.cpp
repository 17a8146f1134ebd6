/*
 * Fades the image in and out with a pulse started by each activation, copying the pulse value into
 * the alpha on every update until the pulse finishes.
 */
#include "scene/kinds/TBlendingObject.h"

#include "app/XmlHelpers.h"

void TBlendingObject::LoadFromXml(const TiXmlElement* element, const std::string& folder) {
  TObject::LoadFromXml(element, folder);
  mOnShow = XmlGetBool(element, "onshow", false);
  mTime = XmlGetFloat(element, "time", 2.0f);
  // The pulse of an "active" object starts during loading; the zero alpha set next is overwritten
  // on the first update.
  if (XmlGetBool(element, "active", false)) Activate(0, 0, 0);
  SetAlpha(0.0f);
}

void TBlendingObject::Activate(int32_t number, int32_t x, int32_t y) {
  TObject::Activate(number, x, y);
  mPulse.Start(0.0f, 0.5f, 1.0f, mTime);
}

void TBlendingObject::OnShow() {
  TObject::OnShow();
  if (mOnShow) Activate(0, 0, 0);
}

void TBlendingObject::OnHide() {
  TObject::OnHide();
  if (mOnShow) SetAlpha(0.0f);
}

bool TBlendingObject::Update(float seconds) {
  TObject::Update(seconds);
  if (mPulse.mFinished) return false;
  bool finished = mPulse.Update(seconds);
  SetAlpha(mPulse.GetValue());
  // The actions run on the same update that writes the final alpha.
  if (finished) RunAfterEventActions(0);
  return false;
}
