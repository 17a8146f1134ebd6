/*
 * Fills the panel's two rows of slots from its tool list and keeps the ordinary row scrolled to a
 * tool. Relayout splits the list into ordinary and special tools again on each call, places
 * ordinary tools from mFirst on and special tools from the row's start, resets each slot's pulse
 * through SetSlotTool, and raises mChanged. ScrollTo moves mFirst so that a tool shows, then
 * relays out. The shell's panel is kept in a global pointer set and read through the two free
 * functions.
 */
#include "scene/TInventoryPanel.h"

#include "scene/TTool.h"

namespace {

// A null list leaves both vectors as they were; within each kind the tools keep the list's order.
void SplitTools(const TToolList* list, std::vector<TTool*>& ordinary, std::vector<TTool*>& special) {
  if (!list) return;
  for (TTool* tool : *list) (tool->mSpecial ? special : ordinary).push_back(tool);
}

}  // namespace

void TInventoryPanel::SetSlotTool(TInventorySlot& slot, TTool* tool) {
  slot.mTool = tool;
  if (tool && tool->GetType() == 1) {
    slot.mPulse.mRepeatLimit = -1;
    slot.mPulse.Start(1.0f, 1.05f, 1.1f, 0.5f);
    return;
  }
  // The pulse is started flat at 1 and then marked finished and inactive, so a slot that held a
  // pulsing tool stops pulsing once it is empty or holds another kind.
  slot.mPulse.Start(1.0f, 1.0f, 1.0f, 0.0f);
  slot.mPulse.mFinished = true;
  slot.mPulse.mActive = false;
}

void TInventoryPanel::Relayout(bool showEnd) {
  std::vector<TTool*> ordinary, special;
  SplitTools(mTools, ordinary, special);
  if (showEnd) {
    // With 7 ordinary tools and a page size of 5, last is 2 and the row shows tools 2 to 6; with 3
    // tools last is -2 and the row starts at 0.
    const int32_t last = static_cast<int32_t>(ordinary.size()) - mPageSize;
    mFirst = last > 0 ? last : 0;
  }
  for (size_t i = 0; i < mSlots.size(); ++i) {
    // Worked in int64 so mFirst plus the slot index cannot overflow; an index outside the ordinary
    // tools leaves the slot empty.
    const int64_t index = static_cast<int64_t>(mFirst) + static_cast<int64_t>(i);
    TTool* tool = index >= 0 && index < static_cast<int64_t>(ordinary.size()) ? ordinary[index] : nullptr;
    SetSlotTool(mSlots[i], tool);
  }
  for (size_t i = 0; i < mSpecialSlots.size(); ++i) {
    SetSlotTool(mSpecialSlots[i], i < special.size() ? special[i] : nullptr);
  }
  mChanged = true;
}

TInventorySlot* TInventoryPanel::FindSlotOf(const TTool* tool) {
  for (TInventorySlot& slot : mSlots) {
    if (slot.mTool == tool) return &slot;
  }
  for (TInventorySlot& slot : mSpecialSlots) {
    if (slot.mTool == tool) return &slot;
  }
  return nullptr;
}

TInventorySlot* TInventoryPanel::FindGhostCatcherSlot() {
  for (TInventorySlot& slot : mSlots) {
    if (slot.mTool && slot.mTool->GetType() == 3) return &slot;
  }
  for (TInventorySlot& slot : mSpecialSlots) {
    if (slot.mTool && slot.mTool->GetType() == 3) return &slot;
  }
  return nullptr;
}

int32_t TInventoryPanel::ScrollTo(const TTool* tool) {
  std::vector<TTool*> ordinary, special;
  SplitTools(mTools, ordinary, special);
  int32_t index = -1;
  for (size_t i = 0; i < ordinary.size(); ++i) {
    if (ordinary[i] == tool) index = static_cast<int32_t>(i);
  }
  // A tool that is already showing keeps its slot, and the row is not moved.
  if (index < 0 || !tool) return -1;
  for (size_t i = 0; i < mSlots.size(); ++i) {
    if (mSlots[i].mTool == tool) return static_cast<int32_t>(i);
  }
  const int32_t slots = static_cast<int32_t>(mSlots.size());
  // A tool past the row lands in its last slot: 4 slots, mFirst 0, tool at index 6 gives first 3.
  // A tool before mFirst becomes the row's first.
  int32_t first = index >= mFirst ? index - slots + 1 : index;
  // The row never starts before the first tool or leaves empty slots at its end.
  const int32_t highest = static_cast<int32_t>(ordinary.size()) - slots;
  // With 6 tools and 4 slots highest is 2; with fewer tools than slots highest is negative and the
  // next line brings first back to 0.
  if (first > highest) first = highest;
  if (first < 0) first = 0;
  mFirst = first;
  Relayout(false);
  for (size_t i = 0; i < mSlots.size(); ++i) {
    if (mSlots[i].mTool == tool) return static_cast<int32_t>(i);
  }
  // Reached only when the ordinary row has no slots.
  return -1;
}

namespace {
TInventoryPanel* gInventoryPanel = nullptr;
}

void SetInventoryPanel(TInventoryPanel* panel) { gInventoryPanel = panel; }
TInventoryPanel* GetInventoryPanel() { return gInventoryPanel; }
