#include "scene/kinds/TDelayLoopsSoundObject.h"

#include <cstdlib>

#include "app/TextUtils.h"
#include "app/XmlHelpers.h"
#include "scene/SceneServices.h"

TDelayLoopsSoundObject::TDelayLoopsSoundObject() { mTimer.mListener = this; }

void TDelayLoopsSoundObject::LoadFromXml(const TiXmlElement* element, const std::string& folder) {
  TObject::LoadFromXml(element, folder);
  mLoop = XmlGetInt(element, "loop", 1);
  mSound = XmlGetString(element, "sound", "");
  std::vector<std::string> pieces;
  SplitString(XmlGetString(element, "delays", "").c_str(), ',', pieces);
  mDelays.clear();
  for (const std::string& piece : pieces) {
    // Each piece is a plain number as atof reads it ("2-1" is 2), narrowed to float: "nan"
    // stays no number, which ends the chain there as a written 0 does, and one past the float
    // range is an infinity of its sign, which the timer never reaches.
    mDelays.push_back(static_cast<float>(std::atof(piece.c_str())));
  }
}

void TDelayLoopsSoundObject::Activate(int32_t number, int32_t x, int32_t y) {
  TObject::Activate(number, x, y);
  Restart();
}

void TDelayLoopsSoundObject::Restart() {
  mNextDelay = 0;
  if (mDelays.empty()) return;
  float delay = mDelays[mNextDelay++];
  if (delay > 0.0f) mTimer.Start(delay);
}

bool TDelayLoopsSoundObject::Update(float seconds) {
  TObject::Update(seconds);
  if (mTimer.mRunning) mTimer.Update(seconds);
  return false;
}

void TDelayLoopsSoundObject::OnTimerDone() {
  ScenePlaySound(mSound);
  if (mNextDelay >= mDelays.size()) {
    if (mLoop == -1)
      Restart();
    else
      RunAfterEventActions(0);
    return;
  }
  float delay = mDelays[mNextDelay++];
  if (delay > 0.0f) mTimer.Start(delay);
}
