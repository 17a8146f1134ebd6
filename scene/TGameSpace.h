// TGameSpace: the abstract base of every scene container (rooms and pockets). A space owns the
// scene objects and effectors read from its description, routes the pointer to its objects
// (the one drawn last is asked first), draws them in three layers inside an optional clip
// rectangle, plays its sounds, applies its on-show and on-hide state lists, saves and restores
// its state, and is the TObjectListener through which its objects report. What it does not
// handle itself it hands to an optional host (TGameSpaceHost); the game attaches none, so the
// forwarding is then a no-op. Only rooms (scene/TRoom.h) are ever constructed.
//
// Loading order, driven by the room: LoadFromXml (ends with LoadStateLists and LoadMusic),
// LoadObjects, RegisterSounds, LoadEffectors, BindEffectors, OnLoaded.
//
// Names: the space's own name (mName, key "name") and its drawable name tag (DrawObject's,
// GetName/SetName) are two fields; the tag is the name, or a random number's decimal text when
// the name is empty, and is what logs and the saved state carry.
//
// Saved state (SaveState / LoadState), integers little-endian, floats as int32 thousandths:
//   name tag (u16 length + bytes) | extra flag u8 | hint used u8 | extra text (string) |
//   time i32 | one nested buffer per effector | mMoveX (24 bytes) | mMoveY (24 bytes) |
//   one nested buffer per top object (SaveObjectsState)
// A nested buffer is a u32 count, the bytes and their CRC-32. Counts of effectors and objects
// are not written: the reader must hold the same ones in the same order. LoadState checks every
// nested count against the bytes left and every check value; a state must be whole (no block
// missing). Values are kept as stored where every later step holds them, bytes after a block's
// record or after the whole state are not read, and the saved tag replaces the space's even
// when it differs from its name. A damaged state is logged and the space keeps the state it
// had, byte for byte (nothing is half restored).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/RefPtr.h"
#include "graphics/DrawObject.h"
#include "graphics/StaticImage.h"
#include "graphics/TClippingImage.h"
#include "app/TValueAnimator.h"
#include "scene/TActionLists.h"
#include "scene/TObjectListener.h"

class TBaseBuffer;
class TEffector;
class TGameSpace;
class TObject;
class TTexture;
class TTool;
class TiXmlElement;
struct TObjectMouseEvent;

// The space's effectors by name, each name's in GetEffector order.
using TEffectorsByName = std::unordered_map<std::string, std::vector<TEffector*>>;

// The sound side of a space: its primary base.
class TGameSoundPlayer {
 public:
  virtual ~TGameSoundPlayer() = default;
  virtual void PlaySound(const std::string& name) { (void)name; }
  virtual void PlayRunSounds() {}
};

// The optional host of a space: what a game around the rooms would do across spaces. Nothing
// in the game attaches one; room_play attaches a recording host. Every operation is empty.
class TGameSpaceHost {
 public:
  virtual ~TGameSpaceHost() = default;
  virtual void OnSpaceCompleted(TGameSpace* space) { (void)space; }
  virtual void OnSpaceReset(TGameSpace* space) { (void)space; }
  virtual void OnSpaceShown(TGameSpace* space) { (void)space; }
  virtual void OnSpaceHidden(TGameSpace* space) { (void)space; }
  virtual void OnSpaceUnused() {}
  virtual void ActivateObjects(const TActionGroup& names) { (void)names; }
  virtual void DeactivateObjects(const TActionGroup& names) { (void)names; }
  virtual void ShowObjects(const TActionGroup& names) { (void)names; }
  virtual void HideObjects(const TActionGroup& names) { (void)names; }
  virtual void LockObjects(const TActionGroup& names) { (void)names; }
  virtual void UnlockObjects(const TActionGroup& names) { (void)names; }
  virtual void AddTasks(const TNameGroup& tasks) { (void)tasks; }
  virtual void RemoveTasks(const TNameGroup& tasks) { (void)tasks; }
  virtual void ApplyAObj(const TNameGroup& names) { (void)names; }
  virtual void ApplyRObj(const TNameGroup& names) { (void)names; }
  virtual void ApplyCObj(const TNameGroup& names) { (void)names; }
  virtual void OnEffectorList(const TActionGroup& names, TObject* object) { (void)names, (void)object; }
  virtual void OnEffectorSList(const TActionGroup& names, TObject* object) { (void)names, (void)object; }
  virtual void OnToolsEntryDone(const TToolsEntries& entries, TObject* object, float delay) {
    (void)entries, (void)object, (void)delay;
  }
  // The rooms' per-frame call and their pointer notices.
  virtual void OnRoomUpdate(TGameSpace* space) { (void)space; }
  virtual void OnObjectMouseEnter(TObject* object, const TObjectMouseEvent& event) {
    (void)object, (void)event;
  }
  virtual void OnObjectMouseLeave(TObject* object, const TObjectMouseEvent& event) {
    (void)object, (void)event;
  }
  virtual void OnObjectMouseOver(TObject* object, const TObjectMouseEvent& event) {
    (void)object, (void)event;
  }
  virtual void OnObjectMouseDown(TObject* object, const TObjectMouseEvent& event) {
    (void)object, (void)event;
  }
  virtual void OnObjectMouseUp(TObject* object, const TObjectMouseEvent& event) { (void)object, (void)event; }
  // The rooms' per-room command (ReportToHost).
  virtual void Report(int32_t arg) { (void)arg; }
};

// An "itemtofind" record of a description.
struct TItemToFind {
  std::string mId;
  TClippingImage mImage;
};

class TGameSpace : public TGameSoundPlayer, public DrawObject, public TObjectListener {
 public:
  TGameSpace();
  TGameSpace(const TGameSpace&) = delete;
  TGameSpace& operator=(const TGameSpace&) = delete;
  ~TGameSpace() override;

  // ---- virtual operations in slot order (after TGameSoundPlayer's two) ----
  void PlaySound(const std::string& name) override;  // 1
  void PlayRunSounds() override;                     // 2
  virtual int GetSpaceKind() { return 0; }           // 3: room 1, pocket 8
  virtual bool IsKind(int mask) { return (mask & GetSpaceKind()) != 0; }
  virtual void Clear(bool deleteAll);  // 5
  virtual void UnloadResources();
  virtual void LoadResources(int arg);
  // False (logged) when the buffer is damaged; the space then keeps the state it had.
  virtual bool LoadState(TBaseBuffer& buffer);
  virtual void LoadFile(const std::string& fileName) { (void)fileName; }  // 9
  virtual void LoadFromXml(const TiXmlElement* element);
  // Reads one nested buffer per top object; false when one is damaged (nothing applied).
  virtual bool RestoreObjectsState(TBaseBuffer& buffer);
  virtual void LoadObjects(const TiXmlElement* element, TObject* parent);
  virtual void LoadStateLists(const TiXmlElement* element);
  virtual void SaveObjectsState(TBaseBuffer& buffer);
  virtual void OnLoaded() {}  // 15
  virtual void Show();
  virtual void Hide();
  virtual void ApplyStateLists() {}
  virtual void ResetPlacement();
  virtual std::string GetNote() { return mNote; }  // 20
  virtual std::string GetRules() { return mRules; }
  virtual std::string GetHelpFontName() { return mHelpFontName; }
  virtual void MarkClosing() { mClosing = true; }
  virtual bool CanLeave() { return true; }
  virtual void CompleteAsMinigame();  // 25
  virtual bool CanEnter() { return true; }
  virtual void DrawBackLayer() { DrawLayer(0); }
  virtual void DrawMiddleLayer() { DrawLayer(1); }
  virtual void DrawFrontLayer() { DrawLayer(2); }
  virtual void DrawOverlayEffect();  // 30
  virtual void AddTime(float dt) { mTime += dt; }
  virtual void SaveState(TBaseBuffer& buffer);
  virtual bool OnMouseDown(const TObjectMouseEvent& event);
  virtual bool OnMouseMove(const TObjectMouseEvent& event);
  virtual bool OnMouseUp(const TObjectMouseEvent& event);  // 35
  virtual bool OnMouseDrag(const TObjectMouseEvent& event) {
    (void)event;
    return false;
  }
  virtual void OnEnterFrame() {}
  virtual void OnLeaveFrame() {}
  virtual void LoadObjectsResources(int arg);
  virtual void FreeObjectsResources();  // 40
  virtual void NotifyObjectsA() {}
  virtual void OnResourcesLoaded(int arg) { (void)arg; }
  virtual bool ShowHint() {
    mHintUsed = true;
    return false;
  }
  virtual bool IsInHint() { return mInHint; }
  virtual void ReportToHost(int32_t arg) { (void)arg; }  // 45
  virtual void LoadMusic(const TiXmlElement* element);
  virtual void LoadSoundPlayList();
  virtual void RegisterSounds(const TiXmlElement* element);
  virtual void UnloadSoundPlayList();
  virtual bool CanBeOpened() { return mCanBeOpened; }  // 50
  virtual bool HasPendingAction() { return false; }
  virtual void OnToolTaken(int32_t arg) { (void)arg; }
  virtual void OnSpaceMessage(int32_t a, int32_t b) { (void)a, (void)b; }
  virtual bool AcceptsTool(TTool* tool) {  // 55
    (void)tool;
    return false;
  }
  virtual void OnSpaceTick() {}
  virtual void NotifyObjectsB(int32_t arg);
  virtual void NotifyObjectsC(int32_t arg);
  virtual void BlockInput() { mInputBlocked = true; }
  virtual void UnblockInput() { mInputBlocked = false; }  // 60
  virtual TObject* FindHoveredObject();
  virtual TObject* HitTestObjects(int32_t x, int32_t y) { return HitTest(true, x, y); }
  virtual TObject* HitTestObjectsB(int32_t x, int32_t y) { return HitTest(true, x, y); }
  virtual TObject* FindToolTarget(const std::string& toolName);
  // The caller keeps the index below GetEffectorCount (null outside it).
  virtual TEffector* GetEffector(int index);  // 65
  virtual int GetEffectorCount() { return static_cast<int>(mEffectors.size()); }
  virtual bool GetCursorName(int32_t x, int32_t y, std::string& out);
  virtual void StopRunSounds();
  virtual void HighlightObjects(bool on) { (void)on; }
  virtual void NotifyObjectsD() {}  // 70
  virtual TObject* FindObject(const std::string& id);
  virtual bool ContainsPoint(int32_t x, int32_t y);
  virtual void VisitConnected() {}
  virtual void OnSpaceHookB() {}
  virtual int GetSpaceValue() { return 0; }  // 75
  virtual void OnSpaceHookC() {}
  // One effector per element, and one copy more for every further object that names it (the
  // objects GatherEffectorRefs gives, in load order). Between BeginEffectorLoading and
  // EndEffectorLoading the objects are indexed by the names they give once for every call.
  virtual void LoadEffectors(const TiXmlElement* element);
  // Each object (or, failing it, its first descendant in depth-first order) that names an
  // effector is offered every effector of that name in GetEffector order: each takes the
  // object as its target, and the object keeps the last.
  virtual void BindEffectors();
  // The effector-name fields of the objects that share this space's effectors, in load order.
  virtual void GatherEffectorRefs(std::vector<std::string*>& refs);
  virtual bool ResolveConnectedRooms() { return false; }  // 79
  // The loader has just appended the object to the top objects (parent null) or to the
  // parent's children; rooms keep their name indexes up to date from here.
  virtual void OnObjectAppended(TObject* object, TObject* parent) { (void)object, (void)parent; }

  // ---- DrawObject ----
  bool Update(float dt) override;
  void Reset() override {}

  // ---- TObjectListener: what the space itself does (the host's, when one is attached) ----
  bool OnToolsEntryDone(const TToolsEntries& entries, TObject* object, float delay) override;
  void UnlockObjects(const TActionGroup& names) override;
  void LockObjects(const TActionGroup& names) override;
  void ActivateObjects(const TActionGroup& names) override;
  void DeactivateObjects(const TActionGroup& names) override;
  void ShowObjects(const TActionGroup& names) override;
  void HideObjects(const TActionGroup& names) override;
  void OnEffectorList(const TActionGroup& names, TObject* object) override;
  void OnEffectorSList(const TActionGroup& names, TObject* object) override;
  void AddTasks(const TNameGroup& tasks, TObject* object) override;
  void RemoveTasks(const TNameGroup& tasks, TObject* object) override;
  void ApplyAObj(const TNameGroup& names, TObject* object) override;
  void ApplyRObj(const TNameGroup& names, TObject* object) override;
  void ApplyCObj(const TNameGroup& names, TObject* object) override;

  // ---- non-virtual operations ----
  // Objects of that draw layer ("drawz"), in list order, inside the clip rectangle.
  void DrawLayer(int layer);
  // From the last top object to the first; the tool's hot point replaces (x, y) while a tool
  // is captured.
  TObject* HitTest(bool honourTool, int32_t x, int32_t y);
  // Walks every tree of the space: a click should ask HolderOf.
  TObject* FindParentOf(TObject* object);
  // FindParentOf's answer through the holder links (TObject::GetHolder), in the depth of the
  // object: its holder when the holder's tree is one of this space's (its top object belongs to
  // the space), else null.
  TObject* HolderOf(TObject* object);
  void SetObjectsListener(TObjectListener* listener);
  void CollectHintTargets(std::vector<TObject*>& targets);
  // The name tag prefixed by each enclosing space's name and a full stop.
  std::string GetFullPath();
  std::string GetRootTag();
  // The parent space is set through SetParentSpace, so that what is kept from the links follows.
  void SetParentSpace(TGameSpace* parent);
  // The outermost space above this one (the parent, then its parent, until a space has none or
  // is its own), itself when it has no parent.
  TGameSpace* OutermostSpace();
  void LoadItemsToFind(const TiXmlElement* element);
  void ApplyFlagsList(int index, const TFlagLists& lists);
  void ApplyStatesList(int index, const TStateLists& lists);
  void ReleaseObjects(bool deleteOwned);
  // The first object (of `objects`) that accepts a tool of the shell's inventory, and that
  // tool's slot. Needs the inventory of a game shell, which the engine never has: always false.
  // (The room finds the holders of its hint targets' tools itself: FindHintHolder.)
  bool FindInventoryHint(const std::vector<TObject*>& objects, int& objectIndex, int& slot);

  TGameSpaceHost* GetHost() const { return mHost; }
  // The offset the space adds to its objects' positions: its view offset (the move animators).
  // The show/hide effector's position is not part of it: that is applied once, as the render
  // origin the room draws under while the effector runs.
  float GetObjectsOffsetX() const { return mMoveX.GetValue(); }
  float GetObjectsOffsetY() const { return mMoveY.GetValue(); }
  // A description read in several parts (a room and its animation files) loads its effectors
  // with one index of the objects by the effector names they give, made here (every object is
  // loaded by then) and kept, renames and all, until the end: gathering the objects again for
  // each part would cost the parts times the objects.
  void BeginEffectorLoading();
  void EndEffectorLoading();
  // Binds the objects of this space by the effector names of the map (see BindEffectors).
  void BindObjectsToEffectors(const TEffectorsByName& byName);
  TEffectorsByName EffectorsByName();
  void SetHost(TGameSpaceHost* host) { mHost = host; }
  const std::vector<TObject*>& GetObjects() const { return mObjects; }

  // ---- fields, in the order the space declares them ----
  int32_t mRect[4] = {0, 0, 0, 0};  // x, y, w, h
  int32_t mShowCount = 0;
  std::string mName;  // the space's name (see the note on names above)
  bool mOpen = false;
  bool mInputBlocked = false;
  std::string mNote;
  std::string mRules;
  std::string mFileName;
  float mTime = 0.0f;
  TGameSpace* mParentSpace = nullptr;  // not owned; set through SetParentSpace
  bool mClosing = false;
  bool mHintUsed = false;
  bool mCompleted = false;
  bool mResetButtonAvailable = false;
  std::vector<std::string> mRunSounds;
  std::vector<std::string> mMusic;
  bool mStartMusicNow = true;
  int32_t mMusicAfterShowCount = 0;
  bool mStopPrevMusic = true;
  std::string mFolder;
  std::string mNeighbourNames[3];
  StaticImage mBackImage;
  RefPtr<TTexture> mBackImageRef;
  std::vector<TEffector*> mEffectors;  // owned
  // The effector-name fields of this space's objects at every depth, in load order (copies of
  // an effector rename them); not owned.
  std::vector<std::string*> mEffectorRefs;
  TEffector* mOwnEffector = nullptr;  // owned
  TGameSpaceHost* mHost = nullptr;    // not owned
  std::string mSaveKey;
  std::string mExtraStateText;
  bool mResourcesLoaded = false;
  uint8_t mExtraStateFlag = 0;  // kept as stored, any byte
  std::string mHelpFontName = "default16";
  TTool* mCaptureTool = nullptr;  // not owned
  TObject* mPressed = nullptr;    // not owned

  // On-show and on-hide state lists (entry k applies at the (k+1)-th showing).
  TActionTargetLists mUnlock, mActivate, mDeactivate, mVisible, mHide, mLock;
  TActionTargetLists mUnlockShow, mActivateShow, mDeactivateShow, mVisibleShow, mHideShow, mLockShow;
  TStateLists mStatesShow;
  TActionTargetLists mUnlockHide, mActivateHide, mDeactivateHide, mVisibleHide, mHideHide, mLockHide;
  TNameLists mTasksHide, mTasksShow, mTasksR, mTasksShowRemove;
  TFlagLists mFlagsShow, mFlags, mFlagsHide;
  TStateLists mStates, mStatesHide;
  TNameGroup mAObj, mRObj, mCObj, mAObjShow, mRObjShow, mCObjShow;
  bool mFreeze = false;
  bool mFreezeHide = false;

  std::vector<TObject*> mObjects;  // owned; the top objects in description order
  std::vector<TItemToFind> mFindItems;
  int32_t mClipRect[4] = {0, 0, 0, 0};  // x, y, w, h; clipping only when w > 0
  int32_t mVirtualWidth = 0;
  int32_t mVirtualHeight = 0;
  TValueAnimator mMoveX, mMoveY, mMoveA;
  std::string mShowSound, mHideSound;
  bool mUpdateObjects = true;
  bool mInHint = false;
  // The hint effects, owned: the target hint, the holder hint and the tool hint.
  DrawObject* mEffectA = nullptr;
  DrawObject* mEffectB = nullptr;
  DrawObject* mEffectC = nullptr;
  bool mCanBeOpened = true;
  std::vector<std::string> mConnectedRoomNames;
  std::vector<TGameSpace*> mConnectedRooms;  // not owned
  bool mCanShowBackHint = true;

 protected:
  // The space block without the roll-back (rooms read their own fields after it).
  bool ReadSpaceBlock(TBaseBuffer& buffer);
  // Reads with read(); when that fails the state saved by save() just before is read back,
  // so a damaged buffer leaves the space as it was.
  bool LoadStateAtomically(TBaseBuffer& buffer, const std::function<bool(TBaseBuffer&)>& read,
                           const std::function<void(TBaseBuffer&)>& save);
  void DeleteEffects();
  // The objects that name each effector, while effectors are read (see BeginEffectorLoading).
  struct TEffectorUsers;
  std::unique_ptr<TEffectorUsers> mEffectorUsers;
  bool mHasSoundList = false;  // RegisterSounds made the space's sound list
  // Step 1 of the first show: "robjshow", "cobjshow", "aobjshow" to the host.
  void HandFirstShowLists();

 private:
  // OutermostSpace's answer and the SpaceLinksStamp it was worked out at.
  TGameSpace* mOutermost = nullptr;
  uint64_t mOutermostStamp = 0;
};

// Reads one on-show/on-hide list text into its entries: entries split on ';' keeping empty
// ones ("a;;b" has three), items on ',' and each item by the one-item parser.
TActionTargetLists ParseSpaceTargetList(const std::string& text);
TFlagLists ParseSpaceFlagList(const std::string& text);
TStateLists ParseSpaceStateList(const std::string& text);
TNameLists ParseSpaceTaskList(const std::string& text);
