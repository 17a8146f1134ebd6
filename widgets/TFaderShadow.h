// TFaderShadow: the fader of screen switches, a darkening image drawn over all windows. It
// fades in, reports the middle when the screen is covered, fades out, waits a moment and reports
// that it is done. With hold set it stays covered instead; the scene layer uses one that way as
// a lasting dimmer.
#pragma once

#include "graphics/StaticImage.h"
#include "app/TValueAnimator.h"
#include "widgets/TFader.h"

class TFaderShadow : public TFader {
 public:
  enum State { kCovering = 0, kUncovering = 1, kWaiting = 2, kIdle = 3 };

  // Loads the shadow image at once.
  TFaderShadow();
  ~TFaderShadow() override;
  void Update(float seconds) override;
  void Draw() override;
  // Covers over half the total time, from transparent to fully dark.
  void Start() override;
  void ReloadTextures() override;
  // Fades from one alpha to another over |seconds| (at once when they are equal).
  void FadeTo(float from, float to, float seconds);

  StaticImage mShadow;
  int mState = kIdle;
  TValueAnimator mAlpha;
  // The pause after the uncover before the fader reports done.
  float mWaitTime = 0.2f;
  // A full transition: half to cover, half to uncover.
  float mTotalTime = 1.0f;
  bool mHold = false;
  float mWaitCountdown = 0.2f;
};
