/*
 * Runs a spring launcher built from four descendants that OnShow finds by name. Mouse input is
 * handed on to the handle, and each update squashes the spring by the handle's pull and moves the
 * ball through a small state machine. An effector signal sets kReady, and releasing the handle in
 * that state calls Shoot. The flight then ends back on the spring, bounces off the bar, or lands
 * on the bar and rides it until a 0.3 s carry to the delivery point. After that carry the actions
 * run and the shooter locks, so Update does nothing more; a missing part leaves the shooter inert
 * throughout.
 */
#include "scene/kinds/TBallShooterObject.h"

#include <tinyxml.h>

#include <cmath>
#include <cstdlib>

#include "app/NumberText.h"
#include "app/TBaseBuffer.h"
#include "app/XmlHelpers.h"
#include "scene/SceneServices.h"
#include "scene/kinds/PuzzleSupport.h"
#include "scene/kinds/TFlexObjects.h"
#include "scene/kinds/TSliderObjects.h"

namespace {

// Positions are truncated to whole design pixels so the edge distances in Update are integer sums.
int32_t X(TObject& o) { return puzzle::Trunc(o.GetX()); }
int32_t Y(TObject& o) { return puzzle::Trunc(o.GetY()); }
// Used on 64-bit sums so that adding two int32 coordinates and a size cannot overflow before the
// absolute value is taken.
int64_t Abs(int64_t v) { return v < 0 ? -v : v; }

}  // namespace

void TBallShooterObject::LoadFromXml(const TiXmlElement* element, const std::string& folder) {
  TObject::LoadFromXml(element, folder);
  mBallName = XmlGetString(element, "ball", "");
  mBarName = XmlGetString(element, "bar", "");
  mHandleName = XmlGetString(element, "handle", "");
  mSpringName = XmlGetString(element, "spring", "");
  // The bar's x must drop below this value for a riding ball to be let go.
  mReleaseX = XmlGetInt(element, "del_pos", 0);
  mDeliverY = XmlGetInt(element, "ach_py", 0);
  mDeliverX = XmlGetInt(element, "ach_px", 0);
  mShotSound = XmlGetString(element, "shot_sound", "");
  mKickSound = XmlGetString(element, "kick_sound", "");
}

void TBallShooterObject::OnShow() {
  TObject::OnShow();
  // An empty name is a name like any other: it finds the first descendant without an id.
  mBar = FindChild(mBarName);
  mBall = FindChild(mBallName);
  mSpring = dynamic_cast<TUDFlexibleObject*>(FindChild(mSpringName));
  mHandle = dynamic_cast<TSpringedObject*>(FindChild(mHandleName));
  if (!HasParts())
    SceneDebugLog("ball_shooter %s: parts missing (bar %d, ball %d, spring %d, handle %d); it does nothing",
                  mName.c_str(), mBar != nullptr, mBall != nullptr, mSpring != nullptr, mHandle != nullptr);
}

bool TBallShooterObject::OnClick(const TObjectMouseEvent& event) {
  TObject::OnClick(event);
  // Clicks and moves reach the handle only while unlocked, and a move is passed on as a drag; the
  // shooter itself never reports the event handled.
  if (!mLocked && HasParts()) mHandle->OnClick(event);
  return false;
}

bool TBallShooterObject::OnMouseMove(const TObjectMouseEvent& event, bool& handled) {
  TObject::OnMouseMove(event, handled);
  if (!mLocked && HasParts()) mHandle->OnMouseDrag(event);
  return false;
}

bool TBallShooterObject::OnMouseDrag(const TObjectMouseEvent& event) {
  if (mLocked || !HasParts()) return false;
  return mHandle->OnMouseDrag(event);
}

// Release reaches the handle even when locked; only a release in kReady shoots, so a release while
// waiting, flying or riding just lets the handle go.
bool TBallShooterObject::OnMouseUp(const TObjectMouseEvent& event) {
  TObject::OnMouseUp(event);
  if (!HasParts()) return false;
  mHandle->OnMouseUp(event);
  if (mState == kReady) Shoot();
  return false;
}

void TBallShooterObject::Shoot() {
  // Speed is in pixels per update: a pull of 0.5 gives 16.5, and losing 1.06 each update it turns
  // negative after the 16th update, when the ball starts falling.
  mSpeed = mHandle->GetValue() * 33.0f;
  mSlowdown = 1.06f;
  mBall->ActivateDefault();
  mState = kFlying;
  if (!mShotSound.empty()) ScenePlaySound(mShotSound);
}

// Any signal, whatever its track and the current state, stops the ball's default activation,
// detaches its effector and makes the shooter ready.
void TBallShooterObject::OnEffectorSignal(int32_t track) {
  (void)track;
  if (!mBall) return;
  mBall->DeactivateDefault();
  mBall->mEffector = nullptr;
  mState = kReady;
}

// The ball rests 0.8 of its height above the spring's top, overlapping it slightly: spring y 400
// and ball height 50 give 360.
int32_t TBallShooterObject::RestY() {
  return puzzle::Trunc(static_cast<float>(mSpring->mRect.mY) - 0.8f * static_cast<float>(mBall->GetHeight()));
}

void TBallShooterObject::PlaceBall(int32_t x, int32_t y) {
  mBall->SetPos(static_cast<float>(x), static_cast<float>(y), true);
}

bool TBallShooterObject::Update(float seconds) {
  TObject::Update(seconds);
  if (mLocked || !HasParts()) return false;
  // The spring's factor is one minus the pull, never below 0.2, and a NaN also gives 0.2: a full
  // pull still draws the spring at a fifth.
  float f = 1.0f - mHandle->GetValue();
  if (!(f > 0.2f)) f = 0.2f;
  mSpring->ApplyFactor(f);
  switch (mState) {
    // While ready, the ball is put back at RestY on every update, keeping its x.
    case kReady:
      PlaceBall(X(*mBall), RestY());
      break;
    case kFlying: {
      // A ball at the end of the int range (placed past it) stays there.
      PlaceBall(X(*mBall), ClampToInt(int64_t{Y(*mBall)} - puzzle::Trunc(mSpeed)));
      mSpeed -= mSlowdown;
      // a and b compare the ball's right edge with the bar's left and the ball's left edge with
      // the bar's right, and a hit counts only when neither is under 15; c compares the ball's top
      // with the bar's underside, d the ball's bottom with the bar's top.
      int64_t a = Abs(int64_t{X(*mBall)} + mBall->GetWidth() - X(*mBar));
      int64_t b = Abs(int64_t{X(*mBall)} - X(*mBar) - mBar->GetWidth());
      int64_t c = Abs(int64_t{Y(*mBall)} - Y(*mBar) - mBar->GetHeight());
      int64_t d = Abs(int64_t{Y(*mBall)} + mBall->GetHeight() - Y(*mBar));
      // A rising ball at the underside is sent down and set at the bar's mid-height; the break
      // skips the landing and rest tests for this update.
      if (c <= 10 && a >= 15 && b >= 15 && mSpeed > 0.0f) {
        if (!mKickSound.empty()) ScenePlaySound(mKickSound);
        mSpeed = -std::abs(mSpeed);
        PlaceBall(X(*mBall),
                  puzzle::Trunc(static_cast<float>(Y(*mBar)) + 0.5f * static_cast<float>(mBar->GetHeight())));
        break;
      }
      // A falling ball at the bar's top lands with a tenth of its height overlapping the bar, and
      // its offset from the bar is kept for riding.
      if (d <= 10 && a >= 15 && b >= 15 && mSpeed < 0.0f) {
        mState = kRiding;
        PlaceBall(X(*mBall), puzzle::Trunc(static_cast<float>(Y(*mBar)) -
                                           0.9f * static_cast<float>(mBall->GetHeight())));
        mBall->DeactivateDefault();
        mRideOffsetX = X(*mBall) - X(*mBar);
        mRideOffsetY = Y(*mBall) - Y(*mBar);
        break;
      }
      int32_t rest = RestY();
      // Falling past the rest height snaps the ball back onto the spring and ends the flight.
      if (Y(*mBall) > rest && mSpeed < 0.0f) {
        PlaceBall(X(*mBall), rest);
        mBall->DeactivateDefault();
        mState = kReady;
      }
      break;
    }
    case kRiding:
      PlaceBall(X(*mBar) + mRideOffsetX, Y(*mBar) + mRideOffsetY);
      // The ride ends once the bar has moved left of del_pos, and the carry starts from wherever
      // the ball is then.
      if (X(*mBar) < mReleaseX) {
        mState = kDelivering;
        mMover.Start(static_cast<float>(X(*mBall)), static_cast<float>(Y(*mBall)),
                     static_cast<float>(mDeliverX), static_cast<float>(mDeliverY), 0.3f, 0.0f, 0, false);
      }
      break;
    case kDelivering: {
      bool ended = mMover.Update(seconds);
      PlaceBall(puzzle::Trunc(mMover.mCurrentX), puzzle::Trunc(mMover.mCurrentY));
      // Lock makes every later Update return at the locked test, so the actions run only once.
      if (ended) {
        RunAfterEventActions(0);
        Lock();
      }
      break;
    }
    default:
      break;
  }
  return false;
}

void TBallShooterObject::SaveState(TBaseBuffer& buffer) {
  TObject::SaveState(buffer);
  // The state is written in 16 bits and read back sign-extended.
  buffer.WriteUInt16(static_cast<uint16_t>(mState));
  buffer.WriteFloat(mSpeed);
  buffer.WriteFloat(mSlowdown);
  mMover.SaveState(buffer);
}

bool TBallShooterObject::RestoreState(TBaseBuffer& buffer) {
  if (!TObject::RestoreState(buffer)) return false;
  int32_t state = static_cast<int16_t>(buffer.ReadUInt16());
  float speed = buffer.ReadFloat();
  float slowdown = buffer.ReadFloat();
  // Every value is read into a local first, so a buffer that runs short leaves the shooter as it
  // was.
  TLineMover mover = mMover;
  mover.LoadState(buffer);
  // Any state is kept: the states are tested by name, and any other does nothing.
  if (buffer.ReadPastEnd()) {
    SceneDebugLog("ball_shooter %s: state cut short", mName.c_str());
    return false;
  }
  mState = state;
  mSpeed = speed;
  mSlowdown = slowdown;
  mMover = mover;
  // The ride offsets are not saved: a restored ride keeps the ball on the bar's own corner.
  mRideOffsetX = mRideOffsetY = 0;
  return true;
}
