#include "game/TStandartRegenerateButton.h"

#include <cmath>

TStandartRegenerateButton::TStandartRegenerateButton(TMyWindowContainer* parent) : TMyButton(parent) {
  // A new button is empty and idle until its owner fills it.
  mCharge.mFrom = 0.0f;
  mCharge.mTo = 1.0f;
  mCharge.mDuration = 10.0f;
  mCharge.mCurrent = 0.0f;
  mCharge.mElapsed = 0.0f;
  mCharge.mFinished = true;
  mCharge.mRunning = false;
  mCharge.mDelay = 0.0f;
  mCharge.mFinishWhenEqual = true;
}

TStandartRegenerateButton::~TStandartRegenerateButton() = default;

int TStandartRegenerateButton::GetType() const { return kWindowButton; }

void TStandartRegenerateButton::SetFull() {
  mCharge.mFrom = 1.0f;
  mCharge.mTo = 1.0f;
  mCharge.mCurrent = 1.0f;
  mCharge.mElapsed = 0.0f;
  mCharge.mFinished = true;
  mCharge.mRunning = false;
  mNoticePending = false;
}

void TStandartRegenerateButton::StartRecharge() {
  mCharge.mFrom = 0.0f;
  mCharge.mTo = 1.0f;
  mCharge.mCurrent = 0.0f;
  mCharge.mElapsed = 0.0f;
  mCharge.mDuration = std::fabs(mRegenerationTime);
  mCharge.mRunning = true;
  mCharge.mFinished = false;
  mCharge.mPaused = false;
  mNoticePending = true;
}

void TStandartRegenerateButton::SetPaused(bool paused) { mCharge.mPaused = paused; }

bool TStandartRegenerateButton::Update(float seconds) {
  if (!mShown) return false;
  TMyButton::Update(seconds);
  mCharge.Update(seconds);
  if (mCharge.IsFinished() && mNoticePending) {
    mNoticePending = false;
    // Only a listener that is really a regenerate-button listener hears the notice; another
    // kind that happens to answer 1 is left alone.
    auto* listener = dynamic_cast<TStandartRegenerateButtonListener*>(mListener);
    if (listener && listener->GetType() == 1) {
      TWindowGuard guard(this);
      listener->OnButtonRegenerated(mParent ? mParent->mId : -1, mParent, mId, this);
      if (!guard.IsAlive()) return false;
    }
  }
  mDisabled = mCharge.GetValue() != 1.0f;
  return false;
}

void TStandartRegenerateButton::DrawContent() {
  if (!mShown) return;
  TMyButton::DrawContent();
  if (!mDisabled) return;
  // The bar: the normal picture cut to the charge, from the left edge. A width of 0 would mean
  // the full picture to DrawState, so an empty charge draws no bar.
  const int width = static_cast<int>(static_cast<float>(mStateRects[0].w) * mCharge.GetValue());
  if (width > 0) DrawState(0, width);
}
