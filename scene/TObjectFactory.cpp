/*
 * Keeps one factory at a time behind a static pointer, plus a static list of registrars.
 * GetObjectFactory makes the factory on first use: the constructor registers the framework's four
 * kinds, then every registrar added so far runs. A registrar added later runs at once on a factory
 * that already exists. Create scans the table in registration order for an exact match and calls
 * its creator. DeleteObjectFactory drops the factory but keeps the registrars, so the next getter
 * call rebuilds it whole.
 */
#include "scene/TObjectFactory.h"

#include <memory>
#include <new>

#include "scene/SceneServices.h"
#include "scene/TDoubleScoreObject.h"
#include "scene/THiddenObject.h"
#include "scene/TObject.h"
#include "scene/TSwitcherObject.h"

namespace {
// Nothrow new gives null when the object itself cannot be allocated; allocations inside a kind's
// constructor can still throw, and Create catches those.
TObject* MakePlain() { return new (std::nothrow) TObject(); }
TObject* MakeHidden() { return new (std::nothrow) THiddenObject(); }
TObject* MakeSwitcher() { return new (std::nothrow) TSwitcherObject(); }
TObject* MakeDoubleScore() { return new (std::nothrow) TDoubleScoreObject(); }

// Function-local statics are built on first call, so a registrar added from another file's static
// initialiser finds them ready.
std::unique_ptr<TObjectFactory>& Current() {
  static std::unique_ptr<TObjectFactory> factory;
  return factory;
}

std::vector<TObjectKindsRegistrar>& Registrars() {
  static std::vector<TObjectKindsRegistrar> registrars;
  return registrars;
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
  for (const Entry& entry : mTable) {
    if (entry.mType != type) continue;
    // A kind's constructor may allocate members of its own: a failure there is no object either.
    try {
      TObject* object = entry.mCreator();
      if (!object) SceneDebugLog("no memory for an object of type \"%s\"", type.c_str());
      return object;
    } catch (const std::bad_alloc&) {
      SceneDebugLog("no memory for an object of type \"%s\"", type.c_str());
      return nullptr;
    }
  }
  return nullptr;
}

TObject* TObjectFactory::Create(const std::string& type, const std::string& roomFile) {
  TObject* object = Create(type);
  // IsRegistered tells an unknown string apart from an allocation failure, which Create has
  // already logged.
  if (!object && !IsRegistered(type))
    SceneDebugLog("unknown object type \"%s\" in %s", type.c_str(), roomFile.c_str());
  return object;
}

void AddObjectKindsRegistrar(TObjectKindsRegistrar registrar) {
  if (!registrar) return;
  // Registrars are compared by function address.
  for (TObjectKindsRegistrar known : Registrars())
    if (known == registrar) return;
  Registrars().push_back(registrar);
  if (Current()) registrar(*Current());
}

TObjectFactory* GetObjectFactory() {
  if (!Current()) {
    // The framework's kinds are in the table before any registrar runs, so a registrar reusing one
    // of their strings is refused and logged.
    Current().reset(new TObjectFactory());
    for (TObjectKindsRegistrar registrar : Registrars()) registrar(*Current());
  }
  return Current().get();
}

TObjectFactory* FindObjectFactory() { return Current().get(); }

void CreateObjectFactory() { GetObjectFactory(); }

void DeleteObjectFactory() { Current().reset(); }

TObject* CreateObject(const std::string& type) { return GetObjectFactory()->Create(type); }
