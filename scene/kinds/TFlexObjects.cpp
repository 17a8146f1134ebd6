/*
 * Runs four image animations from each frame's Update: a vertical stretch whose factor eases
 * toward a target, an endless spin, a fade that reverses after each completed run, and a random
 * alpha flicker. The stretch, spin and fade step a TValueAnimator and write its value to the
 * image's scale, angle or the object's alpha. The flicker evaluates its own accelerating curve and
 * draws a new random segment whenever one ends. A stretch measures from mBaseRect, which OnShow
 * captures from the image, so OnShow must come first. Spin and fade save only flags and values,
 * and RestoreState puts off their restart to a SceneWhenStateTaken callback.
 */
#include "scene/kinds/TFlexObjects.h"

#include <cmath>

#include "app/NumberText.h"
#include "app/Random.h"
#include "app/TBaseBuffer.h"
#include "app/XmlHelpers.h"
#include "graphics/StaticImage.h"
#include "scene/SceneServices.h"

namespace {
// For a non-negative Rand() result the remainder is 0..32766, so the fraction lies in [0, 1); a
// result of 32767 maps back to 0.
float RandomFraction() { return static_cast<float>(Rand() % 32767) / 32767.0f; }
}  // namespace

// ---------------------------------------------------------------------------------------------
// Flexible

TFlexibleObject::TFlexibleObject() { mFactorAnim.mFinishWhenEqual = true; }

void TFlexibleObject::LoadFromXml(const TiXmlElement* element, const std::string& folder) {
  TObject::LoadFromXml(element, folder);
  mTime = XmlGetFloat(element, "time", 0.1f);
}

void TFlexibleObject::StartFactor(float target, float seconds) {
  // A negative time falls back to the "time" key, and fabs then covers a negative key. The factor
  // runs from its current value, so a call made mid-stretch continues from where the stretch
  // stands, not from 1.
  if (seconds < 0.0f) seconds = mTime;
  mFactorAnim.Start(mFactor, target, std::fabs(seconds), true);
}

void TFlexibleObject::SetScaleXY(float sx, float sy) {
  // The two arguments are the target and the seconds; the drawable's SetScale(s) comes here
  // as (s, s), so the factor runs to s over s seconds.
  StartFactor(sx, sy);
}

void TFlexibleObject::OnShow() {
  // Snapshots the image's rectangle as the unstretched base, with coordinates truncated to ints,
  // and resets the factor to 1; with no image the previous base is kept.
  TObject::OnShow();
  if (mImage) {
    mBaseRect.mX = TruncCoord(mImage->GetX());
    mBaseRect.mY = TruncCoord(mImage->GetY());
    mBaseRect.mW = mImage->GetWidth();
    mBaseRect.mH = mImage->GetHeight();
  }
  mRect = mBaseRect;
  mFactor = 1.0f;
}

bool TFlexibleObject::Update(float seconds) {
  // The factor moves only while its animator runs, and each step rescales and repositions through
  // ApplyFactor.
  if (mFactorAnim.IsRunning()) {
    mFactorAnim.Update(seconds);
    ApplyFactor(mFactorAnim.GetValue());
  }
  return false;
}

void TUDFlexibleObject::ApplyFactor(float factor) {
  // Without an image nothing changes, mFactor included.
  if (!mImage) return;
  mFactor = factor;
  int32_t height = HeightForFactor(factor);
  mImage->SetScaleXY(1.0f, factor);
  float x = static_cast<float>(mBaseRect.mX);
  // Keeps the bottom edge fixed: with base y 100, height 50 and factor 0.5 the height is 25 and y
  // becomes 100 + 50 - 25 = 125, so the bottom stays at 150. The sum is taken in 64 bits so it
  // cannot overflow int32 before the conversion to float.
  float y = static_cast<float>(int64_t{mBaseRect.mY} + mBaseRect.mH - height);
  // The object moves with its children, then the image alone is placed at the same point.
  SetPosition(x, y, true);
  mImage->SetPosition(x, y, false);
  mRect.mX = mBaseRect.mX;
  mRect.mY = TruncCoord(y);
  mRect.mW = mImage->GetWidth();
  mRect.mH = height;
}

int32_t TUDFlexibleObject::HeightForFactor(float factor) {
  // The base height times the factor, e.g. 50 * 0.5 = 25, converted by TruncateToInt32ZeroOutside.
  return TruncateToInt32ZeroOutside(static_cast<float>(mBaseRect.mH) * factor);
}

float TUDFlexibleObject::FactorForHeight(int32_t height) {
  // A zero height returns 0 rather than dividing by zero.
  if (height == 0) return 0.0f;
  return static_cast<float>(mBaseRect.mH) / static_cast<float>(height);
}

// ---------------------------------------------------------------------------------------------
// Asterix

TAsterixObject::TAsterixObject() { mSpin.mFinishWhenEqual = true; }

void TAsterixObject::LoadFromXml(const TiXmlElement* element, const std::string& folder) {
  TObject::LoadFromXml(element, folder);
  mRotTime = XmlGetFloat(element, "rot_time", 3.0f);
  mClockwise = XmlGetBool(element, "clockwise", true);
}

void TAsterixObject::LoadResources() {
  // MakeCentred and ApplyImageState run after the base has loaded resources, so they act on the
  // loaded image.
  TObject::LoadResources();
  MakeCentred();
  ApplyImageState();
}

// One full turn, 0 to 360 degrees over |rot_time| seconds; Update calls this again each time a
// turn finishes, so once started the spin does not stop.
void TAsterixObject::Restart() { mSpin.Start(0.0f, 360.0f, std::fabs(mRotTime), true); }

void TAsterixObject::Activate(int32_t number, int32_t x, int32_t y) {
  TObject::Activate(number, x, y);
  mRotating = true;
  Restart();
}

bool TAsterixObject::Update(float seconds) {
  TObject::Update(seconds);
  if (mSpin.IsRunning()) {
    mSpin.Update(seconds);
    // Counter-clockwise mirrors the angle, so 90 becomes 270; the constant converts degrees to
    // radians.
    float degrees = mClockwise ? mSpin.GetValue() : 360.0f - mSpin.GetValue();
    mAngle = degrees * 0.017453292f;
    if (mImage) mImage->SetAngle(mAngle);
    if (mSpin.IsFinished()) Restart();
  }
  return false;
}

void TAsterixObject::SaveState(TBaseBuffer& buffer) {
  TObject::SaveState(buffer);
  buffer.WriteBool(mRotating);
}

bool TAsterixObject::RestoreState(TBaseBuffer& buffer) {
  if (!TObject::RestoreState(buffer)) return false;
  // Read into a local and checked for a short buffer before any member changes, so a failed
  // restore leaves mRotating as it was.
  bool rotating = buffer.ReadBool();
  if (buffer.ReadPastEnd()) {
    SceneDebugLog("object %s: spin state cut short", mName.c_str());
    return false;
  }
  mRotating = rotating;
  // The spin's angle is not saved: a spinning star starts its turn again once the state is taken.
  SceneWhenStateTaken([this]() {
    if (mRotating) Activate(0, 0, 0);
  });
  return true;
}

// ---------------------------------------------------------------------------------------------
// Focuser

TFocuserObject::TFocuserObject() { mFade.mFinishWhenEqual = true; }

void TFocuserObject::LoadFromXml(const TiXmlElement* element, const std::string& folder) {
  TObject::LoadFromXml(element, folder);
  mTime = XmlGetFloat(element, "time", 1.0f);
  // The alpha loaded from XML becomes the fade's peak, and the object starts hidden at 0.
  mMaxAlpha = mAlpha;
  mFade.SetValue(0.0f);
  SetAlpha(0.0f);
}

void TFocuserObject::Activate(int32_t number, int32_t x, int32_t y) {
  TObject::Activate(number, x, y);
  // Fades from wherever the fade stands toward the peak or 0 over |time|. mFadeIn flips only when
  // a fade finishes, so an activation mid-fade keeps the same direction from the current value
  // with the full duration.
  mFade.Start(mFade.GetValue(), mFadeIn ? mMaxAlpha : 0.0f, std::fabs(mTime), true);
}

bool TFocuserObject::Update(float seconds) {
  if (mFade.IsRunning()) {
    mFade.Update(seconds);
    SetAlpha(mFade.GetValue());
    if (mFade.IsFinished()) mFadeIn = !mFadeIn;
  }
  return TObject::Update(seconds);
}

bool TFocuserObject::ContainsPoint(int32_t x, int32_t y) {
  (void)x;
  (void)y;
  // The coordinates are ignored: while any alpha shows, every point counts as inside.
  return mAlpha > 0.0f;
}

void TFocuserObject::SaveState(TBaseBuffer& buffer) {
  TObject::SaveState(buffer);
  buffer.WriteFloat(mFade.GetValue());
  buffer.WriteBool(mFadeIn);
  buffer.WriteBool(mFade.IsRunning());
}

bool TFocuserObject::RestoreState(TBaseBuffer& buffer) {
  if (!TObject::RestoreState(buffer)) return false;
  float value = buffer.ReadFloat();
  bool fadeIn = buffer.ReadBool();
  // All three values are read before the short-buffer check, so nothing changes on failure.
  bool running = buffer.ReadBool();
  if (buffer.ReadPastEnd()) {
    SceneDebugLog("object %s: fade state cut short", mName.c_str());
    return false;
  }
  mFadeIn = fadeIn;
  // Only the fade's value is saved: once the state is taken the fade rests there and a running
  // one starts again from it.
  SceneWhenStateTaken([this, value, running]() {
    // The value is set first so that a fade restarted through ActivateDefault begins from the
    // saved point.
    mFade.SetValue(value);
    if (running) ActivateDefault();
  });
  return true;
}

// ---------------------------------------------------------------------------------------------
// Light

void TLightObject::LoadFromXml(const TiXmlElement* element, const std::string& folder) {
  TObject::LoadFromXml(element, folder);
  mDa = XmlGetFloat(element, "da", 0.2f);
  mMinA = XmlGetFloat(element, "mina", 0.0f);
  mMaxA = XmlGetFloat(element, "maxa", 1.0f);
  mMinT = XmlGetFloat(element, "mint", 0.5f);
  mMaxT = XmlGetFloat(element, "maxt", 1.0f);
  // The first segment starts from the loaded alpha.
  NewSegment();
}

void TLightObject::NewSegment() {
  float r1 = RandomFraction();
  float r2 = RandomFraction();
  float r3 = RandomFraction();
  // Compares alpha with half the span, (mMaxA - mMinA) * 0.5, and heads for the other end: with
  // the defaults 0, 1 and 0.2, alpha 0.7 picks a target in [0, 0.2) and alpha 0.3 one in [0.8, 1).
  float target = mAlpha > (mMaxA - mMinA) * 0.5f ? mMinA + r1 * mDa : (mMaxA - mDa) + r1 * mDa;
  // The duration lies in [mint, maxt) and k in [3, 5).
  float t = mMinT + r2 * (mMaxT - mMinT);
  float k = 3.0f + 2.0f * r3;
  mFrom = mAlphaNow = mAlpha;
  mTarget = target;
  mDuration = t;
  mElapsed = 0.0f;
  // A segment of no length jumps to its target on the next update.
  if (t > 0.0f) {
    // Chosen so that alpha = from + v t + a t^2 / 2 lands on the target at t: with a = v (k - 1) /
    // t the change is v t (k + 1) / 2, which equals the distance, and the end speed is k times the
    // start speed. E.g. distance 0.8, t 1, k 3: v 0.4, a 0.8, and 0.4 + 0.4 = 0.8.
    mSpeed = 2.0f * (target - mFrom) / ((k + 1.0f) * t);
    mAccel = (mSpeed * k - mSpeed) / t;
  } else {
    mSpeed = 0.0f;
    mAccel = 0.0f;
  }
  mRunning = true;
}

bool TLightObject::Update(float seconds) {
  TObject::Update(seconds);
  if (mRunning) {
    mElapsed += seconds;
    float t = mElapsed;
    mAlphaNow = mFrom + mSpeed * t + 0.5f * mAccel * t * t;
    // At or past the end the alpha snaps to the target, dropping any overshoot of the curve, and
    // the next segment starts from there; the surplus time is not carried over.
    bool ended = mElapsed >= mDuration;
    if (ended) {
      mAlphaNow = mTarget;
      mRunning = false;
    }
    SetAlpha(mAlphaNow);
    if (ended) NewSegment();
  }
  return false;
}
