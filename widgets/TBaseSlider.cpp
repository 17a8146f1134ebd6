/*
 * Runs a horizontal slider widget. Setup copies a description's values and pictures, and the bar
 * picture fixes the widget's size. The stored position, 0..1, decides where the thumb is drawn and
 * what GetValue reports. Every mouse handler maps the pointer's local x onto the track through
 * PositionFromX: a press jumps or starts a drag, a drag clamps and notifies only on change, and a
 * release reports change and then release. A window guard is checked between listener calls so
 * that a listener that removes the slider ends the handler.
 */
#include "widgets/TBaseSlider.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "widgets/Listeners.h"
#include "widgets/TUIWidgetBoxes.h"
#include "widgets/WidgetServices.h"

TBaseSlider::TBaseSlider(TMyWindowContainer* parent) {
  if (parent) parent->AddChild(this);
}

TBaseSlider::~TBaseSlider() = default;

void TBaseSlider::Setup(const TUIBaseSlider* box) {
  if (!box) return;
  mId = box->mId;
  mName = box->mName;
  mPosition = box->mValue;
  mBarYOffset = box->mYOffset;
  mInset = box->mXOffset;
  mThumbYOffset = box->mThumbYOffset;
  mBar.Load(box->mImage);
  mThumb.Load(box->mThumbImage);
  mX = box->mX;
  mY = box->mY;
  // Without a bar texture the size is 0 by 0, so the track length is at most 0 and PositionFromX
  // refuses every x.
  mWidth = mBar.mTexture ? static_cast<int>(mBar.mTexture->GetWidth()) : 0;
  mHeight = mBar.mTexture ? static_cast<int>(mBar.mTexture->GetHeight()) : 0;
  mThumbWidth = box->mThumbWidth;
  mThumbHeight = box->mThumbHeight;
  if (mThumbWidth > 0)
    mThumb.SetSourceRect(0.0f, 0.0f, static_cast<float>(mThumbWidth), static_cast<float>(mThumbHeight));
}

float TBaseSlider::GetValue() const {
  // Both ends start at 0, so by default the value is the raw position; with min 10, max 20 and
  // position 0.25 the value is 10 + 10 x 0.25 = 12.5.
  if (mMinValue == mMaxValue) return mPosition;
  return mMinValue + (mMaxValue - mMinValue) * mPosition;
}

void TBaseSlider::SetPosition(float position) { mPosition = std::min(std::max(position, 0.0f), 1.0f); }

// For example, width 200 and inset 10 give a track of 180.
int32_t TBaseSlider::GetTrackLength() { return GetWidth() - 2 * mInset; }

int32_t TBaseSlider::GetThumbOffset() {
  // The position from a description is not clamped, so the product may be far out of range.
  const double offset = std::trunc(static_cast<double>(GetTrackLength()) * mPosition);
  // A NaN position gives a NaN offset, which the clamp below cannot order, so it maps to 0.
  if (std::isnan(offset)) return 0;
  return static_cast<int32_t>(std::min(std::max(offset, -1e9), 1e9));
}

bool TBaseSlider::IsOnThumb(int32_t x) {
  const int32_t thumbW = mThumb.GetWidth();
  if (thumbW <= 0) return false;
  // Computed in 64 bits because the offset may be as large as 1e9. With inset 10, track 180,
  // position 0.5 and a 20-wide thumb, left is 10 + 90 - 10 = 90, so x from 90 to 109 hits.
  const int64_t left = static_cast<int64_t>(mInset) + GetThumbOffset() - thumbW / 2;
  return left <= x && x < left + thumbW;
}

bool TBaseSlider::PositionFromX(int32_t x, float* position) {
  // Without a track (a missing bar, or insets that meet) there is nothing to follow.
  const int32_t track = GetTrackLength();
  if (track <= 0) return false;
  *position = static_cast<float>(x - mInset) / static_cast<float>(track);
  return true;
}

void TBaseSlider::DrawContent() {
  const float x0 = static_cast<float>(GetX() + mDrawOriginX);
  const float y0 = static_cast<float>(GetY() + mDrawOriginY);
  const float alpha = GetParentAlpha() * mAlpha;
  mBar.SetPosition(x0, y0 + static_cast<float>(mBarYOffset), false);
  mBar.Draw(alpha);
  const int32_t thumbW = mThumb.GetWidth();
  // Uses the same left edge as IsOnThumb, so the hit test matches what is drawn.
  mThumb.SetPosition(x0 + static_cast<float>(mInset + GetThumbOffset() - thumbW / 2),
                     y0 + static_cast<float>(mThumbYOffset), false);
  mThumb.Draw(alpha);
}

void TBaseSlider::OnMouseDown(TMouseEvent* event) {
  // A press on the thumb only arms the drag: the position does not move and the listener hears
  // nothing.
  if (IsOnThumb(event->x)) {
    mDragging = true;
    return;
  }
  float position = 0.0f;
  // The jump is silent; the listener learns the new value at the release.
  if (PositionFromX(event->x, &position)) SetPosition(position);
}

void TBaseSlider::OnMouseDrag(TMouseEvent* event) {
  float position = 0.0f;
  if (!PositionFromX(event->x, &position)) return;
  // The value is clamped before the comparison, so dragging past either end after reaching it
  // sends no repeated notices.
  position = std::min(std::max(position, 0.0f), 1.0f);
  if (position == mPosition) return;
  mPosition = position;
  if (mListener) mListener->OnSliderChange(mId, GetValue(), this);
}

void TBaseSlider::OnMouseUp(TMouseEvent*) {
  mDragging = false;
  TWindowGuard guard(this);
  SelectWidgetCursor(std::string());
  if (!mListener || !guard.IsAlive()) return;
  mListener->OnSliderChange(mId, GetValue(), this);
  // The first notice may have destroyed the slider or cleared its listener, so both are checked
  // again.
  if (guard.IsAlive() && mListener) mListener->OnSliderRelease(mId, GetValue(), this);
}

void TBaseSlider::OnMouseMove(TMouseEvent* event) { SelectWidgetCursor(IsOnThumb(event->x) ? "drag" : ""); }

void TBaseSlider::OnMouseLeave() {
  // While dragging, leaving the widget keeps the drag cursor.
  if (!mDragging) SelectWidgetCursor(std::string());
}

TBaseSlider* CreateBaseSlider(const TUIBaseSlider* box, TMyWindowContainer* parent) {
  TBaseSlider* slider = new TBaseSlider(parent);
  slider->Setup(box);
  return slider;
}
