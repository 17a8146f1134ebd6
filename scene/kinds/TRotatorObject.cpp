#include "scene/kinds/TRotatorObject.h"

#include <tinyxml.h>

#include "app/TBaseBuffer.h"
#include "app/XmlHelpers.h"
#include "graphics/DrawObjectXml.h"
#include "scene/SceneServices.h"

namespace {
const char* const kEffectName = "rotator";
}  // namespace

TRotatorObject::~TRotatorObject() { DeleteSimpleObjects(mEffects); }

void TRotatorObject::LoadFromXml(const TiXmlElement* element, const std::string& folder) {
  TObject::LoadFromXml(element, folder);
  mTurns = XmlGetFloat(element, "turns", 0.0f);
  mTime = XmlGetFloat(element, "time", -1.0f);
  const TiXmlElement* img = element ? element->FirstChildElement("img") : nullptr;
  if (img) {
    mPicture.reset(new StaticImage());
    LoadDrawObjectFromXml(img, *mPicture, folder);
  } else {
    SceneDebugLog("rotator %s: no \"img\" to turn", mName.c_str());
  }
}

void TRotatorObject::LoadResources() {
  TObject::LoadResources();
  if (mPicture) mPicture->Load(mPicture->mTextureName);
}

void TRotatorObject::FreeResources() {
  TObject::FreeResources();
  if (mPicture) mPicture->Unload();
}

void TRotatorObject::Draw(float parentAlpha) {
  (void)parentAlpha;
  TObject::Draw(1.0f);
  if (mVisible && mPicture) mPicture->Draw(1.0f);
}

bool TRotatorObject::IsTurning() const { return FindSimpleObject(mEffects, kEffectName) != nullptr; }

void TRotatorObject::StartRotation() {
  if (IsTurning()) return;
  // Without a picture the turn still takes its time and ends the same way.
  float from = mPicture ? mPicture->GetAngle() : 0.0f;
  float to = from + mTurns * 6.2831855f;
  mEffects.push_back(new TRotationEffect(mPicture.get(), kEffectName, this, to, mTime));
}

void TRotatorObject::Activate(int32_t number, int32_t x, int32_t y) {
  TObject::Activate(number, x, y);
  StartRotation();
}

void TRotatorObject::OnRotationDone(const std::string& name) {
  (void)name;
  RunAfterEventActions(0);
}

bool TRotatorObject::Update(float seconds) {
  TObject::Update(seconds);
  UpdateSimpleObjects(mEffects, seconds);
  if (mDoneOnRestore) {
    mDoneOnRestore = false;
    RunAfterEventActions(0);
  }
  return false;
}

void TRotatorObject::SaveState(TBaseBuffer& buffer) {
  TObject::SaveState(buffer);
  // A completion still owed from a restore counts as a turn under way.
  buffer.WriteBool(IsTurning() || mDoneOnRestore);
}

bool TRotatorObject::RestoreState(TBaseBuffer& buffer) {
  if (!TObject::RestoreState(buffer)) return false;
  bool turning = buffer.ReadBool();
  if (buffer.ReadPastEnd()) {
    SceneDebugLog("rotator %s: saved state cut short", mName.c_str());
    return false;
  }
  // The turn caught by the save is not resumed: once the state is taken a running one is
  // dropped and the saved one counts as done.
  SceneWhenStateTaken([this, turning]() {
    DeleteSimpleObjects(mEffects);
    mDoneOnRestore = turning;
  });
  return true;
}
