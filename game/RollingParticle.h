// RollingParticle: one glowing dot of a hint highlight. It runs clockwise on a circle around a
// centre at one radian per second and fades out over 2.5 s, drawn small and additively.
#pragma once

#include <cstdint>

#include "graphics/StaticImage.h"
#include "app/TValueAnimator.h"

class RollingParticle : public DrawObject {
 public:
  // x and y are replaced by the first update; the circle's radius is radius x sqrt 2.
  RollingParticle(int x, int y, int centreX, int centreY, int radius, float angle);
  ~RollingParticle() override;
  RollingParticle(const RollingParticle&) = delete;
  RollingParticle& operator=(const RollingParticle&) = delete;

  void Draw(float parentAlpha) override;
  // True once the dot has faded out completely.
  bool Update(float seconds) override;

  int32_t mCentreX = 0;
  int32_t mCentreY = 0;
  StaticImage mImage;
  int32_t mPositionX = 0;
  int32_t mPositionY = 0;
  int32_t mRadius = 0;
  float mRollAngle = 0.0f;  // radians
  TValueAnimator mAlphaAnimator;
  TRgbaF mTint{1.0f, 1.0f, 1.0f, 1.0f};
};
