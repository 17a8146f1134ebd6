// Morphing kinds: pictures blended into one another by fading alpha back and forth.
//   "morph_obj"         TMorphingObject        (51) fades a second picture up and down over
//                                                   the object's own image, with pauses
//   "double_morph_obj"  TDoubleMorphingObject  (51) also fades the own image the other way
//   "morph_obj2"        TMorphingObject2       (52) alternates two pictures of its own
// Decoration only: nothing is saved beyond the common block.
#pragma once

#include <memory>

#include "app/TTimer.h"
#include "graphics/StaticImage.h"
#include "app/TValueAnimator.h"
#include "scene/TObject.h"

struct TMorphPauses {
  float mPause = 0.0f;
  float mPause2 = 0.0f;
  int32_t mNext = 0;
};

class TMorphingObject : public TObject {
 public:
  TMorphingObject();

  void Draw(float parentAlpha) override;
  bool Update(float seconds) override;
  int32_t GetType() override { return 51; }
  void LoadResources() override;
  void FreeResources() override;
  void LoadFromXml(const TiXmlElement* element, const std::string& folder) override;
  void Activate(int32_t number, int32_t x, int32_t y) override;
  bool ContainsPoint(int32_t x, int32_t y) override;

  virtual void ResetMorph();
  virtual void StartFade(bool up);
  virtual void StartFadeUp() { StartFade(true); }

  AlphaStaticImage mMorph;
  TTimer mPauseTimer;
  float mTime = 2.0f;
  std::shared_ptr<TMorphPauses> mPauses;
  float mMinAlpha = 0.0f;
  float mMaxAlpha = 1.0f;

 private:
  void Turn();
};

class TDoubleMorphingObject : public TMorphingObject {
 public:
  TDoubleMorphingObject();

  bool Update(float seconds) override;
  void ResetMorph() override;
  void StartFade(bool up) override;

  TValueAnimator mCounterFade;
};

class TMorphingObject2 : public TObject {
 public:
  void Draw(float parentAlpha) override;
  bool Update(float seconds) override;
  int32_t GetType() override { return 52; }
  void LoadResources() override;
  void FreeResources() override;
  void LoadFromXml(const TiXmlElement* element, const std::string& folder) override;
  void Activate(int32_t number, int32_t x, int32_t y) override;
  bool ContainsPoint(int32_t x, int32_t y) override;

  virtual void StartFade(bool fadeIn);

  AlphaStaticImage mImage1;
  AlphaStaticImage mImage2;
  AlphaStaticImage* mCurrent = &mImage1;
  TTimer mPauseTimer;
  float mTime = 2.0f;
  float mPause = 1.0f;
};
