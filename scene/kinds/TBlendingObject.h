// "blending_obj": TBlendingObject (kind 63). Flashes its image in and out once per activation:
// alpha 0 -> 0.5 -> 1 -> 0.5 -> 0 in four steps of "time" seconds, then its after-event actions
// of index 0. Transparent until activated; with "onshow" every showing of the room flashes it
// and hiding makes it transparent at once. Nothing is saved beyond the common block.
#pragma once

#include "graphics/TPulseAnimator.h"
#include "scene/TObject.h"

class TBlendingObject : public TObject {
 public:
  bool Update(float seconds) override;
  int32_t GetType() override { return 63; }
  void LoadFromXml(const TiXmlElement* element, const std::string& folder) override;
  void OnShow() override;
  void OnHide() override;
  void Activate(int32_t number, int32_t x, int32_t y) override;

  bool mOnShow = false;
  float mTime = 2.0f;
  TPulseAnimator mPulse;
};
