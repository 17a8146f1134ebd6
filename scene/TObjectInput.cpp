// TObject's pointer input, tools, counting and action lists.
#include <algorithm>

#include "scene/SceneServices.h"
#include "scene/TExecuter.h"
#include "scene/TGameEvent.h"
#include "scene/TObject.h"
#include "scene/TObjectListener.h"
#include "scene/TTool.h"

namespace {
// Exact string match by linear scan; an empty list matches nothing, so every list check below is
// false for an object that gave no such key.
bool Contains(const std::vector<std::string>& list, const std::string& name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

// limit - 1 without overflow for any limit a description can give.
int64_t LastStep(int32_t limit) { return static_cast<int64_t>(limit) - 1; }

// The point an object tests: the event's, moved by the hot spot of the tool held there. The
// game space's hit test (the cursor) uses the same point, so what the cursor promises a click
// does.
void PointerPoint(const TObjectMouseEvent& event, int32_t& x, int32_t& y) {
  x = event.mX;
  y = event.mY;
  // With a tool held, its hot point is added to each coordinate through AddCoord; without one the
  // event point is tested as it is.
  if (event.mTool) {
    std::pair<int32_t, int32_t> hot = event.mTool->GetHotPoint();
    x = AddCoord(x, hot.first);
    y = AddCoord(y, hot.second);
  }
}
}  // namespace

// Compares in 64 bits against limit - 1, so the counter stops one below the limit: with limit 3 a
// counter at 1 becomes 2 and true is returned, while at 2 it stays and false is returned.
bool TObject::IncrementIfBelowLimit(int32_t& counter, int32_t limit) {
  if (static_cast<int64_t>(counter) >= LastStep(limit)) return false;
  ++counter;
  return true;
}

// Uses the tool counter and tool limit whenever the object lists tools, otherwise the click pair;
// the test matches IncrementIfBelowLimit, so true means the next increment would fail.
bool TObject::IsClickLimitReached() {
  if (!mTools.empty()) return static_cast<int64_t>(mToolClickCounter) >= LastStep(mMaxClicksTool);
  return static_cast<int64_t>(mClickCounter) >= LastStep(mMaxClicks);
}

// The counter is set to the limit itself, which is above limit - 1, so later increments fail.
void TObject::ExhaustClicks() {
  if (!mTools.empty())
    mToolClickCounter = mMaxClicksTool;
  else
    mClickCounter = mMaxClicks;
}

bool TObject::HasToolRules() {
  return !mTools.empty() || !mToolToOpenPocket.empty() || !mToolToOpenMinigame.empty();
}

bool TObject::OpensPocketWithTool(TTool* tool) {
  return tool && Contains(mToolToOpenPocket, tool->CurrentPartName());
}

bool TObject::OpensMinigameWithTool(TTool* tool) {
  return tool && Contains(mToolToOpenMinigame, tool->CurrentPartName());
}

// A non-null executer may veto by the tool's current part name before any of the three lists is
// consulted.
bool TObject::CanApplyTool(TTool* tool) {
  if (!tool) return false;
  std::string name = tool->CurrentPartName();
  if (mExecuter && !mExecuter->CanApplyTool(this, name)) return false;
  return Contains(mTools, name) || OpensPocketWithTool(tool) || OpensMinigameWithTool(tool);
}

// Depth first: each child is tested before its own descendants and before its next sibling, and
// the first match wins; this object itself is never tested.
TObject* TObject::FindChildAcceptingTool(TTool* tool) {
  for (TObject* child : mChildren) {
    if (child->CanApplyTool(tool)) return child;
    if (TObject* found = child->FindChildAcceptingTool(tool)) return found;
  }
  return nullptr;
}

// This object is tested first, by name, against the tool list alone, with no executer veto.
TObject* TObject::FindToolTarget(const std::string& toolName) {
  if (Contains(mTools, toolName)) return this;
  for (TObject* child : mChildren)
    if (TObject* found = child->FindToolTarget(toolName)) return found;
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Pointer

bool TObject::OnClick(const TObjectMouseEvent& event) {
  // Cleared on every click, misses included, so it describes only the latest click; only a
  // rejected tool sets it.
  mWrongTool = false;
  TTool* tool = event.mTool;
  int32_t x = 0, y = 0;
  PointerPoint(event, x, y);
  bool hit = HitTest(x, y, true);
  if (!hit) return false;
  // After a hit, an executer veto or a running click delay still returns false, and no listener
  // hears of the click.
  if (mExecuter && !mExecuter->CanClick(this, event)) return false;
  if (mClickDelayRemaining > 0.0f) return false;

  std::string toolName = tool ? tool->CurrentPartName() : std::string();
  SceneDebugLog("Click on object %s tool %s %d", mName.c_str(), toolName.c_str(), tool ? tool->mState : -1);
  // A click without a tool is counted only if the object takes clicks and either has no tool list
  // or allows clicks with tools; an object whose tool uses remain also plays its need-tool sound,
  // even after a counted click.
  if (!tool) {
    if (mTakesClicks && (mAllowClickWithTool || mTools.empty()) &&
        IncrementIfBelowLimit(mClickCounter, mMaxClicks))
      ApplyClick(event);
    if (!mTools.empty() && !IsClickLimitReached()) PlaySoundThroughSpace(mSoundNeedTool);
  } else if (!HasToolRules() || !CanApplyTool(tool)) {
    mWrongTool = true;
  } else {
    SceneDebugLog("Apply tool = %s  foundedwithtool = %d", toolName.c_str(), mToolClickCounter);
    if (tool->IsComplete()) {
      // With either opening list present, click and press are reported here and the function
      // returns before counting, so the press is reported once; this holds even when the tool
      // matched only the plain tool list.
      if (!mToolToOpenPocket.empty() || !mToolToOpenMinigame.empty()) {
        if (mListener) {
          mListener->OnObjectClick(this);
          mListener->OnObjectPressed(this, event);
        }
        return true;
      }
      if (IncrementIfBelowLimit(mToolClickCounter, mMaxClicksTool)) ApplyTool(event);
    }
  }
  if (mListener) mListener->OnObjectPressed(this, event);
  return hit;
}

// handled is shared by all objects tested in one move: the first object hit claims the hover.
bool TObject::OnMouseMove(const TObjectMouseEvent& event, bool& handled) {
  int32_t x = 0, y = 0;
  PointerPoint(event, x, y);
  bool hit = HitTest(x, y, true);
  if (hit && mExecuter) mExecuter->OnMouseMove(this, event);
  if (mListener) {
    // Enter and leave compare the last move's mPointerInside with this hit, and fire, with their
    // sounds, only when a listener exists.
    if (!mPointerInside && hit) {
      mListener->OnMouseEnterObject(this, event);
      PlayMouseEnterSound(x, y);
    } else if (mPointerInside && !hit) {
      mListener->OnMouseLeaveObject(this, event);
      PlayMouseLeaveSound(x, y);
    }
  }
  // Set again only when this object claims the move, so an object hit beneath one that already
  // claimed it counts as outside and gets a fresh enter later.
  mPointerInside = false;
  if (!handled && hit) {
    if (mListener) mListener->OnMouseOverObject(this, event);
    mPointerInside = true;
    handled = true;
  }
  return hit;
}

bool TObject::OnMouseUp(const TObjectMouseEvent& event) {
  int32_t x = 0, y = 0;
  PointerPoint(event, x, y);
  bool hit = HitTest(x, y, true);
  if (hit && mExecuter) mExecuter->OnMouseUp(this, event);
  // The release reaches the listener even on a miss; the executer hears only hits.
  if (mListener) mListener->OnObjectReleased(this, event);
  return hit;
}

// ---------------------------------------------------------------------------------------------
// Counted clicks and tool uses

void TObject::ApplyClick(const TObjectMouseEvent& event) {
  // From the freeze step on, the counter is held at mFreezeClicks - 1 so that step's lists repeat:
  // with mFreezeClicks 3 a counter of 5 becomes 2.
  if (static_cast<int64_t>(mClickCounter) > LastStep(mFreezeClicks))
    mClickCounter = static_cast<int32_t>(LastStep(mFreezeClicks));
  // OnClicked gets the 1-based step; the lists below are indexed by the 0-based counter.
  OnClicked(mClickCounter + 1, event.mX, event.mY);
  RunAfterClickActions(event.mX, event.mY);
  if (mExecuter) mExecuter->OnClicked(this, event);
  if (mListener) mListener->OnObjectClick(this);
  if (mHideOnClick) SetVisible(false);
  PlaySoundThroughSpace(mSound);
  if (mClickCounter >= 0) {
    RunFlagList(mFlags, mClickCounter);
    RunStateList(mStates, mClickCounter);
  }
}

void TObject::ApplyTool(const TObjectMouseEvent& event) {
  TTool* tool = event.mTool;
  // A negative mToolPower, the reader's default of -1, leaves the tool's power as it was.
  if (mToolPower >= 0.0f && tool) tool->SetPower(mToolPower);
  if (tool) tool->OnApply(event.mX, event.mY, mToolClickCounter);
  if (!mSoundTool.empty()) ScenePlaySound(mSoundTool);
  mToolUsed = true;
  Activate(mToolClickCounter + 1, event.mX, event.mY);
  RunAfterToolActions(event.mX, event.mY);
  if (mExecuter) mExecuter->OnToolApplied(this, event);
  if (mListener) mListener->OnObjectTool(this, tool, 1);
  if (mToolClickCounter >= 0) {
    RunFlagList(mToolFlags, mToolClickCounter);
    RunStateList(mToolStates, mToolClickCounter);
  }
}

// ---------------------------------------------------------------------------------------------
// Action lists

namespace {
template <typename Lists>
const typename Lists::value_type* GroupAt(const Lists& lists, int64_t index) {
  // Any index outside 0 to size - 1, negative ones included, yields null, meaning no group for
  // that step.
  if (index < 0 || index >= static_cast<int64_t>(lists.size())) return nullptr;
  return &lists[static_cast<size_t>(index)];
}

// The groups of one click or tool use, in the order the space expects them.
struct TUseLists {
  const TActionTargetLists& lock;
  const TActionTargetLists& unlock;
  const TActionTargetLists& visible;
  const TActionTargetLists& hide;
  const TActionTargetLists& visibleCf;
  const TActionTargetLists& hideCf;
  const TActionTargetLists& activate;
  const TActionTargetLists& deactivate;
  const TNameLists& tasks;
  const TNameLists& tasksR;
  const TActionTargetLists& effs;
  const TActionTargetLists& eff;
  const TNameGroup& robj;
  const TNameGroup& cobj;
  const TNameGroup& aobj;
};

// objectListLast: the highest counter that still hands an object list of n names (n after a
// click, n - 1 after a tool use).
void RunUseLists(TObject* object, TObjectListener* l, const TUseLists& lists, int32_t counter,
                 bool afterClick) {
  // Groups run in a fixed order, lock before unlock and show before hide, and group k runs on the
  // use whose counter is k; the Cf variants go to the same show and hide operations.
  if (auto g = GroupAt(lists.lock, counter)) l->LockObjects(*g);
  if (auto g = GroupAt(lists.unlock, counter)) l->UnlockObjects(*g);
  if (auto g = GroupAt(lists.visible, counter)) l->ShowObjects(*g);
  if (auto g = GroupAt(lists.hide, counter)) l->HideObjects(*g);
  if (auto g = GroupAt(lists.visibleCf, counter)) l->ShowObjects(*g);
  if (auto g = GroupAt(lists.hideCf, counter)) l->HideObjects(*g);
  if (auto g = GroupAt(lists.activate, counter)) l->ActivateObjects(*g);
  if (auto g = GroupAt(lists.deactivate, counter)) l->DeactivateObjects(*g);
  if (auto g = GroupAt(lists.tasks, counter)) l->AddTasks(*g, object);
  if (auto g = GroupAt(lists.tasksR, counter)) l->RemoveTasks(*g, object);
  if (auto g = GroupAt(lists.effs, counter)) l->OnEffectorSList(*g, object);
  if (auto g = GroupAt(lists.eff, counter)) l->OnEffectorList(*g, object);
  // Object lists are handed whole: with three names they are handed after clicks whose counter is
  // 0 to 3, but after tool uses only 0 to 2.
  auto handsWhole = [&](const TNameGroup& names) {
    int64_t last = static_cast<int64_t>(names.size()) - (afterClick ? 0 : 1);
    return !names.empty() && counter <= last;
  };
  if (handsWhole(lists.robj)) l->ApplyRObj(lists.robj, object);
  if (handsWhole(lists.cobj)) l->ApplyCObj(lists.cobj, object);
  if (handsWhole(lists.aobj)) l->ApplyAObj(lists.aobj, object);
}
}  // namespace

void TObject::RunAfterClickActions(int32_t x, int32_t y) {
  (void)x;
  (void)y;
  // No listener or a negative counter skips every list; x and y are not used.
  if (!mListener || mClickCounter < 0) return;
  TUseLists lists{
      mLockAfterClick,   mUnlockAfterClick,   mVisibleAfterClick,    mHideAfterClick, mVisibleAfterClickCf,
      mHideAfterClickCf, mActivateAfterClick, mDeactivateAfterClick, mTasks,          mTasksR,
      mEffsAfterClick,   mEffAfterClick,      mRObjAfterClick,       mCObjAfterClick, mAObjAfterClick};
  RunUseLists(this, mListener, lists, mClickCounter, true);
}

void TObject::RunAfterToolActions(int32_t x, int32_t y) {
  (void)x;
  (void)y;
  if (!mListener || mToolClickCounter < 0) return;
  TUseLists lists{mLockAfterTool,      mUnlockAfterTool, mVisibleAfterTool,  mHideAfterTool,
                  mVisibleAfterToolCf, mHideAfterToolCf, mActivateAfterTool, mDeactivateAfterTool,
                  mToolTasks,          mToolTasksR,      mEffsAfterTool,     mEffAfterTool,
                  mRObjAfterTool,      mCObjAfterTool,   mAObjAfterTool};
  RunUseLists(this, mListener, lists, mToolClickCounter, false);
}

void TObject::RunAfterEventActions(int32_t index) {
  if (TObjectListener* l = mListener) {
    // Event lists run activation first, unlike the click and tool order, indexed by the event
    // index itself.
    if (auto g = GroupAt(mActivateAfterEvent, index)) l->ActivateObjects(*g);
    if (auto g = GroupAt(mDeactivateAfterEvent, index)) l->DeactivateObjects(*g);
    if (auto g = GroupAt(mLockAfterEvent, index)) l->LockObjects(*g);
    if (auto g = GroupAt(mUnlockAfterEvent, index)) l->UnlockObjects(*g);
    if (auto g = GroupAt(mVisibleAfterEvent, index)) l->ShowObjects(*g);
    if (auto g = GroupAt(mHideAfterEvent, index)) l->HideObjects(*g);
    if (auto g = GroupAt(mEffAfterEvent, index)) l->OnEffectorList(*g, this);
    if (auto g = GroupAt(mEffsAfterEvent, index)) l->OnEffectorSList(*g, this);
    if (auto g = GroupAt(mEventTasks, index)) l->AddTasks(*g, this);
    if (auto g = GroupAt(mEventTasksR, index)) l->RemoveTasks(*g, this);
    auto handsWhole = [&](const TNameGroup& names) {
      return !names.empty() && static_cast<int64_t>(index) <= static_cast<int64_t>(names.size()) - 1;
    };
    if (handsWhole(mRObjAfterEvent)) l->ApplyRObj(mRObjAfterEvent, this);
    if (handsWhole(mCObjAfterEvent)) l->ApplyCObj(mCObjAfterEvent, this);
    if (handsWhole(mAObjAfterEvent)) l->ApplyAObj(mAObjAfterEvent, this);
  }
  // States are stored even without a listener; RunFlagList returns early without one.
  if (index >= 0) {
    RunFlagList(mEventFlags, index);
    RunStateList(mEventStates, index);
  }
}

void TObject::RunFlagList(const TFlagLists& lists, int32_t index) {
  const TFlagGroup* group = GroupAt(lists, index);
  if (!group || !mListener) return;
  // Raised flags are skipped, and OnTasksChanged follows once only if a flag was handed: a group
  // of three with one raised gives two OnTask calls and one OnTasksChanged.
  const TDoneGameEvents& raised = DoneGameEvents();
  bool handed = false;
  for (const TFlagEntry& flag : *group) {
    if (raised.Contains(flag.mName)) continue;
    mListener->OnTask(flag, this);
    handed = true;
  }
  if (handed) mListener->OnTasksChanged();
}

void TObject::RunStateList(const TStateLists& lists, int32_t index) {
  const TStateGroup* group = GroupAt(lists, index);
  if (!group) return;
  // The player's profile keeps a state as the flag pair (name, value).
  for (const TStateEntry& state : *group) SceneAddFlag(state.mName, state.mValue);
}

// ---------------------------------------------------------------------------------------------
// Tools entries

bool TObject::CompleteToolsEntry(int32_t index, TToolsEntries& entries) {
  // Marks the entry done in the caller's list and records it as used, then reports it via
  // OnToolsEntryDone with a 0.1 s delay only if its mode is 0, before OnObjectClick.
  if (entries.empty() || index < 0 || static_cast<size_t>(index) >= entries.size()) return false;
  TToolsEntry& entry = entries[static_cast<size_t>(index)];
  entry.mDone = true;
  TToolsEntries local;
  if (entry.mMode == 0) local.push_back(entry);
  GetUsedToolsEntries().push_back(entry);
  if (mListener) {
    if (!local.empty()) mListener->OnToolsEntryDone(local, this, 0.1f);
    mListener->OnObjectClick(this);
  }
  return true;
}

bool TObject::HandOnToolsEntry(int32_t index, TToolsEntries& entries) {
  // Leaves mDone unset and reports only entries whose mode is not 0, the modes CompleteToolsEntry
  // does not report.
  if (entries.empty() || index < 0 || static_cast<size_t>(index) >= entries.size()) return false;
  const TToolsEntry& entry = entries[static_cast<size_t>(index)];
  GetUsedToolsEntries().push_back(entry);
  if (mListener) {
    if (entry.mMode != 0) mListener->OnToolsEntryDone(TToolsEntries{entry}, this, 0.1f);
    mListener->OnObjectClick(this);
  }
  return true;
}

bool TObject::IsToolEntryDone(const std::string& toolName) {
  bool done = false;
  // The walk cannot stop early, so done stays true once a name matches; children are searched only
  // if this object has no match.
  ForEachDoneToolEntry([&done, &toolName](const std::string& name) { done = done || name == toolName; });
  if (done) return true;
  for (TObject* child : mChildren)
    if (child->IsToolEntryDone(toolName)) return true;
  return false;
}

bool TObject::AreToolEntriesDone() {
  // True only when every entry of both lists in this object and its whole subtree is done; an
  // object with no entries and no children counts as done.
  for (const TToolsEntry& e : mToolsEntries)
    if (!e.mDone) return false;
  for (const TToolsEntry& e : mToolsAeEntries)
    if (!e.mDone) return false;
  for (TObject* child : mChildren)
    if (!child->AreToolEntriesDone()) return false;
  return true;
}
