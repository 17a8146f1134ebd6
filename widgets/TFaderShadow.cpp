/*
 * Runs a shadow fader as a small state machine. Start or FadeTo begins covering; Update advances
 * the alpha animator, reverses it at the peak and reports the middle, then, once the reversal
 * ends, optionally waits and reports done. Draw copies the animator's current value onto the
 * shadow image every frame. While hold is set, the fader stays covered at the peak.
 */
#include "widgets/TFaderShadow.h"

#include <cmath>

#include "widgets/Listeners.h"

namespace {
const char* const kShadowImage = "textures/gui/sh1";
}

TFaderShadow::TFaderShadow() { mShadow.Load(kShadowImage); }

TFaderShadow::~TFaderShadow() { mShadow.Unload(); }

void TFaderShadow::Start() {
  // With the default total time of 1.0, covering takes 0.5 s and uncovering another 0.5 s.
  mAlpha.Start(0.0f, 1.0f, mTotalTime * 0.5f, true);
  mState = kCovering;
  mWaitCountdown = 0.0f;
  if (mListener) mListener->OnFaderStart(this);
}

void TFaderShadow::FadeTo(float from, float to, float seconds) {
  // The absolute value lets a negative duration run forward over the same time.
  mAlpha.Start(from, to, std::fabs(seconds), true);
  mState = kCovering;
  if (mListener) mListener->OnFaderStart(this);
}

void TFaderShadow::Update(float seconds) {
  switch (mState) {
    case kCovering:
      if (mAlpha.Update(seconds) && !mHold) {
        // Uncovering replays the same span backwards: after FadeTo(0.3, 0.8, t), it runs from 0.8
        // back to 0.3 over t.
        mAlpha.Start(mAlpha.mTo, mAlpha.mFrom, mAlpha.mDuration, true);
        // The state changes first: the listener may start the fader again.
        mState = kUncovering;
        if (mListener) mListener->OnFaderMiddle(this);
      }
      break;
    case kUncovering:
      if (mAlpha.Update(seconds)) {
        // With no wait time, done is reported in the same update in which uncovering ends.
        if (mWaitTime == 0.0f) {
          mState = kIdle;
          if (mListener) mListener->OnFaderDone(this);
        } else {
          mWaitCountdown = mWaitTime;
          mState = kWaiting;
        }
      }
      break;
    case kWaiting:
      mWaitCountdown -= seconds;
      if (mWaitCountdown <= 0.0f) {
        mWaitCountdown = 0.0f;
        mState = kIdle;
        if (mListener) mListener->OnFaderDone(this);
      }
      break;
    default:
      break;
  }
}

void TFaderShadow::Draw() {
  mShadow.mAlpha = mAlpha.GetValue();
  // The alpha travels on the image itself, so the image is drawn with a parent alpha of 1.
  mShadow.Draw(1.0f);
}

void TFaderShadow::ReloadTextures() {
  mShadow.Unload();
  mShadow.Load(kShadowImage);
}
