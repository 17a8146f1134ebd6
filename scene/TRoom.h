// TRoom: a scene loaded from a room description file. It reads the file's "Common" keys, its
// objects (and the objects of its extra "animfiles"), its tools and effectors, binds them, and
// runs the room: show (with its music rule), hide, update, draw, pointer routing and its saved
// state. The main menu holds one and calls, in this order: LoadFile("mainmenu.xml"),
// LoadObjectsResources(0) once; on each opening mOpen = true and Show(); every frame
// Update(dt) and DrawBackLayer(). It sends the room no pointer input.
//
// Room file: the root element (any name) with optional children "Common", "Objects",
// "pockets", "lists", "tools", "globaltools", "effector", "sound", "itemtofind". A missing or
// malformed file leaves the room empty. Names the file gives (textures, extra files) go through
// the file layer and must be relative without "..".
//
// Saved state (SaveState / LoadState), after the space's block (whose object part ends with
// the "hint_on_show" text): map flag u8 | first show pending u8 | show count i32 | items-list
// index i32 | one nested buffer per pocket. A damaged buffer is logged and changes nothing.
//
// Pockets (scene/TPocket.h) and items lists (scene/ItemsList.h) are read with the room. The
// items bind to the room's objects (an item object with a click limit of its own is found with
// one click); the lists load and free with the room's resources; the room's update plays the
// current list and, once it is found to its end, completes it once and goes on to the next.
// Each show puts the room's "hint_on_show" tip on the shell's tip panel, when one is installed.
// The room treats its pockets as part of itself: their objects bind the room's effectors (a
// room object and a pocket object that name one effector each run a copy of it), answer
// the room's object lookups and action lists, and while a pocket is open it takes the pointer,
// the hit tests and the cursor. The room closes its innermost pocket itself when that pocket
// has posted "closepocket" and the delay has run out (a pocket done with its work completes
// first); "goback" is left to whoever holds the room.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "scene/TBaseRoom.h"
#include "scene/TExecuter.h"

class TFaderShadow;
class TPocket;
struct TToolsToOpenPockets;
class TTool;
class TToolList;

class TRoom : public TBaseRoom, public TExecuterRoom {
 public:
  TRoom();
  ~TRoom() override;

  // ---- game-space slots that the room overrides ----
  void Clear(bool deleteAll) override;  // also clears (and with true deletes) the pockets
  bool LoadState(TBaseBuffer& buffer) override;
  void LoadFile(const std::string& fileName) override;
  void LoadFromXml(const TiXmlElement* element) override;
  void Show() override;
  void Hide() override;
  void ApplyStateLists() override;  // the room's completion ("Complete")
  void ResetPlacement() override;   // first show ("OnFirstShow")
  // While the show/hide animation runs, the room is drawn around its position at its scale.
  void DrawBackLayer() override;
  void DrawMiddleLayer() override;
  void DrawOverlayEffect() override;  // the tool hint, then each pocket's
  void SaveState(TBaseBuffer& buffer) override;
  bool OnMouseDown(const TObjectMouseEvent& event) override;
  bool OnMouseMove(const TObjectMouseEvent& event) override;
  bool OnMouseUp(const TObjectMouseEvent& event) override;
  bool OnMouseDrag(const TObjectMouseEvent& event) override;
  // Textures once until FreeObjectsResources ("Prepare"); the argument is not used.
  void LoadObjectsResources(int arg) override;
  void FreeObjectsResources() override;  // "Release"
  void NotifyObjectsA() override;
  bool ShowHint() override;
  void OnSpaceMessage(int32_t a, int32_t b) override;
  TObject* FindHoveredObject() override;
  TObject* HitTestObjects(int32_t x, int32_t y) override;
  TObject* HitTestObjectsB(int32_t x, int32_t y) override;
  bool GetCursorName(int32_t x, int32_t y, std::string& out) override;
  void HighlightObjects(bool on) override;
  void NotifyObjectsD() override;
  // Answered by name through the outermost space's object order (below), never by a walk.
  TObject* FindObject(const std::string& id) override;
  // Binds the objects of the room and of every pocket, at any depth.
  void BindEffectors() override;
  // The room's objects, then each pocket's (depth first): a room object and a pocket object
  // that name one effector each run a copy of their own.
  void GatherEffectorRefs(std::vector<std::string*>& refs) override;
  // The rooms named by "connectedroomsformap" need a rooms list, which the engine never has.
  bool ResolveConnectedRooms() override;
  // Keeps the object order of the outermost space that holds this one up to date.
  void OnObjectAppended(TObject* object, TObject* parent) override;

  // ---- drawable ----
  bool Update(float dt) override;

  // ---- object listener: the room resolves unlock and lock itself ----
  void UnlockObjects(const TActionGroup& names) override;
  void LockObjects(const TActionGroup& names) override;
  // Used objects open their pockets, post minigame and dialog events (scene/TRoomActions.h).
  bool OnObjectClick(TObject* object) override;
  bool OnObjectTool(TObject* object, TTool* tool, int32_t flag) override;
  bool OnToolsEntryDone(const TToolsEntries& entries, TObject* object, float delay) override;

  // ---- what the item executers ask of the room (scene/TRoomExecuters.cpp) ----
  TItemEntryState GetItemEntryState(TObject* object) override;
  bool CurrentListContains(TObject* object) override;
  TRoomGameListener* GetGameListener() override { return mGameListener; }
  // Deletes the target hint when it points at the object.
  void DropHintEffectOf(TObject* object) override;
  // Found, missed and interaction notices go to the listener (not owned; null for none), here
  // and in every pocket.
  void SetGameListener(TRoomGameListener* listener);

  // ---- the room's own operations ----
  virtual void ReleasePockets();
  virtual void LoadBackImage(const TiXmlElement* element) { (void)element; }
  // Attaches the host to the room and to every pocket (null detaches).
  virtual void SetController(TGameSpaceHost* host);
  // FindPocketDeep's answer (a pocket overrides it with FindPocketIn's).
  virtual TPocket* FindPocket(const std::string& name);
  // The innermost open pocket completes; true when one did (else the argument).
  virtual bool CloseInnermostIfDone(bool value);
  // Whether the space's objects give hint targets (a pocket being collected answers false).
  // Inside one hint question each space is collected once: a space met again while the spaces
  // it waits on are still being collected answers false, and takes their answer when they end.
  virtual bool HasHintTargets();
  virtual void ShowBackHint();
  virtual TPocket* CreatePocket(const std::string& name, const std::string& type);
  virtual void CollectToolsToOpenPockets();
  virtual void CollectToolsToOpenMinigame() {}

  // Reads a room description that is already parsed (LoadFile's steps after opening the file).
  void LoadRoot(const TiXmlElement* root);
  // Every object's tools entries done, every "objneedlockedtoclose" object locked, and every
  // pocket ready too.
  bool IsReadyToClose();
  // The resolved object of an action target of this room or pocket ("id", "room.id",
  // "room.pocket.id"; the room is the outermost one), or null.
  TObject* ResolveTarget(const TActionTarget& target);
  // The outermost room that holds this space (itself for a room).
  TRoom* GetOutermostRoom();
  bool IsPrepared() const { return mPrepared; }
  // The pocket loader has appended the pocket to this space's pockets.
  void OnPocketAppended(TPocket* pocket);
  // What FindPocketDeep (deep) or FindPocketIn gives for this space, through its index.
  TPocket* LookUpPocket(const std::string& name, bool deep);
  // TObject::FindChild for an object of this space's trees, through the object order: false
  // when the object is not in the order (it is then walked).
  bool FindBelow(const TObject* object, const std::string& id, TObject*& found);

  std::vector<TPocket*> mPockets;  // owned, in file order
  // The space whose pockets list holds this one: null for a room, and for a pocket until the
  // pocket loader appends it.
  TRoom* mHolder = nullptr;
  TPocket* mOpenPocket = nullptr;  // not owned
  std::unique_ptr<TFaderShadow> mShadow;
  std::vector<std::string> mToolsToClosePocket;
  bool mCloseAfterAllToolsTaken = false;
  bool mCloseAfterAllToolsTakenUpdate = false;
  // Set when this space's last update ended knowing that the space is not ready to close.
  bool mUpdateEndedNotReady = false;
  bool mMapFlag = false;
  bool mFirstShowPending = true;
  bool mCollectingHintTargets = false;
  int32_t mBackHintX = 0;
  int32_t mBackHintY = 0;
  std::unique_ptr<TToolList> mGlobalTools;  // the room's own "globaltools", when any
  std::vector<std::string> mObjNeedLockedToClose;
  std::vector<TObject*> mLockObjects;          // resolved by LoadObjectsResources; not owned
  TRoomGameListener* mGameListener = nullptr;  // not owned
  // The target hint (mEffectA) as the hint made it, and the object it points at; the hint is
  // that object's only while mEffectA is still this effect.
  DrawObject* mHintTargetEffect = nullptr;  // not owned: compared only
  TObject* mHintTarget = nullptr;

  // Game-space fields the room file sets.
  bool mSetToolsToOpenPocketAuto = false;
  bool mFileLoaded = false;
  bool mPrepared = false;
  bool mNavigation[3] = {false, false, false};  // "left", "top", "right"
  std::vector<std::string> mAnimFiles;

 protected:
  // Reads the room layout without a snapshot of its own: the outermost LoadState keeps the one
  // copy that a damaged block puts back.
  bool ReadRoomBlock(TBaseBuffer& buffer);
  friend bool LoadPocketsState(TRoom& space, TBaseBuffer& buffer);
  // What a pocket draws over everything else of its own (its frame and layer 3): after its
  // shadow and the pocket open inside it, in place and at full size while the pocket grows or
  // shrinks.
  virtual void DrawOwnTop() {}
  // Takes a "closepocket" whose delay has run out off the pending events and closes the
  // innermost pocket (completing it first).
  void CloseDonePockets();
  bool PointerOutsideClip(const TObjectMouseEvent& event) const;
  bool mAskingWorkLeft = false;
  // Where this space's hint targets were collected in the open hint question (see
  // HasHintTargets).
  uint64_t mHintTurn = 0;

 public:
  // What the last collection of the tools to open the pockets found (CollectToolsToOpenPockets
  // through scene/TRoomActions.h), kept so that the next one gathers again only the pockets
  // whose objects changed.
  std::unique_ptr<TToolsToOpenPockets> mToolsToOpen;

 private:
  // Every object of the outermost space (the one no pockets list holds) in the order FindObject
  // searches it: the space's objects depth first, then each pocket's, at any depth. Each space
  // of it covers one stretch of that order [mStretchBegin, mStretchEnd), and its FindObject is
  // the first object of the name inside its stretch. Places are whole slots (slot << 32);
  // objects loaded into a space after the order was made take the next slot when they come
  // last, or the places just after the one before them (the objects of an animation file under
  // an earlier object). A child added at the end of an object's children takes places between
  // the one before it and the next, inside the slot of the one before it; a child taken out
  // gives its places back. Made again on the first lookup after any other change
  // (SceneTreeStamp), or when a slot has no room left.
  struct TObjectOrder {
    uint64_t mStamp = 0;  // SceneTreeStamp when made; 0: to be made again
    uint64_t mMaking = 0;
    uint64_t mSlots = 0;
    std::unordered_map<std::string, std::map<uint64_t, TObject*>> mByName;
    std::unordered_map<const TObject*, uint64_t> mPlace;
    std::map<uint64_t, TObject*> mByPlace;
  };
  friend void SceneChildAdded(TObject* parent, TObject* child);
  friend void SceneChildRemoved(TObject* parent, TObject* child);
  TRoom* OrderHolder();
  TObjectOrder& MadeObjectOrder();
  void ForgetObjectOrder();
  void PlaceSpace(TObjectOrder& order, uint64_t making);
  bool PlaceAfter(TObjectOrder& order, TObject* object, const TObject* before);
  static bool PlaceChild(TObjectOrder& order, TObject* parent, TObject* child);
  static void Unplace(TObjectOrder& order, TObject* child);
  std::unique_ptr<TObjectOrder> mObjectOrder;  // the outermost space's only
  uint64_t mStretchMaking = 0;
  uint64_t mStretchBegin = 0, mStretchEnd = 0;
  // FindPocket's answers for every name, one-level and deep, made on the first lookup after a
  // change.
  uint64_t mPocketStamp[2] = {0, 0};
  std::unordered_map<std::string, TPocket*> mPocketByName[2];
};

// One question for hint targets (a room's hint, HasHintTargets). While one is open, what each
// pocket answered to HasHintTargets and whether each tool is complete are kept and given again:
// a pocket linked from many objects, or reached along many paths through nested pockets, is
// collected once, and a tool named by many objects is asked once. Nothing a question asks
// changes the room. A question opened while one is open joins it.
class TRoomHintQuestion {
 public:
  TRoomHintQuestion();
  ~TRoomHintQuestion();
  TRoomHintQuestion(const TRoomHintQuestion&) = delete;
  TRoomHintQuestion& operator=(const TRoomHintQuestion&) = delete;
  // TTool::IsComplete, asked once per open question (every time without one).
  static bool ToolComplete(TTool* tool);

 private:
  bool mOpened = false;
};

// The room factory: one process-wide instance made at start-up and deleted at shutdown.
class TBaseRoomFactory {
 public:
  virtual ~TBaseRoomFactory() = default;
  virtual TRoom* Create(int32_t a, int32_t b) = 0;
};

class TRoomFactory : public TBaseRoomFactory {
 public:
  // A fresh room on every call; both arguments are ignored.
  TRoom* Create(int32_t a, int32_t b) override;
};

// Made on first use (or by CreateRoomFactory at start-up, which leaves an existing one in
// place); DeleteRoomFactory deletes it and clears the pointer.
TRoomFactory* GetRoomFactory();
void CreateRoomFactory();
void DeleteRoomFactory();
