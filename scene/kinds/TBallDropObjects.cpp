/*
 * Implements two puzzle kinds. The gun ball runs a state machine. Activate sends it from idle
 * toward its end point. At the end it pauses 0.07 s and flies back, and it turns back early if its
 * top meets the barrier's bottom. On the way back, landing on the barrier's top makes it ride
 * along until the barrier reaches offBoardX; then it moves to the delivered point, hides and runs
 * actions 0. The shutter slides left, runs actions 1, drops its "sh_ball" child, and runs actions
 * 0 once open.
 */
#include "scene/kinds/TBallDropObjects.h"

#include <tinyxml.h>

#include <cstdlib>

#include "app/TBaseBuffer.h"
#include "app/XmlHelpers.h"
#include "scene/SceneServices.h"
#include "scene/TGameSpace.h"
#include "scene/kinds/PuzzleSupport.h"
#include "scene/kinds/TFrameAnimObjects.h"

namespace {

// Positions are truncated to whole pixels for every comparison.
int32_t X(TObject& o) { return puzzle::Trunc(o.GetX()); }
int32_t Y(TObject& o) { return puzzle::Trunc(o.GetY()); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Gun ball

void TGunBallObject::LoadFromXml(const TiXmlElement* element, const std::string& folder) {
  TObject::LoadFromXml(element, folder);
  // The flight always starts from the described position.
  mStartX = X(*this);
  mStartY = Y(*this);
  mEndY = XmlGetInt(element, "endY", 0);
  mEndX = XmlGetInt(element, "endX", 0);
  mDeliveredY = XmlGetInt(element, "deliveredY", 0);
  mDeliveredX = XmlGetInt(element, "deliveredX", 0);
  mBarrierName = XmlGetString(element, "barrier", "");
  // Looked up once, as the ball is read: a barrier described later is not found, and the ball
  // then flies as if it had none.
  TGameSpace* root = GetRootSpace();
  mBarrier = root ? root->FindObject(mBarrierName) : nullptr;
  mOffBoardX = XmlGetInt(element, "offBoardX", 0);
  mState = kIdle;
}

void TGunBallObject::OnShow() {
  TObject::OnShow();
  if (!mBarrier)
    SceneDebugLog("gun_ball %s: no barrier %s", mName.c_str(), mBarrierName.c_str());
}

void TGunBallObject::Activate(int32_t number, int32_t x, int32_t y) {
  TObject::Activate(number, x, y);
  // Only an idle ball launches; activations in flight, while riding or once done are ignored.
  if (mState != kIdle) return;
  mState = kOut;
  mMover.Start(static_cast<float>(mStartX), static_cast<float>(mStartY), static_cast<float>(mEndX),
               static_cast<float>(mEndY), 1.2f, 0.0f, 0, false);
}

bool TGunBallObject::RestoreState(TBaseBuffer& buffer) {
  if (!TObject::RestoreState(buffer)) return false;
  // The flight is not saved: a state taken leaves the ball at rest.
  SceneWhenStateTaken([this]() {
    mState = kIdle;
    mMover.mRunning = false;
    mPauseTimer.mRunning = false;
  });
  return true;
}

void TGunBallObject::PlaceAtMover() {
  SetPos(static_cast<float>(puzzle::Trunc(mMover.mCurrentX)),
         static_cast<float>(puzzle::Trunc(mMover.mCurrentY)), true);
}

bool TGunBallObject::TouchesBarrier(TObject& barrier) {
  // 64-bit sums prevent overflow. The overlap test is strict, so edges that only touch do not
  // count.
  int64_t bx = X(*this), by = Y(*this), bw = GetWidth(), bh = GetHeight();
  int64_t ox = X(barrier), oy = Y(barrier), ow = barrier.GetWidth(), oh = barrier.GetHeight();
  return bx < ox + ow && ox < bx + bw && by < oy + oh && oy < by + bh;
}

bool TGunBallObject::Update(float seconds) {
  TObject::Update(seconds);
  TObject* barrier = mBarrier;
  switch (mState) {
    case kOut:
    case kBack: {
      bool ended = mMover.Update(seconds);
      PlaceAtMover();
      if (mState == kOut) {
        // The barrier test below runs after this, so in the same update a hit turns the ball back
        // instead of pausing.
        if (ended) {
          mState = kPausing;
          mPauseTimer.Start(0.07f);
        }
        if (barrier && TouchesBarrier(*barrier) &&
            std::llabs(int64_t{Y(*this)} - Y(*barrier) - barrier->GetHeight()) <= 7) {
          mState = kBack;
          mMover.Start(static_cast<float>(X(*this)), static_cast<float>(Y(*this)),
                       static_cast<float>(mStartX), static_cast<float>(mStartY), 1.2f, 0.0f, 0, false);
        }
      } else {
        if (barrier && TouchesBarrier(*barrier) &&
            std::llabs(int64_t{Y(*this)} + GetHeight() - Y(*barrier)) <= 7) {
          mState = kRiding;
          SetPos(static_cast<float>(X(*this)), static_cast<float>(Y(*barrier) - GetHeight()), true);
          mRideOffsetX = X(*this) - X(*barrier);
          mRideOffsetY = Y(*this) - Y(*barrier);
        }
        // Checked after the landing test, so a flight that ends in the same update ends idle, not
        // riding.
        if (ended) mState = kIdle;
      }
      break;
    }
    case kPausing:
      if (mPauseTimer.mRunning) mPauseTimer.Update(seconds);
      if (!mPauseTimer.mRunning) {
        mState = kBack;
        mMover.Start(static_cast<float>(X(*this)), static_cast<float>(Y(*this)), static_cast<float>(mStartX),
                     static_cast<float>(mStartY), 1.2f, 0.0f, 0, false);
      }
      break;
    case kRiding:
      if (!barrier) {
        mState = kIdle;  // the barrier went away: nothing to ride
        break;
      }
      // Needs exact equality with the truncated X; a barrier that skips past offBoardX does not
      // deliver.
      if (X(*barrier) == mOffBoardX) {
        mState = kDelivering;
        mMover.Start(static_cast<float>(X(*this)), static_cast<float>(Y(*this)),
                     static_cast<float>(mDeliveredX), static_cast<float>(mDeliveredY), 0.5f, 0.0f, 0, false);
        // The barrier stays locked while the ball is being delivered and is unlocked when it
        // arrives.
        barrier->Lock();
      } else {
        SetPos(static_cast<float>(X(*barrier) + mRideOffsetX), static_cast<float>(Y(*barrier) + mRideOffsetY),
               true);
      }
      break;
    case kDelivering:
      if (mMover.Update(seconds)) {
        PlaceAtMover();
        mState = kDone;
        if (barrier) barrier->Unlock();
        // kDone is ignored by Update, and Activate needs kIdle, so a delivered ball stays hidden.
        SetVisible(false);
        RunAfterEventActions(0);
      } else {
        PlaceAtMover();
      }
      break;
    default:
      break;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// Shutter

void TShutterObject::LoadFromXml(const TiXmlElement* element, const std::string& folder) {
  TObject::LoadFromXml(element, folder);
  mShutterOffset = XmlGetInt(element, "shutter_offset", 0);
  mBallOffset = XmlGetInt(element, "ball_offset", 0);
}

void TShutterObject::OnShow() {
  TObject::OnShow();
  // Stays null when the child is missing or is not a TCadrObject; Update then opens without a
  // drop.
  mBall = dynamic_cast<TCadrObject*>(FindChild("sh_ball"));
}

void TShutterObject::Activate(int32_t number, int32_t x, int32_t y) {
  TObject::Activate(number, x, y);
  // There is no state guard: activating again restarts the slide from the current position.
  mState = kSliding;
  float sx = static_cast<float>(X(*this)), sy = static_cast<float>(Y(*this));
  mMover.Start(sx, sy, sx - static_cast<float>(mShutterOffset), sy, 0.2f, 0.0f, 0, false);
}

bool TShutterObject::Update(float seconds) {
  TObject::Update(seconds);
  // Closed and open rest; any other state advances the slide or drop, which only states 1 and 2
  // act on.
  if (mState == kClosed || mState == kOpen) return false;
  bool ended = mMover.Update(seconds);
  if (mState != kSliding && mState != kDropping) return false;
  float px = static_cast<float>(puzzle::Trunc(mMover.mCurrentX));
  float py = static_cast<float>(puzzle::Trunc(mMover.mCurrentY));
  if (mState == kSliding) {
    SetPos(px, py, false);
    if (!ended) return false;
    RunAfterEventActions(1);
    if (!mBall) {
      // Nothing to drop: the shutter is open at once.
      SceneDebugLog("shutter %s: no \"sh_ball\" to drop", mName.c_str());
      mState = kOpen;
      RunAfterEventActions(0);
      return false;
    }
    mState = kDropping;
    // The ball is active only while it drops, and is deactivated when the drop ends.
    mBall->ActivateDefault();
    float bx = static_cast<float>(X(*mBall)), by = static_cast<float>(Y(*mBall));
    // Drops the ball straight down by ball_offset over 0.4 s.
    mMover.Start(bx, by, bx, by + static_cast<float>(mBallOffset), 0.4f, 0.0f, 0, false);
    return false;
  }
  if (mBall) mBall->SetPos(px, py, true);
  if (!ended) return false;
  if (mBall) mBall->DeactivateDefault();
  mState = kOpen;
  RunAfterEventActions(0);
  return false;
}

void TShutterObject::SaveState(TBaseBuffer& buffer) {
  TObject::SaveState(buffer);
  // The state is saved as one byte.
  buffer.WriteByte(static_cast<uint8_t>(mState));
  mMover.SaveState(buffer);
}

bool TShutterObject::RestoreState(TBaseBuffer& buffer) {
  if (!TObject::RestoreState(buffer)) return false;
  int32_t state = buffer.ReadByte();
  TLineMover mover = mMover;
  // The mover state is loaded into a copy, so truncated data leaves both fields unchanged.
  mover.LoadState(buffer);
  // Any state byte is kept.
  if (buffer.ReadPastEnd()) {
    SceneDebugLog("shutter %s: state cut short", mName.c_str());
    return false;
  }
  mState = state;
  mMover = mover;
  return true;
}
