#include "widgets/TMyButton.h"

#include "widgets/Listeners.h"
#include "widgets/TUIMyButton.h"
#include "widgets/WidgetServices.h"
#include "widgets/WindowEvents.h"

TMyButton::TMyButton(TMyWindowContainer* parent) {
  mFingerCursor = true;
  if (parent) parent->AddChild(this);
}

TMyButton::~TMyButton() = default;

int TMyButton::GetType() const { return kWindowButton; }

int TMyButton::ParentId() const { return mParent ? mParent->mId : -1; }

void TMyButton::OnMouseDown(TMouseEvent* event) {
  TWindowGuard guard(this);
  if (mListener) mListener->OnButtonBeforeMouseDown(this);
  if (!guard.IsAlive() || !mShown || mDisabled) return;
  TMyWindow::OnMouseDown(event);
  if (!guard.IsAlive()) return;
  mPressed = true;
  mHovered = true;
  if (mListener) mListener->OnButtonDown(ParentId(), mParent, mId, this);
}

void TMyButton::OnMouseUp(TMouseEvent* event) {
  TWindowGuard guard(this);
  if (mListener) mListener->OnButtonBeforeMouseUp(this);
  if (!guard.IsAlive()) return;
  if (mShown && mPressed) {
    if (mWindowListener) mWindowListener->OnWindowMouseUp(this, event);
    if (!guard.IsAlive()) return;
    if ((mPropagation & kPropagateRelease) && mParent) {
      if (TMyWindow* parent = dynamic_cast<TMyWindow*>(mParent)) parent->OnMouseUp(event);
      if (!guard.IsAlive()) return;
    }
  }
  if (!mHovered) return;
  if (mDisabled) {
    if (mListener) mListener->OnDisabledButtonClick(ParentId(), mParent, mId, this);
    return;
  }
  if (!mPressed) return;
  bool allow = true;
  if (mListener) mListener->OnButtonPreClick(ParentId(), mParent, mId, this, &allow);
  if (!guard.IsAlive()) return;
  if (!allow) {
    mPressed = false;
    mHovered = false;
    return;
  }
  if (mCheckBox) mToggled = !mToggled;
  if (mListener) mListener->OnButtonClick(ParentId(), mParent, mId, this);
  if (!guard.IsAlive()) return;
  mPressed = false;
  mHovered = false;
}

void TMyButton::OnMouseEnter() {
  TWindowGuard guard(this);
  TMyWindow::OnMouseEnter();
  if (!guard.IsAlive()) return;
  if (mListener) mListener->OnButtonMouseEnter(ParentId(), mParent, mId, this);
  if (guard.IsAlive()) SelectWidgetCursor("handspot");
}

void TMyButton::OnMouseLeave() {
  TWindowGuard guard(this);
  SelectWidgetCursor(std::string());
  TMyWindow::OnMouseLeave();
  if (!guard.IsAlive()) return;
  mPressed = false;
  mHovered = false;
  if (mListener) mListener->OnButtonMouseLeave(ParentId(), mParent, mId, this);
}

void TMyButton::InitFromDescription(TUIMyButton* box) {
  if (!box) return;
  mVAlign = box->mVAlign;
  mHAlign = box->mHAlign;
  mHomeX = box->mX;
  mHomeY = box->mY;
  SetRect(box->mX, box->mY, box->mW, box->mH);
  mDisabled = box->mDisabled;
  mCheckBox = box->mCheckBox;
  mId = box->mId;
  mName = box->mName;
  mPressSound = box->mSoundMouseDown;
  mEnterSound = box->mSoundMouseEnter;
  mLeaveSound = box->mSoundMouseLeave;
  mShown = box->mVisible;
  mMouseReactions = box->mAllowMouseReaction;
}

TMyButton* CreateMyButton(TUIMyButton* box, TMyWindowContainer* parent) {
  TMyButton* button = new TMyButton(parent);
  button->InitFromDescription(box);
  return button;
}
