// EffectHint: the hint highlight that rooms put on a scene object: for its first 20 updates it
// adds six dots circling a point, and it is finished once the last dot has faded.
#pragma once

#include <cstdint>

#include "graphics/DrawObject.h"
#include "graphics/ObjectsManager.h"

class TObject;

class EffectHint : public DrawObject {
 public:
  // Dots added per update, and updates that add dots.
  static constexpr int kDotsPerBatch = 6;
  static constexpr int kBatches = 20;

  EffectHint(int x, int y, TObject* target);
  ~EffectHint() override;
  EffectHint(const EffectHint&) = delete;
  EffectHint& operator=(const EffectHint&) = delete;

  void Draw(float parentAlpha) override;
  bool Update(float seconds) override;

  size_t GetParticleCount() const { return mParticles.GetCount(); }

  TObject* mTarget = nullptr;  // kept for the owner; not used here
  ObjectsManager mParticles;   // owns its RollingParticles
  int32_t mSpawnsLeft = kBatches;
  int32_t mCentreX = 0;
  int32_t mCentreY = 0;
  int32_t mRadius = 50;
};
