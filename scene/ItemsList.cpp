/*
 * Builds an items list from XML. The installed items service makes one entry per item for the
 * list's type. Each entry starts as shown or waiting, and waiting entries fill the shown list up
 * to the grid capacity before the rest are deleted. mEntries owns every entry, and mShown holds a
 * subset of the same pointers. Update reports each shown entry's found tool once to the used-tools
 * list, the event queue and the listener. IsComplete asks every shown entry to have exactly its
 * needed count.
 */
#include "scene/ItemsList.h"

#include <tinyxml.h>

#include <algorithm>
#include <unordered_set>

#include "app/XmlHelpers.h"
#include "scene/SceneServices.h"
#include "scene/TGameEvent.h"
#include "scene/TGameSpace.h"

namespace {
TItemsService* gItemsService = nullptr;
}

void SetItemsService(TItemsService* service) { gItemsService = service; }
TItemsService* GetItemsService() { return gItemsService; }

ItemsList::ItemsList() = default;

ItemsList::~ItemsList() {
  // Entries are stopped before any of them is freed.
  StopEntries();
  for (TItemsListEntry* entry : mEntries) delete entry;
}

void ItemsList::StartEntries() {
  for (TItemsListEntry* entry : mEntries) entry->Start();
}

void ItemsList::StopEntries() {
  for (TItemsListEntry* entry : mEntries) entry->Stop();
}

void ItemsList::DeleteEntries(const std::vector<TItemsListEntry*>& gone) {
  if (gone.empty()) return;
  // One pass over each list, whatever the number of entries that go.
  std::unordered_set<TItemsListEntry*> goneSet(gone.begin(), gone.end());
  auto isGone = [&goneSet](TItemsListEntry* entry) { return goneSet.count(entry) != 0; };
  // Both lists drop the entries before any is deleted, so neither keeps a dangling pointer.
  mEntries.erase(std::remove_if(mEntries.begin(), mEntries.end(), isGone), mEntries.end());
  mShown.erase(std::remove_if(mShown.begin(), mShown.end(), isGone), mShown.end());
  // In the order given, each once.
  for (TItemsListEntry* entry : gone)
    if (goneSet.erase(entry) != 0) delete entry;
}

void ItemsList::ClearShown() {
  // A copy is needed because DeleteEntries rewrites mShown while it still walks the list it was
  // given.
  const std::vector<TItemsListEntry*> shown = mShown;
  DeleteEntries(shown);
  mShown.clear();
}

void ItemsList::LoadFromXml(const TiXmlElement* element) {
  // Shown entries from an earlier load are freed first. A null element leaves the other fields as
  // they were.
  ClearShown();
  if (!element) return;
  mTool = XmlGetString(element, "tool", "");
  mSubtool = XmlGetString(element, "subtool", "");
  mType = XmlGetString(element, "type", "");
  // closeaftercomplete falls back to true on every load. runeffect falls back to its current
  // value, so a missing attribute keeps the previous setting.
  mCloseAfterComplete = XmlGetBool(element, "closeaftercomplete", true);
  mRunEffect = XmlGetBool(element, "runeffect", mRunEffect);
  ParseActionTargetLists(element, "unlock", "", mUnlock);
  ParseActionTargetLists(element, "activate", "", mActivate);
  ParseActionTargetLists(element, "deactivate", "", mDeactivate);
  ParseActionTargetLists(element, "visible", "", mVisible);
  ParseActionTargetLists(element, "hide", "", mHide);
  ParseActionTargetLists(element, "lock", "", mLock);
  ParseNameLists(element, "directions", mDirections);
  ParseNameLists(element, "tasks", mTasks);
  ParseNameLists(element, "tasksr", mTasksR);
  ParseNameValueLists(element, "flags", mFlags);
  ParseStateLists(element, "states", mStates);
  mConnectedItems.clear();
  XmlGetStringList(element, "connecteditems", ',', mConnectedItems);
  mFolder = XmlGetString(element, "folder", "");
  // count is used only when rows and cols are both zero.
  const int32_t count = XmlGetInt(element, "count", 12);
  mRows = XmlGetInt(element, "rows", 3);
  mCols = XmlGetInt(element, "cols", 4);
  mSpaceRows = XmlGetInt(element, "spacerows", 0);
  mSpaceCols = XmlGetInt(element, "spacecols", 0);
  mOffX = XmlGetInt(element, "offx", -100);
  mOffY = XmlGetInt(element, "offy", -100);

  // In 64 bits the product of any two ints is exact: a negative grid shows no waiting entry,
  // a huge one every entry.
  mCapacity = count;
  // With the default 3 rows and 4 cols the capacity is 12. With rows 0 and cols 5 it is 0, so only
  // entries that are not waiting appear.
  if (mRows != 0 || mCols != 0) mCapacity = static_cast<int64_t>(mRows) * mCols;

  std::vector<TItemsListEntry*> waiting;
  bool skipped = false;
  for (const TiXmlElement* item = element->FirstChildElement("item"); item;
       item = item->NextSiblingElement("item")) {
    // An item with no service, or with no entry made for the type, is skipped, and the skip is
    // logged once after the loop.
    TItemsListEntry* entry = gItemsService ? gItemsService->CreateEntry(mType) : nullptr;
    if (!entry) {
      skipped = true;
      continue;
    }
    entry->LoadFromXml(item, mFolder);
    mEntries.push_back(entry);
    // An entry that is not waiting is shown whatever the capacity; the capacity limits only
    // waiting entries.
    if (entry->mWaiting)
      waiting.push_back(entry);
    else
      mShown.push_back(entry);
  }
  if (skipped)
    SceneDebugLog("items list \"%s\": no items service for type \"%s\", items skipped", mTool.c_str(),
                  mType.c_str());
  // Waiting entries are taken from the back, so the last in document order fill first. With
  // capacity 12, 10 shown and 5 waiting, the last two are shown and three are deleted.
  while (static_cast<int64_t>(mShown.size()) < mCapacity && !waiting.empty()) {
    mShown.push_back(waiting.back());
    waiting.pop_back();
  }
  // Entries that do not fit are gone from every list that walks them.
  DeleteEntries(waiting);
}

void ItemsList::BindItems(const std::vector<TObject*>& drawList) {
  for (TItemsListEntry* entry : mEntries) entry->BindObjects(drawList);
}

void ItemsList::LoadResources() {
  for (TItemsListEntry* entry : mEntries) entry->LoadResources();
}

void ItemsList::FreeResources() {
  for (TItemsListEntry* entry : mEntries) entry->FreeResources();
}

void ItemsList::Update(float seconds) {
  // A listener may change the shown list: walk a copy.
  const std::vector<TItemsListEntry*> shown = mShown;
  for (TItemsListEntry* entry : shown) {
    // An entry is reported only when its Update returns true, it has a tool name and it has not
    // been reported yet. mReported keeps it to once.
    if (!entry->Update(seconds) || entry->mReported || entry->mToolsEntry.mToolName.empty()) continue;
    entry->mReported = true;
    GetUsedToolsEntries().push_back(entry->mToolsEntry);
    PostGameEvent(MakeGameEvent("findtool", 500, ""), false);
    if (mListener) mListener->OnToolFound(entry->mToolsEntry);
  }
}

bool ItemsList::IsComplete() {
  // A zero-time Update runs first, so pending tool reports and listener calls happen before the
  // check.
  Update(0.0f);
  for (const TItemsListEntry* entry : mShown) {
    // Completion needs exact equality of found and needed counts.
    if (entry->mFoundCount != entry->mNeededCount) return false;
  }
  return true;
}

TItemsListEntry* ItemsList::FindEntryOf(TObject* object) const {
  // Only shown entries are searched, and the first that holds the object wins.
  for (TItemsListEntry* entry : mShown) {
    if (std::find(entry->mObjects.begin(), entry->mObjects.end(), object) != entry->mObjects.end())
      return entry;
  }
  return nullptr;
}

void LoadItemsLists(const TiXmlElement* listsElement, std::vector<ItemsList*>& lists,
                    TItemsListListener* listener) {
  if (!listsElement) return;
  // Only the lists added by this call get the listener; lists already in the vector keep theirs.
  const size_t first = lists.size();
  for (const TiXmlElement* e = listsElement->FirstChildElement("list"); e;
       e = e->NextSiblingElement("list")) {
    // If LoadFromXml throws, the unique_ptr frees the list.
    auto list = std::make_unique<ItemsList>();
    list->LoadFromXml(e);
    lists.push_back(list.release());
  }
  for (size_t i = first; i < lists.size(); ++i) lists[i]->mListener = listener;
}

void ApplyItemsListCompletion(TGameSpace& room, const ItemsList& list) {
  // Only the first target list of each action is applied. Flags and states are applied even when
  // their lists are empty.
  if (!list.mUnlock.empty()) room.UnlockObjects(list.mUnlock.front());
  if (!list.mLock.empty()) room.LockObjects(list.mLock.front());
  if (!list.mVisible.empty()) room.ShowObjects(list.mVisible.front());
  if (!list.mHide.empty()) room.HideObjects(list.mHide.front());
  if (!list.mActivate.empty()) room.ActivateObjects(list.mActivate.front());
  if (!list.mDeactivate.empty()) room.DeactivateObjects(list.mDeactivate.front());
  if (!list.mTasks.empty()) room.AddTasks(list.mTasks.front(), nullptr);
  if (!list.mTasksR.empty()) room.RemoveTasks(list.mTasksR.front(), nullptr);
  room.ApplyFlagsList(0, list.mFlags);
  room.ApplyStatesList(0, list.mStates);
}
