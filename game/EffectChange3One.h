// EffectChange3One: a pulsing burst: an image (a coloured ring unless one is set) that grows
// from about a third of its size to an end scale while it fades out, then starts again. The
// level complete window pulses two copies of every revealed star with it.
#pragma once

#include <cstdint>
#include <string>

#include "graphics/StaticImage.h"
#include "app/TValueAnimator.h"

class EffectChange3One : public DrawObject {
 public:
  // A repeat count of -1 never finishes.
  static constexpr int32_t kRepeatForever = -1;

  // Centred on (x, y). With whiteRing the image is the white ring, kept over every restart;
  // otherwise every cycle picks one of three coloured rings at random.
  EffectChange3One(float x, float y, float duration, float endScale, float startAlpha, bool whiteRing);
  ~EffectChange3One() override;
  EffectChange3One(const EffectChange3One&) = delete;
  EffectChange3One& operator=(const EffectChange3One&) = delete;

  void Draw(float parentAlpha) override;
  // True once the repeat count of cycles has run (never with kRepeatForever).
  bool Update(float seconds) override;
  // Starts a cycle: small again, at the start alpha.
  void Reset() override;
  // Replaces the image and keeps it over every restart.
  void SetImage(const std::string& name);

  struct Ring {
    float x = 0.0f;
    float y = 0.0f;
    StaticImage image;
    TValueAnimator alpha;
    TValueAnimator scale;
  };

  int32_t mRepeatCount = 1;
  Ring mRing;
  float mStartAlpha = 0.0f;
  float mEndScale = 1.0f;
  int32_t mCycles = 0;
  float mDuration = 0.0f;
  bool mAdditive = true;
  bool mCustomImage = false;
  // The effect's position is the drawable's (mX, mY).

 private:
  void PlaceImage();
};
