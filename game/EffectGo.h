// EffectGo: a message image in the middle of the screen ("level complete", "time is over") that
// fades in, holds, then grows a little while it fades out. Its listener hears when the hold
// ends and when the image is gone; the tag tells the listener's messages apart. The owner
// advances, draws and finally deletes it; the effect never deletes itself.
#pragma once

#include <cstdint>
#include <string>

#include "graphics/StaticImage.h"
#include "app/TValueAnimator.h"

class EffectGo;

class EffectGoListener {
 public:
  virtual ~EffectGoListener() = default;
  // The image has faded out; the effect is finished.
  virtual void OnEffectGoFinished(EffectGo* effect) { (void)effect; }
  // Not sent by EffectGo.
  virtual void OnEffectGoStarted(EffectGo* effect) { (void)effect; }
  // The hold has ended; the image starts to grow and fade out.
  virtual void OnEffectGoHiding(EffectGo* effect) { (void)effect; }
};

class EffectGo : public DrawObject {
 public:
  enum Phase : int32_t { kAppear = 0, kHold = 1, kVanish = 2 };

  // The image is centred on (x, y). The fade-out is armed once the fade-in is done and
  // stayTime has passed, and starts when 1 s has passed since construction.
  EffectGo(const std::string& name, int x, int y, float stayTime, EffectGoListener* listener, int tag,
           float fadeTime);
  ~EffectGo() override;
  EffectGo(const EffectGo&) = delete;
  EffectGo& operator=(const EffectGo&) = delete;

  // Draws at the effect's own alpha; the parent alpha is not applied.
  void Draw(float parentAlpha) override;
  // True once the image has faded out, and on every call after that.
  bool Update(float seconds) override;

  int32_t GetTag() const { return mTag; }
  int32_t GetPhase() const { return mPhase; }
  float GetAlpha() const { return mAlphaAnimator.GetValue(); }
  float GetScale() const { return mScaleAnimator.GetValue(); }

  TValueAnimator mScaleAnimator;
  TValueAnimator mAlphaAnimator;
  StaticImage mImage;
  float mCentreX = 0.0f;
  float mCentreY = 0.0f;
  int32_t mPhase = kAppear;
  float mElapsed = 0.0f;  // since construction, in every phase
  float mStayTime = 0.0f;
  float mFadeTime = 0.0f;
  EffectGoListener* mListener = nullptr;  // not owned
  float mGrowScale = 1.1f;
  float mGrowTime = 0.75f;
  // The tag is the drawable's tag (mTag).
};
