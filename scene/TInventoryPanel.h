// TInventoryPanel: the layout of a game shell's inventory: a row of ordinary slots that pages
// through the ordinary tools and a row of special slots. Only the layout lives here; the shell
// creates the panel, sizes its rows and draws and routes input to it.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/TPulseAnimator.h"

class TTool;
class TToolList;

struct TInventorySlot {
  TTool* mTool = nullptr;  // not owned; null for an empty slot
  int32_t mX = 0, mY = 0;
  bool mInUse = false;
  TPulseAnimator mPulse;
};

class TInventoryPanel {
 public:
  // A tool of type 1 makes the slot pulse (0.5 s phases over 1, 1.05, 1.1, without end);
  // any other tool or none leaves the pulse resting at 1.
  void SetSlotTool(TInventorySlot& slot, TTool* tool);
  // Splits the tools into ordinary and special ones and fills both rows; with showEnd the
  // ordinary row shows the last page.
  void Relayout(bool showEnd);
  TInventorySlot* FindSlotOf(const TTool* tool);
  TInventorySlot* FindGhostCatcherSlot();
  // Brings the tool into the ordinary row and answers its slot index, or -1 when the panel does
  // not hold it as an ordinary tool in a row with slots. Positions count ordinary tools only.
  int32_t ScrollTo(const TTool* tool);

  TToolList* mTools = nullptr;  // not owned
  std::vector<TInventorySlot> mSlots;
  std::vector<TInventorySlot> mSpecialSlots;
  int32_t mFirst = 0;
  int32_t mPageSize = 0;
  bool mChanged = false;
};

// The game shell's panel, which rooms read for the ghost catcher's slot; not owned, null (the
// default) when the shell has none.
void SetInventoryPanel(TInventoryPanel* panel);
TInventoryPanel* GetInventoryPanel();
