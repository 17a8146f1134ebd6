#include "scene/TRoomActions.h"

#include <unordered_map>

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

void CollectTools(TObject* object, std::vector<std::string>& out) {
  if (object->IsLocked()) return;
  out.insert(out.end(), object->mTools.begin(), object->mTools.end());
  for (TObject* child : object->mChildren) CollectTools(child, out);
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
  for (const TToolsEntry& entry : entries) {
    if (FindToolByName(GlobalTools(), entry.mToolName)) SceneAddFlag("T", entry.mToolName);
  }
  bool close = false;
  if (room.mCloseAfterAllToolsTaken) {
    close = IsRoomReadyToClose(room);
  } else if (!room.mToolsToClosePocket.empty()) {
    close = true;
    for (const std::string& name : room.mToolsToClosePocket) {
      if (!IsToolTaken(room, name)) close = false;
    }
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
// What a space's FindPocket answers, for every name at once.
using TPocketsByName = std::unordered_map<std::string, TPocket*>;

void AddPocketsDepthFirst(TRoom& space, TPocketsByName& names) {
  for (TPocket* pocket : space.mPockets) {
    names.emplace(pocket->mName, pocket);
    AddPocketsDepthFirst(*pocket, names);
  }
}

// A room finds its pockets at any depth, depth first; a pocket finds itself, else its own
// pockets (one level). The first pocket of a name found is the one kept.
void FillPocketsByName(TRoom& space, TPocketsByName& names) {
  if (auto* self = dynamic_cast<TPocket*>(&space)) {
    names.emplace(self->mName, self);
    for (TPocket* pocket : space.mPockets) names.emplace(pocket->mName, pocket);
  } else {
    AddPocketsDepthFirst(space, names);
  }
}

// Each space's names are gathered once, the first time one of its objects needs them: a search
// per object would cost the objects times the pockets. They are gathered anew at every collection,
// so they follow the pockets the room holds then.
void CollectIn(TRoom& room, std::unordered_map<const TRoom*, TPocketsByName>& found) {
  TPocketsByName* names = nullptr;
  for (TObject* object : room.GetObjects()) {
    object->mToolToOpenPocket.clear();
    if (object->mPocketLink.empty()) continue;
    if (!names) {
      auto made = found.try_emplace(&room);
      names = &made.first->second;
      if (made.second) FillPocketsByName(room, *names);
    }
    auto it = names->find(object->mPocketLink);
    TPocket* pocket = it == names->end() ? nullptr : it->second;
    if (!pocket || pocket == &room) continue;
    for (TObject* inside : pocket->GetObjects()) CollectTools(inside, object->mToolToOpenPocket);
    CollectIn(*pocket, found);
  }
}
}  // namespace

void CollectToolsToOpenPocketsIn(TRoom& room) {
  std::unordered_map<const TRoom*, TPocketsByName> found;
  CollectIn(room, found);
}
