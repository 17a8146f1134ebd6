/*
 * Implements the window-tree node: copies that only childless windows may make, the alive flag
 * that guards read, and recursive walks that pass updates, resets, disable flags and searches down
 * the owned child lists. The alive flag lives in a shared block, so a guard can outlive the window
 * it watches. The manager reads Update's finished flag and the show delay to decide when to close
 * or show a window.
 */
#include "widgets/TMyWindowContainer.h"

#include <algorithm>
#include <cassert>

#include "widgets/TMyWindow.h"

// The alive block is shared only with guards; it starts true and turns false in the destructor.
TMyWindowContainer::TMyWindowContainer() : mAlive(std::make_shared<bool>(true)) {}

// The copy gets a fresh alive block, so guards taken on the source never report on the copy, nor
// the reverse.
TMyWindowContainer::TMyWindowContainer(const TMyWindowContainer& other)
    : mName(other.mName),
      mId(other.mId),
      mX(other.mX),
      mY(other.mY),
      mWidth(other.mWidth),
      mHeight(other.mHeight),
      mDrawOriginX(other.mDrawOriginX),
      mDrawOriginY(other.mDrawOriginY),
      mParent(other.mParent),
      mChildren(other.mChildren),
      mShown(other.mShown),
      mDisabled(other.mDisabled),
      mDeleteOnClose(other.mDeleteOnClose),
      mFinished(other.mFinished),
      mShowDelay(other.mShowDelay),
      mAlpha(other.mAlpha),
      mDrawnByParent(other.mDrawnByParent),
      mHovered(other.mHovered),
      mAlive(std::make_shared<bool>(true)) {
  // Both copies would delete shared children.
  assert(mChildren.empty());
}

TMyWindowContainer& TMyWindowContainer::operator=(const TMyWindowContainer& other) {
  if (this == &other) return *this;
  // mAlive is left untouched, so guards already taken on this window stay bound to it.
  assert(other.mChildren.empty());
  mName = other.mName;
  mId = other.mId;
  mX = other.mX;
  mY = other.mY;
  mWidth = other.mWidth;
  mHeight = other.mHeight;
  mDrawOriginX = other.mDrawOriginX;
  mDrawOriginY = other.mDrawOriginY;
  mParent = other.mParent;
  mChildren = other.mChildren;
  mShown = other.mShown;
  mDisabled = other.mDisabled;
  mDeleteOnClose = other.mDeleteOnClose;
  mFinished = other.mFinished;
  mShowDelay = other.mShowDelay;
  mAlpha = other.mAlpha;
  mDrawnByParent = other.mDrawnByParent;
  mHovered = other.mHovered;
  return *this;
}

// Guards keep the block alive after the window's memory is gone, so they read false instead of
// touching a freed window.
TMyWindowContainer::~TMyWindowContainer() { *mAlive = false; }

int TMyWindowContainer::GetType() const { return kWindowPlain; }

bool TMyWindowContainer::ReservedQuery(int) { return false; }

bool TMyWindowContainer::Update(float seconds) {
  // By index: a child's update may add children to this window.
  for (size_t i = 0; i < mChildren.size(); ++i) mChildren[i]->Update(seconds);
  // The children's own finished flags are ignored; only this window's flag reaches the caller.
  return mFinished;
}

void TMyWindowContainer::ShowChild(const std::string& name, bool show) {
  TMyWindow* child = FindChildByName(name);
  if (!child) return;
  // Sets the flag directly, so the child's Show, Hide, OnShow and OnHide do not run.
  child->mShown = show;
  if (!show) child->mHovered = false;
}

void TMyWindowContainer::SetAlpha(float alpha) { mAlpha = alpha; }

float TMyWindowContainer::GetParentAlpha() const {
  if (!mParent) return 1.0f;
  // Example: a parent of alpha 0.5 under a grandparent of 0.8 gives 0.8 × 0.5 = 0.4.
  return mParent->GetParentAlpha() * mParent->mAlpha;
}

bool TMyWindowContainer::IsDelayOver() const { return mShowDelay == 0.0f; }

bool TMyWindowContainer::UpdateDelay(float seconds) {
  if (mShowDelay > 0.0f) {
    mShowDelay -= seconds;
    // Clamped so that IsDelayOver's exact test for zero can become true: 0.3 left minus 0.5
    // elapsed gives -0.2, stored as 0.
    if (mShowDelay < 0.0f) mShowDelay = 0.0f;
  }
  return IsDelayOver();
}

void TMyWindowContainer::OnRenderTargetsReset() {
  for (size_t i = 0; i < mChildren.size(); ++i) mChildren[i]->OnRenderTargetsReset();
}

void TMyWindowContainer::OnRenderDeviceReset() {
  for (size_t i = 0; i < mChildren.size(); ++i) mChildren[i]->OnRenderDeviceReset();
}

TMyWindow* TMyWindowContainer::FindChildById(int id) const {
  for (TMyWindow* child : mChildren)
    if (child->mId == id) return child;
  return nullptr;
}

TMyWindow* TMyWindowContainer::FindChildByName(const std::string& name) const {
  for (TMyWindow* child : mChildren)
    if (child->mName == name) return child;
  return nullptr;
}

bool TMyWindowContainer::IsAncestorOf(const TMyWindowContainer* window) const {
  if (!window) return false;
  for (TMyWindow* child : mChildren)
    if (child == window || child->IsAncestorOf(window)) return true;
  return false;
}

void TMyWindowContainer::GetAbsolutePosition(int* x, int* y) const {
  int ax = mX;
  int ay = mY;
  // Example: a window at x 10 inside a parent at 100 inside a root at 0 reports 110.
  for (const TMyWindowContainer* p = mParent; p; p = p->mParent) {
    ax += p->mX;
    ay += p->mY;
  }
  if (x) *x = ax;
  if (y) *y = ay;
}

void TMyWindowContainer::SetDescendantsDisabled(bool disabled) {
  for (TMyWindow* child : mChildren) {
    child->mDisabled = disabled;
    child->SetDescendantsDisabled(disabled);
  }
}

void TMyWindowContainer::RemoveAllChildren(bool deleteThem, bool recursive) {
  while (!mChildren.empty()) {
    TMyWindow* child = mChildren.front();
    child->mParent = nullptr;
    mChildren.erase(mChildren.begin());
    // Recursing before the delete means a deleted child's destructor finds its list already empty.
    if (recursive) child->RemoveAllChildren(deleteThem, recursive);
    if (deleteThem) delete child;
  }
}

void TMyWindowContainer::AddChild(TMyWindow* child) {
  if (!child) return;
  child->mParent = this;
  // A child already listed keeps its place; only its parent link is rewritten.
  if (std::find(mChildren.begin(), mChildren.end(), child) == mChildren.end()) mChildren.push_back(child);
}
