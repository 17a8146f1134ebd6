/*
 * Container objects that pass pointer events on to their children. TTransparentObject offers an
 * event to its children from last to first and stops at the first that takes it. TGroupObject
 * builds on that and also pushes visibility, locking, activation, hints and cursor down to every
 * child. TFoudedGroupObject runs its after-event actions, flags and states once all children have
 * reached their click limits. TBringToTopObject moves the clicked child to the end of the list.
 * TMouseEventsGroup gives every child every event. TMouseEnterObject shows its first child while
 * the pointer is over it.
 */
#include "scene/kinds/TContainerObjects.h"

#include <algorithm>

#include "app/XmlHelpers.h"

// ---------------------------------------------------------------------------------------------
// Transparent object

bool TTransparentObject::RouteClickToChildren(const TObjectMouseEvent& event) {
  // Walks from the last child to the first; `i-- > 0` tests before decrementing, so an empty list
  // runs no pass and the unsigned index never wraps.
  for (size_t i = mChildren.size(); i-- > 0;)
    if (mChildren[i]->OnClick(event)) return true;
  return false;
}

bool TTransparentObject::OnClick(const TObjectMouseEvent& event) {
  if (!mVisible) return false;
  // The object's own click always runs, but a child that takes the click decides the answer.
  bool own = TObject::OnClick(event);
  if (RouteClickToChildren(event)) return true;
  return own;
}

bool TTransparentObject::OnMouseMove(const TObjectMouseEvent& event, bool& handled) {
  if (!mVisible) return false;
  bool own = TObject::OnMouseMove(event, handled);
  for (size_t i = mChildren.size(); i-- > 0;)
    if (mChildren[i]->OnMouseMove(event, handled)) return true;
  return own;
}

bool TTransparentObject::OnMouseUp(const TObjectMouseEvent& event) {
  if (!mVisible) return false;
  bool own = TObject::OnMouseUp(event);
  for (size_t i = mChildren.size(); i-- > 0;)
    if (mChildren[i]->OnMouseUp(event)) return true;
  return own;
}

// Unlike the other handlers, the object's own drag handler is not called; only the children see a
// drag.
bool TTransparentObject::OnMouseDrag(const TObjectMouseEvent& event) {
  if (!mVisible) return false;
  for (size_t i = mChildren.size(); i-- > 0;)
    if (mChildren[i]->OnMouseDrag(event)) return true;
  return false;
}

// ---------------------------------------------------------------------------------------------
// Group

void TGroupObject::SetVisible(bool visible) {
  TObject::SetVisible(visible);
  for (TObject* child : mChildren) child->SetVisible(visible);
}

bool TGroupObject::OnClick(const TObjectMouseEvent& event) {
  bool taken = TTransparentObject::OnClick(event);
  // After a tool click that was taken, once the click limit is reached, children lose their
  // cursors. This happens only if the group has no cursor of its own.
  if (taken && event.mTool && mCursorName.empty() && IsClickLimitReached())
    for (TObject* child : mChildren) child->mCursorName.clear();
  return taken;
}

void TGroupObject::OnLoaded() {
  for (TObject* child : mChildren) {
    child->mHints = mHints;
    child->mHintsLocked = mHintsLocked;
    child->mHintsTool = mHintsTool;
    // The group's cursor overwrites each child's, even when it is empty. A group with tools but no
    // cursor gives its children "tool" instead.
    child->mCursorName = (!mTools.empty() && mCursorName.empty()) ? std::string("tool") : mCursorName;
  }
}

void TGroupObject::Activate(int32_t number, int32_t x, int32_t y) {
  TObject::Activate(number, x, y);
  for (TObject* child : mChildren) child->Activate(number, x, y);
}

void TGroupObject::Unlock() {
  TObject::Unlock();
  for (TObject* child : mChildren) child->Unlock();
}

void TGroupObject::Lock() {
  TObject::Lock();
  for (TObject* child : mChildren) child->Lock();
}

void TGroupObject::CollectHintObjects(std::vector<TObject*>& list) {
  // Only the first child stands for the group in the hint list.
  if (NeedsHint() && !mChildren.empty()) list.push_back(mChildren.front());
}

bool TFoudedGroupObject::OnClick(const TObjectMouseEvent& event) {
  bool taken = TGroupObject::OnClick(event);
  // `all_of` is true for an empty list, so a group with no children runs its actions on every
  // click.
  bool allUsed = std::all_of(mChildren.begin(), mChildren.end(),
                             [](TObject* child) { return child->IsClickLimitReached(); });
  if (allUsed) {
    RunAfterEventActions(0);
    RunFlagList(mFlags, 0);
    RunStateList(mStates, 0);
  }
  return taken;
}

// ---------------------------------------------------------------------------------------------
// Bring to top

bool TBringToTopObject::OnClick(const TObjectMouseEvent& event) {
  TObject::OnClick(event);  // its answer is not used
  for (size_t i = mChildren.size(); i-- > 0;) {
    if (!mChildren[i]->OnClick(event)) continue;
    // A child that is already last stays where it is. Otherwise it is erased and pushed to the
    // end, and the scene is told of the removal before the addition. The return right after keeps
    // the loop off the reordered list.
    if (i + 1 < mChildren.size()) {
      TObject* raised = mChildren[i];
      mChildren.erase(mChildren.begin() + static_cast<std::ptrdiff_t>(i));
      mChildren.push_back(raised);
      SceneChildRemoved(this, raised);
      SceneChildAdded(this, raised);
    }
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// Mouse events group

bool TMouseEventsGroup::OnClick(const TObjectMouseEvent& event) {
  bool any = TObject::OnClick(event);
  // The child call comes first in the `||`, so every child gets the click even after one has taken
  // it.
  for (TObject* child : mChildren) any = child->OnClick(event) || any;
  return any;
}

bool TMouseEventsGroup::OnMouseMove(const TObjectMouseEvent& event, bool& handled) {
  bool any = TObject::OnMouseMove(event, handled);
  for (TObject* child : mChildren) any = child->OnMouseMove(event, handled) || any;
  return any;
}

bool TMouseEventsGroup::OnMouseUp(const TObjectMouseEvent& event) {
  bool any = TObject::OnMouseUp(event);
  for (TObject* child : mChildren) any = child->OnMouseUp(event) || any;
  return any;
}

bool TMouseEventsGroup::OnMouseDrag(const TObjectMouseEvent& event) {
  bool any = false;
  for (TObject* child : mChildren) any = child->OnMouseDrag(event) || any;
  return any;
}

// ---------------------------------------------------------------------------------------------
// Mouse enter

void TMouseEnterObject::LoadFromXml(const TiXmlElement* element, const std::string& folder) {
  TObject::LoadFromXml(element, folder);
  // Each attribute left out keeps the member's current value.
  mOver = XmlGetBool(element, "over", mOver);
  mCanSelect = XmlGetBool(element, "canselect", mCanSelect);
  mSelect = XmlGetBool(element, "select", mSelect);
}

void TMouseEnterObject::OnLoaded() {
  if (!mChildren.empty()) mChildren.front()->SetVisible(mOver);
}

void TMouseEnterObject::PlayMouseEnterSound(int32_t x, int32_t y) {
  TObject::PlayMouseEnterSound(x, y);
  mOver = true;
  if (!mChildren.empty()) mChildren.front()->SetVisible(true);
}

void TMouseEnterObject::PlayMouseLeaveSound(int32_t x, int32_t y) {
  TObject::PlayMouseLeaveSound(x, y);
  mOver = false;
  if (!mChildren.empty()) mChildren.front()->SetVisible(false);
}

void TMouseEnterObject::ApplyClick(const TObjectMouseEvent& event) {
  // The selection flips before the common click handling runs.
  if (mCanSelect) mSelect = !mSelect;
  TObject::ApplyClick(event);
}

void TMouseEnterObject::Draw(float parentAlpha) {
  (void)parentAlpha;
  // A selectable object with the pointer away shows its first child only while selected.
  if (mCanSelect && !mOver && !mChildren.empty()) mChildren.front()->SetVisible(mSelect);
  // The pointer's mark is shown whole whatever the parent's fading.
  TObject::Draw(1.0f);
}
