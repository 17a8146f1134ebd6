// What a room does with its objects' reports: a used object opens its pocket, sends the player
// to a room (only through a controller, which the game never attaches), or posts the game
// events of a minigame or a dialog; completed tools entries raise their profile flag and may
// close the pocket or leave the room once the needed tools are taken; objects linked to a
// pocket learn which tools open it. Rooms and pockets share these functions.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "scene/TActionLists.h"

class TLockFlag;
class TObject;
class TPocket;
class TRoom;
class TTool;

// The first link of the object that is set decides: "pocket", "room", "roomxo", "minigame",
// "dialog", "dialog2". True when one was set.
bool RoomObjectClick(TRoom& room, TObject* object);
// The same with the after-tool links ("pocketaftertool" opens from (0, 0)).
bool RoomObjectTool(TRoom& room, TObject* object, TTool* tool);
// Completed tools entries: a "T" flag per entry whose tool is in the global list (named by the
// entry's own tool); then "closepocket" (a pocket: 350 when its own open pocket animates, else
// 150) or "goback" (a room: 800) when the room is done with its tools.
void RoomToolsEntriesDone(TRoom& room, const TToolsEntries& entries, TObject* object);
// Some object of the draw list, searched from the top, has a done tools entry of that tool.
bool IsToolTaken(TRoom& room, const std::string& toolName);
// Every object's tools entries done, every "objneedlockedtoclose" object locked, and every
// pocket ready too.
bool IsRoomReadyToClose(TRoom& room);
// Each object linked to a pocket of the room gets, as its tools to open the pocket, the "tool"
// lists of the pocket's unlocked objects and their unlocked descendants (one list, which the
// objects linking the pocket share); then the pocket does the same for its own pockets.
// Collected again with nothing changed in the trees but locked states (SceneShapeStamp), only
// the pockets holding an object whose locked state changed since are gathered again: the
// answers are those of a whole collection, for the cost of what changed.
void CollectToolsToOpenPocketsIn(TRoom& room);

// What a room's last collection found: which objects learnt their tools from which pocket, and
// the pocket each locked state it asked belongs to.
struct TToolsToOpenPockets {
  bool mMade = false;
  uint64_t mShape = 0;     // SceneShapeStamp when collected whole
  uint64_t mLocksSeen = 0;  // the lock changes taken in (SceneLockChanges)
  std::unordered_map<TPocket*, std::vector<TObject*>> mLinking;
  std::unordered_map<const TLockFlag*, TPocket*> mPocketOf;
};
