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
  // A tip reads best in lines of about the same length, without a lone word left at the end.
  if (mFirstText) mFirstText->mBalanced = true;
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
  if (mRecordShown && gTutorialProfile && !mStepName.empty())
    gTutorialProfile->AddFlag(kShownCategory, mStepName);
}

void TMyTutorialWindow::Close(int result) {
  TWindowGuard guard(this);
  // However a step ends (a click, the skip button, the screen closing it), it has been seen.
  if (!mDone) RecordSeen();
  NotifyEnd();
  if (!guard.IsAlive()) return;
  mResultCode = result;
  FlyOut();
  if (guard.IsAlive()) mDone = true;
}

void TMyTutorialWindow::OnButtonClick(int, TMyWindowContainer*, int, TMyButton* button) {
  if (!button || button != mSkipButton) return;
  // A skipped step counts as seen: the player asked not to see it again. The button's release
  // reaches the button alone, never the pop-up's own release, so it is recorded here.
  RecordSeen();
  Close(0);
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

// A tip explains, it does not block: beside its box the pointer reaches whatever lies below as
// if the tip were not there (a press, its drag and its release, moves and the cursor they
// choose); on the box it is the tip's own.
bool TMyTutorialWindow::PassesPointerAt(int x, int y) { return !OnPopUp(x, y); }

void TMyTutorialWindow::OnReleaseBeside() { EndStepByRelease(); }

void TMyTutorialWindow::EndStepByRelease() {
  RecordSeen();
  if (mFinalize)
    Close(0);
  else if (mHideFast)
    Reset(0.0f);
  else
    mDone = true;
}

void TMyTutorialWindow::OnMouseMove(TMouseEvent* event) {
  TWindowGuard guard(this);
  TMyWindow::OnMouseMove(event);
  if (!guard.IsAlive()) return;
  // The tip's box shows the default cursor; its skip button chooses its own when crossed.
  SelectWidgetCursor(std::string());
}

void TMyTutorialWindow::OnMouseUp(TMouseEvent* event) {
  TWindowGuard guard(this);
  TMyWindow::OnMouseUp(event);
  if (!guard.IsAlive()) return;
  EndStepByRelease();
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
  // Whichever screen asks for the step, the pointer beside the pop-up reaches what lies below it.
  (void)targetId;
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
}

void DeleteTutorialWindow() { delete TMyTutorialWindow::InstanceIfExists(); }
