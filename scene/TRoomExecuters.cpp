// The room's side of the item executers: its current items list, its game listener and its
// target hint.
#include "scene/ItemsList.h"
#include "scene/TPocket.h"
#include "scene/TRoom.h"

// Checks in order: without a current items list, or when the object has no entry in it, the answer
// says so; otherwise the entry's mActive flag decides.
TExecuterRoom::TItemEntryState TRoom::GetItemEntryState(TObject* object) {
  ItemsList* list = GetCurrentItemsList();
  if (!list) return kNoCurrentList;
  TItemsListEntry* entry = list->FindEntryOf(object);
  if (!entry) return kNoEntry;
  return entry->mActive ? kActiveEntry : kInactiveEntry;
}

bool TRoom::CurrentListContains(TObject* object) {
  ItemsList* list = GetCurrentItemsList();
  return list && list->Contains(object);
}

// Deletes mEffectA only while it is still the hint effect made for this object. The three fields
// are cleared together so mHintTargetEffect never points at a deleted effect.
void TRoom::DropHintEffectOf(TObject* object) {
  if (!object || !mEffectA || mEffectA != mHintTargetEffect || mHintTarget != object) return;
  delete mEffectA;
  mEffectA = nullptr;
  mHintTargetEffect = nullptr;
  mHintTarget = nullptr;
}

// Each pocket gets the same listener, so setting it on the room covers its pockets too.
void TRoom::SetGameListener(TRoomGameListener* listener) {
  mGameListener = listener;
  for (TPocket* pocket : mPockets) pocket->SetGameListener(listener);
}
