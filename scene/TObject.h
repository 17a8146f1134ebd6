// TObject: the scene object. A drawable that a game space (a room or a pocket) owns, updates,
// draws and hit-tests, that reacts to the pointer and to tools, and that hands the groups of
// its action lists to the space through its TObjectListener. Every object kind derives from it
// and calls the base behaviour of each operation it overrides.
//
// The virtual operations after DrawObject's keep this order; kinds append their own after
// them. "Pass-on" operations only hand the call to each child; hooks do nothing here.
//
// Placement: the stored position (mX, mY) relates to the drawn position (GetX, GetY) through
// the draw type: 0/3 (and any other) top-left, 1 centre, 2 bottom-right, 4 bottom-centre, 5 as
// stored with no offsets. The texture offset (tcx, tcy) and the owner space's offset are added for every type
// but 5.
//
// Saved state (TObject's own block, kinds append theirs): [x, y as int32 thousandths, only
// when IsDynamic] visible u8 | alpha int32 thousandths | locked, done, tool used u8 | draw type
// int32 | clicks, tool clicks 16 bits | active u8 | hint index, second index 16 bits | one u8
// per "tools" and per "toolsae" entry | each child's block. A plain object writes 21 bytes, a
// dynamic one 29.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/DrawObject.h"
#include "scene/TActionLists.h"

class StaticImage;
class TBaseBuffer;
class TEffector;
class TExecuter;
class TGameSpace;
class TObjectListener;
class TTool;
class TiXmlElement;

// The pointer record a space hands to its objects: design coordinates of the space, the
// button (1 left), key modifiers, and last the tool held, or null. A new record is all zero.
struct TObjectMouseEvent {
  int32_t mX = 0;
  int32_t mY = 0;
  int32_t mButton = 0;
  int32_t mModifiers = 0;
  TTool* mTool = nullptr;  // not owned
};

// Hint texts for one wrong tool ("wrongtoolhint" child elements).
struct TToolHints {
  std::string mTool;
  std::vector<std::string> mHints;
  void LoadFromXml(const TiXmlElement* element);
};

// A frame of the object's texture: left, top, right, bottom.
struct TObjectFrameRect {
  int32_t mX1 = 0;
  int32_t mY1 = 0;
  int32_t mX2 = 0;
  int32_t mY2 = 0;
  bool operator==(const TObjectFrameRect& o) const {
    return mX1 == o.mX1 && mY1 == o.mY1 && mX2 == o.mX2 && mY2 == o.mY2;
  }
};

// Frame i of a strip laid out row by row from the texture's top-left corner. A frame width
// of 0 or a texture narrower than one frame has no columns: the answer is false.
bool ComputeFrameRect(int32_t index, int32_t frameWidth, int32_t frameHeight, int32_t textureWidth,
                      TObjectFrameRect& rect);

// An object's frames: the strip's layout, each frame worked out when it is shown. What the table
// holds does not grow with its count, so a description's frame count costs no memory.
class TObjectFrameTable {
 public:
  // Frames 0 to count - 1 of the layout; false, leaving the table empty, when the layout has no
  // columns (see ComputeFrameRect). A count of 0 or less is an empty table.
  bool Set(int32_t count, int32_t frameWidth, int32_t frameHeight, int32_t textureWidth);
  void clear() { *this = TObjectFrameTable(); }
  size_t size() const { return static_cast<size_t>(mCount); }
  bool empty() const { return mCount == 0; }
  // Frame i, which must be below size(); false for a frame with an edge past the int32 range (a
  // row far down, or far up for a height below zero), which lies off every texture.
  bool At(size_t i, TObjectFrameRect& rect) const;
  // Frame i as At gives it, all 0 for a frame off every texture.
  TObjectFrameRect operator[](size_t i) const;
  int32_t FrameWidth() const { return mFrameWidth; }
  int32_t FrameHeight() const { return mFrameHeight; }

 private:
  int32_t mCount = 0;
  int32_t mFrameWidth = 0, mFrameHeight = 0, mTextureWidth = 0;
};

// The rooms answer lookups by name through indexes (scene/TRoom.h). An object joins a room's
// trees in order through the space's loader, and a pocket its owner's list through the pocket
// loader: those two keep the indexes up to date themselves. So do a child added at the end of an
// object's children and a child taken out of them (added, removed, moved, raised or deleted:
// SceneChildAdded, SceneChildRemoved). Every other change of an object tree (a space's objects
// let go or cleared, as a deleted pocket's are) moves this count on, and every index made before
// it is made again when next asked. A name is set before its object joins a tree.
uint64_t SceneTreeStamp();
void SceneTreeChanged();
// The child has just become the last of the parent's children, its own tree with it.
void SceneChildAdded(TObject* parent, TObject* child);
// The child, its own tree with it, is no longer among the parent's children (told before it is
// deleted).
void SceneChildRemoved(TObject* parent, TObject* child);
// What is worked out from the shape of the trees as a whole (which objects a space lists, their
// children and links, the pockets): this count moves on with SceneTreeStamp and also with every
// object and pocket loaded into a space.
uint64_t SceneShapeStamp();
void SceneShapeChanged();

// An object's locked state. Every change of it is noted in one list (SceneLockChanges), so what
// is worked out from the locked states of many objects follows the few that changed instead of
// asking them all again.
class TLockFlag {
 public:
  TLockFlag(bool locked = false) : mLocked(locked) {}
  TLockFlag(const TLockFlag& other) : mLocked(other.mLocked) {}
  TLockFlag& operator=(const TLockFlag& other) { return *this = other.mLocked; }
  TLockFlag& operator=(bool locked);
  operator bool() const { return mLocked; }

 private:
  bool mLocked;
};
// The flags changed, oldest first, by address (an address is only compared, never followed:
// the flag may be gone). The list holds the changes from SceneLockChangesBase() on: entry i is
// change number base + i. It is let go now and then (the base moves past it); one who noted a
// number below the base has missed changes and works everything out again.
const std::vector<const TLockFlag*>& SceneLockChanges();
uint64_t SceneLockChangesBase();
// A space's parent is set as its pocket is loaded (TGameSpace::SetParentSpace): this count moves
// on with each parent set, and what is worked out from the parents (a space's outermost space,
// asked by objects every frame) is kept until it does.
uint64_t SpaceLinksStamp();
void SpaceLinksChanged();

// A coordinate truncated toward zero to a whole number; values beyond the int32 range (only
// damaged descriptions give them) are held at its ends, not-a-number gives 0.
int32_t TruncCoord(float value);
// The sum of two whole coordinates, held at the ends of the int32 range.
int32_t AddCoord(int32_t a, int32_t b);

struct TObjectRect {
  float mX = 0.0f;
  float mY = 0.0f;
  float mW = 0.0f;
  float mH = 0.0f;
};

class TObject : public DrawObject {
 public:
  // Limits that were never set; counters that reach such a limit are saved as 9999.
  static constexpr int32_t kNoLimit = 99999999;

  TObject();
  ~TObject() override;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;

  // --- DrawObject operations that the object overrides ---
  void Draw(float parentAlpha) override;
  bool Update(float seconds) override;
  // The stored position; with moveChildren set each child moves by the same step from its
  // own stored position (not from its draw position).
  void SetPosition(float x, float y, bool moveChildren) override;
  void SetVisible(bool visible) override;
  float GetX() override;
  float GetY() override;
  void SetWidth(int32_t w) override { mWidth = static_cast<float>(w); }
  int32_t GetWidth() override { return TruncCoord(mWidth); }
  void SetHeight(int32_t h) override { mHeight = static_cast<float>(h); }
  int32_t GetHeight() override { return TruncCoord(mHeight); }
  // The done flag (set by kinds when they are solved).
  bool IsDone() override { return mDone; }

  // --- the object's own virtual operations, in slot order ---
  virtual int32_t GetType() { return 0; }
  // Mouse down; answers whether the object was hit (true also for a tool that opens a pocket).
  virtual bool OnClick(const TObjectMouseEvent& event);
  virtual bool OnMouseMove(const TObjectMouseEvent& event, bool& handled);
  virtual bool OnMouseUp(const TObjectMouseEvent& event);
  virtual bool OnMouseDrag(const TObjectMouseEvent& event) {
    (void)event;
    return false;
  }
  virtual void LoadResources();
  virtual void FreeResources();
  virtual void OnRoomNotice(int32_t value) { (void)value; }
  virtual void NotifyChildrenA(int32_t value);
  // Reads the block SaveState wrote: flag bytes true when not 0, alpha and draw type as stored.
  // False when the buffer is damaged (too short, a counter past its limit or a hint index
  // outside the hints); the caller then treats the whole saved state as absent.
  virtual bool RestoreState(TBaseBuffer& buffer);
  virtual void LoadFromXml(const TiXmlElement* element, const std::string& folder);
  virtual void OnLoaded() {}
  virtual void NotifyChildrenB(int32_t value);
  virtual void SaveState(TBaseBuffer& buffer);
  virtual void ResetPlacement();
  virtual void OnShow();
  virtual void OnHide();
  virtual void Activate(int32_t number, int32_t x, int32_t y);
  virtual void ActivateDefault() { Activate(0, 0, 0); }
  virtual void Deactivate(int32_t number, int32_t x, int32_t y);
  virtual void DeactivateDefault() { Deactivate(0, 0, 0); }
  virtual bool IsActive() { return mActive; }
  // Hook for kinds: the click numbered n (from 1) was counted.
  virtual void OnClicked(int32_t number, int32_t x, int32_t y) {
    (void)number;
    (void)x;
    (void)y;
  }
  virtual void Unlock() { mLocked = false; }
  virtual void Lock();
  virtual bool IsLocked() { return mLocked; }
  virtual void PlayMouseEnterSound(int32_t x, int32_t y);
  virtual void PlayMouseLeaveSound(int32_t x, int32_t y);
  virtual void NotifyA(int32_t value);
  virtual void OnBroadcast(int32_t value);
  virtual void RunAfterToolActions(int32_t x, int32_t y);
  virtual void RunAfterClickActions(int32_t x, int32_t y);
  virtual void RunAfterEventActions(int32_t index);
  virtual void ResetAnimation() {}
  virtual void ResetClicks();
  virtual bool ContainsPoint(int32_t x, int32_t y);
  virtual TObject* FindHitChild(int32_t x, int32_t y, bool respectLock);
  virtual bool HitTest(int32_t x, int32_t y, bool respectLock);
  virtual bool WasHit(int32_t x, int32_t y, bool respectLock);
  virtual void DrawSelf(float alpha);
  virtual void DrawTaskMark() {}
  virtual void DrawBounds();
  virtual bool HasToolRules();
  virtual bool CanApplyTool(TTool* tool);
  virtual TObject* FindChildAcceptingTool(TTool* tool);
  virtual bool OpensPocketWithTool(TTool* tool);
  virtual bool OpensMinigameWithTool(TTool* tool);
  virtual TObject* FindToolTarget(const std::string& toolName);
  virtual void CollectHintObjects(std::vector<TObject*>& list);
  // Moves the stored position, the image and every child exactly once by the step.
  virtual void MoveBy(int32_t dx, int32_t dy);
  virtual void ClearChildren();
  virtual int32_t GetCenterX();
  virtual int32_t GetCenterY();
  virtual bool IsToolEntryDone(const std::string& toolName);
  virtual bool AreToolEntriesDone();
  virtual bool CompleteToolsEntry(int32_t index, TToolsEntries& entries);
  // The clock's and the multi-tool's own click step: the entry is added to the used entries and
  // handed to the listener when its mode is not 0 ("tool,false", "tool,x"); then the listener
  // hears of the click. The entry's done flag is left alone: only CompleteToolsEntry sets it.
  bool HandOnToolsEntry(int32_t index, TToolsEntries& entries);
  virtual bool CanShowHintEffect();
  virtual bool HasHintInterval() { return false; }
  virtual void StartHintEffect();
  virtual bool IsDynamic() { return !mEffectorName.empty() || mMoveable; }
  virtual std::string GetWrongToolHint(TTool* tool);
  virtual void AddChild(TObject* child);
  virtual bool RemoveChild(TObject* child);
  virtual void SetAlpha(float a);
  virtual void MakeCentred();
  virtual void SetTexOffset(int32_t x, int32_t y) {
    mTcx = x;
    mTcy = y;
  }
  virtual void StartEffector();
  virtual void StopEffector();
  virtual void OnEffectorSignal(int32_t track) { (void)track; }
  virtual TObjectRect GetRect();
  virtual bool IsPlain();
  // (the done question is DrawObject's IsDone, overridden above)
  virtual void ApplyTool(const TObjectMouseEvent& event);
  virtual void ApplyClick(const TObjectMouseEvent& event);
  virtual std::string GetHintText(const TObjectMouseEvent& event);
  virtual void StopHintEffect();
  virtual TObject* GetTopObject();

  // --- common operations ---
  void SetPos(float x, float y, bool moveChildren) { SetPosition(x, y, moveChildren); }
  // Sets the listener of this object and of every descendant.
  void SetListener(TObjectListener* listener);
  TObjectListener* GetListener() const { return mListener; }
  // Keeps the effector when its name is this object's "effector" (and makes the object its
  // target); else offers it to each child, depth first. True when someone took it.
  bool BindEffector(TEffector* effector);
  TEffector* GetEffector() const { return mEffector; }
  TObject* FindChild(const std::string& id);
  bool ContainsChild(const TObject* object) const;
  TObject* FindParentOf(const TObject* object);
  // The outermost space of the owner chain, or null.
  TGameSpace* GetRootSpace() const;
  void CollectToolNames(std::vector<std::string>& names, bool skipLocked);
  // Calls visit(tool name) for each of its own done "tools" and "toolsae" entries (not its
  // children's), in list order: what makes an entry done, for IsToolEntryDone and for a room
  // that asks after many tool names at once.
  template <class F>
  void ForEachDoneToolEntry(F visit) const {
    for (const TToolsEntries* entries : {&mToolsEntries, &mToolsAeEntries})
      for (const TToolsEntry& entry : *entries)
        if (entry.mDone) visit(entry.mToolName);
  }
  // The owner spaces' names, outermost first, and the id, joined by '.'; built once.
  const std::string& GetSaveKey();
  float GetOwnerOffsetX() const;
  float GetOwnerOffsetY() const;
  // Image: blend mode, scale, alpha, angle, position and the current frame from the object.
  void ApplyImageState();

  // Counting: a limit of n allows n counted steps from -1.
  static bool IncrementIfBelowLimit(int32_t& counter, int32_t limit);
  bool IsClickLimitReached();
  void ExhaustClicks();
  bool NeedsHint();
  void RunFlagList(const TFlagLists& lists, int32_t index);
  void RunStateList(const TStateLists& lists, int32_t index);
  // "show_hint" 2, "no_hint" 1, "default" 0; any other text changes nothing.
  void SetHintMode(const std::string& text);
  // Plays through the root space's sound player (nothing without an owner space).
  void PlaySoundThroughSpace(const std::string& name);

  std::vector<TObject*>& GetChildren() { return mChildren; }
  StaticImage* GetImage() const { return mImage.get(); }
  // The object it was loaded under (the space sets it); moving it elsewhere leaves it.
  TObject* GetParentObject() const { return mParent; }
  void SetParentObject(TObject* parent) { mParent = parent; }
  // The object whose children hold it now, or null: kept by the space's loader, AddChild and
  // RemoveChild, wherever the object is moved.
  TObject* GetHolder() const { return mHolder; }
  TGameSpace* GetOwnerSpace() const { return mOwnerSpace; }
  void SetOwnerSpace(TGameSpace* space) { mOwnerSpace = space; }

  // --- fields (kinds, the space and the executers read and set them) ---
  TObjectListener* mListener = nullptr;  // not owned
  int32_t mLastWholeX = 0;               // draw position as whole numbers (home position)
  int32_t mLastWholeY = 0;
  bool mMoveable = false;
  std::string mCursorName;
  std::string mSaveKey;
  bool mHideAfterTakeTool = true;
  TLockFlag mLocked;
  bool mActive = false;
  bool mTakesClicks = true;  // "onclick"
  bool mDummy = false;
  int32_t mClickCounter = -1;
  int32_t mToolClickCounter = -1;
  int32_t mFreezeClicks = kNoLimit;
  int32_t mFreezeToolClicks = 1;
  int32_t mMaxClicks = kNoLimit;
  int32_t mMaxClicksTool = kNoLimit;
  int32_t mDrawType = 0;
  int32_t mAlphaThreshold = 63;     // 0..255; 0 switches the alpha test off
  std::vector<std::string> mTools;  // "tool": accepted tools
  bool mDone = false;
  bool mCheckOnlyBounds = false;
  bool mCacheRgb = false;
  bool mCanBeWrongClickXo = true;
  bool mToolUsed = false;
  int32_t mHoldToolAfterUse = 0;
  bool mSetVisibleAfterTempTool = true;
  int32_t mBlendMode = 1;             // 1 normal, 2 additive, 3 multiplicative
  TGameSpace* mOwnerSpace = nullptr;  // not owned
  TObject* mHitChild = nullptr;       // not owned
  bool mIgnoreSubObjects = false;
  bool mPointerInside = false;

  // Action lists: target lists after an event, a tool use and a click.
  TActionTargetLists mUnlockAfterEvent, mUnlockAfterTool, mUnlockAfterClick;
  TActionTargetLists mLockAfterEvent, mLockAfterTool, mLockAfterClick;
  TActionTargetLists mActivateAfterEvent, mActivateAfterTool, mActivateAfterClick;
  TActionTargetLists mDeactivateAfterEvent, mDeactivateAfterTool, mDeactivateAfterClick;
  TActionTargetLists mVisibleAfterEvent, mVisibleAfterTool, mVisibleAfterToolCf, mVisibleAfterClick,
      mVisibleAfterClickCf;
  TActionTargetLists mHideAfterEvent, mHideAfterTool, mHideAfterToolCf, mHideAfterClick, mHideAfterClickCf;
  TActionTargetLists mEffAfterEvent, mEffAfterTool, mEffAfterClick;
  TActionTargetLists mEffsAfterEvent, mEffsAfterTool, mEffsAfterClick;
  TNameLists mTasks, mTasksR, mToolTasks, mToolTasksR, mEventTasks, mEventTasksR;
  TNameGroup mAObjAfterClick, mAObjAfterTool, mAObjAfterEvent;
  TNameGroup mRObjAfterClick, mRObjAfterTool, mRObjAfterEvent;
  TNameGroup mCObjAfterClick, mCObjAfterTool, mCObjAfterEvent;
  TFlagLists mFlags, mToolFlags, mEventFlags;
  TStateLists mStates, mToolStates, mEventStates;

  std::string mTextureName;  // folder rule applied ("name")
  std::string mObjectName;   // the element's "name" as the space reads it (not the id)
  std::vector<std::string> mHints, mHintsLocked, mHintsTool;
  std::vector<TToolHints> mWrongToolHints;
  int32_t mHintIndex = 0;  // the hint executer's position in "hint"
  int32_t mHintIndex2 = 0;
  TToolsEntries mToolsEntries;      // "tools"
  TToolsEntries mToolsAeEntries;    // "toolsae"
  std::vector<TObject*> mChildren;  // owned

  std::string mRoomLink, mRoomXoLink, mPocketLink, mMinigameLink, mDialogLink, mDialog2Link;
  std::string mRoomAfterTool, mRoomXoAfterTool, mPocketAfterTool, mMinigameAfterTool, mDialogAfterTool,
      mDialog2AfterTool;
  TSharedNames mToolToOpenPocket;  // shared by the objects that link one pocket
  std::vector<std::string> mToolToOpenMinigame;
  bool mHideOnClick = false;

  std::unique_ptr<StaticImage> mImage;
  float mBlink = 0.0f;
  float mHintCountdown = 0.0f;
  std::unique_ptr<DrawObject> mHintEffect;
  int32_t mBx = 0;
  int32_t mBy = 0;
  bool mLastHitResult = false;
  TExecuter* mExecuter = nullptr;      // shared prototype, not owned
  TExecuter* mHintExecuter = nullptr;  // shared prototype, not owned
  float mToolPower = -1.0f;
  bool mWrongTool = false;
  std::string mParam1, mParam2;
  std::string mSound;
  std::string mSoundTool = "drop_tool";
  std::string mSoundNeedTool = "need_tool";
  std::string mSoundMouseEnter, mSoundMouseLeave;
  std::vector<std::string> mSoundsA;
  std::string mEffectorName;
  TEffector* mEffector = nullptr;  // not owned
  float mDelayClick = 0.0f;
  float mClickDelayRemaining = 0.0f;
  TObjectFrameTable mFrames;
  float mFrameDelay = 0.0f;
  int32_t mFrameIndex = 0;
  float mFrameTime = 0.0f;
  int32_t mAnimMode = 0;          // 0 none, 1 "loop", 2 "noloop"
  bool mFrameOffTexture = false;  // the frame shown has no place on any texture
  TObject* mParent = nullptr;     // not owned
  TObject* mHolder = nullptr;     // not owned
  bool mPHint = true;
  int32_t mHintMode = 0;         // 0 default, 1 never, 2 always
  TObject* mHintLink = nullptr;  // the object whose hint "phint" borrows; not owned
  int32_t mHpx = 0;
  int32_t mHpy = 0;
  bool mSkipOwnerOffset = false;
  bool mCanRunXoEffect = false;
  bool mDrawChildsFirst = false;
  int32_t mDrawZ = 0;
  bool mAllowClickWithTool = false;
  bool mUseTexOffset = true;
  int32_t mTcx = 0;
  int32_t mTcy = 0;
  int32_t mClipRect[4] = {0, 0, 0, 0};  // x, y, w, h; clipping only when w > 0
  float mWidth = 0.0f;
  float mHeight = 0.0f;
};
