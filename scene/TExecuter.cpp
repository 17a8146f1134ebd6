/*
 * Implements the executer kinds and the registry that owns one prototype of each. The base class
 * permits every click and tool and handles nothing. Item executers reach the object's room through
 * RoomOf, change only the clicked object's click state and visibility, and send found, missed or
 * interaction notices to the room's listener. Tools executers complete a tools-list entry against
 * the object's click or tool-click counter. The hint executer walks linked objects for a text.
 */
#include "scene/TExecuter.h"

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_set>

#include "app/Random.h"
#include "scene/SceneServices.h"
#include "scene/TObject.h"
#include "scene/TObjectSpace.h"
#include "scene/TTool.h"

// The base permits every tool and click, and its event hooks return false; the overrides below
// return true unless CompleteToolsEntry decides.
bool TExecuter::CanApplyTool(TObject* object, const std::string& toolName) {
  (void)object;
  (void)toolName;
  return true;
}

bool TExecuter::CanClick(TObject* object, const TObjectMouseEvent& event) {
  (void)object;
  (void)event;
  return true;
}

bool TExecuter::OnClicked(TObject* object, const TObjectMouseEvent& event) {
  (void)object;
  (void)event;
  return false;
}

bool TExecuter::OnToolApplied(TObject* object, const TObjectMouseEvent& event) {
  (void)object;
  (void)event;
  return false;
}

bool TExecuter::ExtraQuery(TObject* object, int32_t word) {
  (void)object;
  (void)word;
  return false;
}

bool TExecuter::OnMouseMove(TObject* object, const TObjectMouseEvent& event) {
  (void)object;
  (void)event;
  return false;
}

bool TExecuter::OnMouseUp(TObject* object, const TObjectMouseEvent& event) {
  (void)object;
  (void)event;
  return false;
}

void TExecuter::Update(TObject* object, float seconds) {
  (void)object;
  (void)seconds;
}

namespace {
// Null when the owner space is not an executer room; each caller then returns true without
// touching the object.
TExecuterRoom* RoomOf(TObject* object) { return ObjectSpaceAsExecuterRoom(object->GetOwnerSpace()); }

// Hides a found item and drops the room's hint effect when it points at the item.
void HideFoundItem(TObject* object, TExecuterRoom* room) {
  object->SetVisible(false);
  room->DropHintEffectOf(object);
}
}  // namespace

bool TXOExecuter::OnClicked(TObject* object, const TObjectMouseEvent& event) {
  (void)event;
  TExecuterRoom* room = RoomOf(object);
  if (!room) return true;
  // With no current list the click is swallowed silently. An object outside the list (kNoEntry) or
  // in an inactive entry is a miss. A locked object in the active entry is neither found nor
  // missed, and an unlocked one is found only once its click limit is reached.
  TExecuterRoom::TItemEntryState state = room->GetItemEntryState(object);
  if (state == TExecuterRoom::kNoCurrentList) return true;
  TRoomGameListener* listener = room->GetGameListener();
  if (state != TExecuterRoom::kActiveEntry) {
    if (listener) listener->OnItemMissed(object, object->GetOwnerSpace());
    return true;
  }
  if (!object->IsLocked()) {
    object->ExhaustClicks();
    if (object->IsClickLimitReached()) {
      ScenePlaySound("ho_item_found");
      HideFoundItem(object, room);
      if (listener) listener->OnItemFound(object, object->GetOwnerSpace());
    }
  }
  return true;
}

bool TXOMissExecuter::OnClicked(TObject* object, const TObjectMouseEvent& event) {
  (void)event;
  TExecuterRoom* room = RoomOf(object);
  // Every click is a miss, whatever the room's lists hold.
  if (room && room->GetGameListener()) room->GetGameListener()->OnItemMissed(object, object->GetOwnerSpace());
  return true;
}

bool TXODoubleScoresExecuter::OnClicked(TObject* object, const TObjectMouseEvent& event) {
  (void)event;
  TExecuterRoom* room = RoomOf(object);
  // No items list is consulted, and there is no click-limit check and no sound: any unlocked
  // object in a room is found on its first click.
  if (!room || object->IsLocked()) return true;
  object->ExhaustClicks();
  HideFoundItem(object, room);
  if (room->GetGameListener()) room->GetGameListener()->OnItemFound(object, object->GetOwnerSpace());
  return true;
}

bool TIteractionExecuter::OnClicked(TObject* object, const TObjectMouseEvent& event) {
  (void)event;
  TExecuterRoom* room = RoomOf(object);
  // It is hidden like a found item but reported as an interaction.
  if (!room || !room->CurrentListContains(object) || object->IsLocked()) return true;
  object->ExhaustClicks();
  HideFoundItem(object, room);
  if (room->GetGameListener()) room->GetGameListener()->OnItemInteraction(object, object->GetOwnerSpace());
  return true;
}

bool TGiveTool::OnClicked(TObject* object, const TObjectMouseEvent& event) {
  (void)event;
  // Hides only when the click completed an entry, the clicks are used up and the object hides
  // after its tool is taken.
  if (object->CompleteToolsEntry(object->mClickCounter, object->mToolsEntries) &&
      object->IsClickLimitReached() && object->mHideAfterTakeTool)
    object->mVisible = false;
  return true;
}

bool TGiveToolAfterTool::OnToolApplied(TObject* object, const TObjectMouseEvent& event) {
  (void)event;
  // Keeps the tool-click counter below mFreezeToolClicks, subtracting in 64 bits: with 3 freeze
  // clicks a counter of 5 becomes 2. The object then hides whether or not an entry was completed.
  int64_t last = static_cast<int64_t>(object->mFreezeToolClicks) - 1;
  if (static_cast<int64_t>(object->mToolClickCounter) > last)
    object->mToolClickCounter = static_cast<int32_t>(last);
  object->CompleteToolsEntry(object->mToolClickCounter, object->mToolsEntries);
  if (object->mHideAfterTakeTool) object->mVisible = false;
  return true;
}

bool TToolToolExecuter::OnClicked(TObject* object, const TObjectMouseEvent& event) {
  (void)event;
  // Returns what CompleteToolsEntry returns, so this is the only override here that can give
  // false.
  return object->CompleteToolsEntry(object->mClickCounter, object->mToolsEntries);
}

bool TToolToolExecuter::OnToolApplied(TObject* object, const TObjectMouseEvent& event) {
  (void)event;
  return object->CompleteToolsEntry(object->mToolClickCounter, object->mToolsEntries);
}

std::string THintExecuter::GetHint(TObject* object, const TObjectMouseEvent& event) {
  // Each linked object answers with its own hint executer, as the first one does; the walk goes
  // on while they borrow. A chain that comes back on itself has no hint.
  std::unordered_set<const TObject*> asked;
  THintExecuter* executer = this;
  std::string text;
  while (object && executer) {
    // Example: A links to B and B back to A. A and B are asked, the second visit to A fails the
    // insert, and the text is empty.
    if (!asked.insert(object).second) {
      SceneDebugLog("hint links come back to %s", object->mName.c_str());
      return std::string();
    }
    TObject* next = nullptr;
    if (executer->OwnHint(object, event, text, next)) return text;
    object = next;
    // A linked object whose hint executer is null or not a THintExecuter ends the walk with empty
    // text.
    executer = next ? dynamic_cast<THintExecuter*>(next->mHintExecuter) : nullptr;
  }
  return std::string();
}

bool THintExecuter::OwnHint(TObject* object, const TObjectMouseEvent& event, std::string& text,
                            TObject*& next) {
  text.clear();
  next = nullptr;
  // Order of precedence: wrong-tool hints, then empty text while any tool is held, then the first
  // locked hint, then the first tool hint until the tool is used, then the plain hints.
  TTool* tool = event.mTool;
  if (object->mWrongTool) {
    std::string toolName = tool ? tool->CurrentPartName() : std::string();
    // Only the first record that matches the held tool's current part and has hints is used, and
    // one of its hints is picked at random. Otherwise the object's general wrong-tool hint is
    // used.
    for (const TToolHints& record : object->mWrongToolHints) {
      if (record.mTool == toolName && !record.mHints.empty()) {
        text = record.mHints[static_cast<size_t>(Rand() % static_cast<int>(record.mHints.size()))];
        return true;
      }
    }
    text = object->GetWrongToolHint(tool);
    return true;
  }
  if (tool) return true;
  if (object->IsLocked()) {
    if (!object->mHintsLocked.empty()) text = object->mHintsLocked[0];
    return true;
  }
  if (!object->mHintsTool.empty() && !object->mToolUsed) {
    text = object->mHintsTool[0];
    return true;
  }
  const std::vector<std::string>& hints = object->mHints;
  if (hints.empty()) {
    // Borrows the link only when mPHint is set. Without a link the answer is its own and empty,
    // which ends the walk.
    if (object->mPHint) next = object->mHintLink;
    return next == nullptr;
  }
  const int32_t n = static_cast<int32_t>(hints.size());
  int32_t& c = object->mHintIndex;
  if (c == 0 || n == 1) {
    // The first hint once, then the cycle from the second; a single hint repeats while the
    // counter goes on (held at the top of its range).
    if (c < INT32_MAX) ++c;
    text = hints[0];
    return true;
  }
  // A counter restored from a save may be anything: bring it into the list first.
  int32_t i = ((c % n) + n) % n;
  text = hints[static_cast<size_t>(i == 0 ? 1 : i)];
  int32_t after = (((c % n) + n) % n + 1) % n;
  c = after == 0 ? 1 : after;
  return true;
}

namespace {
// A function-local static built on first use; the map owns each prototype through its unique_ptr.
std::map<std::string, std::unique_ptr<TExecuter>>& Registry() {
  static std::map<std::string, std::unique_ptr<TExecuter>> registry;
  return registry;
}
}  // namespace

void RegisterExecuters() {
  auto& r = Registry();
  if (!r.empty()) return;
  r["xo"].reset(new TXOExecuter());
  r["xomiss"].reset(new TXOMissExecuter());
  r["xodouble"].reset(new TXODoubleScoresExecuter());
  r["tool"].reset(new TGiveTool());
  r["toolaftertool"].reset(new TGiveToolAfterTool());
  r["tooltool"].reset(new TToolToolExecuter());
  r["hint"].reset(new THintExecuter());
  r["iteraction"].reset(new TIteractionExecuter());
}

TExecuter* FindExecuter(const std::string& name) {
  // Also refills the map after DeleteExecuters has emptied it.
  RegisterExecuters();
  auto it = Registry().find(name);
  if (it == Registry().end()) {
    SceneDebugLog("Wrong executer %s", name.c_str());
    return nullptr;
  }
  return it->second.get();
}

void DeleteExecuters() { Registry().clear(); }
