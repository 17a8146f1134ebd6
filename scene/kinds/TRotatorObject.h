// TRotatorObject ("rotator"): turns its own picture (the first "img" child) by "turns" full
// turns over |"time"| seconds (1 s by default) on each activation, and runs its after-event
// actions 0 when the turn is over. An activation during a turn is ignored.
//
// Saved after the common block: one byte, 1 while a turn runs. A turn caught by a save is not
// resumed on restore: its completion runs once on the next update.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "graphics/StaticImage.h"
#include "scene/TObject.h"
#include "scene/TRotationEffect.h"
#include "scene/TSimpleObject.h"

class TRotatorObject : public TObject, public TRotationEffectListener {
 public:
  TRotatorObject() = default;
  ~TRotatorObject() override;

  void Draw(float parentAlpha) override;
  bool Update(float seconds) override;
  int32_t GetType() override { return 46; }
  void LoadResources() override;
  void FreeResources() override;
  bool RestoreState(TBaseBuffer& buffer) override;
  void LoadFromXml(const TiXmlElement* element, const std::string& folder) override;
  void SaveState(TBaseBuffer& buffer) override;
  void Activate(int32_t number, int32_t x, int32_t y) override;

  void OnRotationDone(const std::string& name) override;

  void StartRotation();
  bool IsTurning() const;

  float mTurns = 0.0f;
  float mTime = -1.0f;
  bool mDoneOnRestore = false;
  std::unique_ptr<StaticImage> mPicture;  // null without an "img" child
  TSimpleObjectList mEffects;             // owned
};
