/*
 * Implements the two-state light button and the button-sequence lock. A light button flips between
 * its normal and pushed picture on a hit and runs the common click only on the push. With an
 * unpush time, it also starts a one-shot animator whose end, seen in Update, pops it up and runs
 * index-0 actions. The sequence lock offers each click to its children in order, records the first
 * that takes it by object name, locks it and tests the record. Once every child is locked without
 * success, a reset timer frees them all and calls ApplyClick with an empty event.
 */
#include "scene/kinds/TPushButtonObjects.h"

#include <tinyxml.h>


#include "app/XmlHelpers.h"
#include "graphics/DrawObjectXml.h"
#include "scene/SceneServices.h"
#include "scene/kinds/PuzzleSupport.h"

// ---------------------------------------------------------------------------------------------
// Push button

void TLightCheckButtonObject::LoadFromXml(const TiXmlElement* element, const std::string& folder) {
  TObject::LoadFromXml(element, folder);
  // The element may be null; each picture is loaded only when its child element exists.
  if (const TiXmlElement* e = element ? element->FirstChildElement("normal_image") : nullptr)
    LoadDrawObjectFromXml(e, mNormalImage, folder);
  if (const TiXmlElement* e = element ? element->FirstChildElement("pushed_image") : nullptr)
    LoadDrawObjectFromXml(e, mPushedImage, folder);
  mPushed = XmlGetBool(element, "pushed", false);
  // An unpushtime of 0 or less starts no timer in OnClick, so the button stays pushed until
  // clicked again.
  mUnpushTime = XmlGetFloat(element, "unpushtime", 0.0f);
}

bool TLightCheckButtonObject::OnClick(const TObjectMouseEvent& event) {
  if (mLocked) return false;
  // The hit test uses the picture shown now, so normal and pushed pictures may hit differently.
  if (!puzzle::ImageHit(CurrentImage(), event.mX, event.mY)) return false;
  mPushed = !mPushed;
  // The common click and its actions run only on the push, not on the pop-up; the sound plays both
  // ways.
  if (mPushed) TObject::OnClick(event);
  PlaySoundThroughSpace(mSound);
  if (mPushed && mUnpushTime > 0.0f) mUnpushTimer.Start(0.0f, 1.0f, mUnpushTime, true);
  return true;
}

bool TLightCheckButtonObject::Update(float seconds) {
  if (mUnpushTimer.IsRunning()) {
    // When the animator reports its end, the button pops up through Reset before the index-0
    // actions run.
    if (mUnpushTimer.Update(seconds)) {
      Reset();
      RunAfterEventActions(0);
    }
  }
  return TObject::Update(seconds);
}

bool TLightCheckButtonObject::ContainsPoint(int32_t x, int32_t y) {
  // Uses the shown picture's rectangle test, while OnClick uses ImageHit on the same picture.
  return puzzle::ImageRectHit(CurrentImage(), x, y);
}

void TLightCheckButtonObject::Draw(float parentAlpha) {
  (void)parentAlpha;
  // parentAlpha is ignored: base and picture both draw at full alpha.
  TObject::Draw(1.0f);
  if (mVisible) CurrentImage().Draw(1.0f);
}

void TLightCheckButtonObject::LoadResources() {
  TObject::LoadResources();
  mNormalImage.Load(mNormalImage.GetTextureName());
  mPushedImage.Load(mPushedImage.GetTextureName());
}

void TLightCheckButtonObject::FreeResources() {
  TObject::FreeResources();
  mNormalImage.Unload();
  mPushedImage.Unload();
}

// ---------------------------------------------------------------------------------------------
// Button-sequence lock

void TButtonSequenceControlObject::LoadFromXml(const TiXmlElement* element, const std::string& folder) {
  TObject::LoadFromXml(element, folder);
  mRightSequence = puzzle::Split(XmlGetString(element, "right_seq", ""), ',');
  mUnlockTime = XmlGetFloat(element, "unlock_time", 0.5f);
  mWrongHint = XmlGetString(element, "ehint", "");
  mWrongSound = XmlGetString(element, "wrongsound", "");
  mStateFlag = XmlGetString(element, "hasgamestate", "");
}

bool TButtonSequenceControlObject::IsSequenceComplete() {
  // With a state flag the order is ignored. The lock is complete when the press count equals the
  // child count and the flag pair holds "true". Otherwise the presses must match right_seq in
  // order and length: "a,b" needs a, then b.
  if (!mStateFlag.empty()) return mPressed.size() == mChildren.size() && SceneHasFlag(mStateFlag, "true");
  return mPressed == mRightSequence;
}

void TButtonSequenceControlObject::ReleaseChildren() {
  for (TObject* child : mChildren) child->Unlock();
  mPressed.clear();
}

bool TButtonSequenceControlObject::OnClick(const TObjectMouseEvent& event) {
  // The base click runs before any child is tried, even when no child takes the click.
  if (mLocked || !mVisible) return false;
  TObject::OnClick(event);
  TObject* pressed = nullptr;
  // Only the first child that accepts the click is recorded; later children are not offered it.
  for (TObject* child : mChildren)
    if (child->OnClick(event)) {
      pressed = child;
      break;
    }
  if (!pressed) return false;
  mPressed.push_back(pressed->mObjectName);
  pressed->Lock();
  if (IsSequenceComplete()) {
    RunAfterEventActions(0);
    return true;
  }
  // A press that does not complete the lock checks whether every child is now locked, which means
  // a full wrong sequence.
  bool allLocked = true;
  for (TObject* child : mChildren)
    if (!child->IsLocked()) allLocked = false;
  if (allLocked) {
    // The tip needs the hidden-object tip service, which this game does not have.
    if (!mWrongHint.empty())
      SceneDebugLog("button_seq_control %s: tip %s not shown", mName.c_str(), mWrongHint.c_str());
    if (!mWrongSound.empty()) ScenePlaySound(mWrongSound);
    // With unlock_time 0 or less, no reset starts and the children stay locked until Unlock.
    if (mUnlockTime > 0.0f) mResetTimer.Start(mUnlockTime);
  }
  return true;
}

bool TButtonSequenceControlObject::Update(float seconds) {
  TObject::Update(seconds);
  if (mResetTimer.mRunning) {
    mResetTimer.Update(seconds);
    // The timer stopped during this update: the children are freed and the click counter restarts
    // at 0.
    if (!mResetTimer.mRunning) {
      ReleaseChildren();
      mClickCounter = 0;
      ApplyClick(TObjectMouseEvent());
    }
  }
  return false;
}

bool TButtonSequenceControlObject::RestoreState(TBaseBuffer& buffer) {
  if (!TObject::RestoreState(buffer)) return false;
  // Presses and the reset are not saved: a state taken starts with neither.
  SceneWhenStateTaken([this]() {
    mPressed.clear();
    mResetTimer.mRunning = false;
  });
  return true;
}

void TButtonSequenceControlObject::Unlock() {
  mLocked = false;
  ReleaseChildren();
}

bool TButtonSequenceControlObject::OnMouseMove(const TObjectMouseEvent& event, bool& handled) {
  bool child = false;
  // The first child that reports a move is remembered in mHitChild; the lock's own move runs
  // either way.
  for (TObject* c : mChildren)
    if (c->OnMouseMove(event, handled)) {
      mHitChild = c;
      child = true;
      break;
    }
  bool own = TObject::OnMouseMove(event, handled);
  return own || child;
}

bool TButtonSequenceControlObject::ContainsPoint(int32_t x, int32_t y) {
  // A point inside any child counts as inside the lock, even outside its own rectangle.
  for (TObject* child : mChildren)
    if (child->ContainsPoint(x, y)) return true;
  return TObject::ContainsPoint(x, y);
}
