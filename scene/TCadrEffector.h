// "cadr": an effector that also sets up the frame animation of a frame-animated target: sheet
// size, frame count and size, and speed. Targets that offer no frame image only get stored.
#pragma once

#include <cstdint>

#include "scene/TEffector.h"

class TCadrImage;

// Mixed into the object kinds that animate a frame sheet, so a "cadr" effector can reach it.
class TCadrEffectorTarget {
 public:
  virtual ~TCadrEffectorTarget() = default;
  virtual TCadrImage* GetCadrImage() = 0;
};

class TCadrEffector : public TEffector {
 public:
  void SetTarget(DrawObject* target) override;
  void LoadFromXml(const TiXmlElement* element) override;
  TEffector* Clone() override;

  int32_t mCadrWidth = -1;   // "cadr_width"
  int32_t mCadrHeight = -1;  // "cadr_height"
  int32_t mFrames = -1;      // "frames"
  int32_t mTexWidth = 0;     // "tw"
  int32_t mTexHeight = 0;    // "th"
  float mSpeed = 0.0f;       // "speed", seconds per frame
};
