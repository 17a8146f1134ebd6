#include "scene/TRepeater.h"

#include "app/Random.h"
#include "app/TBaseBuffer.h"
#include "app/XmlHelpers.h"
#include "scene/TEffector.h"

TVariousTimeRepeater::TVariousTimeRepeater(const TiXmlElement* element, TEffector* owner) : mOwner(owner) {
  mTime = XmlGetFloat(element, "time", 0.0f);
  mOffset = XmlGetFloat(element, "offset", 0.0f);
  mSTime = XmlGetFloat(element, "stime", 0.0f);
  mSOffset = XmlGetFloat(element, "soffset", 0.0f);
  StartPause(mSTime, mSOffset);
}

void TVariousTimeRepeater::StartPause(float middle, float half) {
  const int r = Rand() % 32767;
  const float low = middle - half;
  const float high = middle + half;
  const double pause = r / 32767.0 * (high - low) + low;
  if (pause > 0.0) mTimer.Start(static_cast<float>(pause));
}

void TVariousTimeRepeater::Update(float dt) {
  const bool wasRunning = mTimer.mRunning;
  if (wasRunning) {
    mTimer.Update(dt);
    if (mTimer.mRunning) return;
  }
  if (mOwner) mOwner->Start();
  StartPause(mTime, mOffset);
}

void TVariousTimeRepeater::SaveState(TBaseBuffer& buffer) { mTimer.Save(buffer); }

void TVariousTimeRepeater::LoadState(TBaseBuffer& buffer) {
  // Read into a copy so that a record cut short changes nothing.
  TTimer loaded = mTimer;
  loaded.Load(buffer);
  if (buffer.ReadPastEnd()) return;
  mTimer.mDuration = loaded.mDuration;
  mTimer.mRunning = loaded.mRunning;
}

TRepeater* CreateRepeater(const TiXmlElement* element, TEffector* owner) {
  if (!element) return nullptr;
  if (XmlGetString(element, "type", "vartime") != "vartime") return nullptr;
  return new TVariousTimeRepeater(element, owner);
}
