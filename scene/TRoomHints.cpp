#include "scene/TRoomHints.h"

#include <utility>
#include <vector>

#include "app/Random.h"
#include "scene/SceneServices.h"
#include "scene/TObject.h"
#include "scene/TPocket.h"
#include "scene/TRoom.h"
#include "scene/TRoomEffects.h"
#include "scene/TTool.h"

namespace {
THintEffectMaker& HintEffectMaker() {
  static THintEffectMaker maker;
  return maker;
}

DrawObject* MakeHintEffect(TGameSpace& room, TObject* object) {
  if (!HintEffectMaker()) return nullptr;
  int32_t x = 0, y = 0;
  GetHintPosition(object, x, y);
  x += TruncCoord(room.GetObjectsOffsetX());
  y += TruncCoord(room.GetObjectsOffsetY());
  return HintEffectMaker()(x, y, object);
}

void Replace(DrawObject*& slot, DrawObject* effect) {
  delete slot;
  slot = effect;
}
}  // namespace

void SetHintEffectMaker(THintEffectMaker maker) { HintEffectMaker() = std::move(maker); }

void GetHintPosition(TObject* object, int32_t& x, int32_t& y) {
  x = static_cast<int32_t>(static_cast<int64_t>(object->GetCenterX()) + object->mHpx);
  y = static_cast<int32_t>(static_cast<int64_t>(object->GetCenterY()) + object->mHpy);
}

TObject* FindHintHolder(TGameSpace& room, TObject* target) {
  if (!target || target->mToolsEntries.empty()) return nullptr;
  TTool* tool = FindToolByName(GlobalTools(), target->mToolsEntries.front().mToolName);
  if (!tool) return nullptr;
  TObject* holder = nullptr;
  for (TObject* object : room.GetObjects()) {
    // The first object with tool rules that accepts the tool is the holder: the walk stops.
    if (object->HasToolRules() && object->CanApplyTool(tool)) return object;
    // Otherwise the walk goes on to the end, and of the descendants that accept the tool the
    // last one found is the holder; a later object without such a descendant does not take
    // it away (the hint would be left pointing at no holder).
    if (TObject* child = object->FindChildAcceptingTool(tool)) holder = child;
  }
  return holder;
}

void ShowRoomBackHint(TRoom& room) {
  Replace(room.mEffectA, nullptr);
  Replace(room.mEffectB, nullptr);
  room.mHintTarget = nullptr;
  room.mHintTargetEffect = nullptr;
  // No inventory panel exists to take the position from: the room's keys give it.
  room.mEffectA = new TEffectBackHint(room.mBackHintX, room.mBackHintY, "textures/gui/backarrow", 6.0f);
  ScenePlaySound("hint");
}

bool ShowRoomHint(TRoom& room) {
  room.mHintUsed = true;
  if (room.mOpenPocket) return ShowRoomHint(*room.mOpenPocket);
  std::vector<TObject*> targets;
  {
    const TRoomHintQuestion question;
    room.CollectHintTargets(targets);
  }
  if (targets.empty()) {
    if (room.mCanShowBackHint) ShowRoomBackHint(room);
    return false;
  }
  Replace(room.mEffectA, nullptr);
  Replace(room.mEffectB, nullptr);
  Replace(room.mEffectC, nullptr);
  for (size_t i = targets.size() - 1; i > 0; --i)
    std::swap(targets[i], targets[static_cast<size_t>(Rand()) % (i + 1)]);
  TObject* target = targets[static_cast<size_t>(Rand()) % targets.size()];
  if (TObject* holder = FindHintHolder(room, target)) room.mEffectB = MakeHintEffect(room, holder);
  // Without a holder the tool's inventory slot would be pointed at; there is no inventory panel.
  room.mEffectA = MakeHintEffect(room, target);
  room.mHintTargetEffect = room.mEffectA;
  room.mHintTarget = room.mEffectA ? target : nullptr;
  ScenePlaySound("hint");
  if (!target->mRoomLink.empty()) {
    auto* linked = dynamic_cast<TRoom*>(SceneFindRoom(target->mRoomLink));
    if (linked && linked->HasHintTargets()) return false;
  }
  return true;
}
