// Tools: inventory items that the player picks up in a room and applies to scene objects (a
// key, a bucket, a lamp). A tool may be gathered part by part ("parts", or named sub-tools);
// it carries its images for the inventory, the cursor and a window, hot and hand points, two
// sounds, a power charge that drains over time and the names of two effects. Objects match
// tools by the tool's current part name. The inventory, the cursor and the tool window belong
// to a game shell; the tool keeps the data and operations they use.
//
// Tool lists own their tools; ids are unique within a list. GlobalTools is the application's
// list (filled from the top-level "tools" element of room descriptions, each tool marked global
// and tagged with its room); a room keeps its own list for its "globaltools" element.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "graphics/DrawObject.h"
#include "graphics/StaticImage.h"
#include "app/TValueAnimator.h"

class TBaseBuffer;
class TiXmlElement;

// An effect that runs while a tool is held (after taking it) or applied: a drawable with two
// more draw operations, one for the panel and one for the cursor.
class TToolEffect : public DrawObject {
 public:
  virtual void DrawInPanel(int32_t x, int32_t y, int32_t a, int32_t b) { (void)x, (void)y, (void)a, (void)b; }
  virtual void DrawAtCursor(int32_t x, int32_t y, int32_t a, int32_t b) {
    (void)x, (void)y, (void)a, (void)b;
  }
};

// Effects by name: each name makes a new effect that the tool then owns. Nothing in the engine
// registers one, so tools run no effects unless a game shell adds makers.
using TToolEffectMaker = std::function<std::unique_ptr<TToolEffect>()>;
std::map<std::string, TToolEffectMaker>& ToolEffects();
// A new effect of that name, or null when none is registered (or the name is empty).
std::unique_ptr<TToolEffect> MakeToolEffect(const std::string& name);

struct TToolPart {
  std::string mId;   // the part's name; empty for the tool's own record
  std::string mImg;  // image name
  StaticImage mImage;
  std::string mParam1, mParam2, mParam3;
};

struct TSubTool {
  std::string mName;
  bool mTaken = false;  // saved
  StaticImage mImage;
  StaticImage mDrawImage;  // what the inventory draws
  std::string mImageName, mDrawImageName;
};

class TToolList;

class TTool {
 public:
  TTool();
  TTool(const TTool&) = delete;
  TTool& operator=(const TTool&) = delete;

  // Virtual operations, in slot order.
  virtual int GetType() { return 0; }  // the ghost catcher answers 3
  virtual ~TTool();
  virtual bool IsComplete();
  virtual void SetComplete();
  virtual void Reset();
  virtual void OnTake(int32_t a, int32_t b);
  virtual void OnApply(int32_t x, int32_t y, int32_t use);
  virtual void AddPart(const std::string& name);
  virtual void RemovePart(const std::string& name);
  virtual void Update(float seconds);
  virtual void ReleaseEffects();
  virtual void DrawAtCursor(int32_t x, int32_t y, int32_t a, int32_t b);
  virtual void DrawInPanel(int32_t x, int32_t y, int32_t a, int32_t b);
  virtual void DrawExtra(int32_t x, int32_t y, int32_t a, int32_t b) { (void)x, (void)y, (void)a, (void)b; }
  // Reads what SaveState wrote. A block cut short, or one whose part index names no part,
  // is logged, leaves the tool as it was and answers false.
  virtual bool LoadState(TBaseBuffer& buffer);
  virtual void LoadFromXml(const TiXmlElement* element);
  // whole (byte); part index, gathered, maxclicks, saved1, saved2 (int32); one byte per
  // sub-tool: 21 + sub-tools bytes.
  virtual void SaveState(TBaseBuffer& buffer);
  virtual void ShellHook1(int32_t a, int32_t b) { (void)a, (void)b; }
  virtual void ShellHook2(int32_t a, int32_t b, int32_t c) { (void)a, (void)b, (void)c; }
  virtual void ShellHook3(int32_t a, int32_t b, int32_t c) { (void)a, (void)b, (void)c; }
  virtual void ShellHook4(int32_t a, int32_t b, int32_t c) { (void)a, (void)b, (void)c; }
  virtual int32_t AdjustX(int32_t x) { return x; }
  virtual int32_t AdjustY(int32_t y) { return y > mMinY ? y : mMinY; }
  virtual void LoadResources();
  virtual void FreeResources();
  virtual void LoadWindowImage();
  virtual void FreeWindowImage();
  virtual bool IsEnabled() { return true; }

  // The name objects match: the current part's id while parts are gathered separately,
  // otherwise (or when the part index names no part) the tool's id.
  std::string CurrentPartName() const;
  std::pair<int32_t, int32_t> GetHotPoint() const;
  std::pair<int32_t, int32_t> GetHandPoint() const;
  // The fly image of the current image index, else the inventory image.
  StaticImage* GetCurrentImage();
  // The sub-tool image by gathered count (sub-parts drawing) or by name, else the inventory
  // image of the gathered count, else the first; null only before the tool is read.
  StaticImage* GetInventoryImage(const std::string& name);
  bool IsCompleteWithNextPart();
  // Charges the tool (a positive value drains to 0 over powertime); answers the charge now.
  float SetPower(float value);

  const std::string& GetId() const { return mId; }

  TToolPart mOwnPart;
  bool mWhole = false;
  std::string mId;
  std::string mRoomName;
  bool mGlobal = false;
  int32_t mMaxClicks = 1;
  float mReleaseTime = 0.0f;
  bool mHideConnected = true;
  bool mAlwaysVisibleConnected = false;
  bool mScaling = true;
  std::string mImg;
  std::vector<std::string> mImgInv;
  std::vector<std::string> mImgFly;
  std::vector<StaticImage> mFlyImages;
  std::vector<StaticImage> mInvImages;
  std::vector<std::pair<int32_t, int32_t>> mHotPoints;
  std::vector<std::pair<int32_t, int32_t>> mHandPoints;
  StaticImage mWindowImage;
  std::vector<std::string> mRtaa, mRtar, mRoaa, mRoar, mAoaa, mAoar;
  int32_t mImageIndex = 0;
  int32_t mPartIndex = 0;
  std::vector<TToolPart> mParts;
  int32_t mMinY = -10000;
  float mPowerTime = 0.0f;
  TValueAnimator mPower;
  std::string mEffect;
  std::unique_ptr<TToolEffect> mTakeEffect;
  std::string mEffectApply;
  std::unique_ptr<TToolEffect> mApplyEffect;
  bool mSpecial = false;
  int32_t mPartCount = 1;
  int32_t mGathered = 0;
  int32_t mWeight = 0;
  bool mLoaded = false;
  bool mLoadOnStart = false;
  std::string mSound;
  std::string mSoundTake;
  int32_t mState = 0;  // 2 after OnTake, 0 after OnApply
  int32_t mX = 0, mY = 0;
  std::string mRoom;
  std::vector<std::string> mConnected;
  std::vector<int32_t> mConnectedFlags;
  int32_t mSaved1 = 0, mSaved2 = 0;
  std::vector<TSubTool> mSubTools;
  int32_t mSubPartsDraw = 0;
  // The list that owns it, which counts its loads and frees; none for a tool outside a list.
  TToolList* mList = nullptr;
};

// An ordered list of owned tools, with an index by id: finding a tool by its id costs the same
// for a list of ten tools or of a hundred thousand.
class TToolList {
 public:
  TToolList() = default;
  TToolList(const TToolList&) = delete;
  TToolList& operator=(const TToolList&) = delete;
  ~TToolList() { Clear(); }

  size_t Size() const { return mTools.size(); }
  bool Empty() const { return mTools.empty(); }
  TTool* At(size_t i) const { return i < mTools.size() ? mTools[i] : nullptr; }
  // Takes ownership.
  void Append(TTool* tool);
  // Deletes every tool.
  void Clear();
  // The first tool appended with exactly this id, or null.
  TTool* Find(const std::string& id) const;
  // The global tools tagged with this room name (TTool::mRoomName when appended), in list order.
  const std::vector<TTool*>& RoomTools(const std::string& roomName) const;
  std::vector<TTool*>::const_iterator begin() const { return mTools.begin(); }
  std::vector<TTool*>::const_iterator end() const { return mTools.end(); }
  // Every tool of the room (global and tagged with its name) was loaded (freed) by
  // LoadToolsResources (FreeToolsResources), and no tool has been freed (loaded) or appended
  // since: the room's pockets, prepared with it, ask for the same tools again.
  bool RoomToolsLoaded(const std::string& roomName) const;
  bool RoomToolsFreed(const std::string& roomName) const;
  void SetRoomToolsLoaded(const std::string& roomName);
  void SetRoomToolsFreed(const std::string& roomName);

 private:
  std::vector<TTool*> mTools;
  std::unordered_map<std::string, TTool*> mById;  // the first tool of each id
  // The global tools of each room name: a room or pocket finds its own without a walk of the list.
  std::unordered_map<std::string, std::vector<TTool*>> mByRoom;
  uint64_t mAppended = 0;
  // Every call on one of its tools that may load (free) the tool's pictures.
  uint64_t mLoads = 0, mFrees = 0;
  // Per room name: the tools' free (load) count and mAppended when its tools were all loaded
  // (freed).
  std::unordered_map<std::string, std::pair<uint64_t, uint64_t>> mRoomLoaded, mRoomFreed;

  friend class TTool;  // counts its loads and frees here
};

// The application's tool list (made empty on first use); ClearGlobalTools deletes its tools.
TToolList& GlobalTools();
void ClearGlobalTools();

// A game shell's tool factory; null unless a shell sets it.
class TToolFactoryHook {
 public:
  virtual ~TToolFactoryHook() = default;
  virtual TTool* CreateTool(const std::string& type) = 0;
};
TToolFactoryHook* GetToolFactoryHook();
void SetToolFactoryHook(TToolFactoryHook* hook);

// A new tool for a "type" attribute: exactly "ghostcatcher" makes the ghost catcher, any other
// type a plain TTool.
TTool* CreateTool(const std::string& type);
// Reads the "tool" children of parent's first "tools" child into the list; with markGlobal each
// tool is marked global and tagged with roomName. A second tool with an id already in the list
// is dropped (debug log "Duplicated tool %s").
void LoadTools(TToolList& list, const TiXmlElement* parent, bool markGlobal, const std::string& roomName);
// The first tool of the list with exactly this id, or null.
TTool* FindToolByName(const TToolList& list, const std::string& name);
// byRoom false: every tool; byRoom true: the global tools tagged with roomName (loading does
// nothing for an empty roomName; freeing matches tools with an empty tag then).
void LoadToolsResources(TToolList& list, bool byRoom, const std::string& roomName);
void FreeToolsResources(TToolList& list, bool byRoom, const std::string& roomName);
