/*
 * Adds a batch of RollingParticles around its centre on each of its first kBatches updates. Its
 * ObjectsManager advances, draws and owns those particles. The effect ends on the update where the
 * manager holds none.
 */
#include "game/EffectHint.h"

#include "game/RollingParticle.h"

namespace {
const float kRadiansPerDegree = 0.0174533f;
}

EffectHint::EffectHint(int x, int y, TObject* target)
    : mTarget(target), mParticles(true), mCentreX(x), mCentreY(y) {}

EffectHint::~EffectHint() = default;

bool EffectHint::Update(float seconds) {
  if (mFinished) return true;
  if (mSpawnsLeft > 0) {
    // Six starts 72 degrees apart, the sixth on top of the first: that point shines brighter.
    for (int i = 0; i < kDotsPerBatch; ++i) {
      float angle = static_cast<float>(i * 72) * kRadiansPerDegree;
      // Each dot is created at the centre; its first update moves it onto its circle of radius
      // mRadius.
      mParticles.Add(new RollingParticle(mCentreX, mCentreY, mCentreX, mCentreY, mRadius, angle), 0.0f);
    }
    --mSpawnsLeft;
  }
  mParticles.Update(seconds);
  mFinished = mParticles.GetCount() == 0;
  return mFinished;
}

void EffectHint::Draw(float parentAlpha) {
  (void)parentAlpha;
  mParticles.Draw();
}
