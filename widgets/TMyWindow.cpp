#include "widgets/TMyWindow.h"

#include <algorithm>
#include <vector>

#include "widgets/Listeners.h"
#include "widgets/TMyWindowManager.h"
#include "widgets/WidgetServices.h"

TMyWindow::~TMyWindow() {
  // The manager may still point at this window as hovered, captured or waiting for a fader.
  TMyWindowManager::OnWindowDestroyed(this);
  std::vector<TMyWindow*> children;
  children.swap(mChildren);
  for (TMyWindow* child : children) delete child;
  if (mHovered) SetFingerCursor(false);
}

void TMyWindow::SetWindowListener(TMyWindowListener* listener) { mWindowListener = listener; }

void TMyWindow::Draw() {
  if (!mShown) return;
  DrawContent();
  // By index: drawing must not change the tree, but a list that grows stays valid this way.
  for (size_t i = 0; i < mChildren.size(); ++i) {
    TMyWindow* child = mChildren[i];
    if (!child->mDrawnByParent) continue;
    // One level deep: the child adds this window's own position, not its absolute one.
    child->mDrawOriginX = GetX();
    child->mDrawOriginY = GetY();
    child->Draw();
    child->mDrawOriginX = 0;
    child->mDrawOriginY = 0;
  }
  DrawOverlay();
}

void TMyWindow::DrawContent() {}

void TMyWindow::DrawOverlay() {}

void TMyWindow::OnMouseDown(TMouseEvent* event) {
  TWindowGuard guard(this);
  if (mWindowListener) mWindowListener->OnWindowMouseDown(this, event);
  if (!guard.IsAlive()) return;
  PlayWidgetSound(mPressSound);
  if ((mPropagation & kPropagatePress) && mParent) {
    if (TMyWindow* parent = dynamic_cast<TMyWindow*>(mParent)) parent->OnMouseDown(event);
  }
}

void TMyWindow::OnMouseMove(TMouseEvent* event) {
  TWindowGuard guard(this);
  if (mWindowListener) mWindowListener->OnWindowMouseMove(this, event);
  if (!guard.IsAlive()) return;
  if ((mPropagation & kPropagateMove) && mParent) {
    if (TMyWindow* parent = dynamic_cast<TMyWindow*>(mParent)) parent->OnMouseMove(event);
  }
}

void TMyWindow::OnMouseUp(TMouseEvent* event) {
  TWindowGuard guard(this);
  if (mWindowListener) mWindowListener->OnWindowMouseUp(this, event);
  if (!guard.IsAlive()) return;
  if ((mPropagation & kPropagateRelease) && mParent) {
    if (TMyWindow* parent = dynamic_cast<TMyWindow*>(mParent)) parent->OnMouseUp(event);
  }
}

void TMyWindow::OnMouseDrag(TMouseEvent*) {}

void TMyWindow::OnMouseWheel(TMouseEvent*) {}

void TMyWindow::OnDoubleClick(TMouseEvent*) {}

void TMyWindow::OnMouseEnter() {
  if (!mDisabled) PlayWidgetSound(mEnterSound);
  mHovered = true;
  if (mWindowListener) mWindowListener->OnWindowMouseEnter(this);
}

void TMyWindow::OnMouseLeave() {
  if (!mDisabled) PlayWidgetSound(mLeaveSound);
  mHovered = false;
  if (mWindowListener) mWindowListener->OnWindowMouseLeave(this);
}

void TMyWindow::ReservedHook() {}

void TMyWindow::SetFingerCursor(bool finger) {
  // The empty name selects the cursor set's default cursor.
  SelectWidgetCursor(finger ? "hand" : "");
}

void TMyWindow::OnShow() {
  for (size_t i = 0; i < mChildren.size(); ++i) mChildren[i]->OnShow();
}

void TMyWindow::OnHide() {
  for (size_t i = 0; i < mChildren.size(); ++i) mChildren[i]->OnHide();
}

void TMyWindow::Show() {
  mShown = true;
  OnShow();
}

void TMyWindow::Hide() {
  mShown = false;
  mHovered = false;
  OnHide();
}

bool TMyWindow::OnKeyDown(TKeyEvent* event) {
  for (size_t i = 0; i < mChildren.size(); ++i)
    if (mChildren[i]->OnKeyDown(event)) return true;
  return false;
}

bool TMyWindow::OnKeyUp(TKeyEvent* event) {
  for (size_t i = 0; i < mChildren.size(); ++i)
    if (mChildren[i]->OnKeyUp(event)) return true;
  return false;
}

void TMyWindow::OnTextInput(int character) {
  for (size_t i = 0; i < mChildren.size(); ++i) mChildren[i]->OnTextInput(character);
}

bool TMyWindow::IsInsideRect(int x, int y) {
  return mX <= x && x < mX + mWidth && mY <= y && y < mY + mHeight;
}

bool TMyWindow::IsOpaqueAt(int, int) { return true; }

bool TMyWindow::HitTest(int x, int y) { return IsInsideRect(x, y) && IsOpaqueAt(x - GetX(), y - GetY()); }

void TMyWindow::SetPosition(int x, int y) { SetRect(x, y, GetWidth(), GetHeight()); }

void TMyWindow::SetSize(int width, int height) { SetRect(GetX(), GetY(), width, height); }

int TMyWindow::GetX() { return mX; }

int TMyWindow::GetY() { return mY; }

int TMyWindow::GetCenterX() { return mX + mWidth / 2; }

int TMyWindow::GetCenterY() { return mY + mHeight / 2; }

int TMyWindow::GetWidth() { return mWidth; }

int TMyWindow::GetHeight() { return mHeight; }

void TMyWindow::SetHeight(int height) { mHeight = height; }

void TMyWindow::SetWidth(int width) { mWidth = width; }

void TMyWindow::SetPaused(bool paused) { mPaused = paused; }

bool TMyWindow::IsPaused() { return mPaused; }

void TMyWindow::MoveBy(int dx, int dy) {
  mX += dx;
  mY += dy;
}

void TMyWindow::SetCenter(int x, int y) { SetPosition(x, y); }

void TMyWindow::SetRectFrom(const int rect[4]) { SetRect(rect[0], rect[1], rect[2], rect[3]); }

void TMyWindow::SetRect(int x, int y, int width, int height) {
  mWidth = width;
  mHeight = height;
  ApplyAlignment(x, y, &mX, &mY);
}

void TMyWindow::RefreshText() {}

void TMyWindow::ClearChildHover(int x, int y) {
  const int localX = x - mX;
  const int localY = y - mY;
  for (size_t i = 0; i < mChildren.size(); ++i) {
    TMyWindow* child = mChildren[i];
    if (child->HitTest(localX, localY) || !child->mHovered) continue;
    TWindowGuard guard(child);
    child->mHovered = false;
    child->OnMouseLeave();
    if (guard.IsAlive() && child->mFingerCursor) child->SetFingerCursor(false);
  }
}

void TMyWindow::BringToFront() {
  if (!mParent) return;
  std::vector<TMyWindow*>& siblings = mParent->mChildren;
  auto it = std::find(siblings.begin(), siblings.end(), this);
  if (it == siblings.end()) return;
  siblings.erase(it);
  siblings.push_back(this);
}

bool TMyWindow::IsInteractive() { return mMouseReactions && mShown && mAlpha > 0.0f; }

void TMyWindow::ApplyAlignment(int x, int y, int* outX, int* outY) {
  int ax = x;
  int ay = y;
  if (mHAlign == 0)
    ax -= mWidth / 2;
  else if (mHAlign == 1)
    ax -= mWidth;
  if (mVAlign == 0)
    ay -= mHeight / 2;
  else if (mVAlign == 1)
    ay -= mHeight;
  if (outX) *outX = ax;
  if (outY) *outY = ay;
}

TMyWindow* TMyWindow::FindWindowAt(int x, int y, bool* hit, int* outX, int* outY) {
  // A hidden window draws nothing, children included, so nothing in it can be hit either. A
  // parent passes over hidden children anyway; this covers top-level windows, which a screen
  // may hide while it stays on the manager's stack.
  if (!mShown) {
    if (hit) *hit = false;
    return nullptr;
  }
  const int localX = x - GetX();
  const int localY = y - GetY();
  for (size_t i = mChildren.size(); i-- > 0;) {
    TMyWindow* child = mChildren[i];
    if (!child->mShown || !child->IsInteractive() || child->mAlpha == 0.0f) continue;
    // The child's own search ends with the child itself, so a child that its subtree does not
    // answer for has been tested as a whole.
    if (TMyWindow* found = child->FindWindowAt(localX, localY, hit, outX, outY)) {
      if (hit) *hit = true;
      return found;
    }
  }
  // A listener can only veto: a hidden or fully transparent window is never hit.
  bool qualifies = mShown && mAlpha > 0.0f && HitTest(x, y);
  if (qualifies && mWindowListener) qualifies = mWindowListener->AllowWindowHit(this, localX, localY);
  if (qualifies) {
    if (outX) *outX = localX;
    if (outY) *outY = localY;
    if (hit) *hit = true;
    return this;
  }
  if (hit) *hit = false;
  return nullptr;
}
