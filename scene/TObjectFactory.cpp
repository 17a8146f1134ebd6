#include "scene/TObjectFactory.h"

#include <memory>

#include "scene/SceneServices.h"
#include "scene/TDoubleScoreObject.h"
#include "scene/THiddenObject.h"
#include "scene/TObject.h"
#include "scene/TSwitcherObject.h"

namespace {
TObject* MakePlain() { return new TObject(); }
TObject* MakeHidden() { return new THiddenObject(); }
TObject* MakeSwitcher() { return new TSwitcherObject(); }
TObject* MakeDoubleScore() { return new TDoubleScoreObject(); }

std::unique_ptr<TObjectFactory>& Current() {
  static std::unique_ptr<TObjectFactory> factory;
  return factory;
}
}  // namespace

TObjectFactory::TObjectFactory() {
  Register("", MakePlain);
  Register("switcher", MakeSwitcher);
  Register("hidden", MakeHidden);
  Register("doublescore", MakeDoubleScore);
}

bool TObjectFactory::Register(const std::string& type, TObjectCreator creator) {
  if (!creator) return false;
  if (IsRegistered(type)) {
    SceneDebugLog("object type \"%s\" is registered already", type.c_str());
    return false;
  }
  mTable.push_back(Entry{type, creator});
  return true;
}

bool TObjectFactory::IsRegistered(const std::string& type) const {
  for (const Entry& entry : mTable)
    if (entry.mType == type) return true;
  return false;
}

TObject* TObjectFactory::Create(const std::string& type) {
  for (const Entry& entry : mTable)
    if (entry.mType == type) return entry.mCreator();
  return nullptr;
}

TObject* TObjectFactory::Create(const std::string& type, const std::string& roomFile) {
  TObject* object = Create(type);
  if (!object) SceneDebugLog("unknown object type \"%s\" in %s", type.c_str(), roomFile.c_str());
  return object;
}

TObjectFactory* GetObjectFactory() {
  if (!Current()) Current().reset(new TObjectFactory());
  return Current().get();
}

TObjectFactory* FindObjectFactory() { return Current().get(); }

void CreateObjectFactory() { GetObjectFactory(); }

void DeleteObjectFactory() { Current().reset(); }

TObject* CreateObject(const std::string& type) { return GetObjectFactory()->Create(type); }
