#include "scene/THiddenObject.h"

#include "app/TBaseBuffer.h"
#include "app/XmlHelpers.h"
#include "scene/SceneServices.h"

THiddenObject::THiddenObject() {
  mVisible = false;
  mActive = false;
  mTakesClicks = false;
  mPulse.mHalf = true;
  mPulse.mRepeatLimit = 1;
  mPulse.mPauseLength = 0.0f;
  mPulse.mStartDelay = 0.0f;
}

THiddenObject::~THiddenObject() = default;

void THiddenObject::ResetAnimation() {
  mAnimType = kFlipFlop;
  mSpeed = 0.0f;
  mStarted = false;
  mAlphaAnimator.SetValue(0.0f);
  mAlphaAnimator.mElapsed = 0.0f;
  mTarget = 0.0f;
  mMinAlpha = 0.0f;
  mMaxAlpha = 1.0f;
  mPause = 0.0f;
}

void THiddenObject::LoadFromXml(const TiXmlElement* element, const std::string& folder) {
  TObject::LoadFromXml(element, folder);
  mSpeed = XmlGetFloat(element, "speed", 1.0f, "time");
  mMaxAlpha = XmlGetFloat(element, "maxalpha", 1.0f);
  mMinAlpha = XmlGetFloat(element, "minalpha", 1.0f);
  std::string type = XmlGetString(element, "animtype");
  if (type == "flipflop")
    mAnimType = kFlipFlop;
  else if (type == "flash")
    mAnimType = kFlash;
  else if (type == "flashrepeat")
    mAnimType = kFlashRepeat;
  else
    mAnimType = kFade;
  mPause = XmlGetFloat(element, "pause", 0.0f);
  XmlGetStringList(element, "soundasteps", ',', mStepSounds);
  mAlphaAnimator.SetValue(mAlpha);
  mPulse.Start(mAlpha, mAlpha, mAlpha, 0.0f);
  mPulse.mFinished = true;
  mPulse.mActive = false;
  mPauseTimer.SetValue(0.0f);
}

void THiddenObject::PlayStepSounds() {
  for (const std::string& sound : mStepSounds) PlaySoundThroughSpace(sound);
}

void THiddenObject::StartAnimation(bool keepTarget) {
  if (mSpeed != 0.0f) {
    if (IsFlash()) {
      if (!keepTarget) mTarget = mMaxAlpha - mAlpha;
      mPulse.Start(mAlpha, mTarget, mAlpha, mSpeed);
      PlayStepSounds();
    } else if (mAnimType == kFade) {
      if (!keepTarget) mTarget = mMaxAlpha - mAlpha;
      mAlphaAnimator.Start(mAlpha, mTarget, mSpeed, true);
    } else if (mAnimType == kFlipFlop) {
      // A type no description names (only a saved state can hold one) starts nothing.
      if (!keepTarget) mTarget = mAlpha > mMinAlpha ? mMinAlpha : mMaxAlpha;
      mAlphaAnimator.Start(mAlpha, mTarget, mSpeed, true);
      PlayStepSounds();
    }
  }
  mAlpha = IsFlash() ? mPulse.GetValue() : mAlphaAnimator.GetValue();
}

void THiddenObject::Activate(int32_t number, int32_t x, int32_t y) {
  TObject::Activate(number, x, y);
  if (mAnimType == kFade && mStarted) return;
  StartAnimation(false);
  mStarted = true;
  mClickDelayRemaining = mDelayClick;
  mActive = true;
}

void THiddenObject::OnClicked(int32_t number, int32_t x, int32_t y) {
  (void)number;
  (void)x;
  (void)y;
  if (!mTakesClicks) return;
  if (mAnimType == kFade && mStarted) return;
  StartAnimation(false);
  mStarted = true;
  PlaySoundThroughSpace(mSound);
}

bool THiddenObject::Update(float seconds) {
  TObject::Update(seconds);
  if (mAlphaAnimator.IsRunning() && mAlphaAnimator.Update(seconds)) {
    mAlpha = mAlphaAnimator.GetValue();
    if (mAnimType == kFlipFlop) {
      if (mPause == 0.0f)
        StartAnimation(false);
      else
        mPauseTimer.StartUnit(mPause);
    } else {
      mActive = false;
      RunAfterEventActions(0);
    }
  }
  if (!mPulse.mFinished && mPulse.Update(seconds)) {
    mAlpha = mPulse.GetValue();
    if (mAnimType == kFlashRepeat) {
      if (mPause == 0.0f)
        StartAnimation(false);
      else
        mPauseTimer.StartUnit(mPause);
    } else if (mAnimType == kFlash) {
      mActive = false;
      RunAfterEventActions(0);
    }
  }
  if (mPauseTimer.IsRunning() && mPauseTimer.Update(seconds)) {
    if (mAnimType == kFlipFlop || mAnimType == kFlashRepeat) StartAnimation(false);
  }
  mAlpha = IsFlash() ? mPulse.GetValue() : mAlphaAnimator.GetValue();
  return false;
}

void THiddenObject::SaveState(TBaseBuffer& buffer) {
  TObject::SaveState(buffer);
  buffer.WriteBool(mActive);
  buffer.WriteByte(static_cast<uint8_t>(mAnimType));
  buffer.WriteFloat(mTarget);
  mPulse.SaveState(buffer);
  mAlphaAnimator.SaveState(buffer);
}

bool THiddenObject::RestoreState(TBaseBuffer& buffer) {
  if (!TObject::RestoreState(buffer)) return false;
  if (buffer.Remaining() < 6) {
    SceneDebugLog("hidden object %s: saved state cut short", mName.c_str());
    return false;
  }
  bool active = false;
  if (!SceneReadFlag(buffer, active)) {
    SceneDebugLog("hidden object %s: saved active byte impossible", mName.c_str());
    return false;
  }
  mActive = active;
  // Kept as stored: every step tests the type by name, and any other type animates nothing.
  mAnimType = buffer.ReadByte();
  mTarget = buffer.ReadFloat();
  if (!mPulse.LoadState(buffer)) {
    SceneDebugLog("hidden object %s: saved pulse damaged", mName.c_str());
    return false;
  }
  mAlphaAnimator.LoadState(buffer);
  if (buffer.ReadPastEnd()) {
    SceneDebugLog("hidden object %s: saved state cut short", mName.c_str());
    return false;
  }
  // An object saved in the middle of its animation starts it again from the restored alpha
  // toward the restored target (a flash goes there and back again, its step sounds played anew).
  // A swinging object caught between two swings sits at its target, where the new start ends at
  // once: it waits a whole pause (which is not saved) and swings on. The pause and the started
  // flag are not saved, so this is done only once the state is taken: a refused state, and the
  // room putting its own state back after it, leave the animation as it was.
  if (!mActive) return true;
  SceneWhenStateTaken([this]() {
    mStarted = true;
    StartAnimation(true);
    bool running = mAlphaAnimator.IsRunning() || !mPulse.mFinished;
    if (!running && (mAnimType == kFlipFlop || mAnimType == kFlashRepeat) && mSpeed != 0.0f)
      mPauseTimer.StartUnit(mPause);
  });
  return true;
}
