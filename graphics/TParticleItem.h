// TParticleItem wraps one particle system as a drawable: it names the system's INI file,
// places the system at an offset from its position, fires it and forwards updates and draws.
// TParticleVectors is a list of such items read from the "object" children of an element; it
// moves, updates, restarts and draws them together, and can draw one layer alone so an owner
// can put some effects behind a picture and others in front.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/DrawObject.h"

class TiXmlElement;
class TParticleSystem;

class TParticleItem : public DrawObject {
 public:
  TParticleItem() = default;
  ~TParticleItem() override;
  TParticleItem(const TParticleItem&) = delete;
  TParticleItem& operator=(const TParticleItem&) = delete;

  // Replaces the system: "particle" (INI name), "x", "y", "z" (layer), "active" (fires it).
  void LoadFromXml(const TiXmlElement* element);

  void Draw(float parentAlpha) override;
  // Runs the system for a time other than 0; answers whether the emitter is stopped (false
  // without a system).
  bool Update(float seconds) override;
  void SetPosition(float x, float y, bool posIsCenter) override;
  void Restart() override;

  TParticleSystem* GetSystem() const { return mSystem; }

  int32_t mOffsetX = 0;
  int32_t mOffsetY = 0;
  int32_t mLayer = 0;
  float mPositionX = 0.0f;
  float mPositionY = 0.0f;
  TParticleSystem* mSystem = nullptr;  // owned
};

class TParticleVectors : public DrawObject {
 public:
  TParticleVectors() = default;
  ~TParticleVectors() override;
  TParticleVectors(const TParticleVectors&) = delete;
  TParticleVectors& operator=(const TParticleVectors&) = delete;

  // Replaces the items with one per "object" child, in document order.
  void LoadFromXml(const TiXmlElement* element);

  void Draw(float parentAlpha) override;
  // True when every item's emitter is stopped (also for an empty list).
  bool Update(float seconds) override;
  void SetPosition(float x, float y, bool posIsCenter) override;
  void Restart() override;
  // Draws only the items of that layer, in order.
  void DrawLayer(int32_t layer, float parentAlpha);

  std::vector<TParticleItem*> mItems;  // owned
};
