#include "graphics/Particle.h"

Particle::Particle(const std::string& textureName, const TParticleFrameRect& frameRect, float x, float y,
                   float speedY)
    : mStartX(x), mStartY(y), mSpeedY(speedY), mPX(x), mPY(y), mFrameRect(frameRect) {
  mImage.Load(textureName);
}

Particle::~Particle() = default;

bool Particle::Update(float seconds) {
  (void)seconds;
  if (mLife <= 0.0f) return true;
  mPX += mSpeedX;
  mPY += mSpeedY;
  mLife -= mLifeStep;
  ++mUpdateCount;
  if (mLife < 0.0f) mLife = 0.0f;
  if (mLife > 1.0f) mLife = 1.0f;
  // A period of 0 (no count is a multiple of it, and the test would divide by it) steps the frame
  // on every update; a negative period has the multiples of its size.
  if (mFrameCount > 0 && (mFramePeriod == 0 || mUpdateCount % mFramePeriod == 0))
    mFrame = (mFrame + 1) % mFrameCount;
  return IsFinished();
}

void Particle::Draw(float parentAlpha) {
  if (mLife <= 0.0f) return;
  if (mFrameRect.w != 0)
    mImage.SetSourceRect(static_cast<float>(mFrame * mFrameRect.w + mFrameRect.x),
                         static_cast<float>(mFrameRect.y), static_cast<float>(mFrameRect.w),
                         static_cast<float>(mFrameRect.h));
  mImage.mRenderParams.mBlendMode = mAdditive ? kBlendAdditive : kBlendAlpha;
  if (mParticleScale != 1.0f) mImage.SetScale(mParticleScale);
  mImage.mRenderParams.mColorR = static_cast<float>((mColor >> 16) & 0xFF) / 255.0f;
  mImage.mRenderParams.mColorG = static_cast<float>((mColor >> 8) & 0xFF) / 255.0f;
  mImage.mRenderParams.mColorB = static_cast<float>(mColor & 0xFF) / 255.0f;
  mImage.mRenderParams.mColorA = static_cast<float>((mColor >> 24) & 0xFF) / 255.0f;
  mImage.SetPosition(mPX, mPY, mPosIsCenter);
  mImage.SetAngle(-mParticleAngle);
  mImage.mAlpha = mLife;
  mImage.Draw(parentAlpha);
}
