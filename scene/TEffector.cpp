#include "scene/TEffector.h"

#include <tinyxml.h>

#include "app/TBaseBuffer.h"
#include "app/XmlHelpers.h"
#include "graphics/StaticImage.h"
#include "scene/SceneServices.h"
#include "scene/TCadrEffector.h"
#include "scene/TObject.h"
#include "scene/TParentSignalEffector.h"
#include "scene/TRandomEffector.h"
#include "scene/TRepeater.h"
#include "scene/TShakeEffector.h"
#include "scene/TShowPocketEffector.h"
#include "scene/TTrajectoryEffector.h"

namespace {

const char* const kTrackIds[kEffTrackCount] = {"x", "y", "a", "o", "s", "sx", "sy"};

TEffectorsFactory* gEffectorsFactory = nullptr;

}  // namespace

int EffectorTrackIndex(const std::string& id) {
  for (int i = 0; i < kEffTrackCount; ++i) {
    if (id == kTrackIds[i]) return i;
  }
  return -1;
}

const char* EffectorTrackId(int index) {
  return index >= 0 && index < kEffTrackCount ? kTrackIds[index] : "";
}

float EffectorStoredX(DrawObject* target) {
  if (!target) return 0.0f;
  // Scene objects and images answer GetX with a drawn position (an anchor or a centre added);
  // what their position operation stores is the field itself.
  if (dynamic_cast<TObject*>(target) || dynamic_cast<StaticImage*>(target)) return target->mX;
  return target->GetX();
}

float EffectorStoredY(DrawObject* target) {
  if (!target) return 0.0f;
  if (dynamic_cast<TObject*>(target) || dynamic_cast<StaticImage*>(target)) return target->mY;
  return target->GetY();
}

void EffectorPlaceTarget(DrawObject* target, float x, float y) {
  if (!target) return;
  if (auto* image = dynamic_cast<StaticImage*>(target)) {
    // An image's flag means "centred", not "with children": keep what it was.
    image->SetPosition(x, y, image->mPosIsCenter);
    return;
  }
  target->SetPosition(x, y, true);
}

TEffector::TEffector() {
  // A segment between two equal keys holds its value for the segment's duration.
  for (TEffectorTrack& track : mTracks) track.mTrack.mAnimator.mFinishWhenEqual = false;
}

namespace {

TVariousTimeRepeater* SharedTimer(const SharedPtr<TRepeater>& repeater) {
  return dynamic_cast<TVariousTimeRepeater*>(repeater.get());
}

}  // namespace

TEffector::~TEffector() {
  // A repeater shared with copies outlives this effector: it must not start it any more.
  if (TVariousTimeRepeater* repeater = SharedTimer(mRepeater)) repeater->RemoveOwner(this);
}

void TEffector::SetRepeater(TRepeater* repeater) { ShareRepeater(SharedPtr<TRepeater>(repeater)); }

void TEffector::ShareRepeater(const SharedPtr<TRepeater>& repeater) {
  if (repeater == mRepeater) return;
  if (TVariousTimeRepeater* old = SharedTimer(mRepeater)) old->RemoveOwner(this);
  mRepeater = repeater;
  if (TVariousTimeRepeater* now = SharedTimer(mRepeater)) now->AddOwner(this);
}

bool TEffector::DrivesRepeater() const {
  const TVariousTimeRepeater* repeater = SharedTimer(mRepeater);
  return !repeater || repeater->GetDriver() == this;
}

void TEffector::AddKey(int track, float time, float value) {
  if (track < 0 || track >= kEffTrackCount) return;
  TEffectorTrack& t = mTracks[track];
  t.mTrack.mValues.push_back(value);
  t.mTrack.mTimes.push_back(time);
  t.mKeyed = true;
}

void TEffector::ApplyTrack(int index, float value) {
  DrawObject* target = mTarget;
  switch (index) {
    case kEffTrackX:
      EffectorPlaceTarget(target, value, EffectorStoredY(target));
      break;
    case kEffTrackY:
      EffectorPlaceTarget(target, EffectorStoredX(target), value);
      break;
    case kEffTrackAngle:
      target->mAngle = value;
      break;
    case kEffTrackAlpha:
      // Set as keyed: drawing takes an alpha beyond 0..1 as the nearest end.
      target->mAlpha = value;
      break;
    case kEffTrackScale:
      target->SetScale(value);
      break;
    case kEffTrackScaleX:
      target->SetScaleXY(value, target->GetScaleY());
      break;
    case kEffTrackScaleY:
      target->SetScaleXY(target->GetScaleX(), value);
      break;
    default:
      break;
  }
}

void TEffector::Update(float dt) {
  if (!mPlay || !mTarget) return;
  for (int i = 0; i < kEffTrackCount; ++i) {
    TEffectorTrack& t = mTracks[i];
    if (!t.mActive) continue;
    bool finished = false;
    if (i == kEffTrackX) {
      // x shows the value it had before this step.
      ApplyTrack(i, t.mTrack.GetValue());
      if (t.mKeyed && t.mTrack.Advance(dt)) finished = true;
    } else {
      if (t.mKeyed && t.mTrack.Advance(dt)) finished = true;
      ApplyTrack(i, t.mTrack.GetValue());
    }
    if (finished) {
      t.mActive = false;
      Signal(i);
      if (!mTarget) return;  // a signal receiver may unbind the effector
    }
  }
  // A repeater shared by copies counts its pause once per frame.
  if (mRepeater && DrivesRepeater()) mRepeater->Update(dt);
}

void TEffector::SetTarget(DrawObject* target) { mTarget = target; }

void TEffector::SaveState(TBaseBuffer& buffer) {
  buffer.WriteBool(mPlay);
  for (const TEffectorTrack& t : mTracks) {
    buffer.WriteBool(t.mActive);
    buffer.WriteBool(t.mKeyed);
    t.mTrack.Save(buffer);
  }
  if (mRepeater) mRepeater->SaveState(buffer);
}

bool TEffector::LoadState(TBaseBuffer& buffer) {
  // Everything is read and checked before anything is applied: what SaveState wrote loads
  // back byte for byte, and a record it could not have written changes nothing.
  bool play = false;
  bool sound = SceneReadFlag(buffer, play);
  // Each track is read over a copy of the one it replaces, so keys read back equal to those it
  // holds stay shared with the effector's other copies.
  TEffectorTrack tracks[kEffTrackCount];
  for (int i = 0; i < kEffTrackCount; ++i) tracks[i] = mTracks[i];
  for (TEffectorTrack& t : tracks) {
    sound = SceneReadFlag(buffer, t.mActive) && sound;
    sound = SceneReadFlag(buffer, t.mKeyed) && sound;
    // A track marked keyed without keys is kept: it starts nothing, and advancing it ends it.
    sound = t.mTrack.Load(buffer) && sound;
  }
  if (!sound || buffer.ReadPastEnd()) {
    SceneDebugLog("effector %s: saved state damaged", mName.c_str());
    return false;
  }
  if (mRepeater) {
    // The last record: a damaged one changes nothing, the repeater's included.
    if (!mRepeater->LoadState(buffer)) {
      SceneDebugLog("effector %s: saved repeater damaged", mName.c_str());
      return false;
    }
  }
  mPlay = play;
  for (int i = 0; i < kEffTrackCount; ++i) mTracks[i] = tracks[i];
  return true;
}

void TEffector::LoadFromXml(const TiXmlElement* element) {
  if (!element) return;
  mName = XmlGetString(element, "name");
  mPlay = XmlGetBool(element, "play", mPlay);
  mLoop = XmlGetInt(element, "loop", mLoop);
  for (const TiXmlElement* key = element->FirstChildElement("key"); key;
       key = key->NextSiblingElement("key")) {
    const std::string id = XmlGetString(key, "id");
    const int index = EffectorTrackIndex(id);
    if (index < 0) {
      SceneDebugLog("effector %s: key id \"%s\" unknown, key skipped", mName.c_str(), id.c_str());
      continue;
    }
    AddKey(index, XmlGetFloat(key, "time", 0.0f), XmlGetFloat(key, "value", 0.0f));
  }
  if (const TiXmlElement* repeaterElement = element->FirstChildElement("repeater")) {
    TRepeater* repeater = CreateRepeater(repeaterElement, this);
    if (!repeater) {
      SceneDebugLog("effector %s: repeater type \"%s\" unknown, no repeater", mName.c_str(),
                    XmlGetString(repeaterElement, "type").c_str());
    }
    if (repeater != mRepeater.get()) SetRepeater(repeater);
  }
  if (mPlay && !mRepeater) Start();
}

void TEffector::Start() {
  for (TEffectorTrack& t : mTracks) {
    if (!t.mKeyed) continue;
    TKeyframeTrack& track = t.mTrack;
    const size_t keys =
        track.mValues.size() < track.mTimes.size() ? track.mValues.size() : track.mTimes.size();
    if (keys == 0) continue;
    track.mRepeat = mLoop;
    track.mIndex = 0;
    track.mFinished = false;
    if (keys >= 2) {
      track.Seek(0);
    } else {
      // A single key has no segment: the track shows the key's value once and ends.
      track.mAnimator.SetValue(track.mValues[0]);
    }
    t.mActive = true;
  }
  mPlay = true;
  if (mListener) mListener->OnEffectorStarted(this);
}

void TEffector::Stop() {
  for (TEffectorTrack& t : mTracks) {
    TValueAnimator& a = t.mTrack.mAnimator;
    a.mFrom = a.mTo = a.mCurrent;
    a.mFinished = true;
    a.mRunning = false;
    t.mTrack.mFinished = true;
    // The active flags stay: a track without keys must not start holding a frozen value on the
    // target when the effector starts again.
  }
  mPlay = false;
  if (mListener) mListener->OnEffectorStopped(this);
}

void TEffector::Signal(int track) {
  if (auto* object = dynamic_cast<TObject*>(mTarget)) object->OnEffectorSignal(track);
  if (mListener) mListener->OnEffectorSignal(this, track);
}

void TEffector::ClearKeys() {
  for (TEffectorTrack& t : mTracks) {
    t.mTrack.Reset();
    t.mActive = false;
    t.mKeyed = false;
  }
}

TEffector* TEffector::Clone() {
  auto* copy = new TEffector();
  copy->CopyFrom(*this);
  return copy;
}

void TEffector::CopyFrom(const TEffector& other) {
  mName = other.mName;
  mListener = other.mListener;
  mTarget = other.mTarget;
  mLoop = other.mLoop;
  mPlay = other.mPlay;
  for (int i = 0; i < kEffTrackCount; ++i) mTracks[i] = other.mTracks[i];
  ShareRepeater(other.mRepeater);
}

TEffector* TEffectorsFactory::Create(const std::string& type) { return CreateEffector(type); }

TEffector* CreateEffector(const std::string& type) {
  if (type.empty()) return new TEffector();
  if (type == "cadr") return new TCadrEffector();
  if (type == "parent_signal") return new TParentSignalEffector();
  if (type == "random") return new TRandomEffector();
  if (type == "randomsv") return new TRandomEffectorOwnSV();
  if (type == "trajectory") return new TTrajectoryEffector();
  if (type == "showpocket") return new TShowPocketEffector();
  if (type == "shake") return new TShakeEffector();
  return nullptr;
}

TEffectorsFactory* GetEffectorsFactory() {
  if (!gEffectorsFactory) gEffectorsFactory = new TEffectorsFactory();
  return gEffectorsFactory;
}

void CreateEffectorsFactory() { GetEffectorsFactory(); }

void DeleteEffectorsFactory() {
  delete gEffectorsFactory;
  gEffectorsFactory = nullptr;
}
