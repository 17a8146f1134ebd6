#include "widgets/TMyTutorialWindow.h"

#include "app/DisplayState.h"
#include "app/EngineServices.h"
#include "app/platform/TLog.h"
#include "graphics/TGameCursors.h"
#include "graphics/TRenderOrigin.h"
#include "widgets/TMyButton.h"
#include "widgets/TMyWindowManager.h"
#include "widgets/TSimpleTextImage.h"
#include "widgets/TUIInfoHolder.h"
#include "widgets/TUIWindowBoxes.h"
#include "widgets/WidgetServices.h"

namespace {
TMyTutorialWindow* gTutorialWindow = nullptr;
TTutorialProfile* gTutorialProfile = nullptr;

const float kDegreesToRadians = 0.017453292f;
// The window a step's pointer goes to when the request names none: the game screen.
const int kGameScreenId = 4;
}  // namespace

const char* const TMyTutorialWindow::kShownCategory = "IHelpShown";

void SetTutorialProfile(TTutorialProfile* profile) { gTutorialProfile = profile; }

// ---- arrows ----

void TTutorialArrow::Init(const TUITutorialArrow& record) {
  mX = record.x;
  mY = record.y;
  mCx = record.cx;
  mCy = record.cy;
  mAngle = record.a;
  mScale = record.scale;
  mScaleMin = record.scaleMin;
  mScaleMax = record.scaleMax;
  if (mScaleMin == -1.0f || mScaleMax == -1.0f) mScaleMin = mScaleMax = mScale;
  mScaleTime = record.scaleTime;
  mAlphaMin = record.alphaMin;
  mAlphaMax = record.alphaMax;
  if (mAlphaMin == -1.0f || mAlphaMax == -1.0f) mAlphaMin = mAlphaMax = 1.0f;
  mAlphaTime = record.alphaTime;
  mImage.Load(record.image);
  mImage.SetPosition(static_cast<float>(mX), static_cast<float>(mY), false);
  if (mCx != -1 && mCy != -1) mImage.SetRotationCentre(static_cast<float>(mCx), static_cast<float>(mCy));
  mImage.SetScale(mScale);
  mImage.SetAngle(static_cast<float>(mAngle) * kDegreesToRadians);
  mAlphaPulse.mRepeatLimit = -1;
  mAlphaPulse.Start(mAlphaMin, (mAlphaMin + mAlphaMax) * 0.5f, mAlphaMax, mAlphaTime);
  mScalePulse.mRepeatLimit = -1;
  mScalePulse.Start(mScaleMin, (mScaleMin + mScaleMax) * 0.5f, mScaleMax, mScaleTime);
}

void TTutorialArrow::Update(float seconds) {
  mAlphaPulse.Update(seconds);
  mScalePulse.Update(seconds);
}

void TTutorialArrow::Draw(float alpha) {
  mImage.mAlpha = mAlphaPulse.GetValue();
  mImage.SetScale(mScalePulse.GetValue());
  mImage.Draw(alpha);
}

// ---- the pop-up ----

TMyTutorialWindow* TMyTutorialWindow::Instance() {
  if (!gTutorialWindow && !IsShuttingDown()) {
    gTutorialWindow = new TMyTutorialWindow();
    gTutorialWindow->Reset(0.0f);
  }
  return gTutorialWindow;
}

TMyTutorialWindow* TMyTutorialWindow::InstanceIfExists() { return gTutorialWindow; }

TMyTutorialWindow::TMyTutorialWindow() : TFlyWindow(nullptr, true, "ui/tutorial.xml") {
  mId = kWindowId;
  mDeleteOnClose = false;
  mPropagation = kPropagateMove;
  mFirstText = FindChildAs<TSimpleTextImage>("tutorialtext1");
  mSecondText = FindChildAs<TSimpleTextImage>("tutorialtext2");
  mSkipButton = FindChildAs<TMyButton>("skiptutorial");
  if (!mFirstText) GetLog()->Print("tutorial window without tutorialtext1");
  // The pop-up hands the pointer to its skip button itself (see AllowWindowHit).
  if (mSkipButton) mSkipButton->SetWindowListener(this);
}

TMyTutorialWindow::~TMyTutorialWindow() {
  DeleteArrows();
  if (gTutorialWindow == this) gTutorialWindow = nullptr;
}

void TMyTutorialWindow::DeleteArrows() {
  std::vector<TTutorialArrow*> arrows;
  arrows.swap(mArrows);
  for (TTutorialArrow* arrow : arrows) delete arrow;
}

void TMyTutorialWindow::NotifyEnd() {
  if (mTutorialListener) mTutorialListener->OnTutorialEnd(mStepName);
}

void TMyTutorialWindow::Reset(float alpha) {
  TWindowGuard guard(this);
  NotifyEnd();
  if (!guard.IsAlive()) return;
  mAlpha = alpha;
  mFade.SetValue(0.0f);
}

void TMyTutorialWindow::SetShown(bool shown, bool force) {
  if (force || mShown != shown) mShown = shown;
}

void TMyTutorialWindow::PrepareStep() {
  mDone = false;
  mFinished = false;
  mState = (mFlyDescription && mFlyDescription->mTime > 0.0f) ? kStart : kStaying;
  mStayTime = 0.0f;
}

void TMyTutorialWindow::MoveTo(int x, int y) {
  if (!mFlyDescription) {
    mPathX.SetValue(static_cast<float>(x));
    mPathY.SetValue(static_cast<float>(y));
    return;
  }
  TUIFlyWindow& d = *mFlyDescription;
  const int restX = d.mRestX == -1 ? GetDesignWidth() / 2 : d.mRestX;
  const int restY = d.mRestY == -1 ? GetDesignHeight() / 2 : d.mRestY;
  const int dx = x - restX;
  const int dy = y - restY;
  d.mX1 += dx;
  d.mX2 += dx;
  d.mY1 += dy;
  d.mY2 += dy;
  d.mRestX = x;
  d.mRestY = y;
  mPathX.Start(static_cast<float>(d.mX1), static_cast<float>(x), d.mTime * 0.5f, true);
  mPathY.Start(static_cast<float>(d.mY1), static_cast<float>(y), d.mTime * 0.5f, true);
  mBackground.SetPosition(static_cast<float>(d.mX1), static_cast<float>(d.mY1), true);
}

void TMyTutorialWindow::SetTexts(const std::string& firstKey, const std::string& secondKey) {
  DeleteArrows();
  if (mFirstText) mFirstText->SetTextKey(firstKey);
  if (mSecondText) mSecondText->SetTextKey(secondKey);
}

void TMyTutorialWindow::ApplyTutorial(TUITutorial* d) {
  DeleteArrows();
  if (d) {
    MoveTo(d->mX, d->mY);
    mStepName = d->mStateStr;
    SetTexts(d->mText1, d->mText2);
    for (const TUITutorialArrow& record : d->mArrows) {
      TTutorialArrow* arrow = new TTutorialArrow();
      arrow->Init(record);
      mArrows.push_back(arrow);
    }
    mFinalize = d->mFinalize;
    mHideFast = d->mHideFast;
    mScaled = d->mScale;
  }
  if (mSkipButton) {
    mSkipButton->mShown = d && d->mShowSkipButton;
    if (!mSkipButton->mShown) mSkipButton->mHovered = false;
  }
  if (mSecondText) {
    mSecondText->mShown = d && d->mClickToContinue;
    if (!mSecondText->mShown) mSecondText->mHovered = false;
    mSecondText->SetWindowListener(this);
  }
  if (mFirstText) mFirstText->SetWindowListener(this);
}

// ---- frame ----

bool TMyTutorialWindow::Update(float seconds) {
  for (TTutorialArrow* arrow : mArrows) arrow->Update(seconds);
  TWindowGuard guard(this);
  const bool finished = TFlyWindow::Update(seconds);
  if (!guard.IsAlive()) return false;
  return finished || mDone;
}

void TMyTutorialWindow::Draw() {
  if (!mScaled) {
    TMyWindow::Draw();
    return;
  }
  // Drawn from the screen's origin at the global scale, whatever the screen below has set.
  TRenderOrigin origin(0.0f, 0.0f, 1.0f, 1.0f);
  TMyWindow::Draw();
}

void TMyTutorialWindow::DrawContent() {
  const float fade = mFade.GetValue();
  for (TTutorialArrow* arrow : mArrows) arrow->Draw(fade);
  TClassicWindow::DrawContent();
}

void TMyTutorialWindow::OnShow() {
  TWindowGuard guard(this);
  TFlyWindow::OnShow();
  if (guard.IsAlive()) mDone = false;
}

void TMyTutorialWindow::OnHide() {
  TWindowGuard guard(this);
  TFlyWindow::OnHide();
  if (!guard.IsAlive()) return;
  NotifyEnd();
  if (guard.IsAlive()) mDone = true;
}

bool TMyTutorialWindow::OnKeyUp(TKeyEvent*) { return false; }

bool TMyTutorialWindow::IsInsideRect(int, int) { return true; }

void TMyTutorialWindow::RecordSeen() {
  if (mRecordShown && gTutorialProfile) gTutorialProfile->AddFlag(kShownCategory, mStepName);
}

void TMyTutorialWindow::Close(int result) {
  TWindowGuard guard(this);
  // Closing records nothing: a step is seen once a release has reached the pop-up while it was
  // up (see OnMouseUp). A step a screen closes before that comes back when asked for again.
  NotifyEnd();
  if (!guard.IsAlive()) return;
  mResultCode = result;
  FlyOut();
  if (guard.IsAlive()) mDone = true;
}

void TMyTutorialWindow::OnButtonClick(int, TMyWindowContainer*, int, TMyButton* button) {
  // The button's release comes through the pop-up's own release, which records the step.
  if (button && button == mSkipButton) Close(0);
}

// ---- pointer ----

void TMyTutorialWindow::GetPointer(const TMouseEvent* event, int* x, int* y) {
  if (TGameCursors* cursors = FindGameCursors()) {
    *x = cursors->mPointerX;
    *y = cursors->mPointerY;
  } else {
    *x = event->screenX;
    *y = event->screenY;
  }
}

bool TMyTutorialWindow::OnPopUp(int px, int py) {
  return GetX() <= px && px < GetX() + GetWidth() && GetY() <= py && py < GetY() + GetHeight();
}

void TMyTutorialWindow::SetTarget(TMyWindow* target) {
  mTarget = target;
  mTargetGuard = TWindowGuard(target);
}

TMyWindow* TMyTutorialWindow::GetLiveTarget() {
  if (!mTarget) return nullptr;
  // A screen deleted during the step is forgotten; one the manager let go of is not called.
  if (!mTargetGuard.IsAlive()) {
    SetTarget(nullptr);
    return nullptr;
  }
  TMyWindowManager* manager = TMyWindowManager::InstanceIfExists();
  return manager && manager->ContainsWindow(mTarget) ? mTarget : nullptr;
}

bool TMyTutorialWindow::SkipButtonAccepts(int px, int py) {
  // The button's hit test takes the point in its parent's (the pop-up's) coordinates.
  return mSkipButton && mSkipButton->mShown && mSkipButton->HitTest(px - GetX(), py - GetY());
}

TMyWindow* TMyTutorialWindow::FindTargetChild(TMyWindow* target, int px, int py, const TMouseEvent* event,
                                              TMouseEvent* local, bool orTarget) {
  int lx = 0;
  int ly = 0;
  TMyWindow* child = target->FindWindowAt(px, py, nullptr, &lx, &ly);
  if (!child || (child == target && !orTarget)) return nullptr;
  *local = TMouseEvent();
  local->x = lx;
  local->y = ly;
  local->screenX = px;
  local->screenY = py;
  local->buttons = event->buttons;
  return child;
}

TMouseEvent TMyTutorialWindow::ScreenEvent(const TMouseEvent* event, int* px, int* py) {
  GetPointer(event, px, py);
  TMouseEvent e;
  e.x = *px;
  e.y = *py;
  e.screenX = event->screenX;
  e.screenY = event->screenY;
  e.buttons = event->buttons;
  return e;
}

bool TMyTutorialWindow::AllowWindowHit(TMyWindow* window, int, int) { return window != mSkipButton; }

// While a step is up the pop-up takes the pointer wherever it is: a press goes to the skip button
// under it and to the target's widget under it, so the player can do what the step explains
// beside the pop-up. Beside the pop-up, where the target has no widget, the press is the target's
// own (a stroke begun on the picture); on the pop-up's box, texts or button it is the pop-up's.
void TMyTutorialWindow::OnMouseDown(TMouseEvent* event) {
  TWindowGuard guard(this);
  int px = 0, py = 0;
  TMouseEvent e = ScreenEvent(event, &px, &py);
  TMyWindow::OnMouseDown(event);
  if (!guard.IsAlive()) return;
  if (SkipButtonAccepts(px, py)) {
    mSkipButton->OnMouseDown(&e);
    if (!guard.IsAlive()) return;
  }
  if (TMyWindow* target = GetLiveTarget()) {
    TMouseEvent local;
    if (TMyWindow* under = FindTargetChild(target, px, py, event, &local, !OnPopUp(px, py)))
      under->OnMouseDown(&local);
  }
}

// A move: the skip button, then the target screen beside the pop-up and its widget under the
// pointer; the skip button shows the "active" cursor, the pop-up's box the default one.
void TMyTutorialWindow::OnMouseMove(TMouseEvent* event) {
  TWindowGuard guard(this);
  int px = 0, py = 0;
  TMouseEvent e = ScreenEvent(event, &px, &py);
  TMyWindow::OnMouseMove(event);
  if (!guard.IsAlive()) return;
  const bool onSkip = SkipButtonAccepts(px, py);
  if (mSkipButton) {
    // Every move off the button is a leave, with its sound and the default cursor; what lies
    // under the pointer chooses the cursor after it.
    if (onSkip)
      mSkipButton->OnMouseMove(&e);
    else
      mSkipButton->OnMouseLeave();
    if (!guard.IsAlive()) return;
  }
  if (OnPopUp(px, py)) {
    SelectWidgetCursor(std::string());
  } else if (TMyWindow* target = GetLiveTarget()) {
    target->OnMouseMove(&e);
    if (!guard.IsAlive()) return;
  }
  if (TMyWindow* target = GetLiveTarget()) {
    TMouseEvent local;
    if (TMyWindow* child = FindTargetChild(target, px, py, event, &local)) {
      child->OnMouseMove(&local);
      if (!guard.IsAlive()) return;
    }
  }
  if (onSkip) SelectWidgetCursor("active");
  if (TMyWindow* target = GetLiveTarget()) target->ClearChildHover(px, py);
}

// Any release ends the step, wherever it is: the skip button and the target screen hear it
// first, the target's widget under the pointer once the step has ended.
void TMyTutorialWindow::OnMouseUp(TMouseEvent* event) {
  TWindowGuard guard(this);
  int px = 0, py = 0;
  TMouseEvent e = ScreenEvent(event, &px, &py);
  TMyWindow::OnMouseUp(event);
  if (!guard.IsAlive()) return;
  if (SkipButtonAccepts(px, py)) {
    mSkipButton->OnMouseUp(&e);
    if (!guard.IsAlive()) return;
  }
  if (TMyWindow* target = GetLiveTarget()) {
    target->OnMouseUp(&e);
    if (!guard.IsAlive()) return;
  }
  RecordSeen();
  // The release ends the step even when the skip button (or the screen, on this release) has
  // closed it already: a "hide_fast" step vanishes at once, a "finalize" step is closed again,
  // and the tutorial listener hears each end.
  if (mFinalize)
    Close(0);
  else if (mHideFast)
    Reset(0.0f);
  else
    mDone = true;
  if (!guard.IsAlive()) return;
  if (TMyWindow* target = GetLiveTarget()) {
    TMouseEvent local;
    if (TMyWindow* child = FindTargetChild(target, px, py, event, &local)) child->OnMouseUp(&local);
  }
}

// A press on one of the pop-up's texts counts as a press on the pop-up itself.
TMouseEvent TMyTutorialWindow::PopupEvent(const TMouseEvent* event) {
  int px = 0, py = 0;
  GetPointer(event, &px, &py);
  TMouseEvent e;
  e.x = px - GetX();
  e.y = py - GetY();
  e.buttons = event->buttons;
  return e;
}

void TMyTutorialWindow::OnWindowMouseDown(TMyWindow* window, TMouseEvent* event) {
  if (window != mFirstText && window != mSecondText) return;
  TMouseEvent e = PopupEvent(event);
  OnMouseDown(&e);
}

void TMyTutorialWindow::OnWindowMouseUp(TMyWindow* window, TMouseEvent* event) {
  if (window != mFirstText && window != mSecondText) return;
  TMouseEvent e = PopupEvent(event);
  OnMouseUp(&e);
}

void TMyTutorialWindow::OnWindowMouseMove(TMyWindow* window, TMouseEvent* event) {
  if (window != mFirstText && window != mSecondText) return;
  TMouseEvent e = PopupEvent(event);
  OnMouseMove(&e);
}

// ---- requests ----

void SetTutorialListener(TMyTutorialWindowListener* listener) {
  if (TMyTutorialWindow* popUp = TMyTutorialWindow::Instance()) popUp->mTutorialListener = listener;
}

void ShowTutorial(const std::string& name, bool recordShown, int targetId, const std::string& sound) {
  // Once shutdown has begun there is no pop-up to make and no window manager to show it in.
  TMyTutorialWindow* popUp = TMyTutorialWindow::Instance();
  if (!popUp) return;
  if (popUp->mShown && popUp->mAlpha != 0.0f) return;
  if (gTutorialProfile && gTutorialProfile->HasFlag(TMyTutorialWindow::kShownCategory, name)) return;
  GetLog()->Print("show tutorial %s", name.c_str());
  if (!sound.empty()) PlayWidgetSound(sound);
  TUITutorial* description = FindBoxAs<TUITutorial>(InterfaceUIInfo, name, "tutorial");
  // A step starts clean: nothing of the previous step's ending carries over.
  if (!description) popUp->mFinalize = popUp->mHideFast = popUp->mScaled = false;
  popUp->ApplyTutorial(description);
  popUp->PrepareStep();
  TMyWindowManager* manager = TMyWindowManager::Instance();
  if (!manager) return;
  const bool alreadyModal = manager->ContainsWindow(popUp);
  manager->ShowModal(popUp, 0.0f);
  // A pop-up that stayed in the modal list (it vanished at once) is shown again.
  if (alreadyModal) popUp->Show();
  popUp->mRecordShown = recordShown;
  manager->BringModalToFront(popUp);
  popUp->SetTarget(manager->FindWindowById(targetId == -1 ? kGameScreenId : targetId));
}

void DeleteTutorialWindow() { delete TMyTutorialWindow::InstanceIfExists(); }
