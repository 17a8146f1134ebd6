// "particle": TParticleObject (kind 47), a particle emitter in a room. Each activation fires a
// fresh particle system built from the description named by "particle"; its source area is
// the object's rectangle (area type 1) or the polygon of "points" (type 4). The object's own
// image, when it has one, is the particles' sprite: it replaces the description's picture
// (the system's mask, used only by area type 3, stays empty). A system with a limited
// emission time dies out by itself, and the object then deactivates.
// Saved after the common block: the active flag (u8).
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "scene/TObject.h"

class TParticleSystem;

class TParticleObject : public TObject {
 public:
  TParticleObject();
  ~TParticleObject() override;

  void Draw(float parentAlpha) override;
  bool Update(float seconds) override;
  int32_t GetType() override { return 47; }
  bool RestoreState(TBaseBuffer& buffer) override;
  void LoadFromXml(const TiXmlElement* element, const std::string& folder) override;
  void SaveState(TBaseBuffer& buffer) override;
  void Activate(int32_t number, int32_t x, int32_t y) override;
  // The object's state reset: stops new systems from being fired; a running one lives out.
  void ResetAnimation() override { mActive = false; }

  // Reads a "points" text: "x.y;x.y;..."; a point that is not two whole numbers is skipped.
  static std::vector<std::pair<int32_t, int32_t>> ParsePoints(const std::string& text);

  std::unique_ptr<TParticleSystem> mSystem;
  std::string mParticleName;
  int32_t mAreaType = 3;
  std::vector<std::pair<int32_t, int32_t>> mPoints;

 private:
  void Fire();
  // The emission is over and every particle has died.
  bool IsSystemFinished() const;
};
