/*
 * Tests how TInventoryPanel lays a tool list out into a row of ordinary slots and a set of special
 * slots, how ScrollTo moves the row so a tool is shown, and the pulse each slot carries. The Panel
 * helper builds the tools and sizes the slots, and Relayout must run before the slots hold
 * anything. ScrollTo answers the slot index of the tool, or -1, while FindSlotOf and
 * FindGhostCatcherSlot search both kinds of slot.
 */
#include "scene/TInventoryPanel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "scene/TTool.h"

namespace {

// A tool whose GetType answers a chosen number, so a slot can be given a tool of a given type.
class KindTool : public TTool {
 public:
  explicit KindTool(int type) : mType(type) {}
  int GetType() override { return mType; }
  int mType;
};

// A panel over a list of tools named by the letters of the text; upper-case letters are
// special tools.
struct Panel {
  // Adds one tool per character, in order; a letter from A to Z makes a special tool. Only the
  // slot counts and page size are set here, so a test calls Relayout itself.
  Panel(const std::string& names, size_t slots, size_t specialSlots, int32_t pageSize) {
    for (char c : names) {
      TTool* tool = new TTool();
      tool->mId = std::string(1, c);
      tool->mSpecial = c >= 'A' && c <= 'Z';
      list.Append(tool);
    }
    panel.mTools = &list;
    panel.mSlots.resize(slots);
    panel.mSpecialSlots.resize(specialSlots);
    panel.mPageSize = pageSize;
  }
  // One character per ordinary slot: the tool's id, or "-" when the slot is empty, so "ab--" is
  // two tools and then two empty slots.
  std::string Row() const {
    std::string row;
    for (const TInventorySlot& slot : panel.mSlots) row += slot.mTool ? slot.mTool->mId : "-";
    return row;
  }
  TTool* Tool(const std::string& id) { return FindToolByName(list, id); }
  TToolList list;
  TInventoryPanel panel;
};

}  // namespace

// Seven tools in five slots: showing the last page puts mFirst at 7 - 5 = 2 (c to g). Scrolling to
// f from mFirst 0 moves the row on by one so that f lands in the last slot, slot 4.
TEST(TInventoryPanelTest, RelayoutShowsTheLastPageAndScrollsBack) {
  Panel p("abcdefg", 5, 0, 5);
  p.panel.Relayout(true);
  EXPECT_EQ(p.Row(), "cdefg");
  EXPECT_EQ(p.panel.mFirst, 2);
  EXPECT_TRUE(p.panel.mChanged);
  EXPECT_EQ(p.panel.ScrollTo(p.Tool("a")), 0);
  EXPECT_EQ(p.panel.mFirst, 0);
  EXPECT_EQ(p.Row(), "abcde");
  EXPECT_EQ(p.panel.ScrollTo(p.Tool("c")), 2);  // already shown: nothing moves
  EXPECT_EQ(p.panel.ScrollTo(p.Tool("f")), 4);
  EXPECT_EQ(p.Row(), "bcdef");
}

// Two tools in four slots leave two slots empty; every slot's pulse is finished, rests at 1 and
// reports itself done when updated.
TEST(TInventoryPanelTest, SpareSlotsStayEmptyWithThePulseAtRest) {
  Panel p("ab", 4, 2, 4);
  p.panel.Relayout(false);
  EXPECT_EQ(p.Row(), "ab--");
  for (TInventorySlot& slot : p.panel.mSlots) {
    EXPECT_TRUE(slot.mPulse.mFinished);
    EXPECT_FLOAT_EQ(slot.mPulse.GetValue(), 1.0f);
    EXPECT_TRUE(slot.mPulse.Update(0.3f));
  }
  EXPECT_EQ(p.panel.mSpecialSlots[0].mTool, nullptr);
}

// The scroll position counts ordinary tools only: special tools earlier in the list must not
// push the ordinary row off its tools or before its start.
TEST(TInventoryPanelTest, ScrollingAmongMixedToolsLandsOnTheTool) {
  // A and B fill the two special slots, and the row still begins at a although a is third in the
  // list. Seven ordinary tools in five slots keep mFirst between 0 and 2.
  Panel p("ABabcdefg", 5, 2, 5);
  p.panel.Relayout(false);
  EXPECT_EQ(p.Row(), "abcde");
  EXPECT_EQ(p.panel.mSpecialSlots[0].mTool, p.Tool("A"));
  EXPECT_EQ(p.panel.mSpecialSlots[1].mTool, p.Tool("B"));
  for (const char* id : {"g", "a", "f", "e", "b"}) {
    SCOPED_TRACE(id);
    const int32_t slot = p.panel.ScrollTo(p.Tool(id));
    ASSERT_GE(slot, 0);
    EXPECT_EQ(p.panel.mSlots[static_cast<size_t>(slot)].mTool, p.Tool(id));
    EXPECT_GE(p.panel.mFirst, 0);
    EXPECT_LE(p.panel.mFirst, 2);
  }
  EXPECT_EQ(p.panel.ScrollTo(p.Tool("A")), -1);  // special tools are not in the row
  TTool stranger;
  EXPECT_EQ(p.panel.ScrollTo(&stranger), -1);
  EXPECT_EQ(p.panel.ScrollTo(nullptr), -1);
  EXPECT_EQ(p.panel.FindSlotOf(p.Tool("B")), &p.panel.mSpecialSlots[1]);
  EXPECT_EQ(p.panel.FindSlotOf(&stranger), nullptr);
}

// With no slots, no tool has a slot to scroll to, and mFirst must not go below zero.
TEST(TInventoryPanelTest, SlotsWithoutRoomAnswerNoSlot) {
  Panel p("abc", 0, 0, 0);
  p.panel.Relayout(true);
  EXPECT_EQ(p.panel.ScrollTo(p.Tool("b")), -1);
  EXPECT_GE(p.panel.mFirst, 0);
}

// A type 1 tool in an ordinary slot pulses, peaking at 1.1 and not finishing within four seconds.
// The special type 3 tool makes its slot the ghost catcher slot until that slot's tool is cleared.
TEST(TInventoryPanelTest, PulsingAndGhostCatcherSlots) {
  TToolList list;
  KindTool* pulsing = new KindTool(1);
  KindTool* catcher = new KindTool(3);
  catcher->mSpecial = true;
  list.Append(pulsing);
  list.Append(catcher);
  TInventoryPanel panel;
  panel.mTools = &list;
  panel.mSlots.resize(2);
  panel.mSpecialSlots.resize(1);
  panel.Relayout(false);
  EXPECT_EQ(panel.FindGhostCatcherSlot(), &panel.mSpecialSlots[0]);
  TPulseAnimator& pulse = panel.mSlots[0].mPulse;
  EXPECT_FALSE(pulse.mFinished);
  float highest = 0.0f;
  for (int i = 0; i < 40; ++i) {
    EXPECT_FALSE(pulse.Update(0.1f));
    highest = std::max(highest, pulse.GetValue());
  }
  EXPECT_FLOAT_EQ(highest, 1.1f);
  panel.SetSlotTool(panel.mSlots[0], nullptr);
  EXPECT_TRUE(panel.mSlots[0].mPulse.mFinished);
  EXPECT_EQ(panel.FindGhostCatcherSlot(), &panel.mSpecialSlots[0]);
  panel.mSpecialSlots[0].mTool = nullptr;
  EXPECT_EQ(panel.FindGhostCatcherSlot(), nullptr);
}
