/*
 * Moves one dot around its centre by adding the elapsed seconds to its angle and working out its
 * position from that angle on each update. An alpha animator fades the dot and also decides when
 * it is finished. Draw applies the position, angle, a fixed small scale, the tint and the alpha
 * every time.
 */
#include "game/RollingParticle.h"

#include <cmath>
#include <cstdint>

#include "app/NumberText.h"

namespace {
const float kLifeSeconds = 2.5f;
const float kDotScale = 0.3f;
}  // namespace

RollingParticle::RollingParticle(int x, int y, int centreX, int centreY, int radius, float angle)
    : mCentreX(centreX), mCentreY(centreY), mPositionX(x), mPositionY(y), mRadius(radius), mRollAngle(angle) {
  mImage.Load("textures/effect/adot_alpha");
  mAlphaAnimator.Start(1.0f, 0.0f, kLifeSeconds, true);
}

RollingParticle::~RollingParticle() = default;

bool RollingParticle::Update(float seconds) {
  mRollAngle += seconds;
  const float c = std::cos(mRollAngle), s = std::sin(mRollAngle);
  const float r = static_cast<float>(mRadius);
  // A centre at the end of the int range (an object placed past it) holds the dot there.
  mPositionX = ClampToInt(int64_t{mCentreX} + static_cast<int32_t>(r * (c - s)));
  mPositionY = ClampToInt(int64_t{mCentreY} + static_cast<int32_t>(r * (c + s)));
  mAlphaAnimator.Update(seconds);
  // The dot counts as finished only once its alpha reads exactly zero.
  mFinished = mAlphaAnimator.GetValue() == 0.0f;
  return mFinished;
}

void RollingParticle::Draw(float parentAlpha) {
  (void)parentAlpha;
  mImage.SetPosition(static_cast<float>(mPositionX), static_cast<float>(mPositionY), true);
  mImage.SetAngle(mRollAngle);
  mImage.SetScale(kDotScale);
  mImage.mRenderParams.mColorR = mTint.r;
  mImage.mRenderParams.mColorG = mTint.g;
  mImage.mRenderParams.mColorB = mTint.b;
  mImage.mRenderParams.mColorA = mTint.a;
  mImage.mAlpha = mAlphaAnimator.GetValue();
  mImage.mRenderParams.mBlendMode = kBlendAdditive;
  // The fade is already held in mAlpha, so 1 is passed and the parent's alpha is ignored.
  mImage.Draw(1.0f);
}
