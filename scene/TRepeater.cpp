/*
 * Runs the "vartime" repeater: when its pause ends, it calls Start on every effector that shares
 * it and then draws a new pause. The constructor draws the first pause from stime and soffset, and
 * later pauses use time and offset. Owners keep their arrival order in a list, and a map of
 * iterators finds each one for removal.
 */
#include "scene/TRepeater.h"

#include <vector>

#include "app/Random.h"
#include "app/TBaseBuffer.h"
#include "app/XmlHelpers.h"
#include "scene/TEffector.h"

TVariousTimeRepeater::TVariousTimeRepeater(const TiXmlElement* element, TEffector* owner) {
  AddOwner(owner);
  mTime = XmlGetFloat(element, "time", 0.0f);
  mOffset = XmlGetFloat(element, "offset", 0.0f);
  mSTime = XmlGetFloat(element, "stime", 0.0f);
  mSOffset = XmlGetFloat(element, "soffset", 0.0f);
  StartPause(mSTime, mSOffset);
}

void TVariousTimeRepeater::StartPause(float middle, float half) {
  // r lies in 0..32766, so the fraction is in [0, 1); for example, middle 2 and half 0.5 give a
  // pause in [1.5, 2.5).
  const int r = Rand() % 32767;
  const float low = middle - half;
  const float high = middle + half;
  const double pause = r / 32767.0 * (high - low) + low;
  // A pause of 0 or less leaves the timer stopped, so the next Update starts the owners at once.
  if (pause > 0.0) mTimer.Start(static_cast<float>(pause));
}

void TVariousTimeRepeater::Update(float dt) {
  const bool wasRunning = mTimer.mRunning;
  if (wasRunning) {
    mTimer.Update(dt);
    if (mTimer.mRunning) return;
  }
  // A start may make or drop copies: start the owners of this moment.
  const std::vector<TEffector*> owners(mOwners.begin(), mOwners.end());
  for (TEffector* owner : owners) owner->Start();
  StartPause(mTime, mOffset);
}

void TVariousTimeRepeater::AddOwner(TEffector* effector) {
  if (!effector || mOwnerAt.count(effector)) return;
  // The map keeps each owner's list position, so removal needs no search; an owner added twice is
  // ignored.
  mOwnerAt.emplace(effector, mOwners.insert(mOwners.end(), effector));
}

void TVariousTimeRepeater::RemoveOwner(TEffector* effector) {
  auto at = mOwnerAt.find(effector);
  if (at == mOwnerAt.end()) return;
  mOwners.erase(at->second);
  mOwnerAt.erase(at);
}

void TVariousTimeRepeater::SaveState(TBaseBuffer& buffer) { mTimer.Save(buffer); }

bool TVariousTimeRepeater::LoadState(TBaseBuffer& buffer) {
  // The pause's length, then the running byte (true when not 0); nothing changes when the
  // record is cut short.
  const float duration = buffer.ReadFloat();
  const bool running = buffer.ReadBool();
  if (buffer.ReadPastEnd()) return false;
  mTimer.mDuration = duration;
  mTimer.mRunning = running;
  return true;
}

TRepeater* CreateRepeater(const TiXmlElement* element, TEffector* owner) {
  if (!element) return nullptr;
  if (XmlGetString(element, "type", "vartime") != "vartime") return nullptr;
  return new TVariousTimeRepeater(element, owner);
}
