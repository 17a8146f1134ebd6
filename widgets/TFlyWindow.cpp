/*
 * Implements a flying dialog on top of the classic window. Loading sets two animators that move
 * the window's centre from the start point to the resting point, each over half the flight time.
 * Update then steps through start, flying in, staying, flying out and done, and places the window
 * from the animators after every step. Close and button clicks go through FlyOut, and FinishFlyOut
 * marks the window finished. Any hook or listener may destroy the window, so a TWindowGuard is
 * checked after each such call before members are touched again.
 */
#include "widgets/TFlyWindow.h"

#include "app/DisplayState.h"
#include "widgets/Listeners.h"
#include "widgets/TUIInfoHolder.h"
#include "widgets/TUIWindowBoxes.h"
#include "widgets/WidgetServices.h"
#include "widgets/WindowEvents.h"

TFlyWindow::TFlyWindow(TFlyWindowListener* listener, bool load, const std::string& path)
    : TClassicWindow(path, load), mFlyInSound("flywindow") {
  mDeleteOnClose = true;
  mFinished = false;
  mId = 0;
  mFlyListener = listener;
  if (load) LoadDescription(path, false);
  // With no flight description, or a flight time of 0, the window rests at once.
  mState = (mFlyDescription && mFlyDescription->mTime > 0.0f) ? kStart : kStaying;
}

TFlyWindow::~TFlyWindow() = default;

int TFlyWindow::GetType() const { return kWindowFly; }

bool TFlyWindow::Update(float seconds) {
  TWindowGuard guard(this);
  TClassicWindow::Update(seconds);
  if (!guard.IsAlive()) return false;

  switch (mState) {
    case kStart:
      // The start state spends one update, so movement begins on the following update.
      mState = kFlyingIn;
      break;
    case kFlyingIn: {
      bool arrived = mPathX.Update(seconds);
      // y moves only after x has arrived, so a flight time of 1.0 spends 0.5 s on x and then 0.5 s
      // on y.
      if (arrived) arrived = mPathY.Update(seconds);
      if (arrived) {
        mState = kStaying;
        PlaceOnPath();
        OnFlyInDone(this, mId);
        if (!guard.IsAlive()) return false;
        if (mFlyListener) mFlyListener->OnFlyWindowArrived(this, mId);
        if (!guard.IsAlive()) return false;
      }
      break;
    }
    case kStaying:
      mStayTime += seconds;
      // A stay of -1 means the window rests until it is closed.
      if (mFlyDescription && mFlyDescription->mStay != -1.0f && mStayTime >= mFlyDescription->mStay) FlyOut();
      if (!guard.IsAlive()) return false;
      break;
    case kFlyingOut: {
      bool arrived = mPathX.Update(seconds);
      if (arrived) arrived = mPathY.Update(seconds);
      // With fade set, arrival alone does not end the fly-out; the alpha must also reach 0.
      const bool faded = !mFlyDescription || !mFlyDescription->mFade || mFade.GetValue() == 0.0f;
      if (arrived && faded) FinishFlyOut();
      if (!guard.IsAlive()) return false;
      break;
    }
    default:
      break;
  }

  PlaceOnPath();
  // With fade set, a finished window is reported only once it is fully transparent.
  if (mFlyDescription && mFlyDescription->mFade) return mFinished && mFade.GetValue() == 0.0f;
  return mFinished;
}

void TFlyWindow::PlaceOnPath() {
  const float x = mPathX.GetValue();
  const float y = mPathY.GetValue();
  mBackground.SetPosition(x, y, true);
  // The path holds the centre: x 400 with width 200 puts the window's left edge at 300.
  SetPosition(static_cast<int>(x) - GetWidth() / 2, static_cast<int>(y) - GetHeight() / 2);
}

void TFlyWindow::OnShow() {
  TWindowGuard guard(this);
  TClassicWindow::OnShow();
  if (guard.IsAlive() && mFlyListener) mFlyListener->OnFlyWindowShow(this, mId);
}

void TFlyWindow::OnHide() {
  TWindowGuard guard(this);
  TClassicWindow::OnHide();
  if (guard.IsAlive() && mFlyListener) mFlyListener->OnFlyWindowHide(this, mId);
}

bool TFlyWindow::IsInteractive() { return mMouseReactions && mShown && mAlpha > 0.0f && mState == kStaying; }

void TFlyWindow::LoadDescription(const std::string& path, bool loadClassic) {
  TWindowGuard guard(this);
  if (loadClassic) TClassicWindow::LoadDescription(path, loadClassic);
  // Only a description of the fly window class counts, and only one from the window's own holder.
  mFlyDescription = mUIInfoHolder ? FindBoxAs<TUIFlyWindow>(*mUIInfoHolder, "window", "flywindow") : nullptr;
  if (mFlyDescription) {
    const TUIFlyWindow& d = *mFlyDescription;
    // A rest coordinate of -1 means the middle of the design area.
    const int restX = d.mRestX == -1 ? GetDesignWidth() / 2 : d.mRestX;
    const int restY = d.mRestY == -1 ? GetDesignHeight() / 2 : d.mRestY;
    mPathX.Start(static_cast<float>(d.mX1), static_cast<float>(restX), d.mTime * 0.5f, true);
    mPathY.Start(static_cast<float>(d.mY1), static_cast<float>(restY), d.mTime * 0.5f, true);
    mBackground.SetPosition(static_cast<float>(d.mX1), static_cast<float>(d.mY1), true);
    // These replace the "flywindow" sound set in the constructor.
    mFlyInSound = d.mFlyInSound;
    mFlyOutSound = d.mFlyOutSound;
  }
  mStayTime = 0.0f;
  // The hooks, the sound and the listener run even without a flight description.
  OnFlyInStart(this, mId);
  if (!guard.IsAlive()) return;
  PlayWidgetSound(mFlyInSound);
  if (mFlyListener) mFlyListener->OnFlyWindowStartShow(this, mId);
  if (!guard.IsAlive()) return;
  mResultCode = 0;
  SizeFromDescription();
  if (mFlyDescription) {
    if (mFlyDescription->mX1 != mFlyDescription->mX) mX = mFlyDescription->mX1;
    if (mFlyDescription->mY1 != mFlyDescription->mY) mY = mFlyDescription->mY1;
  } else {
    // Without a flight the window rests where its description (or the design) puts it.
    mPathX.SetValue(static_cast<float>(mX + mWidth / 2));
    mPathY.SetValue(static_cast<float>(mY + mHeight / 2));
  }
}

void TFlyWindow::Close(int result) {
  mResultCode = result;
  FlyOut();
}

void TFlyWindow::FlyOut() {
  // A window that has flown out has given its answer; it does not fly again.
  if (mState == kDone) return;
  TWindowGuard guard(this);
  mState = kFlyingOut;
  if (!mFlyDescription) {
    // Nowhere to fly: the window tells of the start and the end of its fly-out at once.
    OnFlyOutStart(this, mId);
    if (!guard.IsAlive()) return;
    if (mFlyListener) mFlyListener->OnFlyWindowStartClose(this, mId);
    // The state is checked because the listener may already have finished the fly-out.
    if (guard.IsAlive() && mState == kFlyingOut) FinishFlyOut();
    return;
  }
  PlayWidgetSound(mFlyOutSound);
  const TUIFlyWindow& d = *mFlyDescription;
  // The exit starts from the current path values, so closing during the fly-in continues from
  // wherever the window is; x again moves first, then y.
  mPathX.Start(mPathX.GetValue(), static_cast<float>(d.mX2), d.mTime * 0.5f, true);
  mPathY.Start(mPathY.GetValue(), static_cast<float>(d.mY2), d.mTime * 0.5f, true);
  if (d.mFade) {
    const float current = mFade.GetValue();
    // As in OnHide, the fade time is scaled by the current alpha.
    mFade.Start(current, 0.0f, d.mAlphaTime * current, true);
  }
  OnFlyOutStart(this, mId);
  if (!guard.IsAlive()) return;
  if (mFlyListener) mFlyListener->OnFlyWindowStartClose(this, mId);
}

void TFlyWindow::FinishFlyOut() {
  TWindowGuard guard(this);
  // The state is set to done before the notices, so a FlyOut called from inside them does nothing.
  mState = kDone;
  mFinished = true;
  OnFlyOutDone(this, mId, mResultCode);
  if (!guard.IsAlive()) return;
  if (mFlyListener) mFlyListener->OnFlyWindowClosed(this, mId, mResultCode);
}

void TFlyWindow::OnButtonClick(int parentId, TMyWindowContainer* parent, int buttonId, TMyButton* button) {
  if (HasAnswered()) return;
  TWindowGuard guard(this);
  OnButtonClicked(parentId, parent, buttonId, button);
  if (!guard.IsAlive()) return;
  if (mFlyListener) mFlyListener->OnFlyWindowButtonClick(parentId, parent, buttonId, button);
  // Close stores the button's id as the result and starts the fly-out.
  if (guard.IsAlive()) Close(buttonId);
}

void TFlyWindow::OnFlyInDone(TFlyWindow*, int) {}

void TFlyWindow::OnFlyOutDone(TFlyWindow*, int, int) {}

void TFlyWindow::OnButtonClicked(int, TMyWindowContainer*, int, TMyButton*) {}

void TFlyWindow::OnFlyInStart(TFlyWindow*, int) {}

void TFlyWindow::OnFlyOutStart(TFlyWindow*, int) {}
