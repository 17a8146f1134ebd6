// ItemsList: a list of things to find in a room, read from a "list" element of the room file's
// "lists" element. Its entries are made by an items service that a hidden-object game shell
// installs (SetItemsService); none is installed in this game, so "item" children are skipped
// (logged) and the list loads without entries. A list shows at most `capacity` entries
// (rows x cols slots, or "count" when both are 0); entries that start waiting fill the free
// slots from the last one back, and those that do not fit are dropped from every list.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "scene/TActionLists.h"

class TGameSpace;
class TObject;
class TiXmlElement;
class ItemsList;

// One thing to find: made by the items service.
class TItemsListEntry {
 public:
  virtual ~TItemsListEntry() = default;
  // True when the entry is done (all its objects found).
  virtual bool Update(float seconds) = 0;
  virtual void LoadFromXml(const TiXmlElement* element, const std::string& folder) = 0;
  virtual void Start() {}
  virtual void Stop() {}
  // Finds the entry's objects in the room's draw list (the room calls it once it is loaded).
  virtual void BindObjects(const std::vector<TObject*>& drawList) { (void)drawList; }
  // The entry's own resources, loaded and freed with the room's.
  virtual void LoadResources() {}
  virtual void FreeResources() {}

  std::vector<TObject*> mObjects;  // not owned
  int32_t mFoundCount = 0;
  int32_t mNeededCount = 0;
  TToolsEntry mToolsEntry;  // handed out once the entry is done, when it names a tool
  bool mReported = false;
  bool mWaiting = false;  // set by the entry's own reading: it starts off view
  bool mActive = false;
};

// The factory of entries, supplied by a hidden-object game shell.
class TItemsService {
 public:
  virtual ~TItemsService() = default;
  virtual TItemsListEntry* CreateEntry(const std::string& type) = 0;
};

// Not owned; null (the default) means no service.
void SetItemsService(TItemsService* service);
TItemsService* GetItemsService();

// What a list tells its room.
class TItemsListListener {
 public:
  virtual ~TItemsListListener() = default;
  virtual void OnToolFound(const TToolsEntry& entry) = 0;
  virtual void OnListComplete(ItemsList* list) = 0;
};

// Nothing derives from a list: its destructor is not virtual.
class ItemsList final {
 public:
  ItemsList();
  ItemsList(const ItemsList&) = delete;
  ItemsList& operator=(const ItemsList&) = delete;
  // Stops every entry, then deletes them all.
  ~ItemsList();

  virtual void StartEntries();
  virtual void StopEntries();

  void LoadFromXml(const TiXmlElement* element);
  // Every entry binds its objects in the room's draw list.
  void BindItems(const std::vector<TObject*>& drawList);
  // The load and unload steps: every entry's resources.
  void LoadResources();
  void FreeResources();
  // Each shown entry that reports done for the first time and names a tool hands its record
  // out: added to the used tools entries, "findtool" posted (500 ms), the listener told.
  void Update(float seconds);
  // Update(0); then every shown entry found to its needed count (true without entries).
  bool IsComplete();
  bool Contains(TObject* object) const { return FindEntryOf(object) != nullptr; }
  TItemsListEntry* FindEntryOf(TObject* object) const;
  // Deletes the shown entries (also from the list of all entries).
  void ClearShown();

  const std::vector<TItemsListEntry*>& GetShown() const { return mShown; }
  const std::vector<TItemsListEntry*>& GetEntries() const { return mEntries; }
  int64_t GetCapacity() const { return mCapacity; }

  std::vector<TItemsListEntry*> mShown;    // entries on view (a subset of mEntries)
  std::vector<TItemsListEntry*> mEntries;  // owned: every live entry, in document order
  TItemsListListener* mListener = nullptr;
  std::string mTool;
  std::string mSubtool;
  std::string mType;
  TActionTargetLists mUnlock, mLock, mActivate, mDeactivate, mVisible, mHide;
  TFlagLists mFlags;
  TStateLists mStates;
  TNameLists mTasks, mTasksR, mDirections;
  bool mCloseAfterComplete = true;
  int32_t mRows = 3;
  int32_t mCols = 4;
  int32_t mSpaceRows = 0;
  int32_t mSpaceCols = 0;
  int32_t mOffX = -100;
  int32_t mOffY = -100;
  bool mRunEffect = true;
  std::vector<std::string> mConnectedItems;
  std::string mFolder;
  int64_t mCapacity = 12;

 private:
  // Deletes the entries (each once) and takes them out of both lists.
  void DeleteEntries(const std::vector<TItemsListEntry*>& gone);
};

// Reads every "list" child of a room file's "lists" element (nothing for null) into `lists`
// (appended, owned by the caller) and makes `listener` their listener.
void LoadItemsLists(const TiXmlElement* listsElement, std::vector<ItemsList*>& lists,
                    TItemsListListener* listener);

// The room's completion of a list: entry 0 of the list's unlock, lock, visible, hide,
// activate, deactivate lists, its tasks and removed tasks, then its flags and states, applied
// through the room's operations in that order.
void ApplyItemsListCompletion(TGameSpace& room, const ItemsList& list);
