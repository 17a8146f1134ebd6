// TShadow: the darkening picture ("textures/gui/sh1") that a screen fades in behind a pop-up
// and fades out again when the pop-up closes. It is not a window: its owner updates and draws
// it below the pop-up and deletes it once it reports finished.
#pragma once

#include <cstdint>

#include "graphics/StaticImage.h"
#include "app/TValueAnimator.h"

class TShadow {
 public:
  enum State : int32_t { kFadingIn = 0, kFadingOut = 1, kResting = 2 };

  TShadow();
  TShadow(const TShadow&) = delete;
  TShadow& operator=(const TShadow&) = delete;
  // Releases the picture's texture.
  virtual ~TShadow();
  // Advances the fade; true once, when the fade-out has ended.
  virtual bool Update(float seconds);
  virtual void Draw();

  // Fades in from 0 to mTargetAlpha over mFadeTime; owners set the target first.
  void Show();
  // Fades out from the alpha reached to 0.
  void Hide();

  StaticImage mImage;
  bool mFinished = false;
  int32_t mState = kFadingIn;
  float mAlpha = 0.0f;
  float mTargetAlpha = 1.0f;
  float mFadeTime = 1.0f;
  TValueAnimator mAnimator;
};
