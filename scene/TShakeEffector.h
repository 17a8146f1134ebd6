// "shake": jolts its target around its rest position in cycles of five short moves with random
// amplitudes and times, until stopped; stopping returns the target to rest in 0.2 s. The rest
// position and the moves are measured on the target's draw position; the target is placed by
// its stored position, keeping the difference between the two that it had at the start.
#pragma once

#include <cstdint>

#include "graphics/TLineMover.h"
#include "scene/TEffector.h"

class TShakeEffector : public TEffector {
 public:
  void Update(float dt) override;
  // A shake started before it had a target (a room starts its effectors at load, before they
  // are bound) goes round the new target's own place once bound, not round the origin.
  void SetTarget(DrawObject* target) override;
  void Start() override;
  void Stop() override;
  void ClearKeys() override {}
  TEffector* Clone() override;

  TLineMover mMover;
  bool mStopping = false;
  int32_t mRestX = 0, mRestY = 0;
  // Stored minus draw position of the target, taken when the shake starts.
  float mOffsetX = 0.0f, mOffsetY = 0.0f;
  // The target the rest position was measured on (not owned).
  DrawObject* mRestTarget = nullptr;
};
