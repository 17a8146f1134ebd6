// Particle: one short-lived sprite. It drifts by a fixed step per update (whatever the elapsed
// time), fades out as its life runs down, and can step through frames laid side by side on
// its texture. Owners set most fields directly after construction.
#pragma once

#include <cstdint>
#include <string>

#include "graphics/DrawObject.h"
#include "graphics/StaticImage.h"

struct TParticleFrameRect {
  int32_t x = 0, y = 0, w = 0, h = 0;
};

class Particle : public DrawObject {
 public:
  // Loads the texture; the rectangle is the first frame (frame n lies n widths to its right).
  Particle(const std::string& textureName, const TParticleFrameRect& frameRect, float x, float y,
           float speedY);
  ~Particle() override;

  void Draw(float parentAlpha) override;
  // One step per call: moves, fades by the life step and advances the frame.
  bool Update(float seconds) override;
  bool IsFinished() override { return mLife <= 0.0f; }

  float mStartX, mStartY;
  float mSpeedY;
  float mSpeedX = 0.0f;
  float mPX, mPY;               // current position
  float mParticleAngle = 0.0f;  // radians; drawn as its negative
  float mLifeStep = 0.1f;
  int32_t mFrame = 0;
  float mLife = 1.0f;  // 0..1, also the image's alpha
  int32_t mUpdateCount = 0;
  StaticImage mImage;
  uint32_t mColor = 0xFFFFFFFFu;  // 0xAARRGGBB
  float mParticleScale = 1.0f;
  bool mAdditive = true;
  int32_t mFramePeriod = 2;  // updates per frame
  int32_t mFrameCount = 0;   // 0: no frame stepping
  TParticleFrameRect mFrameRect;
  bool mPosIsCenter = false;
};
