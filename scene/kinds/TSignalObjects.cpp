/*
 * Implements timer, counter, dialog, sound and video-wrapper signal kinds. The timer accumulates
 * time while active and, once "time" has passed within the click limit, counts a click, stops and
 * fires its click and tools entry 0. The counter fires index-0 actions and tools entry 0 on the
 * activation that brings "count" to zero. The dialog, once activated, sends itself a left click at
 * its own position whenever shown. The wrapper listens to its first child video and runs index-0
 * actions on the update after an activated pass ends.
 */
#include "scene/kinds/TSignalObjects.h"

#include "app/TBaseBuffer.h"
#include "app/XmlHelpers.h"
#include "scene/SceneServices.h"

// --- timer ---

void TTimerObject::LoadFromXml(const TiXmlElement* element, const std::string& folder) {
  TObject::LoadFromXml(element, folder);
  mTime = XmlGetFloat(element, "time", 0.0f);
  mMaxActive = XmlGetInt(element, "maxactive", 1);
}

void TTimerObject::Activate(int32_t number, int32_t x, int32_t y) {
  // The elapsed time is not reset: a running timer activated again keeps its count.
  TObject::Activate(number, x, y);
}

void TTimerObject::ResetAnimation() {
  mActive = false;
  // The time is zeroed too, so after a reset an active timer fires on its first update.
  mTime = 0.0f;
  mElapsed = 0.0f;
  mActivations = 0;
  mMaxActive = 1;
}

bool TTimerObject::Update(float seconds) {
  TObject::Update(seconds);
  if (!mActive) return false;
  mElapsed += seconds;
  // Example: time 2 with 0.5 s updates fires on the fourth update. The elapsed time restarts at 0,
  // with no carry-over.
  if (mElapsed >= mTime && !IsClickLimitReached()) {
    ++mClickCounter;
    mElapsed = 0.0f;
    mActive = false;
    TObjectMouseEvent none;
    ApplyClick(none);
    CompleteToolsEntry(0, mToolsEntries);
    SceneDebugLog("timerobject ready %s", mName.c_str());
  }
  return false;
}

void TTimerObject::SaveState(TBaseBuffer& buffer) {
  TObject::SaveState(buffer);
  // RestoreState reads these fields back in the same order: active, elapsed, activations.
  buffer.WriteBool(mActive);
  buffer.WriteFloat(mElapsed);
  buffer.WriteInt32(mActivations);
}

bool TTimerObject::RestoreState(TBaseBuffer& buffer) {
  if (!TObject::RestoreState(buffer)) return false;
  bool active = buffer.ReadBool();
  float elapsed = buffer.ReadFloat();
  int32_t activations = buffer.ReadInt32();
  // Values are read into locals and assigned only when the buffer was long enough, so a short
  // buffer leaves the timer unchanged.
  if (buffer.ReadPastEnd()) return false;
  mActive = active;
  mElapsed = elapsed;
  mActivations = activations;
  return true;
}

// --- activation counter ---

void TActivateCounter::LoadFromXml(const TiXmlElement* element, const std::string& folder) {
  TObject::LoadFromXml(element, folder);
  // The default of 1 fires on the first activation.
  mCount = XmlGetInt(element, "count", 1);
}

void TActivateCounter::Activate(int32_t number, int32_t x, int32_t y) {
  (void)number, (void)x, (void)y;
  // Counting past 0 runs nothing; held at the bottom so it never wraps round to 0 again.
  if (mCount == INT32_MIN) return;
  // Example: count 2 fires nothing on the first activation and fires on the second; a third goes
  // to -1 and fires nothing. The base Activate is never called.
  --mCount;
  if (mCount == 0) {
    RunAfterEventActions(0);
    CompleteToolsEntry(0, mToolsEntries);
  }
}

void TActivateCounter::SaveState(TBaseBuffer& buffer) {
  TObject::SaveState(buffer);
  buffer.WriteInt32(mCount);
}

bool TActivateCounter::RestoreState(TBaseBuffer& buffer) {
  if (!TObject::RestoreState(buffer)) return false;
  int32_t count = buffer.ReadInt32();
  if (buffer.ReadPastEnd()) return false;
  mCount = count;
  return true;
}

// --- dialog ---

void TDialogObject::Activate(int32_t number, int32_t x, int32_t y) {
  TObject::Activate(number, x, y);
  mActivated = true;
}

void TDialogObject::OnShow() {
  TObject::OnShow();
  // Does nothing past the click limit or before any activation; the activation flag is never
  // cleared here.
  if (IsClickLimitReached() || !mActivated) return;
  // The object is visible only around the synthetic click, a button-1 click at its truncated
  // position, and is hidden again after it.
  mAlphaThreshold = 0;
  SetVisible(true);
  TObjectMouseEvent event;
  event.mX = TruncCoord(GetX());
  event.mY = TruncCoord(GetY());
  event.mButton = 1;
  OnClick(event);
  SetVisible(false);
}

void TDialogObject::SaveState(TBaseBuffer& buffer) {
  TObject::SaveState(buffer);
  buffer.WriteBool(mActivated);
}

bool TDialogObject::RestoreState(TBaseBuffer& buffer) {
  if (!TObject::RestoreState(buffer)) return false;
  bool activated = buffer.ReadBool();
  if (buffer.ReadPastEnd()) return false;
  mActivated = activated;
  return true;
}

// --- sound ---

void TSoundObject::OnShow() {
  TObject::OnShow();
  // Showing plays only when unlocked, while Unlock plays whether shown or not.
  if (!mLocked) ScenePlaySound(mName);
}

void TSoundObject::OnHide() {
  TObject::OnHide();
  SceneStopSound(mName);
}

void TSoundObject::Lock() {
  TObject::Lock();
  SceneStopSound(mName);
}

void TSoundObject::Unlock() {
  TObject::Unlock();
  ScenePlaySound(mName);
}

// --- finish video wrapper ---

TFinishVideoWrapperObject::~TFinishVideoWrapperObject() {
  // The listener is cleared only while the video is still among the children.
  if (mVideoChild && ContainsChild(mVideoChild)) mVideoChild->SetVideoListener(nullptr);
}

void TFinishVideoWrapperObject::OnLoaded() {
  TObject::OnLoaded();
  // Only the first child is checked; a non-video first child leaves the wrapper without a
  // listener.
  mVideoChild = mChildren.empty() ? nullptr : dynamic_cast<TVideoObject*>(mChildren.front());
  if (mVideoChild)
    mVideoChild->SetVideoListener(this);
  else
    SceneDebugLog("object %s: the first child is no video object, the wrapper never fires", mName.c_str());
}

void TFinishVideoWrapperObject::Activate(int32_t number, int32_t x, int32_t y) {
  TObject::Activate(number, x, y);
  mActivated = true;
}

void TFinishVideoWrapperObject::OnVideoPassEnd(int32_t passes) {
  (void)passes;
  // A pass end without a prior activation is ignored, and each activation allows one completion.
  if (!mActivated) return;
  mActivated = false;
  mFinished = true;
}

bool TFinishVideoWrapperObject::Update(float seconds) {
  TObject::Update(seconds);
  if (mFinished) {
    mFinished = false;
    // The actions are deferred from the video callback to Update.
    RunAfterEventActions(0);
  }
  return false;
}

void TFinishVideoWrapperObject::SaveState(TBaseBuffer& buffer) {
  TObject::SaveState(buffer);
  buffer.WriteBool(mActivated);
  // The pending completion is saved too, so a save between the pass end and the next update keeps
  // it.
  buffer.WriteBool(mFinished);
}

bool TFinishVideoWrapperObject::RestoreState(TBaseBuffer& buffer) {
  if (!TObject::RestoreState(buffer)) return false;
  bool activated = buffer.ReadBool();
  bool finished = buffer.ReadBool();
  if (buffer.ReadPastEnd()) return false;
  mActivated = activated;
  mFinished = finished;
  return true;
}
