#include "scene/TRoomActions.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "scene/SceneServices.h"
#include "scene/TGameEvent.h"
#include "scene/TObject.h"
#include "scene/TPocket.h"
#include "scene/TRoom.h"
#include "scene/TTool.h"

namespace {
struct TLinks {
  const std::string& mPocket;
  const std::string& mRoom;
  const std::string& mRoomXo;
  const std::string& mMinigame;
  const std::string& mDialog;
  const std::string& mDialog2;
};

bool FollowLinks(TRoom& room, TObject* object, const TLinks& links, bool afterTool) {
  if (!links.mPocket.empty()) return OpenLinkedPocket(room, object, afterTool);
  if (!links.mRoom.empty() || !links.mRoomXo.empty()) {
    // Entering a room is the controller's; the game has none. The help flag is still raised.
    SceneAddFlag("IHelpShown", "WAS_ENTER_ROOM");
    return true;
  }
  if (!links.mMinigame.empty()) {
    PostGameEvent(MakeGameEvent("runminigame", 0, links.mMinigame), false);
    return true;
  }
  if (!links.mDialog.empty()) {
    PostGameEvent(MakeGameEvent("dialog", 300, links.mDialog), false);
    return true;
  }
  if (!links.mDialog2.empty()) {
    PostGameEvent(MakeGameEvent("dialog2", 300, "personages/" + links.mDialog2), false);
    return true;
  }
  return false;
}

// The tool names of every done entry of the draw list's objects and their children, by the
// rule IsToolEntryDone asks each object: what IsToolTaken answers true for.
std::unordered_set<std::string> TakenTools(TRoom& room) {
  std::unordered_set<std::string> taken;
  std::vector<const TObject*> pending(room.GetObjects().begin(), room.GetObjects().end());
  while (!pending.empty()) {
    const TObject* object = pending.back();
    pending.pop_back();
    object->ForEachDoneToolEntry([&taken](const std::string& name) { taken.insert(name); });
    pending.insert(pending.end(), object->mChildren.begin(), object->mChildren.end());
  }
  return taken;
}

// The tools of the object and its descendants, skipping locked ones; each locked state asked is
// noted as the pocket's.
void CollectTools(TObject* object, std::vector<std::string>& out, TPocket* pocket, TToolsToOpenPockets& found) {
  found.mPocketOf[&object->mLocked] = pocket;
  if (object->IsLocked()) return;
  out.insert(out.end(), object->mTools.begin(), object->mTools.end());
  for (TObject* child : object->mChildren) CollectTools(child, out, pocket, found);
}

TSharedNames GatherTools(TPocket* pocket, TToolsToOpenPockets& found) {
  std::vector<std::string> tools;
  for (TObject* inside : pocket->GetObjects()) CollectTools(inside, tools, pocket, found);
  return tools.empty() ? TSharedNames() : TSharedNames(std::move(tools));
}

}  // namespace

bool RoomObjectClick(TRoom& room, TObject* object) {
  if (!object) return false;
  return FollowLinks(room, object,
                     {object->mPocketLink, object->mRoomLink, object->mRoomXoLink, object->mMinigameLink,
                      object->mDialogLink, object->mDialog2Link},
                     false);
}

bool RoomObjectTool(TRoom& room, TObject* object, TTool* tool) {
  (void)tool;
  if (!object) return false;
  return FollowLinks(room, object,
                     {object->mPocketAfterTool, object->mRoomAfterTool, object->mRoomXoAfterTool,
                      object->mMinigameAfterTool, object->mDialogAfterTool, object->mDialog2AfterTool},
                     true);
}

bool IsToolTaken(TRoom& room, const std::string& toolName) {
  const std::vector<TObject*>& objects = room.GetObjects();
  for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
    // Both the "tools" and the "toolsae" entries count, the children's too.
    if ((*it)->IsToolEntryDone(toolName)) return true;
  }
  return false;
}

bool IsRoomReadyToClose(TRoom& room) { return room.IsReadyToClose(); }

void RoomToolsEntriesDone(TRoom& room, const TToolsEntries& entries, TObject* object) {
  (void)object;
  // The flag goes with a tool that is used up. The only question a tool answers about its state
  // is whether it is complete, and every tool of the global list is (it carries the global
  // mark), so finding the tool there is the whole test; how many uses a tool has left is the
  // game shell's to count.
  for (const TToolsEntry& entry : entries) {
    if (FindToolByName(GlobalTools(), entry.mToolName)) SceneAddFlag("T", entry.mToolName);
  }
  bool close = false;
  if (room.mCloseAfterAllToolsTaken) {
    close = IsRoomReadyToClose(room);
  } else if (!room.mToolsToClosePocket.empty()) {
    // IsToolTaken for every name at once: the draw list is walked once, not once per name.
    const std::unordered_set<std::string> taken = TakenTools(room);
    close = std::all_of(room.mToolsToClosePocket.begin(), room.mToolsToClosePocket.end(),
                        [&taken](const std::string& name) { return taken.count(name) != 0; });
  }
  if (!close) return;
  if (room.GetSpaceKind() == 8) {
    const bool animated = room.mOpenPocket && room.mOpenPocket->mOwnEffector;
    PostGameEvent(MakeGameEvent("closepocket", animated ? 350 : 150, ""), false);
  } else {
    PostGameEvent(MakeGameEvent("goback", 800, ""), false);
  }
}

namespace {
// One collection: the spaces already collected, and the tools to open each pocket met. Each
// space is collected once and each pocket's tools gathered once, however many objects link it:
// collecting a space again, or gathering a pocket's tools again, gives what it gave the first
// time (nothing changes the room while a collection runs).
struct TToolsCollection {
  std::unordered_set<const TRoom*> mCollected;
  // One list per pocket, which every object linking the pocket shares.
  std::unordered_map<const TPocket*, TSharedNames> mToolsOf;
  TToolsToOpenPockets& mFound;
};

void CollectIn(TRoom& room, TToolsCollection& collection) {
  if (!collection.mCollected.insert(&room).second) return;
  for (TObject* object : room.GetObjects()) {
    object->mToolToOpenPocket.clear();
    if (object->mPocketLink.empty()) continue;
    TPocket* pocket = room.FindPocket(object->mPocketLink);
    // A pocket's object may name the pocket itself: it gathers its own pocket's tools (the
    // pocket is collected once).
    if (!pocket) continue;
    auto gathered = collection.mToolsOf.try_emplace(pocket);
    if (gathered.second) gathered.first->second = GatherTools(pocket, collection.mFound);
    object->mToolToOpenPocket = gathered.first->second;
    collection.mFound.mLinking[pocket].push_back(object);
    CollectIn(*pocket, collection);
  }
}
}  // namespace

void CollectToolsToOpenPocketsIn(TRoom& room) {
  if (!room.mToolsToOpen) room.mToolsToOpen = std::make_unique<TToolsToOpenPockets>();
  TToolsToOpenPockets& found = *room.mToolsToOpen;
  const std::vector<const TLockFlag*>& changes = SceneLockChanges();
  const uint64_t base = SceneLockChangesBase();
  if (found.mMade && found.mShape == SceneShapeStamp() && found.mLocksSeen >= base) {
    // Only locked states changed since: the pockets that asked one of them are gathered again,
    // each once, and what they give replaces the lists of the objects that link them.
    std::vector<TPocket*> changed;
    std::unordered_set<TPocket*> seen;
    for (size_t i = static_cast<size_t>(found.mLocksSeen - base); i < changes.size(); ++i) {
      auto asked = found.mPocketOf.find(changes[i]);
      if (asked != found.mPocketOf.end() && seen.insert(asked->second).second) changed.push_back(asked->second);
    }
    for (TPocket* pocket : changed) {
      const TSharedNames tools = GatherTools(pocket, found);
      for (TObject* object : found.mLinking[pocket]) object->mToolToOpenPocket = tools;
    }
    found.mLocksSeen = base + changes.size();
    return;
  }
  found = TToolsToOpenPockets();
  TToolsCollection collection{{}, {}, found};
  CollectIn(room, collection);
  found.mMade = true;
  found.mShape = SceneShapeStamp();
  found.mLocksSeen = base + changes.size();
}
