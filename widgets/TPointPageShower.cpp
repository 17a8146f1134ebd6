/*
 * Lays out, draws and hit-tests a row of page dots. ArrangePoints fills mPoints with dot centres
 * taken from the widget's size, and FindPointAt and DrawContent both use those centres with a box
 * the size of one picture frame, so the dot clicked is the dot drawn. Only the first min(mCount,
 * mPoints.size()) dots take part. A release on a dot may change mCurrent, then reaches the window
 * listener and, when propagation allows it, the parent.
 */
#include "widgets/TPointPageShower.h"

#include <algorithm>
#include <string>

#include "graphics/TTexture.h"
#include "widgets/Listeners.h"
#include "widgets/TUIMyButton.h"
#include "widgets/WidgetServices.h"

TPointPageShower::TPointPageShower(TMyWindowContainer* parent) {
  if (parent) parent->AddChild(this);
}

TPointPageShower::~TPointPageShower() = default;

bool TPointPageShower::Update(float seconds) { return TMyWindowContainer::Update(seconds); }

int32_t TPointPageShower::GetFrameWidth() const {
  // The picture holds two frames side by side, so one frame is half its width; without a texture
  // every dot is 0 wide and no point ever hits one.
  return mDotImage.mTexture ? static_cast<int32_t>(mDotImage.mTexture->GetWidth()) / 2 : 0;
}

int32_t TPointPageShower::GetFrameHeight() const {
  return mDotImage.mTexture ? static_cast<int32_t>(mDotImage.mTexture->GetHeight()) : 0;
}

size_t TPointPageShower::GetUsableCount() const { return std::min<size_t>(mCount, mPoints.size()); }

void TPointPageShower::InitFromDescription(TUIMyButton* box) {
  if (!box) return;
  mDotImage.Load(box->mImage);
  mVAlign = box->mVAlign;
  mHAlign = box->mHAlign;
  // Both frames: the widget spans the whole picture unless the description gives a size.
  if (box->mW == 0) box->mW = mDotImage.mTexture ? static_cast<int32_t>(mDotImage.mTexture->GetWidth()) : 0;
  if (box->mH == 0) box->mH = GetFrameHeight();
  SetRect(box->mX, box->mY, box->mW, box->mH);
  mDisabled = box->mDisabled;
  mId = box->mId;
  mName = box->mName;
  mPressSound = box->mSoundMouseDown;
  mEnterSound = box->mSoundMouseEnter;
  mLeaveSound = box->mSoundMouseLeave;
  mShown = box->mVisible;
  mMouseReactions = box->mAllowMouseReaction;
}

void TPointPageShower::ArrangePoints() {
  // No dots, nothing to spread (the step would divide by zero).
  if (mCount == 0) return;
  const int32_t width = GetWidth();
  // The count is held to the int32 range so that the division below stays signed.
  const int32_t count = static_cast<int32_t>(std::min<uint32_t>(mCount, 0x7FFFFFFF));
  const int32_t step = width / count;
  // The row is centred: a width of 300 and 3 dots give step 100 and start (300 - 2 * 100) / 2 =
  // 50, so the dots sit at 50, 150 and 250.
  const int32_t start =
      static_cast<int32_t>((static_cast<int64_t>(width) - static_cast<int64_t>(count - 1) * step) / 2);
  const size_t n = GetUsableCount();
  for (size_t i = 0; i < n; ++i) {
    // Points past the list's size are left as they are.
    mPoints[i].x = static_cast<int32_t>(start + static_cast<int64_t>(i) * step);
    mPoints[i].y = GetHeight() / 2;
  }
}

int32_t TPointPageShower::FindPointAt(const TMouseEvent* event) {
  const int32_t fw = GetFrameWidth();
  const int32_t fh = GetFrameHeight();
  const size_t n = GetUsableCount();
  for (size_t i = 0; i < n; ++i) {
    // The hit box is one frame centred on the dot; the first dot whose box holds the point wins.
    const int32_t left = mPoints[i].x - fw / 2;
    const int32_t top = mPoints[i].y - fh / 2;
    if (left <= event->x && event->x < left + fw && top <= event->y && event->y < top + fh)
      return static_cast<int32_t>(i);
  }
  return -1;
}

void TPointPageShower::DrawContent() {
  if (!mShown || mCount == 0) return;
  const int32_t fw = GetFrameWidth();
  const int32_t fh = GetFrameHeight();
  const float alpha = GetParentAlpha() * mAlpha;
  const size_t n = GetUsableCount();
  for (size_t i = 0; i < n; ++i) {
    const bool current = static_cast<int32_t>(i) == mCurrent;
    // The current dot takes the right frame (source x at one frame width), every other dot the
    // left one.
    mDotImage.SetSourceRect(current ? static_cast<float>(fw) : 0.0f, 0.0f, static_cast<float>(fw),
                            static_cast<float>(fh));
    mDotImage.SetPosition(static_cast<float>(GetX() + mDrawOriginX + mPoints[i].x),
                          static_cast<float>(GetY() + mDrawOriginY + mPoints[i].y), true);
    mDotImage.Draw(alpha);
  }
}

void TPointPageShower::OnMouseMove(TMouseEvent* event) {
  if (!IsInteractive()) return;
  // The hand cursor shows over a dot, the default cursor elsewhere.
  SelectWidgetCursor(FindPointAt(event) >= 0 ? "hand" : "");
  TWindowGuard guard(this);
  if (mWindowListener) mWindowListener->OnWindowMouseMove(this, event);
  if (!guard.IsAlive()) return;
  if ((mPropagation & kPropagateMove) && mParent) {
    if (TMyWindow* parent = dynamic_cast<TMyWindow*>(mParent)) parent->OnMouseMove(event);
  }
}

void TPointPageShower::OnMouseUp(TMouseEvent* event) {
  if (!IsInteractive()) return;
  const int32_t index = FindPointAt(event);
  // A release between dots changes nothing and reaches neither the window listener nor the parent.
  if (index < 0) return;
  // The guard tells whether a listener's call destroyed the shower; after that no member may be
  // touched.
  TWindowGuard guard(this);
  // Without a page listener every click changes the page.
  if (!mListener || mListener->AllowPageChange()) {
    if (!guard.IsAlive()) return;
    mCurrent = index;
  }
  if (!guard.IsAlive()) return;
  if (mWindowListener) mWindowListener->OnWindowMouseUp(this, event);
  if (!guard.IsAlive()) return;
  if ((mPropagation & kPropagateRelease) && mParent) {
    if (TMyWindow* parent = dynamic_cast<TMyWindow*>(mParent)) parent->OnMouseUp(event);
  }
}
