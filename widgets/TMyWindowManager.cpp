#include "widgets/TMyWindowManager.h"

#include <algorithm>

#include "app/EngineServices.h"
#include "app/TInputEvent.h"
#include "app/platform/TLog.h"
#include "app/TMyMessage.h"
#include "app/TRenderer.h"
#include "widgets/TFader.h"
#include "widgets/TMyWindow.h"

namespace {

// The record a window gets: the pointer in its own coordinates, the rest as it came. Drags,
// wheel steps and double clicks reach the windows without the key modifiers.
TMouseEvent LocalRecord(const TMouseEvent& event, int x, int y, bool withModifiers = true) {
  TMouseEvent record;
  record.x = x;
  record.y = y;
  record.screenX = event.screenX;
  record.screenY = event.screenY;
  record.buttons = event.buttons;
  record.modifiers = withModifiers ? event.modifiers : 0;
  return record;
}

TMyWindowManager* gWindowManager = nullptr;

bool ListHas(const std::vector<TMyWindow*>& list, const TMyWindow* window) {
  return std::find(list.begin(), list.end(), window) != list.end();
}

// Removes the first occurrence; false when the window is not in the list.
bool ListRemove(std::vector<TMyWindow*>& list, const TMyWindow* window) {
  auto it = std::find(list.begin(), list.end(), window);
  if (it == list.end()) return false;
  list.erase(it);
  return true;
}

void SetFinger(TMyWindow* window, bool finger) {
  if (window->mFingerCursor) window->SetFingerCursor(finger);
}

}  // namespace

TMyWindowManager* TMyWindowManager::Instance() {
  if (!gWindowManager && !IsShuttingDown()) gWindowManager = new TMyWindowManager();
  return gWindowManager;
}

TMyWindowManager* TMyWindowManager::InstanceIfExists() { return gWindowManager; }

void TMyWindowManager::OnWindowDestroyed(TMyWindow* window) {
  if (gWindowManager) gWindowManager->Forget(window);
}

TMyWindowManager::TMyWindowManager() = default;

TMyWindowManager::~TMyWindowManager() {
  // Windows destroyed below still report to this manager, which has already let go of them.
  std::vector<TMyWindow*> owned;
  for (TMyWindow* w : mMainStack)
    if (!ListHas(owned, w)) owned.push_back(w);
  for (TMyWindow* w : mModalList)
    if (!ListHas(owned, w)) owned.push_back(w);
  for (size_t i = mDelayedList.size(); i-- > 0;) {
    TMyWindow* w = mDelayedList[i];
    if (w->mDeleteOnClose && !ListHas(owned, w)) owned.push_back(w);
  }
  // A screen a fader was still to bring in has left its creator's hands when it was handed over
  // to be deleted when done with; nobody else will delete it.
  if (mPending && mPending->mDeleteOnClose && !ListHas(owned, mPending) && !ContainsWindow(mPending))
    owned.push_back(mPending);
  mMainStack.clear();
  mModalList.clear();
  mDelayedList.clear();
  mHovered = mCaptured = mPending = mReplaced = nullptr;
  mRunningFader = nullptr;
  for (TMyWindow* w : owned) delete w;
  for (TFader* fader : mFaders) delete fader;
  mFaders.clear();
  if (gWindowManager == this) gWindowManager = nullptr;
}

void TMyWindowManager::Forget(TMyWindow* window) {
  for (std::vector<TMyWindow*>* list : {&mMainStack, &mModalList, &mDelayedList})
    list->erase(std::remove(list->begin(), list->end(), window), list->end());
  if (mHovered == window) mHovered = nullptr;
  if (mCaptured == window) mCaptured = nullptr;
  if (mPending == window) mPending = nullptr;
  if (mReplaced == window) mReplaced = nullptr;
}

bool TMyWindowManager::IsListed(const TMyWindow* window) const {
  return ListHas(mMainStack, window) || ListHas(mModalList, window) || ListHas(mDelayedList, window);
}

// ---- lists ----

void TMyWindowManager::ShowWindow(TMyWindow* window, bool replaceTop, int faderNumber) {
  if (!window || ListHas(mMainStack, window)) return;
  if (faderNumber != 0 && (faderNumber < 1 || faderNumber > static_cast<int>(mFaders.size()))) {
    GetLog()->Print("ShowWindow: no fader %d, switching without one", faderNumber);
    faderNumber = 0;
  }
  if (faderNumber == 0) {
    if (replaceTop && !mMainStack.empty()) CloseWindow(mMainStack.back());
    if (replaceTop) CheckHover();
    TWindowGuard guard(window);
    mMainStack.push_back(window);
    if (window->mWindowListener) window->mWindowListener->OnWindowShown(window);
    if (guard.IsAlive()) window->Show();
    return;
  }
  TMyWindow* superseded = mPending;
  TFader* fader = mFaders[faderNumber - 1];
  mRunningFader = fader;
  mPending = window;
  if (replaceTop) mReplaced = mMainStack.empty() ? nullptr : mMainStack.back();
  // A screen that a second switch overtook never reaches the stack; if it was handed over to be
  // deleted when done with, nobody else will delete it.
  if (superseded && superseded != window && superseded->mDeleteOnClose && !IsListed(superseded) &&
      !ContainsWindow(superseded))
    delete superseded;
  fader->mListener = this;
  fader->Start();
}

void TMyWindowManager::ShowModal(TMyWindow* window, float delaySeconds) {
  if (!window) return;
  if (delaySeconds > 0.0f) window->mShowDelay = delaySeconds;
  if (window->IsDelayOver()) {
    if (ListHas(mModalList, window)) return;
    TWindowGuard guard(window);
    window->Show();
    if (!guard.IsAlive()) return;
    mModalList.push_back(window);
    if (window->mWindowListener) window->mWindowListener->OnWindowShown(window);
  } else if (!ListHas(mDelayedList, window)) {
    mDelayedList.push_back(window);
  }
}

void TMyWindowManager::AddFader(TFader* fader) {
  if (fader) mFaders.push_back(fader);
}

TMyWindow* TMyWindowManager::CloseWindow(TMyWindow* window) {
  if (!window) return nullptr;
  if (ListRemove(mMainStack, window)) {
    // A fader switch must not hide or delete a screen that has left the stack since.
    if (window == mReplaced) mReplaced = nullptr;
  } else if (!ListRemove(mModalList, window) && !ListRemove(mDelayedList, window)) {
    return window;
  }
  if (window->mWindowListener) window->mWindowListener->OnWindowClosed(window);
  return window;
}

TMyWindow* TMyWindowManager::CloseWindowById(int id) { return CloseWindow(FindWindowById(id)); }

TMyWindow* TMyWindowManager::FindWindowById(int id) const {
  for (const std::vector<TMyWindow*>* list : {&mMainStack, &mModalList, &mDelayedList})
    for (TMyWindow* w : *list)
      if (w->mId == id) return w;
  return nullptr;
}

TMyWindow* TMyWindowManager::GetTopModalWindow() const {
  for (size_t i = mModalList.size(); i-- > 0;) {
    TMyWindow* w = mModalList[i];
    if (w->mShown && !w->mDisabled && w->mAlpha > 0.0f) return w;
  }
  return nullptr;
}

void TMyWindowManager::DeleteModalWindows() {
  std::vector<TMyWindow*> doomed;
  for (TMyWindow* w : mModalList)
    if (!ListHas(doomed, w)) doomed.push_back(w);
  for (TMyWindow* w : mDelayedList)
    if (!ListHas(doomed, w)) doomed.push_back(w);
  mModalList.clear();
  mDelayedList.clear();
  // Each destructor makes the manager forget the window as hovered or captured.
  for (TMyWindow* w : doomed) delete w;
}

void TMyWindowManager::BringModalToFront(TMyWindow* window) {
  if (!window) return;
  ListRemove(mModalList, window);
  mModalList.push_back(window);
}

void TMyWindowManager::PauseAll(bool paused) {
  for (TMyWindow* w : mMainStack) w->SetPaused(paused);
  for (TMyWindow* w : mModalList) w->SetPaused(paused);
}

bool TMyWindowManager::ContainsWindow(const TMyWindow* window) const {
  if (!window) return false;
  for (const std::vector<TMyWindow*>* list : {&mMainStack, &mModalList})
    for (TMyWindow* w : *list)
      if (w == window || w->IsAncestorOf(window)) return true;
  return false;
}

void TMyWindowManager::OnRenderTargetsReset() {
  // Only Direct3D loses the contents of its render targets.
  TRenderer* renderer = GetRenderer();
  if (!renderer || !renderer->mIsDirect3D) return;
  for (size_t i = 0; i < mMainStack.size(); ++i) mMainStack[i]->OnRenderTargetsReset();
  for (size_t i = 0; i < mModalList.size(); ++i) mModalList[i]->OnRenderTargetsReset();
}

// ---- update and draw ----

void TMyWindowManager::FinishWindow(TMyWindow* window) {
  TWindowGuard guard(window);
  CloseWindow(window);
  if (!guard.IsAlive()) return;
  window->Hide();
  if (!guard.IsAlive()) return;
  CheckHover();
  if (window->mDeleteOnClose && !IsListed(window)) delete window;
}

void TMyWindowManager::UpdateList(std::vector<TMyWindow*>& list, bool topDown, float seconds) {
  // Handlers may open, close or delete windows: walk a copy and pass over what left the list.
  const std::vector<TMyWindow*> snapshot = list;
  const size_t n = snapshot.size();
  for (size_t k = 0; k < n; ++k) {
    TMyWindow* w = snapshot[topDown ? n - 1 - k : k];
    if (!ListHas(list, w) || w->IsPaused()) continue;
    TWindowGuard guard(w);
    const bool finished = w->Update(seconds);
    if (finished && guard.IsAlive() && ListHas(list, w)) FinishWindow(w);
  }
}

void TMyWindowManager::Update(float seconds) {
  UpdateList(mMainStack, true, seconds);

  const std::vector<TMyWindow*> delayed = mDelayedList;
  for (size_t i = delayed.size(); i-- > 0;) {
    TMyWindow* w = delayed[i];
    if (!ListHas(mDelayedList, w)) continue;
    if (w->UpdateDelay(seconds)) {
      ListRemove(mDelayedList, w);
      ShowModal(w, 0.0f);
    }
  }

  UpdateList(mModalList, false, seconds);

  // The delayed-message queue advances here as well as in the frame update.
  if (TMyMessageManager* messages = FindMessageManager()) messages->Update(seconds);
  if (mRunningFader) mRunningFader->Update(seconds);
}

void TMyWindowManager::Draw() {
  for (size_t i = 0; i < mMainStack.size(); ++i)
    if (mMainStack[i]->mDrawnByParent) mMainStack[i]->Draw();
  for (size_t i = 0; i < mModalList.size(); ++i)
    if (mModalList[i]->mDrawnByParent) mModalList[i]->Draw();
  if (mRunningFader) mRunningFader->Draw();
}

// ---- fader switch ----

void TMyWindowManager::OnFaderMiddle(TFader*) {
  TMyWindow* pending = mPending;
  TMyWindow* replaced = mReplaced;
  mPending = nullptr;
  mReplaced = nullptr;
  // The new screen was deleted before the screen was covered: the old one stays.
  if (!pending) {
    CheckHover();
    return;
  }
  TWindowGuard pendingGuard(pending);
  TWindowGuard replacedGuard(replaced);
  if (!ListHas(mMainStack, pending)) mMainStack.push_back(pending);
  // The replaced screen is known to be on the stack: leaving it would have cleared mReplaced.
  if (replaced) replaced->Hide();
  if (pendingGuard.IsAlive() && ListHas(mMainStack, pending)) pending->Show();
  if (replaced && replacedGuard.IsAlive() && ListHas(mMainStack, replaced)) {
    CloseWindow(replaced);
    if (replacedGuard.IsAlive() && replaced->mDeleteOnClose && !IsListed(replaced)) delete replaced;
  }
  CheckHover();
}

void TMyWindowManager::OnFaderDone(TFader* fader) {
  if (fader == mRunningFader) mRunningFader = nullptr;
}

// ---- input ----

TMyWindow* TMyWindowManager::WindowAt(int x, int y, int* outX, int* outY) const {
  if (TMyWindow* top = GetTopModalWindow()) return top->FindWindowAt(x, y, nullptr, outX, outY);
  for (size_t i = mMainStack.size(); i-- > 0;)
    if (TMyWindow* w = mMainStack[i]->FindWindowAt(x, y, nullptr, outX, outY)) return w;
  return nullptr;
}

void TMyWindowManager::CheckHover() {
  if (mHovered && !ContainsWindow(mHovered)) mHovered = nullptr;
}

void TMyWindowManager::DropHover() {
  TMyWindow* old = mHovered;
  mHovered = nullptr;
  if (!old || !ContainsWindow(old)) return;
  TWindowGuard guard(old);
  old->mHovered = false;
  old->OnMouseLeave();
  if (guard.IsAlive()) SetFinger(old, false);
}

void TMyWindowManager::SetHovered(TMyWindow* window) {
  TWindowGuard guard(window);
  window->mHovered = true;
  window->OnMouseEnter();
  if (guard.IsAlive()) SetFinger(window, true);
}

void TMyWindowManager::UpdateHover(TMouseEvent* event) {
  const int previousX = mLastPointerX;
  const int previousY = mLastPointerY;
  mLastPointerX = event->x;
  mLastPointerY = event->y;
  int localX = -1;
  int localY = -1;
  TMyWindow* window = WindowAt(event->x, event->y, &localX, &localY);
  TMouseEvent record;
  record.x = localX;
  record.y = localY;
  record.screenX = event->x;
  record.screenY = event->y;
  record.buttons = event->buttons;
  record.modifiers = event->modifiers;
  TWindowGuard guard(window);
  if (window != mHovered) {
    DropHover();
    // The old window's leave handler may have deleted the new one.
    if (!guard.IsAlive()) return;
    mHovered = window;
    if (window) {
      SetHovered(window);
      if (guard.IsAlive()) window->OnMouseMove(&record);
    }
  } else if (window && (previousX != event->x || previousY != event->y)) {
    window->OnMouseMove(&record);
  }
}

bool TMyWindowManager::OnMouseDown(TMouseEvent* event) {
  int localX = -1;
  int localY = -1;
  TMyWindow* window = WindowAt(event->x, event->y, &localX, &localY);
  mPressedMask = event->buttons;
  mCaptured = window;
  if (window) {
    TMouseEvent record = LocalRecord(*event, localX, localY);
    window->OnMouseDown(&record);
  }
  return true;
}

bool TMyWindowManager::OnMouseMove(TMouseEvent* event) {
  if (mPressedMask != 0) {
    event->buttons = mPressedMask;
    UpdateHover(event);
    return OnMouseDrag(event);
  }
  UpdateHover(event);
  return true;
}

bool TMyWindowManager::OnMouseDrag(TMouseEvent* event) {
  mLastPointerX = event->x;
  mLastPointerY = event->y;
  // While a button is held only the captured window may keep the hover.
  if (mHovered && mHovered != mCaptured) DropHover();
  if (mCaptured) {
    if (ContainsWindow(mCaptured)) {
      int absX = 0;
      int absY = 0;
      mCaptured->GetAbsolutePosition(&absX, &absY);
      TMouseEvent record = LocalRecord(*event, event->x - absX, event->y - absY, false);
      mCaptured->OnMouseDrag(&record);
    } else {
      mCaptured = nullptr;
    }
  }
  TMyWindow* window = WindowAt(event->x, event->y, nullptr, nullptr);
  if (window && window == mCaptured) {
    if (!mHovered) {
      mHovered = mCaptured;
      SetHovered(mCaptured);
    }
  } else {
    DropHover();
  }
  return true;
}

bool TMyWindowManager::OnMouseUp(TMouseEvent* event) {
  if (mCaptured && (event->buttons & mPressedMask) != 0) {
    TMyWindow* target = ContainsWindow(mCaptured) ? mCaptured : nullptr;
    mPressedMask &= ~event->buttons;
    if (mPressedMask == 0) mCaptured = nullptr;
    if (target) {
      int absX = 0;
      int absY = 0;
      target->GetAbsolutePosition(&absX, &absY);
      event->x -= absX;
      event->y -= absY;
      target->OnMouseUp(event);
    }
  } else {
    mPressedMask &= ~event->buttons;
  }
  return true;
}

bool TMyWindowManager::OnMouseWheel(TMouseEvent* event) {
  int localX = -1;
  int localY = -1;
  if (TMyWindow* window = WindowAt(event->x, event->y, &localX, &localY)) {
    TMouseEvent record = LocalRecord(*event, localX, localY, false);
    window->OnMouseWheel(&record);
  }
  return true;
}

bool TMyWindowManager::OnDoubleClick(TMouseEvent* event) {
  int localX = -1;
  int localY = -1;
  if (TMyWindow* window = WindowAt(event->x, event->y, &localX, &localY)) {
    TMouseEvent record = LocalRecord(*event, localX, localY, false);
    window->OnDoubleClick(&record);
  }
  // The double click stands in for the release that completes it. Its parameter is 1 for the
  // left button and 0 for the right one, so the bit to release is derived from it; a right
  // double click would otherwise leave the right button held, and every later move a drag.
  mPressedMask &= ~(event->buttons == 1 ? 1 : 2);
  return true;
}

void TMyWindowManager::HandleEvent(TInputEvent* input) {
  TMouseEvent event;
  event.x = event.screenX = input->x;
  event.y = event.screenY = input->y;
  event.buttons = input->p1;
  event.modifiers = input->mod;
  TKeyEvent key{input->p1, input->mod};
  switch (input->type) {
    case kInputLeftDown:
      event.buttons = 1;
      OnMouseDown(&event);
      break;
    case kInputRightButton:
      event.buttons = 2;
      if (input->p1 == 1)
        OnMouseDown(&event);
      else
        OnMouseUp(&event);
      break;
    case kInputDoubleClick:
      OnDoubleClick(&event);
      break;
    case kInputWheel:
      // Wheel events carry no position: the step goes to what lies under the last pointer.
      event.x = event.screenX = mLastPointerX;
      event.y = event.screenY = mLastPointerY;
      OnMouseWheel(&event);
      break;
    case kInputLeftUp:
      OnMouseUp(&event);
      break;
    case kInputMouseMove:
      OnMouseMove(&event);
      break;
    case kInputMouseLeftWindow:
      // No window hears of it, and what is lit stays lit until the pointer comes back and moves.
      break;
    case kInputKeyDown:
      OnKeyDown(&key);
      break;
    case kInputKeyUp:
      OnKeyUp(&key);
      break;
    case kInputTextInput:
      OnTextInput(input->p1);
      break;
    default:
      break;
  }
}

bool TMyWindowManager::OnKeyDown(TKeyEvent* event) {
  TMyWindow* target = GetTopModalWindow();
  if (!target && !mMainStack.empty()) target = mMainStack.back();
  return target ? target->OnKeyDown(event) : false;
}

bool TMyWindowManager::OnKeyUp(TKeyEvent* event) {
  TMyWindow* target = GetTopModalWindow();
  if (!target && !mMainStack.empty()) target = mMainStack.back();
  return target ? target->OnKeyUp(event) : false;
}

void TMyWindowManager::OnTextInput(int character) {
  TMyWindow* target = GetTopModalWindow();
  if (!target && !mMainStack.empty()) target = mMainStack.back();
  if (target) target->OnTextInput(character);
}
