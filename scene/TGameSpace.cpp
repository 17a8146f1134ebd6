#include "scene/TGameSpace.h"

#include <SDL.h>
#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_set>

#include "app/Random.h"
#include "app/TBaseBuffer.h"
#include "app/TRenderer.h"
#include "app/platform/TLog.h"
#include "app/XmlHelpers.h"
#include "app/platform/Clock.h"
#include "graphics/DrawObjectXml.h"
#include "graphics/RenderContext.h"
#include "scene/SceneServices.h"
#include "scene/TEffector.h"
#include "scene/TGameEvent.h"
#include "scene/TObject.h"
#include "scene/TObjectFactory.h"
#include "scene/TTool.h"
#include "scene/TTrajectoryMover.h"

namespace {

// Splits on the separator keeping empty pieces ("a;;b" gives three, "" gives none).
std::vector<std::string> SplitKeepingEmpty(const std::string& text, char separator) {
  std::vector<std::string> pieces;
  if (text.empty()) return pieces;
  size_t start = 0;
  for (;;) {
    size_t end = text.find(separator, start);
    if (end == std::string::npos) {
      pieces.push_back(text.substr(start));
      break;
    }
    pieces.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return pieces;
}

template <class Record, class Parse>
std::vector<std::vector<Record>> ParseEntries(const std::string& text, Parse parse) {
  std::vector<std::vector<Record>> lists;
  for (const std::string& entry : SplitKeepingEmpty(text, ';')) {
    std::vector<Record> items;
    for (const std::string& item : SplitActionText(entry, ',')) items.push_back(parse(item));
    lists.push_back(std::move(items));
  }
  return lists;
}

// The entry a show or hide applies: count - 1, or 0 when frozen. A count below 1 (only a saved
// state gives one) names no entry unless frozen.
int EntryIndex(int32_t showCount, bool frozen) {
  if (frozen) return 0;
  return showCount > 0 ? showCount - 1 : -1;
}

template <class List>
const typename List::value_type* EntryAt(const List& lists, int index) {
  if (index < 0 || static_cast<size_t>(index) >= lists.size()) return nullptr;
  return &lists[static_cast<size_t>(index)];
}

const size_t kAnimatorBlockBytes = 24;

// Reads a position animator's block into animator: its values as stored (an animator plays
// any of them), a flag byte true when not 0; false, changing nothing, when the block is cut short.
bool ReadAnimatorBlock(TBaseBuffer& buffer, TValueAnimator& animator) {
  const float current = buffer.ReadFloat();
  const float from = buffer.ReadFloat();
  const float to = buffer.ReadFloat();
  const float duration = buffer.ReadFloat();
  const float elapsed = buffer.ReadFloat();
  bool finished = false, running = false, paused = false, finishWhenEqual = false;
  // Every byte is read whatever the one before it held.
  int badFlags = 0;
  for (bool* flag : {&finished, &running, &paused, &finishWhenEqual})
    badFlags += SceneReadFlag(buffer, *flag) ? 0 : 1;
  const bool flags = badFlags == 0;
  if (!flags || buffer.ReadPastEnd()) return false;
  animator.mCurrent = current;
  animator.mFrom = from;
  animator.mTo = to;
  animator.mDuration = duration;
  animator.mElapsed = elapsed;
  animator.mFinished = finished;
  animator.mRunning = running;
  animator.mPaused = paused;
  animator.mFinishWhenEqual = finishWhenEqual;
  return true;
}

}  // namespace

TActionTargetLists ParseSpaceTargetList(const std::string& text) {
  return ParseEntries<TActionTarget>(text, ParseActionTarget);
}

TFlagLists ParseSpaceFlagList(const std::string& text) {
  return ParseEntries<TFlagEntry>(text, ParseFlagEntry);
}

TStateLists ParseSpaceStateList(const std::string& text) {
  return ParseEntries<TStateEntry>(text, ParseStateEntry);
}

TNameLists ParseSpaceTaskList(const std::string& text) {
  return ParseEntries<std::string>(text, [](const std::string& item) { return item; });
}

TGameSpace::TGameSpace() { mMoveA.SetValue(1.0f); }

TGameSpace::~TGameSpace() {
  DeleteEffects();
  mBackImageRef = RefPtr<TTexture>();
  for (TEffector* effector : mEffectors) {
    if (effector) effector->mTarget = nullptr;
  }
  // Objects left by a caller that did not clear: their effectors go first so no object is
  // ever left pointing at a deleted one.
  for (TObject* object : mObjects) {
    if (object) object->mEffector = nullptr;
  }
  for (TEffector* effector : mEffectors) delete effector;
  mEffectors.clear();
  delete mOwnEffector;
  mOwnEffector = nullptr;
  for (TObject* object : mObjects) delete object;
  mObjects.clear();
  if (mResourcesLoaded) UnloadSoundPlayList();
}

void TGameSpace::PlaySound(const std::string& name) { ScenePlaySound(name); }

void TGameSpace::PlayRunSounds() {
  for (const std::string& name : mRunSounds) PlaySound(name);
}

void TGameSpace::Clear(bool deleteAll) {
  mTime = 0.0f;
  mCompleted = false;
  mClosing = false;
  mEffectorRefs.clear();
  if (!deleteAll) return;
  mPressed = nullptr;
  for (TEffector* effector : mEffectors) {
    if (effector) effector->mTarget = nullptr;
  }
  for (TObject* object : mObjects) {
    if (object) object->mEffector = nullptr;
  }
  for (TEffector* effector : mEffectors) delete effector;
  mEffectors.clear();
  for (TObject* object : mObjects) delete object;
  mObjects.clear();
  SceneTreeChanged();
}

void TGameSpace::UnloadResources() {
  uint32_t start = GetTicks();
  FreeObjectsResources();
  StopRunSounds();
  UnloadSoundPlayList();
  GetLog()->Print("unloadresource %s time  = %d", GetName().c_str(), static_cast<int>(GetTicks() - start));
}

void TGameSpace::LoadResources(int arg) {
  uint32_t start = GetTicks();
  LoadObjectsResources(arg);
  LoadSoundPlayList();
  GetLog()->Print("loadresource %s time  = %d", GetName().c_str(), static_cast<int>(GetTicks() - start));
  OnResourcesLoaded(arg);
}

// ---- description ----

void TGameSpace::LoadFromXml(const TiXmlElement* element) {
  mName = XmlGetString(element, "name", "");
  SetName(mName);
  mFolder = XmlGetString(element, "folder", "");
  mRules = XmlGetString(element, "rules", "");
  mHelpFontName = XmlGetString(element, "helpfontname", mHelpFontName);
  mResetButtonAvailable = XmlGetBool(element, "resetbtnavalible", mResetButtonAvailable);
  // All 0 when absent; otherwise number by number as far as the text reads.
  std::fill(mClipRect, mClipRect + 4, 0);
  XmlGetRect(element, "cliprect", mClipRect[0], mClipRect[1], mClipRect[2], mClipRect[3], ".");
  mVirtualWidth = XmlGetInt(element, "virtualwidth", 0);
  mVirtualHeight = XmlGetInt(element, "virtualheight", 0);
  mShowSound = XmlGetString(element, "showsound", "");
  mHideSound = XmlGetString(element, "hidesound", "");
  mRect[0] = XmlGetInt(element, "x", 0);
  mRect[1] = XmlGetInt(element, "y", 0);
  mRect[2] = XmlGetInt(element, "w", 0);
  mRect[3] = XmlGetInt(element, "h", 0);
  mCanBeOpened = XmlGetBool(element, "canbeopened", mCanBeOpened);
  mCanShowBackHint = XmlGetBool(element, "canshowbackhint", mCanShowBackHint);
  LoadStateLists(element);
  LoadMusic(element);
}

void TGameSpace::LoadStateLists(const TiXmlElement* element) {
  // Reference lists are replaced; the others keep what they held when the key is absent.
  auto refs = [element](const char* key, TActionTargetLists& list) {
    list = ParseSpaceTargetList(XmlGetString(element, key, ""));
  };
  auto states = [element](const char* key, TStateLists& list) {
    std::string text = XmlGetString(element, key, "");
    if (!text.empty()) list = ParseSpaceStateList(text);
  };
  auto tasks = [element](const char* key, TNameLists& list) {
    std::string text = XmlGetString(element, key, "");
    if (!text.empty()) list = ParseSpaceTaskList(text);
  };
  auto flags = [element](const char* key, TFlagLists& list) {
    std::string text = XmlGetString(element, key, "");
    if (!text.empty()) list = ParseSpaceFlagList(text);
  };
  auto names = [element](const char* key, TNameGroup& list) {
    std::string text = XmlGetString(element, key, "");
    if (!text.empty()) list = SplitActionText(text, ',');
  };
  refs("unlock", mUnlock);
  refs("activate", mActivate);
  refs("deactivate", mDeactivate);
  refs("visible", mVisible);
  refs("hide", mHide);
  refs("lock", mLock);
  refs("unlockshow", mUnlockShow);
  refs("activateshow", mActivateShow);
  refs("deactivateshow", mDeactivateShow);
  refs("visibleshow", mVisibleShow);
  refs("hideshow", mHideShow);
  refs("lockshow", mLockShow);
  states("statesshow", mStatesShow);
  refs("unlockhide", mUnlockHide);
  refs("activatehide", mActivateHide);
  refs("deactivatehide", mDeactivateHide);
  refs("visiblehide", mVisibleHide);
  refs("hidehide", mHideHide);
  refs("lockshide", mLockHide);
  tasks("taskshide", mTasksHide);
  tasks("tasksshow", mTasksShow);
  tasks("tasksr", mTasksR);
  tasks("tasksshowremove", mTasksShowRemove);
  flags("flagsshow", mFlagsShow);
  flags("flags", mFlags);
  flags("flagshide", mFlagsHide);
  states("states", mStates);
  states("statesshow", mStatesShow);
  states("stateshide", mStatesHide);
  names("aobj", mAObj);
  names("robj", mRObj);
  names("cobj", mCObj);
  names("aobjshow", mAObjShow);
  names("robjshow", mRObjShow);
  names("cobjshow", mCObjShow);
  mFreeze = XmlGetBool(element, "freeze", false);
  mFreezeHide = XmlGetBool(element, "freezehide", false);
}

void TGameSpace::LoadMusic(const TiXmlElement* element) {
  mStartMusicNow = XmlGetBool(element, "StartMusicNow", true);
  mMusicAfterShowCount = XmlGetInt(element, "AnywayStartMusicAfterShowCount", 0);
  mStopPrevMusic = XmlGetBool(element, "StopPrevMusic", true);
  mMusic.clear();
  std::string text = XmlGetString(element, "music", "");
  if (!text.empty()) mMusic = SplitActionText(text, ',');
  if (mMusic.empty()) mStartMusicNow = false;
}

void TGameSpace::LoadObjects(const TiXmlElement* element, TObject* parent) {
  if (!element) return;
  for (const TiXmlElement* child = element->FirstChildElement("object"); child;
       child = child->NextSiblingElement("object")) {
    std::string type = XmlGetString(child, "type", "");
    std::string name = XmlGetString(child, "name", "");
    TObject* object = GetObjectFactory()->Create(type, mFileName);
    if (!object) continue;  // the factory logs the unknown type
    object->SetOwnerSpace(this);
    // The save key is built on first use, once the id has been read.
    object->mObjectName = name;
    object->LoadFromXml(child, mFolder);
    mEffectorRefs.push_back(&object->mEffectorName);
    if (parent) {
      parent->mChildren.push_back(object);
      object->SetParentObject(parent);
      object->mHolder = parent;
    } else {
      mObjects.push_back(object);
    }
    OnObjectAppended(object, parent);
    SceneShapeChanged();
    LoadObjects(child, object);
    object->OnLoaded();
  }
}

void TGameSpace::RegisterSounds(const TiXmlElement* element) {
  // A space without sounds makes no list (an empty one would play nothing either), and then
  // never asks the sound manager for one.
  if (!element || !element->FirstChildElement("sound")) return;
  SceneAddSoundList(mName, element);
  mHasSoundList = true;
}

void TGameSpace::LoadSoundPlayList() {
  if (mHasSoundList) SceneLoadSoundList(mName);
}

void TGameSpace::UnloadSoundPlayList() {
  if (mHasSoundList) SceneUnloadSoundList(mName);
}

void TGameSpace::GatherEffectorRefs(std::vector<std::string*>& refs) {
  refs.insert(refs.end(), mEffectorRefs.begin(), mEffectorRefs.end());
}

// Positions in the gathered references of the objects that name each effector, in load order;
// those of a name before its `next` have been given copies of their own (and renamed).
struct TGameSpace::TEffectorUsers {
  struct Users {
    std::vector<size_t> at;
    size_t next = 0;
  };
  std::vector<std::string*> refs;
  std::unordered_map<std::string, Users> named;
  // Effectors that name one file of paths share what they read of it.
  TTrajectoryFilesScope pathFiles;
};

void TGameSpace::BeginEffectorLoading() {
  mEffectorUsers = std::make_unique<TEffectorUsers>();
  GatherEffectorRefs(mEffectorUsers->refs);
  const std::vector<std::string*>& refs = mEffectorUsers->refs;
  for (size_t i = 0; i < refs.size(); ++i) {
    // An object without "effector" names "", as an effector without "name" is named.
    if (refs[i]) mEffectorUsers->named[*refs[i]].at.push_back(i);
  }
}

void TGameSpace::EndEffectorLoading() { mEffectorUsers.reset(); }

void TGameSpace::LoadEffectors(const TiXmlElement* element) {
  if (!element) return;
  // Outside a room's loading, the objects are indexed for this call alone.
  const bool ownIndex = !mEffectorUsers;
  if (ownIndex) BeginEffectorLoading();
  std::vector<std::string*>& refs = mEffectorUsers->refs;
  std::unordered_map<std::string, TEffectorUsers::Users>& named = mEffectorUsers->named;
  for (const TiXmlElement* child = element->FirstChildElement("effector"); child;
       child = child->NextSiblingElement("effector")) {
    std::string type = XmlGetString(child, "type", "");
    TEffector* effector = GetEffectorsFactory()->Create(type);
    if (!effector) {
      SceneDebugLog("space %s: effector type \"%s\" unknown, element skipped", GetName().c_str(),
                    type.c_str());
      continue;
    }
    effector->LoadFromXml(child);
    const std::string name = effector->GetName();
    auto found = named.find(name);
    if (found != named.end()) {
      // References stay valid when the map grows.
      TEffectorUsers::Users& users = found->second;
      // Every further object that names the effector gets a copy of its own: the first
      // referencing objects take the highest numbers, the last keeps the name.
      while (users.at.size() - users.next > 1) {
        TEffector* clone = effector->Clone();
        if (!clone) break;
        std::string cloneName = name + "_" + std::to_string(users.at.size() - users.next);
        clone->SetName(cloneName);
        const size_t first = users.at[users.next++];
        *refs[first] = cloneName;
        TEffectorUsers::Users& renamed = named[cloneName];
        renamed.at.insert(std::upper_bound(renamed.at.begin() + static_cast<std::ptrdiff_t>(renamed.next),
                                           renamed.at.end(), first),
                          first);
        mEffectors.push_back(clone);
      }
    }
    mEffectors.push_back(effector);
  }
  if (ownIndex) EndEffectorLoading();
}

TEffectorsByName TGameSpace::EffectorsByName() {
  TEffectorsByName byName;
  const int count = GetEffectorCount();
  for (int i = 0; i < count; ++i) {
    TEffector* effector = GetEffector(i);
    if (effector) byName[effector->GetName()].push_back(effector);
  }
  return byName;
}

namespace {
// Binds the object, or else its first descendant (depth first) that names effectors not yet
// bound in this tree. Every effector of the name is offered in list order: each takes the
// object as its target, and the object keeps the last.
void BindTree(TObject* object, const TEffectorsByName& byName, std::unordered_set<const TEffector*>& bound) {
  // Names compare as they are: "" (no "effector") finds an effector without "name".
  auto it = byName.find(object->mEffectorName);
  if (it != byName.end() && bound.insert(it->second.front()).second) {
    for (TEffector* effector : it->second) {
      object->mEffector = effector;
      effector->SetTarget(object);
    }
  }
  for (TObject* child : object->mChildren) BindTree(child, byName, bound);
}
}  // namespace

void TGameSpace::BindObjectsToEffectors(const TEffectorsByName& byName) {
  if (byName.empty()) return;
  std::unordered_set<const TEffector*> bound;
  for (TObject* object : mObjects) {
    bound.clear();
    BindTree(object, byName, bound);
  }
}

void TGameSpace::BindEffectors() { BindObjectsToEffectors(EffectorsByName()); }

void TGameSpace::LoadItemsToFind(const TiXmlElement* element) {
  mFindItems.clear();
  if (!element) return;
  std::vector<const TiXmlElement*> children;
  XmlGetChildren(element, "itemtofind", children);
  mFindItems.resize(children.size());
  for (size_t i = 0; i < children.size(); ++i) {
    mFindItems[i].mId = XmlGetString(children[i], "id", "");
    // Refuses (and logs) names that leave the data folder.
    LoadDrawObjectFromXml(children[i], mFindItems[i].mImage, mFolder);
  }
}

// ---- state lists ----

void TGameSpace::HandFirstShowLists() {
  if (!mHost) return;
  if (!mRObjShow.empty()) mHost->ApplyRObj(mRObjShow);
  if (!mCObjShow.empty()) mHost->ApplyCObj(mCObjShow);
  if (!mAObjShow.empty()) mHost->ApplyAObj(mAObjShow);
}

void TGameSpace::Show() {
  if (mShowCount == 0) {
    ResetPlacement();
    HandFirstShowLists();
  }
  for (TObject* object : mObjects) object->OnShow();
  // A count restored as saved may stand at the top of its range: it stays there.
  if (mShowCount < INT32_MAX) ++mShowCount;
  const int index = EntryIndex(mShowCount, mFreeze);
  if (auto* e = EntryAt(mUnlockShow, index)) UnlockObjects(*e);
  if (auto* e = EntryAt(mLockShow, index)) LockObjects(*e);
  if (auto* e = EntryAt(mVisibleShow, index)) ShowObjects(*e);
  if (auto* e = EntryAt(mHideShow, index)) HideObjects(*e);
  if (auto* e = EntryAt(mActivateShow, index)) ActivateObjects(*e);
  if (auto* e = EntryAt(mDeactivateShow, index)) DeactivateObjects(*e);
  ApplyStatesList(index, mStatesShow);
  ApplyFlagsList(index, mFlagsShow);
  PlaySound(mShowSound);
  PlayRunSounds();
  SceneDebugLog("Show Room %s", GetName().c_str());
  if (mHost) mHost->OnSpaceShown(this);
}

void TGameSpace::Hide() {
  DeleteEffects();
  PlaySound(mHideSound);
  for (TObject* object : mObjects) object->OnHide();
  // A space hidden before it was ever shown applies none of its lists, frozen or not.
  const int index = mShowCount == 0 ? -1 : EntryIndex(mShowCount, mFreezeHide);
  if (auto* e = EntryAt(mUnlockHide, index)) UnlockObjects(*e);
  if (auto* e = EntryAt(mLockHide, index)) LockObjects(*e);
  if (auto* e = EntryAt(mVisibleHide, index)) ShowObjects(*e);
  if (auto* e = EntryAt(mHideHide, index)) HideObjects(*e);
  if (auto* e = EntryAt(mActivateHide, index)) ActivateObjects(*e);
  if (auto* e = EntryAt(mDeactivateHide, index)) DeactivateObjects(*e);
  ApplyStatesList(index, mStatesHide);
  ApplyFlagsList(index, mFlagsHide);
  StopRunSounds();
  if (mHost) mHost->OnSpaceHidden(this);
}

void TGameSpace::ApplyStatesList(int index, const TStateLists& lists) {
  const TStateGroup* entry = EntryAt(lists, index);
  if (!entry) return;
  for (const TStateEntry& pair : *entry) SceneAddFlag(pair.mName, pair.mValue);
}

void TGameSpace::ApplyFlagsList(int index, const TFlagLists& lists) {
  const TFlagGroup* entry = EntryAt(lists, index);
  if (!entry) return;
  for (const TFlagEntry& record : *entry) {
    if (DoneGameEvents().Contains(record.mName)) continue;
    // The record's number is the event's delay as an unsigned count of milliseconds.
    PostGameEvent(MakeGameEvent(record.mName, static_cast<uint32_t>(record.mValue), record.mText), false);
  }
}

void TGameSpace::ResetPlacement() {
  for (TObject* object : mObjects) object->ResetPlacement();
  if (mHost) mHost->OnSpaceReset(this);
}

void TGameSpace::CompleteAsMinigame() {
  mCompleted = true;
  PostGameEvent(MakeGameEvent("closeminigame", 150, ""), false);
  SceneAddFlag("GSD", mName);
  if (mHost) mHost->OnSpaceCompleted(this);
  if (mShowCount == 0) HandFirstShowLists();
}

// ---- frame ----

bool TGameSpace::Update(float dt) {
  mMoveY.Update(dt);
  mMoveX.Update(dt);
  mX = mMoveX.GetValue();
  mY = mMoveY.GetValue();
  mMoveA.Update(dt);
  if (mOwnEffector) mOwnEffector->Update(dt);
  if (mUpdateObjects) {
    for (TObject* object : mObjects) object->Update(dt);
  }
  for (DrawObject** effect : {&mEffectA, &mEffectB, &mEffectC}) {
    if (!*effect) continue;
    (*effect)->Update(dt);
    if ((*effect)->IsFinished()) {
      delete *effect;
      *effect = nullptr;
    }
  }
  return false;
}

void TGameSpace::DrawLayer(int layer) {
  SDL_Renderer* renderer = GetSdlRenderer();
  const bool clip = mClipRect[2] > 0;
  if (clip && renderer) {
    SDL_Rect rect = {mClipRect[0], mClipRect[1], mClipRect[2], mClipRect[3]};
    SetDesignClipRect(renderer, &rect);
  }
  for (TObject* object : mObjects) {
    if (object->mDrawZ == layer) object->Draw(1.0f);
  }
  if (clip && renderer) SDL_RenderSetClipRect(renderer, nullptr);
}

void TGameSpace::DrawOverlayEffect() {
  if (mEffectC) mEffectC->Draw(1.0f);
}

void TGameSpace::DeleteEffects() {
  delete mEffectA;
  delete mEffectB;
  delete mEffectC;
  mEffectA = mEffectB = mEffectC = nullptr;
}

// ---- resources ----

void TGameSpace::LoadObjectsResources(int arg) {
  (void)arg;
  if (mResourcesLoaded) return;
  int32_t widest = 0;
  int32_t tallest = 0;
  for (TObject* object : mObjects) object->LoadResources();
  for (TObject* object : mObjects) {
    widest = std::max(widest, object->GetWidth());
    tallest = std::max(tallest, object->GetHeight());
  }
  if (mRect[2] == 0) mRect[2] = widest;
  if (mRect[3] == 0) mRect[3] = tallest;
  mResourcesLoaded = true;
}

void TGameSpace::FreeObjectsResources() {
  for (TObject* object : mObjects) object->FreeResources();
  mResourcesLoaded = false;
}

void TGameSpace::StopRunSounds() {
  for (const std::string& name : mRunSounds) SceneStopSound(name);
}

// ---- pointer ----

bool TGameSpace::OnMouseDown(const TObjectMouseEvent& event) {
  mPressed = nullptr;
  mCaptureTool = event.mTool;
  for (auto it = mObjects.rbegin(); it != mObjects.rend(); ++it) {
    TObject* object = *it;
    if (object->IsClickLimitReached()) continue;
    if (object->OnClick(event)) {
      mPressed = object;
      return true;
    }
  }
  return false;
}

bool TGameSpace::OnMouseMove(const TObjectMouseEvent& event) {
  mCaptureTool = event.mTool;
  bool handled = false;
  bool any = false;
  for (auto it = mObjects.rbegin(); it != mObjects.rend(); ++it) {
    if ((*it)->OnMouseMove(event, handled)) any = true;
  }
  return any;
}

bool TGameSpace::OnMouseUp(const TObjectMouseEvent& event) {
  for (auto it = mObjects.rbegin(); it != mObjects.rend(); ++it) {
    if ((*it)->OnMouseUp(event)) return true;
  }
  return false;
}

TObject* TGameSpace::HitTest(bool honourTool, int32_t x, int32_t y) {
  if (mCaptureTool) {
    // The tool's hot point is where it touches: an offset from the pointer (as for a click).
    std::pair<int32_t, int32_t> hot = mCaptureTool->GetHotPoint();
    x = AddCoord(x, hot.first);
    y = AddCoord(y, hot.second);
  }
  for (auto it = mObjects.rbegin(); it != mObjects.rend(); ++it) {
    TObject* object = *it;
    if (!object->HitTest(x, y, honourTool)) continue;
    if (object->mHitChild && !object->mIgnoreSubObjects) return object->mHitChild;
    return object;
  }
  return nullptr;
}

TObject* TGameSpace::FindHoveredObject() {
  for (auto it = mObjects.rbegin(); it != mObjects.rend(); ++it) {
    if ((*it)->mPointerInside) return *it;
  }
  return nullptr;
}

bool TGameSpace::GetCursorName(int32_t x, int32_t y, std::string& out) {
  TObject* object = HitTestObjects(x, y);
  if (object && object->IsVisible() && !object->IsLocked()) {
    if (!object->mCursorName.empty()) {
      out = object->mCursorName;
    } else if (!object->IsClickLimitReached() && !object->mToolsEntries.empty()) {
      out = "active";
    } else if (!object->IsClickLimitReached() && !object->mTools.empty()) {
      out = "tool";
    } else if (!object->mRoomLink.empty() || !object->mRoomXoLink.empty() || !object->mPocketLink.empty() ||
               !object->mMinigameLink.empty()) {
      out = "glass";
    } else {
      out.clear();
    }
    return true;
  }
  out.clear();
  return false;
}

// ---- lookups ----

TObject* TGameSpace::FindToolTarget(const std::string& toolName) {
  for (TObject* object : mObjects) {
    if (TObject* found = object->FindToolTarget(toolName)) return found;
  }
  return nullptr;
}

TEffector* TGameSpace::GetEffector(int index) {
  if (index < 0 || static_cast<size_t>(index) >= mEffectors.size()) return nullptr;
  return mEffectors[static_cast<size_t>(index)];
}

TObject* TGameSpace::FindObject(const std::string& id) {
  for (TObject* object : mObjects) {
    if (object->GetName() == id) return object;
    if (TObject* found = object->FindChild(id)) return found;
  }
  return nullptr;
}

bool TGameSpace::ContainsPoint(int32_t x, int32_t y) {
  int64_t right = static_cast<int64_t>(mRect[0]) + mRect[2];
  int64_t bottom = static_cast<int64_t>(mRect[1]) + mRect[3];
  return x >= mRect[0] && x < right && y >= mRect[1] && y < bottom;
}

TObject* TGameSpace::FindParentOf(TObject* object) {
  for (TObject* top : mObjects) {
    for (TObject* child : top->mChildren) {
      if (child == object) return top;
    }
    for (TObject* child : top->mChildren) {
      if (TObject* found = child->FindParentOf(object)) return found;
    }
  }
  return nullptr;
}

TObject* TGameSpace::HolderOf(TObject* object) {
  TObject* holder = object ? object->GetHolder() : nullptr;
  if (!holder) return nullptr;
  // Objects reach this space's top objects only by loading into it, which makes them its own;
  // a pocket's or another space's trees end at tops of their own.
  TObject* top = holder;
  while (TObject* up = top->GetHolder()) top = up;
  return top->GetOwnerSpace() == this ? holder : nullptr;
}

void TGameSpace::SetObjectsListener(TObjectListener* listener) {
  for (TObject* object : mObjects) object->SetListener(listener);
}

void TGameSpace::CollectHintTargets(std::vector<TObject*>& targets) {
  for (TObject* object : mObjects) object->CollectHintObjects(targets);
}

std::string TGameSpace::GetFullPath() {
  std::string path = GetName();
  for (TGameSpace* space = mParentSpace; space; space = space->mParentSpace) path = space->mName + "." + path;
  return path;
}

void TGameSpace::SetParentSpace(TGameSpace* parent) {
  mParentSpace = parent;
  SpaceLinksChanged();
}

TGameSpace* TGameSpace::OutermostSpace() {
  if (mOutermostStamp != SpaceLinksStamp()) {
    // Spaces nest as their description does, so the chain ends; a space that is its own parent
    // ends it too.
    TGameSpace* space = this;
    while (space->mParentSpace && space->mParentSpace != space) space = space->mParentSpace;
    mOutermost = space;
    mOutermostStamp = SpaceLinksStamp();
  }
  return mOutermost;
}

std::string TGameSpace::GetRootTag() {
  std::string tag = GetName();
  for (TGameSpace* space = mParentSpace; space; space = space->mParentSpace) {
    if (!space->GetName().empty()) tag = space->GetName();
  }
  return tag;
}

void TGameSpace::NotifyObjectsB(int32_t arg) {
  for (TObject* object : mObjects) object->NotifyA(arg);
}

void TGameSpace::NotifyObjectsC(int32_t arg) {
  for (TObject* object : mObjects) object->OnBroadcast(arg);
}

void TGameSpace::ReleaseObjects(bool deleteOwned) {
  // Every index is made again: none follows the children deleted one by one.
  SceneTreeChanged();
  for (TObject* object : mObjects) object->ClearChildren();
  // No object kind of the engine asks to be deleted with the space here: the owner deletes
  // the objects through Clear.
  if (deleteOwned) mObjects.clear();
  SceneTreeChanged();
}

bool TGameSpace::FindInventoryHint(const std::vector<TObject*>& objects, int& objectIndex, int& slot) {
  (void)objects;
  objectIndex = -1;
  slot = -1;
  return false;
}

// ---- listener: handed to the host ----

bool TGameSpace::OnToolsEntryDone(const TToolsEntries& entries, TObject* object, float delay) {
  if (mHost) mHost->OnToolsEntryDone(entries, object, delay);
  return false;
}

void TGameSpace::UnlockObjects(const TActionGroup& names) {
  if (mHost) mHost->UnlockObjects(names);
}
void TGameSpace::LockObjects(const TActionGroup& names) {
  if (mHost) mHost->LockObjects(names);
}
void TGameSpace::ActivateObjects(const TActionGroup& names) {
  if (mHost) mHost->ActivateObjects(names);
}
void TGameSpace::DeactivateObjects(const TActionGroup& names) {
  if (mHost) mHost->DeactivateObjects(names);
}
void TGameSpace::ShowObjects(const TActionGroup& names) {
  if (mHost) mHost->ShowObjects(names);
}
void TGameSpace::HideObjects(const TActionGroup& names) {
  if (mHost) mHost->HideObjects(names);
}
void TGameSpace::OnEffectorList(const TActionGroup& names, TObject* object) {
  if (mHost) mHost->OnEffectorList(names, object);
}
void TGameSpace::OnEffectorSList(const TActionGroup& names, TObject* object) {
  if (mHost) mHost->OnEffectorSList(names, object);
}
void TGameSpace::AddTasks(const TNameGroup& tasks, TObject* object) {
  (void)object;
  if (mHost) mHost->AddTasks(tasks);
}
void TGameSpace::RemoveTasks(const TNameGroup& tasks, TObject* object) {
  (void)object;
  if (mHost) mHost->RemoveTasks(tasks);
}
void TGameSpace::ApplyAObj(const TNameGroup& names, TObject* object) {
  (void)object;
  if (mHost) mHost->ApplyAObj(names);
}
void TGameSpace::ApplyRObj(const TNameGroup& names, TObject* object) {
  (void)object;
  if (mHost) mHost->ApplyRObj(names);
}
void TGameSpace::ApplyCObj(const TNameGroup& names, TObject* object) {
  (void)object;
  if (mHost) mHost->ApplyCObj(names);
}

// ---- saved state ----

void TGameSpace::SaveState(TBaseBuffer& buffer) {
  if (mSaveKey.empty()) mSaveKey = GetFullPath();
  buffer.BeginWriteSection(("gamespace_" + mSaveKey).c_str());
  buffer.WriteString(GetName());
  buffer.WriteByte(mExtraStateFlag);
  buffer.WriteBool(mHintUsed);
  buffer.WriteString(mExtraStateText);
  buffer.WriteFloat(mTime);
  for (TEffector* effector : mEffectors) {
    TBufferBin nested;
    effector->SaveState(nested);
    buffer.WriteBuffer(nested);
  }
  mMoveX.SaveState(buffer);
  mMoveY.SaveState(buffer);
  SaveObjectsState(buffer);
}

void TGameSpace::SaveObjectsState(TBaseBuffer& buffer) {
  for (TObject* object : mObjects) {
    TBufferBin nested;
    object->SaveState(nested);
    buffer.WriteBuffer(nested);
  }
}

bool TGameSpace::ReadSpaceBlock(TBaseBuffer& buffer) {
  if (mSaveKey.empty()) mSaveKey = GetFullPath();
  buffer.BeginReadSection(("gamespace_" + mSaveKey).c_str());
  std::string tag, extraText;
  if (!SceneReadText(buffer, tag)) return false;
  bool hintUsed = false;
  const uint8_t extraFlag = buffer.ReadByte();
  const bool extraFlagByte = !buffer.ReadPastEnd();
  const bool flags = SceneReadFlag(buffer, hintUsed) && extraFlagByte;
  const bool extraTextRead = SceneReadText(buffer, extraText);
  float time = buffer.ReadFloat();
  if (!extraTextRead || buffer.ReadPastEnd()) return false;
  // The extra flag and text, and the time, are kept as stored.
  if (!flags) {
    SceneDebugLog("space %s: saved flags impossible", GetName().c_str());
    return false;
  }
  std::vector<TBufferBin> effectorBlocks(mEffectors.size());
  for (TBufferBin& block : effectorBlocks) {
    if (!SceneReadNested(buffer, block)) return false;
  }
  if (buffer.Remaining() < 2 * kAnimatorBlockBytes) return false;
  TValueAnimator moveX, moveY;
  if (!ReadAnimatorBlock(buffer, moveX) || !ReadAnimatorBlock(buffer, moveY)) {
    SceneDebugLog("space %s: saved position damaged", GetName().c_str());
    return false;
  }
  // Everything up to the objects is read and checked: apply it. The saved tag replaces the
  // space's even when it differs from its name.
  SetName(tag);
  mExtraStateFlag = extraFlag;
  mHintUsed = hintUsed;
  mExtraStateText = extraText;
  mTime = time;
  for (size_t i = 0; i < mEffectors.size(); ++i) {
    // Bytes after the effector's record in its block are not read.
    if (!mEffectors[i]->LoadState(effectorBlocks[i])) {
      SceneDebugLog("space %s: saved state of effector %s damaged", GetName().c_str(),
                    mEffectors[i]->GetName().c_str());
      return false;
    }
  }
  mMoveX = moveX;
  mMoveY = moveY;
  mX = mMoveX.GetValue();
  mY = mMoveY.GetValue();
  return RestoreObjectsState(buffer);
}

bool TGameSpace::RestoreObjectsState(TBaseBuffer& buffer) {
  std::vector<TBufferBin> blocks(mObjects.size());
  for (TBufferBin& block : blocks) {
    if (!SceneReadNested(buffer, block)) return false;
  }
  for (size_t i = 0; i < mObjects.size(); ++i) {
    // Bytes after the object's record (its children's included) in its block are not read.
    if (!mObjects[i]->RestoreState(blocks[i])) {
      SceneDebugLog("space %s: saved state of object %s damaged", GetName().c_str(),
                    mObjects[i]->GetName().c_str());
      return false;
    }
  }
  return true;
}

bool TGameSpace::LoadState(TBaseBuffer& buffer) {
  // Bytes after the space's block are not read.
  return LoadStateAtomically(
      buffer, [this](TBaseBuffer& in) { return ReadSpaceBlock(in); },
      [this](TBaseBuffer& out) { TGameSpace::SaveState(out); });
}

bool TGameSpace::LoadStateAtomically(TBaseBuffer& buffer, const std::function<bool(TBaseBuffer&)>& read,
                                     const std::function<void(TBaseBuffer&)>& save) {
  // The copy to put back keeps every float as it is, not as thousandths: a refused state must
  // leave the room running on exactly as it would have.
  TBufferBin before;
  {
    TExactFloatsScope exact;
    save(before);
  }
  // What the objects ask to be heard as they are read is heard only when the state is taken.
  SceneBeginStateRead(false);
  const bool accepted = read(buffer);
  SceneEndStateRead(accepted);
  if (accepted) return true;
  SceneDebugLog("space %s: saved state damaged, ignored", GetName().c_str());
  TBufferBin again(before);
  TExactFloatsScope exact;
  SceneBeginStateRead(true);
  const bool back = read(again);
  SceneEndStateRead(false);
  if (!back) SceneDebugLog("space %s: state could not be put back", GetName().c_str());
  return false;
}
