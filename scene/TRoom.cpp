#include "scene/TRoom.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "app/SharedFiles.h"
#include "app/TBaseBuffer.h"
#include "app/TFile.h"
#include "app/TextUtils.h"
#include "app/XmlHelpers.h"
#include "app/platform/Clock.h"
#include "scene/SceneServices.h"
#include "scene/TEffector.h"
#include "scene/TGameEvent.h"
#include "scene/ItemsList.h"
#include "scene/TObject.h"
#include "scene/TPocket.h"
#include "scene/TRandomEffector.h"
#include "scene/TRoomActions.h"
#include "scene/TRoomEffects.h"
#include "scene/TRoomHints.h"
#include "scene/TTool.h"
#include "graphics/TRenderOrigin.h"
#include "widgets/TFaderShadow.h"

namespace {
// The kind of the objects that take the objects of an extra animation file as children.
const int32_t kAnimFileKind = 39;

// Every target list of an object, for naming the room (and pocket) of its records.
std::vector<TActionTargetLists*> TargetListsOf(TObject* o) {
  return {&o->mUnlockAfterEvent,     &o->mUnlockAfterTool,     &o->mUnlockAfterClick,
          &o->mLockAfterEvent,       &o->mLockAfterTool,       &o->mLockAfterClick,
          &o->mActivateAfterEvent,   &o->mActivateAfterTool,   &o->mActivateAfterClick,
          &o->mDeactivateAfterEvent, &o->mDeactivateAfterTool, &o->mDeactivateAfterClick,
          &o->mVisibleAfterEvent,    &o->mVisibleAfterTool,    &o->mVisibleAfterToolCf,
          &o->mVisibleAfterClick,    &o->mVisibleAfterClickCf, &o->mHideAfterEvent,
          &o->mHideAfterTool,        &o->mHideAfterToolCf,     &o->mHideAfterClick,
          &o->mHideAfterClickCf,     &o->mEffAfterEvent,       &o->mEffAfterTool,
          &o->mEffAfterClick,        &o->mEffsAfterEvent,      &o->mEffsAfterTool,
          &o->mEffsAfterClick};
}

// Every key the room's "Common" element may carry (the space's, its state lists, its music
// and the room's own) and every element its root may hold.
const char* const kCommonKeys[] = {"name",
                                   "folder",
                                   "rules",
                                   "helpfontname",
                                   "resetbtnavalible",
                                   "cliprect",
                                   "virtualwidth",
                                   "virtualheight",
                                   "showsound",
                                   "hidesound",
                                   "x",
                                   "y",
                                   "w",
                                   "h",
                                   "canbeopened",
                                   "canshowbackhint",
                                   "unlock",
                                   "activate",
                                   "deactivate",
                                   "visible",
                                   "hide",
                                   "lock",
                                   "unlockshow",
                                   "activateshow",
                                   "deactivateshow",
                                   "visibleshow",
                                   "hideshow",
                                   "lockshow",
                                   "statesshow",
                                   "unlockhide",
                                   "activatehide",
                                   "deactivatehide",
                                   "visiblehide",
                                   "hidehide",
                                   "lockshide",
                                   "taskshide",
                                   "tasksshow",
                                   "tasksr",
                                   "tasksshowremove",
                                   "flagsshow",
                                   "flags",
                                   "flagshide",
                                   "states",
                                   "stateshide",
                                   "aobj",
                                   "robj",
                                   "cobj",
                                   "aobjshow",
                                   "robjshow",
                                   "cobjshow",
                                   "freeze",
                                   "freezehide",
                                   "StartMusicNow",
                                   "AnywayStartMusicAfterShowCount",
                                   "StopPrevMusic",
                                   "music",
                                   "settoolstoopenpocketauto",
                                   "back_hint_x",
                                   "back_hint_y",
                                   "animfiles",
                                   "closeflag",
                                   "tool",
                                   "subtool",
                                   "duplicatedcursor",
                                   "runsounds",
                                   "hint_on_show",
                                   "left",
                                   "top",
                                   "right",
                                   "leftroom",
                                   "toproom",
                                   "rightroom",
                                   "objneedlockedtoclose",
                                   "connectedroomsformap",
                                   "closeafteralltoolstaken",
                                   "caatt",
                                   "closeafteralltoolstakenupdate"};
const char* const kRootElements[] = {"Common",      "Objects",  "pockets", "lists",     "tools",
                                     "globaltools", "effector", "sound",   "itemtofind"};

template <size_t N>
bool Known(const char* const (&names)[N], const char* name) {
  for (const char* known : names) {
    if (std::strcmp(known, name) == 0) return true;
  }
  return false;
}

// Unknown keys and elements change nothing; they are told, since they are usually typing errors.
void ReportUnknownKeys(const std::string& file, const TiXmlElement* root, const TiXmlElement* common) {
  for (const TiXmlElement* child = root->FirstChildElement(); child; child = child->NextSiblingElement()) {
    if (!Known(kRootElements, child->Value()))
      SceneDebugLog("room file %s: unknown element \"%s\" ignored", file.c_str(), child->Value());
  }
  if (!common) return;
  for (const TiXmlAttribute* a = common->FirstAttribute(); a; a = a->Next()) {
    if (!Known(kCommonKeys, a->Name()))
      SceneDebugLog("room file %s: unknown key \"%s\" in Common ignored", file.c_str(), a->Name());
  }
}

// Names every object of the space, its children and its pockets' objects at any depth, as the
// space's FindObject finds them, with the pocket that holds them; a name already named keeps its
// first pocket.
void AddObjectNames(TRoom& space, const TPocket* holder,
                    std::unordered_map<std::string, const TPocket*>& names) {
  std::vector<const TObject*> objects(space.GetObjects().begin(), space.GetObjects().end());
  while (!objects.empty()) {
    const TObject* object = objects.back();
    objects.pop_back();
    names.emplace(object->GetName(), holder);
    objects.insert(objects.end(), object->mChildren.begin(), object->mChildren.end());
  }
  for (TPocket* pocket : space.mPockets) AddObjectNames(*pocket, holder, names);
}

// Loads an extra XML file of the room; a name that leaves the data folder is refused.
TiXmlElement* LoadExtraFile(const std::string& name, std::unique_ptr<TiXmlDocument>& owner) {
  if (!IsSafeDataName(name)) {
    SceneDebugLog("room file \"%s\" refused: not a relative name inside the data folder", name.c_str());
    return nullptr;
  }
  TiXmlDocument* document = nullptr;
  TiXmlElement* root = LoadXmlFile(document, name);
  owner.reset(document);
  return root;
}
}  // namespace

TRoom::TRoom() = default;

TRoom::~TRoom() {
  ForgetObjectOrder();
  TRoom::Clear(true);
  mShadow.reset();
  mGlobalTools.reset();
}

void TRoom::Clear(bool deleteAll) {
  TBaseRoom::Clear(deleteAll);
  // The room's effectors are gone first: none of them points at a pocket object any more.
  for (TPocket* pocket : mPockets) pocket->Clear(deleteAll);
  // An open pocket that is kept stays the open one, to be closed as any other; one that is
  // deleted is forgotten with it.
  if (deleteAll) DeletePockets(*this);
}

// ---- loading ----

void TRoom::LoadFile(const std::string& fileName) {
  mCurrentListIndex = 0;
  mFileLoaded = true;
  std::unique_ptr<TiXmlDocument> document;
  TiXmlDocument* raw = nullptr;
  TiXmlElement* root = LoadXmlFile(raw, fileName);
  document.reset(raw);
  if (!root) {
    SceneDebugLog("room file \"%s\" could not be read: the room stays empty", fileName.c_str());
    return;
  }
  mFileName = fileName;
  LoadRoot(root);
}

void TRoom::LoadRoot(const TiXmlElement* root) {
  if (!root) return;
  const TiXmlElement* common = root->FirstChildElement("Common");
  ReportUnknownKeys(mFileName, root, common);
  mSetToolsToOpenPocketAuto = XmlGetBool(common, "settoolstoopenpocketauto", mSetToolsToOpenPocketAuto);
  mBackHintY = XmlGetInt(common, "back_hint_y", 0);
  mBackHintX = XmlGetInt(common, "back_hint_x", 0);
  XmlGetStringList(common, "animfiles", ',', mAnimFiles);
  std::vector<std::unique_ptr<TiXmlDocument>> animDocuments(mAnimFiles.size());
  std::vector<TiXmlElement*> animRoots(mAnimFiles.size(), nullptr);
  // A file the list names again is read once: its later names take the document read first.
  // Only a document that was read is taken again; a name whose file could not be read tries
  // (and logs) for itself.
  std::unordered_map<std::string, TiXmlElement*> animRead;
  for (size_t i = 0; i < mAnimFiles.size(); ++i) {
    const std::string key = IsSafeDataName(mAnimFiles[i]) ? DataFileKey(mAnimFiles[i]) : std::string();
    auto read = key.empty() ? animRead.end() : animRead.find(key);
    if (read != animRead.end()) {
      animRoots[i] = read->second;
      continue;
    }
    animRoots[i] = LoadExtraFile(mAnimFiles[i], animDocuments[i]);
    if (animRoots[i] && !key.empty()) animRead.emplace(key, animRoots[i]);
  }

  LoadFromXml(common);

  if (const TiXmlElement* objects = root->FirstChildElement("Objects")) LoadObjects(objects, nullptr);
  if (!animRoots.empty()) {
    size_t next = 0;
    // Copy: loading below appends to the draw list.
    std::vector<TObject*> drawList = mObjects;
    for (TObject* object : drawList) {
      if (next >= animRoots.size()) break;
      if (object->GetType() != kAnimFileKind) continue;
      LoadObjects(animRoots[next++], object);
    }
    for (; next < animRoots.size(); ++next) LoadObjects(animRoots[next], nullptr);
  }
  SetObjectsListener(this);

  LoadPockets(*this, root->FirstChildElement("pockets"));
  if (!mObjects.empty()) mObjects.front()->mCheckOnlyBounds = true;

  LoadItemsLists(root->FirstChildElement("lists"), mItemsLists, this);
  mHasLists = !mItemsLists.empty();
  if (mHasLists) {
    // The items bind to the draw list; an item object is found with one click, unless its
    // limit was never set (the no-limit default stays).
    mCurrentListIndex = 0;
    std::unordered_set<const TObject*> itemObjects;
    for (ItemsList* list : mItemsLists) {
      list->BindItems(mObjects);
      list->mListener = this;
      for (const TItemsListEntry* entry : list->GetEntries())
        itemObjects.insert(entry->mObjects.begin(), entry->mObjects.end());
    }
    for (TObject* object : mObjects) {
      if (itemObjects.count(object) && object->mMaxClicks != TObject::kNoLimit) object->mMaxClicks = 1;
    }
  }

  // Action records that name neither a room nor a pocket act in this room, and in the first
  // pocket (in pocket order) that holds the object they name, even when the room holds an
  // object of that name too. Each pocket is walked once: a search per record would cost the
  // records times the pockets' objects, seconds for a description of a megabyte.
  std::unordered_map<std::string, const TPocket*> pocketOf;
  for (TPocket* pocket : mPockets) AddObjectNames(*pocket, pocket, pocketOf);
  auto nameRoom = [this, &pocketOf](TObject* object) {
    for (TActionTargetLists* lists : TargetListsOf(object)) {
      for (TActionGroup& group : *lists) {
        for (TActionTarget& target : group) {
          if (!target.mFirst.empty() || !target.mSecond.empty()) continue;
          target.mFirst = mName;
          auto holder = pocketOf.find(target.mName);
          if (holder != pocketOf.end()) target.mSecond = holder->second->mName;
        }
      }
    }
  };
  // The room's objects with their children, and the objects of the room's own pockets, no
  // deeper: a record of a pocket object's child or of a pocket inside a pocket keeps its empty
  // names, and the space that runs it finds its target when it acts.
  for (TObject* object : mObjects) {
    nameRoom(object);
    for (TObject* child : object->mChildren) nameRoom(child);
  }
  for (TPocket* pocket : mPockets)
    for (TObject* object : pocket->GetObjects()) nameRoom(object);

  const std::string roomName = GetRootTag();
  LoadTools(GlobalTools(), root, true, roomName);
  if (const TiXmlElement* global = root->FirstChildElement("globaltools")) {
    mGlobalTools = std::make_unique<TToolList>();
    LoadTools(*mGlobalTools, global, false, roomName);
    if (mGlobalTools->Empty()) {
      mGlobalTools.reset();
    } else {
      for (TTool* tool : *mGlobalTools) tool->AddPart("");
    }
  }

  LoadBackImage(root);
  RegisterSounds(root);
  BeginEffectorLoading();
  LoadEffectors(root);
  LoadItemsToFind(root);
  for (TiXmlElement* animRoot : animRoots) LoadEffectors(animRoot);
  EndEffectorLoading();
  {
    // The random effectors that objects name (each object has a copy of its own) draw their keys
    // from one budget of the whole description, the animation files with it.
    std::vector<std::string*> refs;
    GatherEffectorRefs(refs);
    std::unordered_set<std::string> named;
    for (const std::string* ref : refs) {
      if (ref) named.insert(*ref);
    }
    std::vector<TRandomEffector*> random;
    for (TEffector* effector : mEffectors) {
      auto* r = dynamic_cast<TRandomEffector*>(effector);
      if (r && named.count(r->GetName())) random.push_back(r);
    }
    ShareRandomKeyBudget(random, [root, &animRoots] {
      int64_t bytes = DescriptionBytes(root);
      for (const TiXmlElement* animRoot : animRoots) bytes += animRoot ? DescriptionBytes(animRoot) : 0;
      return bytes;
    });
  }
  BindEffectors();
  if (mSetToolsToOpenPocketAuto) CollectToolsToOpenPockets();
  OnLoaded();
  mOpenPocket = nullptr;
}

void TRoom::LoadFromXml(const TiXmlElement* element) {
  TGameSpace::LoadFromXml(element);
  mSetToolsToOpenPocketAuto = XmlGetBool(element, "settoolstoopenpocketauto", mSetToolsToOpenPocketAuto);
  mBackHintX = XmlGetInt(element, "back_hint_x", 0);
  mBackHintY = XmlGetInt(element, "back_hint_y", 0);
  XmlGetStringList(element, "animfiles", ',', mAnimFiles);
  mCloseFlag = XmlGetString(element, "closeflag", "");
  mToolName = XmlGetString(element, "tool", "");
  mSubtoolName = XmlGetString(element, "subtool", "");
  mDuplicatedCursor = XmlGetBool(element, "duplicatedcursor", false);
  XmlGetStringList(element, "runsounds", ',', mRunSounds);
  mHintOnShow = XmlGetString(element, "hint_on_show", "");
  mNavigation[0] = XmlGetBool(element, "left", false);
  mNavigation[1] = XmlGetBool(element, "top", false);
  mNavigation[2] = XmlGetBool(element, "right", false);
  mNeighbourNames[0] = XmlGetString(element, "leftroom", "");
  mNeighbourNames[1] = XmlGetString(element, "toproom", "");
  mNeighbourNames[2] = XmlGetString(element, "rightroom", "");
  XmlGetStringList(element, "objneedlockedtoclose", ',', mObjNeedLockedToClose);
  XmlGetStringList(element, "connectedroomsformap", ',', mConnectedRoomNames);
  mCloseAfterAllToolsTaken = XmlGetBool(element, "closeafteralltoolstaken", false, "caatt");
  mCloseAfterAllToolsTakenUpdate = XmlGetBool(element, "closeafteralltoolstakenupdate", false);
}

void TRoom::LoadObjectsResources(int arg) {
  if (mPrepared) return;
  TGameSpace::LoadObjectsResources(arg);
  for (TPocket* pocket : mPockets) {
    if (pocket->mLoadTexturesWithOwner) pocket->LoadObjectsResources(arg);
  }
  LoadToolsResources(GlobalTools(), true, GetRootTag());
  if (mGlobalTools) {
    for (TTool* tool : *mGlobalTools) tool->LoadResources();
  }
  for (ItemsList* list : mItemsLists) list->LoadResources();
  mLockObjects.clear();
  for (const std::string& name : mObjNeedLockedToClose) {
    if (TObject* object = FindObject(name)) mLockObjects.push_back(object);
  }
  mPrepared = true;
}

void TRoom::FreeObjectsResources() {
  if (!mPrepared) return;
  TGameSpace::FreeObjectsResources();
  ReleasePockets();
  for (ItemsList* list : mItemsLists) list->FreeResources();
  // The tools of this space's own name: a room's are its own (tagged with its name when it read
  // them); a pocket's release leaves those of the room around it loaded while the room is shown.
  FreeToolsResources(GlobalTools(), true, GetName());
  if (mGlobalTools) {
    for (TTool* tool : *mGlobalTools) tool->FreeResources();
  }
  mPrepared = false;
}

void TRoom::ReleasePockets() {
  for (TPocket* pocket : mPockets) pocket->FreeObjectsResources();
}

// ---- show, hide, frame ----

void TRoom::Show() {
  TBaseRoom::Show();
  if (mHost) {
    const int index = mFreeze ? 0 : mShowCount - 1;
    if (index >= 0 && static_cast<size_t>(index) < mTasksShow.size()) AddTasks(mTasksShow[index], nullptr);
    if (index >= 0 && static_cast<size_t>(index) < mTasksShowRemove.size())
      RemoveTasks(mTasksShowRemove[index], nullptr);
  }
  const int kind = GetSpaceKind();
  if (kind == 1 || kind == 16) {
    const bool start = mStartMusicNow || (mMusicAfterShowCount > 0 && mShowCount >= mMusicAfterShowCount);
    if (start && !mMusic.empty()) {
      ScenePlayMusic(mMusic.front());
    } else if (!start && mStopPrevMusic) {
      SceneStopAllMusic();
    }
  } else if (kind != 8) {
    SceneStopAllMusic();
  }
  mNote.clear();
  // The room's tip, on the shell's tip panel when one is installed (an empty key hides it).
  if (GetTipPanel()) ShowTip(mHintOnShow, 0.0f);
  HighlightObjects(false);
}

void TRoom::ResetPlacement() {
  TBaseRoom::ResetPlacement();
  CollectToolsToOpenMinigame();
  mFirstShowPending = false;
}

void TRoom::Hide() {
  ClosePocket(*this, true);
  mOpenPocket = nullptr;
  mShadow.reset();
  TBaseRoom::Hide();
}

void TRoom::ApplyStateLists() {
  // Completing a room acts only through a host.
  if (!mHost) return;
  if (!mUnlock.empty()) UnlockObjects(mUnlock.front());
  if (!mLock.empty()) LockObjects(mLock.front());
  if (!mVisible.empty()) ShowObjects(mVisible.front());
  if (!mHide.empty()) HideObjects(mHide.front());
  if (!mActivate.empty()) ActivateObjects(mActivate.front());
  if (!mDeactivate.empty()) DeactivateObjects(mDeactivate.front());
  ApplyFlagsList(0, mFlags);
  ApplyStatesList(0, mStates);
  mHost->OnSpaceCompleted(this);
}

bool TRoom::IsReadyToClose() {
  for (TObject* object : mObjects) {
    if (!object->AreToolEntriesDone()) return false;
  }
  for (TObject* object : mLockObjects) {
    if (!object->IsLocked()) return false;
  }
  for (TPocket* pocket : mPockets) {
    if (!pocket->IsReadyToClose()) return false;
  }
  return true;
}

bool TRoom::CloseInnermostIfDone(bool value) {
  // A pocket already on its way out has completed, or never will.
  if (mOpenPocket && mOpenPocket->mOpen && !mOpenPocket->CloseInnermostIfDone(false)) {
    mOpenPocket->ApplyStateLists();
    return true;
  }
  return value;
}

void TRoom::CloseDonePockets() {
  if (!PendingGameEvents().TakeDue("closepocket", GetTicks())) return;
  SceneDebugLog("room %s: closepocket", mName.c_str());
  if (mOpenPocket) {
    CloseInnermostIfDone(false);
    ClosePocket(*this, false);
  }
}

bool TRoom::Update(float dt) {
  TBaseRoom::Update(dt);
  if (mShadow) mShadow->Update(dt);
  // A space is ready only when each of its pockets is. Nothing runs between the end of the
  // open pocket's update and the check below, so a pocket that has just found itself not ready
  // answers for the space around it too: each space of an open chain is not walked again by
  // every space that holds it, frame after frame.
  bool innerNotReady = false;
  if (TPocket* open = mOpenPocket) {
    open->Update(dt);
    innerNotReady = open->mUpdateEndedNotReady;
  }
  mUpdateEndedNotReady = innerNotReady;
  if (mCloseAfterAllToolsTakenUpdate) {
    if (!innerNotReady && IsReadyToClose()) {
      mCloseAfterAllToolsTakenUpdate = false;
      if (GetSpaceKind() == 8)
        PostGameEvent(MakeGameEvent("closepocket", 500, ""), false);
      else
        PostGameEvent(MakeGameEvent("goback", 100, ""), false);
    } else {
      mUpdateEndedNotReady = true;
    }
  }
  // The outermost room acts on its pockets' closing; pockets are driven from it.
  if (GetSpaceKind() != 8) CloseDonePockets();
  return false;
}

void TRoom::DrawBackLayer() {
  // While the space's show or hide animation runs, its own layer moves and scales with it. The
  // shadow, the pocket open inside it and what a pocket draws on top (its frame and layer 3) are
  // drawn in place and at full size.
  {
    std::unique_ptr<TRenderOrigin> origin;
    if (mOwnEffector && mOwnEffector->GetTarget())
      origin = std::make_unique<TRenderOrigin>(GetX(), GetY(), GetScaleX(), GetScaleY());
    TBaseRoom::DrawBackLayer();
  }
  if (mShadow) mShadow->Draw();
  if (mOpenPocket) mOpenPocket->DrawBackLayer();
  DrawOwnTop();
}

void TRoom::DrawMiddleLayer() {
  DrawLayer(1);
  if (mOpenPocket) mOpenPocket->DrawMiddleLayer();
}

void TRoom::DrawOverlayEffect() {
  TGameSpace::DrawOverlayEffect();
  for (TPocket* pocket : mPockets) pocket->DrawOverlayEffect();
}

// ---- pointer ----

bool TRoom::PointerOutsideClip(const TObjectMouseEvent& event) const {
  if (mClipRect[2] <= 0) return false;
  // The far edges in 64 bits: a rectangle may reach past the int32 range.
  const int64_t right = static_cast<int64_t>(mClipRect[0]) + mClipRect[2];
  const int64_t bottom = static_cast<int64_t>(mClipRect[1]) + mClipRect[3];
  return event.mX < mClipRect[0] || event.mX >= right || event.mY < mClipRect[1] || event.mY >= bottom;
}

bool TRoom::OnMouseDown(const TObjectMouseEvent& event) {
  if (mInputBlocked || PointerOutsideClip(event)) return false;
  if (mOpenPocket) return PressWithOpenPocket(*this, event);
  mNote.clear();
  TObject* under = HitTestObjects(event.mX, event.mY);
  bool taken = TBaseRoom::OnMouseDown(event);
  if (under) mNote = under->GetHintText(event);
  return taken;
}

bool TRoom::OnMouseMove(const TObjectMouseEvent& event) {
  if (mInputBlocked) return false;
  if (mOpenPocket) return mOpenPocket->OnMouseMove(event);
  return TBaseRoom::OnMouseMove(event);
}

bool TRoom::OnMouseUp(const TObjectMouseEvent& event) {
  if (mInputBlocked) return false;
  // The open pocket answers first. A pocket that is closing answers no without asking its
  // objects, so a release then reaches the room's own objects.
  const bool closing = mOpenPocket && !mOpenPocket->mOpen;
  bool taken = !closing && mOpenPocket && mOpenPocket->OnMouseUp(event);
  if (!taken) taken = TGameSpace::OnMouseUp(event);
  TObject* under = HitTestObjects(event.mX, event.mY);
  mNote = under ? under->GetHintText(event) : std::string();
  return taken;
}

bool TRoom::OnMouseDrag(const TObjectMouseEvent& event) { return TBaseRoom::OnMouseDrag(event); }

bool TRoom::GetCursorName(int32_t x, int32_t y, std::string& out) {
  if (mInputBlocked) {
    out.clear();
    return false;
  }
  if (mOpenPocket && mOpenPocket->GetCursorName(x, y, out)) return true;
  return TGameSpace::GetCursorName(x, y, out);
}

TObject* TRoom::FindHoveredObject() {
  if (mOpenPocket) return mOpenPocket->FindHoveredObject();
  return TGameSpace::FindHoveredObject();
}

TObject* TRoom::HitTestObjects(int32_t x, int32_t y) {
  if (mOpenPocket) return mOpenPocket->HitTestObjects(x, y);
  return TGameSpace::HitTestObjects(x, y);
}

TObject* TRoom::HitTestObjectsB(int32_t x, int32_t y) {
  if (mOpenPocket) return mOpenPocket->HitTestObjectsB(x, y);
  return TGameSpace::HitTestObjectsB(x, y);
}

// ---- the room's objects ----

void TRoom::NotifyObjectsA() {
  for (TObject* object : mObjects) object->OnRoomNotice(0);
  for (TPocket* pocket : mPockets) pocket->NotifyObjectsA();
}

void TRoom::NotifyObjectsD() {
  for (TObject* object : mObjects) object->StopHintEffect();
  for (TPocket* pocket : mPockets) pocket->NotifyObjectsD();
}

bool TRoom::ShowHint() { return ShowRoomHint(*this); }

void TRoom::ShowBackHint() { ShowRoomBackHint(*this); }

void TRoom::CollectToolsToOpenPockets() { CollectToolsToOpenPocketsIn(*this); }

bool TRoom::OnObjectClick(TObject* object) { return RoomObjectClick(*this, object); }

bool TRoom::OnObjectTool(TObject* object, TTool* tool, int32_t flag) {
  (void)flag;
  return RoomObjectTool(*this, object, tool);
}

bool TRoom::OnToolsEntryDone(const TToolsEntries& entries, TObject* object, float delay) {
  // The room's own steps (flags, the decision to close and its event) come before the host hears.
  RoomToolsEntriesDone(*this, entries, object);
  TBaseRoom::OnToolsEntryDone(entries, object, delay);
  return false;
}

void TRoom::OnSpaceMessage(int32_t a, int32_t b) {
  if (a != 0 || b != 0) TBaseRoom::OnSpaceMessage(a, b);
  // Each pocket's objects move by the pocket's own place (its rectangle's x and y), whatever
  // the room's offset.
  for (TPocket* pocket : mPockets) pocket->OnSpaceMessage(pocket->mRect[0], pocket->mRect[1]);
}

void TRoom::HighlightObjects(bool on) { TBaseRoom::HighlightObjects(on); }

namespace {
void BindPocketsToEffectors(TRoom& space, const TEffectorsByName& byName) {
  for (TPocket* pocket : space.mPockets) {
    pocket->BindObjectsToEffectors(byName);
    BindPocketsToEffectors(*pocket, byName);
  }
}
}  // namespace

void TRoom::BindEffectors() {
  // Called once the room's effectors are read: the pockets look them up in this list (a
  // pocket's list is its owner's), so one lookup by name serves them all.
  const TEffectorsByName byName = EffectorsByName();
  BindObjectsToEffectors(byName);
  BindPocketsToEffectors(*this, byName);
}

void TRoom::GatherEffectorRefs(std::vector<std::string*>& refs) {
  // The pockets' objects share the room's effectors: they count among its references.
  TGameSpace::GatherEffectorRefs(refs);
  for (TPocket* pocket : mPockets) pocket->GatherEffectorRefs(refs);
}

TRoom* TRoom::GetOutermostRoom() {
  TRoom* room = this;
  while (auto* pocket = dynamic_cast<TPocket*>(room)) {
    if (!pocket->mOwnerRoom) break;
    room = pocket->mOwnerRoom;
  }
  return room;
}

TObject* TRoom::ResolveTarget(const TActionTarget& target) {
  TRoom* outermost = GetOutermostRoom();
  if (target.mFirst.empty() && target.mSecond.empty()) {
    if (TObject* object = FindObject(target.mName)) return object;
    return outermost != this ? outermost->FindObject(target.mName) : nullptr;
  }
  if (!target.mFirst.empty() && target.mFirst != outermost->mName) return nullptr;
  // A pocket part names a pocket of the room, at any depth.
  if (!target.mSecond.empty()) {
    TPocket* pocket = outermost->FindPocket(target.mSecond);
    return pocket ? pocket->FindObject(target.mName) : nullptr;
  }
  return outermost->FindObject(target.mName);
}

void TRoom::UnlockObjects(const TActionGroup& names) {
  for (const TActionTarget& target : names) {
    if (TObject* object = ResolveTarget(target)) object->Unlock();
  }
  TGameSpace::UnlockObjects(names);
  if (mSetToolsToOpenPocketAuto) CollectToolsToOpenPockets();
}

void TRoom::LockObjects(const TActionGroup& names) {
  for (const TActionTarget& target : names) {
    if (TObject* object = ResolveTarget(target)) object->Lock();
  }
  TGameSpace::LockObjects(names);
  if (mSetToolsToOpenPocketAuto) CollectToolsToOpenPockets();
}

void TRoom::SetController(TGameSpaceHost* host) {
  mHost = host;
  for (TPocket* pocket : mPockets) pocket->SetController(host);
}

TPocket* TRoom::CreatePocket(const std::string& name, const std::string& type) {
  // No pocket factory is installed: every type makes a plain pocket.
  (void)type;
  auto* pocket = new TPocket();
  pocket->mName = name;
  pocket->SetName(name);
  return pocket;
}

namespace {
// The answers of the open hint question. Spaces are numbered in the order their collection
// starts. A space whose collection met a space still being collected (a link back up the
// chain, as a moved object may make) waits: its answer is that of the earliest such space,
// known when that one ends; until then it answers false again, as a space being collected does.
struct THintAnswers {
  std::unordered_map<const TRoom*, bool> mAnswer;
  std::unordered_map<const TRoom*, uint64_t> mWaiting;  // the earliest turn it waits on
  std::vector<const TRoom*> mWaitingOrder;
  uint64_t mTurns = 0;
  // The earliest turn the collection running now has met among those still going on.
  uint64_t mEarliestMet = UINT64_MAX;
  std::unordered_map<TTool*, bool> mToolComplete;
};
THintAnswers* gHintAnswers = nullptr;
}  // namespace

TRoomHintQuestion::TRoomHintQuestion() {
  if (gHintAnswers) return;
  gHintAnswers = new THintAnswers();
  mOpened = true;
}

TRoomHintQuestion::~TRoomHintQuestion() {
  if (!mOpened) return;
  delete gHintAnswers;
  gHintAnswers = nullptr;
}

bool TRoomHintQuestion::ToolComplete(TTool* tool) {
  if (!gHintAnswers) return tool->IsComplete();
  auto known = gHintAnswers->mToolComplete.find(tool);
  if (known != gHintAnswers->mToolComplete.end()) return known->second;
  const bool complete = tool->IsComplete();
  gHintAnswers->mToolComplete.emplace(tool, complete);
  return complete;
}

bool TRoom::HasHintTargets() {
  const TRoomHintQuestion question;
  THintAnswers& answers = *gHintAnswers;
  auto known = answers.mAnswer.find(this);
  if (known != answers.mAnswer.end()) return known->second;
  if (mCollectingHintTargets) {
    answers.mEarliestMet = std::min(answers.mEarliestMet, mHintTurn);
    return false;
  }
  auto waiting = answers.mWaiting.find(this);
  if (waiting != answers.mWaiting.end()) {
    answers.mEarliestMet = std::min(answers.mEarliestMet, waiting->second);
    return false;
  }
  mHintTurn = ++answers.mTurns;
  const uint64_t metOutside = answers.mEarliestMet;
  answers.mEarliestMet = UINT64_MAX;
  const size_t waitingBefore = answers.mWaitingOrder.size();
  mCollectingHintTargets = true;
  std::vector<TObject*> targets;
  CollectHintTargets(targets);
  mCollectingHintTargets = false;
  const bool answer = !targets.empty();
  const uint64_t met = answers.mEarliestMet;
  answers.mEarliestMet = std::min(metOutside, met);
  if (met >= mHintTurn) {
    // It waits on nothing begun before it: its answer is its own, and that of every space met
    // since that waited on it.
    answers.mAnswer[this] = answer;
    for (size_t i = waitingBefore; i < answers.mWaitingOrder.size(); ++i) {
      answers.mAnswer[answers.mWaitingOrder[i]] = answer;
      answers.mWaiting.erase(answers.mWaitingOrder[i]);
    }
    answers.mWaitingOrder.resize(waitingBefore);
  } else if (answer) {
    // A target found is found whatever is still being collected.
    answers.mAnswer[this] = true;
  } else {
    answers.mWaiting[this] = met;
    answers.mWaitingOrder.push_back(this);
  }
  return answer;
}

bool TRoom::ResolveConnectedRooms() {
  // Two rooms that name each other would ask each other for ever: a room already being asked
  // answers false.
  if (mAskingWorkLeft) return false;
  mAskingWorkLeft = true;
  mConnectedRooms.clear();
  for (const std::string& name : mConnectedRoomNames) {
    if (TGameSpace* room = SceneFindRoom(name)) mConnectedRooms.push_back(room);
  }
  bool result = false;
  std::vector<TObject*> targets;
  {
    const TRoomHintQuestion question;
    CollectHintTargets(targets);
  }
  if (!targets.empty()) {
    for (TObject* target : targets) {
      if (target->mRoomLink.empty()) {
        result = true;
        break;
      }
      TRoom* linked = dynamic_cast<TRoom*>(SceneFindRoom(target->mRoomLink));
      if (!linked || !linked->HasHintTargets()) {
        result = true;
        break;
      }
    }
    if (!result) {
      for (TGameSpace* room : mConnectedRooms) {
        if (room->ResolveConnectedRooms()) {
          result = true;
          break;
        }
      }
    }
  }
  mAskingWorkLeft = false;
  return result;
}

// ---- saved state ----

void TRoom::SaveState(TBaseBuffer& buffer) {
  // The space block ends with the objects and the "hint_on_show" text (written once).
  TGameSpace::SaveState(buffer);
  buffer.WriteBool(mMapFlag);
  buffer.WriteBool(mFirstShowPending);
  buffer.WriteInt32(mShowCount);
  buffer.WriteInt32(mCurrentListIndex);
  SavePocketsState(*this, buffer);
}

bool TRoom::ReadRoomBlock(TBaseBuffer& buffer) {
  if (!ReadSpaceBlock(buffer)) return false;
  if (buffer.Remaining() < 10) return false;
  bool mapFlag = false, firstShowPending = false;
  const bool mapFlagByte = SceneReadFlag(buffer, mapFlag);
  const bool flags = SceneReadFlag(buffer, firstShowPending) && mapFlagByte;
  int32_t showCount = buffer.ReadInt32();
  int32_t listIndex = buffer.ReadInt32();
  // The show count and the items-list index are kept as stored: an index that names none of
  // the lists gives no current list.
  if (!flags) return false;
  mMapFlag = mapFlag;
  mFirstShowPending = firstShowPending;
  mShowCount = showCount;
  mCurrentListIndex = listIndex;
  return LoadPocketsState(*this, buffer);
}

bool TRoom::LoadState(TBaseBuffer& buffer) {
  return LoadStateAtomically(
      // Bytes after the room's block are not read.
      buffer, [this](TBaseBuffer& in) { return ReadRoomBlock(in); },
      [this](TBaseBuffer& out) { TRoom::SaveState(out); });
}

// ---- factory ----

TRoom* TRoomFactory::Create(int32_t a, int32_t b) {
  (void)a, (void)b;
  GetRoomFactory();
  return new TRoom();
}

namespace {
TRoomFactory* gRoomFactory = nullptr;
}

TRoomFactory* GetRoomFactory() {
  if (!gRoomFactory) gRoomFactory = new TRoomFactory();
  return gRoomFactory;
}

void CreateRoomFactory() { GetRoomFactory(); }

void DeleteRoomFactory() {
  delete gRoomFactory;
  gRoomFactory = nullptr;
}
