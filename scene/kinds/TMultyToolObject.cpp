/*
 * Implements the multi-tool object and the child-tool helpers in namespace multytool, to which the
 * object's HasToolRules, CanApplyTool and GetRect pass straight through. OnClick is the main path.
 * A click without a tool goes through the click counter, flags and tools entries. A click with a
 * tool picks a child with FindChildForTool, applies the tool to it, then checks IsComplete before
 * running the object's own tool step. In group mode the object targets itself and passes clicks,
 * moves, releases and drags on to its children, last to first. Once mComplete is set, which
 * survives saves, further clicks are refused.
 */
#include "scene/kinds/TMultyToolObject.h"

#include <tinyxml.h>

#include <algorithm>

#include "app/TBaseBuffer.h"
#include "app/XmlHelpers.h"
#include "scene/TObjectListener.h"
#include "scene/TTool.h"

namespace multytool {

bool HasToolRules(TObject& object) {
  // The base versions are called on the object so this does not recurse into its override;
  // children are asked through their own overrides.
  if (object.TObject::HasToolRules()) return true;
  for (TObject* child : object.mChildren)
    if (child->HasToolRules()) return true;
  return false;
}

bool CanApplyTool(TObject& object, TTool* tool, bool keepOrder) {
  // With keepOrder, any earlier child that still waits for a tool and refuses this one makes the
  // answer false. Example: children A (waiting, refuses) and B (takes) give false with keepOrder
  // and true without it. When no child takes the tool, the answer is false.
  if (object.TObject::CanApplyTool(tool)) return true;
  bool answer = true;
  for (TObject* child : object.mChildren) {
    bool takes = child->TObject::CanApplyTool(tool);
    if (keepOrder && child->TObject::HasToolRules() && !child->mToolUsed) answer = answer && takes;
    if (takes) return answer;
  }
  return false;
}

TObjectRect GetBounds(TObject& object) {
  // Example of the union: children (10, 10, 20, 20) and (40, 5, 10, 10) give (0, 0, 50, 30),
  // because starting at 0 always keeps the origin inside.
  if (object.mWidth != 0.0f || object.mHeight != 0.0f) return object.TObject::GetRect();
  float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
  for (TObject* child : object.mChildren) {
    TObjectRect r = child->GetRect();
    left = std::min(left, r.mX);
    top = std::min(top, r.mY);
    right = std::max(right, r.mX + r.mW);
    bottom = std::max(bottom, r.mY + r.mH);
  }
  TObjectRect rect;
  rect.mX = left;
  rect.mY = top;
  rect.mW = right - left;
  rect.mH = bottom - top;
  return rect;
}

}  // namespace multytool

void TMultyToolObject::LoadFromXml(const TiXmlElement* element, const std::string& folder) {
  TObject::LoadFromXml(element, folder);
  mKeepOrder = XmlGetBool(element, "keeporder", false);
  mCheckCoords = XmlGetBool(element, "checkcoords", false);
  mGroup = XmlGetBool(element, "group", mGroup);
}

void TMultyToolObject::ResetAnimation() {
  TObject::ResetAnimation();
  mComplete = false;
  // mKeepOrder survives the reset; checkcoords and group read from the description do not.
  mCheckCoords = false;
  mGroup = false;
}

bool TMultyToolObject::HasToolRules() { return multytool::HasToolRules(*this); }

bool TMultyToolObject::CanApplyTool(TTool* tool) { return multytool::CanApplyTool(*this, tool, mKeepOrder); }

TObjectRect TMultyToolObject::GetRect() { return multytool::GetBounds(*this); }

bool TMultyToolObject::IsDone() {
  if (mGroup) return false;
  for (TObject* child : mChildren)
    if (child->HasToolRules() && !child->mToolUsed) return false;
  return true;
}

TObject* TMultyToolObject::FindChildForTool(const std::string& toolName, int32_t x, int32_t y) {
  for (TObject* child : mChildren) {
    if (child->mToolUsed) continue;
    if (std::find(child->mTools.begin(), child->mTools.end(), toolName) == child->mTools.end()) continue;
    if (mCheckCoords && !child->ContainsPoint(x, y)) continue;
    return child;
  }
  return nullptr;
}

bool TMultyToolObject::OnClick(const TObjectMouseEvent& event) {
  int32_t x = event.mX;
  int32_t y = event.mY;
  // A click outside the object, or on a complete one, is left for others to handle.
  if (!HitTest(x, y, true) || mComplete) return false;
  TTool* tool = event.mTool;
  if (!tool) {
    if (!mTools.empty() && !IsClickLimitReached()) PlaySoundThroughSpace(mSoundNeedTool);
    // Example: with mMaxClicks 3, mFreezeClicks 2 and the counter at 0, the first click makes 1;
    // the second makes 2, which is clamped back to 1, so the counter holds at 1. The 64-bit
    // widening keeps the minus one from overflowing.
    if (static_cast<int64_t>(mClickCounter) < static_cast<int64_t>(mMaxClicks) - 1) {
      ++mClickCounter;
      if (static_cast<int64_t>(mClickCounter) > static_cast<int64_t>(mFreezeClicks) - 1)
        mClickCounter = static_cast<int32_t>(static_cast<int64_t>(mFreezeClicks) - 1);
      // A plain click raises the click's flags only; the "states" lists are not the click's.
      if (mClickCounter >= 0) RunFlagList(mFlags, mClickCounter);
      OnClicked(mClickCounter + 1, x, y);
      PlaySoundThroughSpace(mSound);
    }
    RunAfterClickActions(x, y);
    if (mClickCounter >= 0 && static_cast<size_t>(mClickCounter) < mToolsEntries.size()) {
      // The entry is used, and handed on when its mode is not 0 ("gift,false"): a plain click
      // tells no executer, so a "gift" entry is only added to the used entries. The entry is not
      // marked done (only an executer's completion does that), so the room does not count it as
      // taken. The object is then gone from the player's reach.
      HandOnToolsEntry(mClickCounter, mToolsEntries);
      SetVisible(false);
      mLocked = true;
    } else {
      if (mListener) mListener->OnObjectClick(this);
      if (mHideOnClick) SetVisible(false);
    }
  } else if (HasToolRules()) {
    if (!CanApplyTool(tool) || !tool->IsComplete()) {
      // A tool that no rule accepts, or one not yet assembled, marks a wrong tool and applies
      // nothing.
      mWrongTool = true;
    } else {
      // In group mode the object itself takes the tool; IsComplete is then false, so no completion
      // step follows.
      TObject* target = mGroup ? this : FindChildForTool(tool->CurrentPartName(), x, y);
      // The tool lands only while the target's tool click counter is below its limit.
      if (target && IncrementIfBelowLimit(target->mToolClickCounter, target->mMaxClicksTool)) {
        target->ApplyTool(event);
        mComplete = IsComplete();
        if (mComplete) {
          IncrementIfBelowLimit(mToolClickCounter, mMaxClicksTool);
          ApplyTool(event);
        }
      }
    }
  }
  // Runs whatever the click did above: children are tried from last to first, and the first that
  // handles the click stops the walk.
  if (mGroup) {
    for (size_t i = mChildren.size(); i-- > 0;)
      if (mChildren[i]->OnClick(event)) break;
  }
  return true;
}

bool TMultyToolObject::OnMouseMove(const TObjectMouseEvent& event, bool& handled) {
  bool hit = TObject::OnMouseMove(event, handled);
  // The object's own hit wins; children are asked only in group mode.
  if (hit || !mGroup) return hit;
  for (size_t i = mChildren.size(); i-- > 0;)
    if (mChildren[i]->OnMouseMove(event, handled)) return true;
  return false;
}

bool TMultyToolObject::OnMouseUp(const TObjectMouseEvent& event) {
  if (TObject::OnMouseUp(event)) return true;
  if (!mGroup) return false;
  for (size_t i = mChildren.size(); i-- > 0;)
    if (mChildren[i]->OnMouseUp(event)) return true;
  return false;
}

bool TMultyToolObject::OnMouseDrag(const TObjectMouseEvent& event) {
  if (!mGroup) return false;
  for (size_t i = mChildren.size(); i-- > 0;)
    if (mChildren[i]->OnMouseDrag(event)) return true;
  return false;
}

void TMultyToolObject::SaveState(TBaseBuffer& buffer) {
  TObject::SaveState(buffer);
  buffer.WriteBool(mComplete);
}

bool TMultyToolObject::RestoreState(TBaseBuffer& buffer) {
  if (!TObject::RestoreState(buffer)) return false;
  // Read into a local and committed only when the buffer held it.
  bool complete = buffer.ReadBool();
  if (buffer.ReadPastEnd()) return false;
  mComplete = complete;
  return true;
}
