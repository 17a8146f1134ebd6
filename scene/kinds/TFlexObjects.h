// Stretch, spin, focus and flicker kinds: each animates one property of the object's image.
//   "udflex"                     TUDFlexibleObject (25; base TFlexibleObject, 24, no string)
//                                stretches the image vertically, bottom edge fixed
//   "asterix"                    TAsterixObject (14)  spins about its centre once activated
//   "focuser"                    TFocuserObject (60)  fades in / out on each activation and
//                                catches the pointer everywhere while it shows
//   "light_obj", "fading_video"  TLightObject (58)    flickers its alpha without end
// Saved after the common block: asterix its rotating flag (u8); focuser the fade value
// (thousandths), fade-in and running (u8 each); the others nothing.
#pragma once

#include "app/TValueAnimator.h"
#include "scene/TObject.h"

struct TIntRect {
  int32_t mX = 0, mY = 0, mW = 0, mH = 0;
};

class TFlexibleObject : public TObject {
 public:
  TFlexibleObject();

  bool Update(float seconds) override;
  // Read as (target, time): starts a change of the vertical factor to the target over |time|
  // (time < 0: the "time" key). SetScale(s) therefore animates the factor to s over s seconds.
  void SetScaleXY(float sx, float sy) override;
  int32_t GetType() override { return 24; }
  void LoadFromXml(const TiXmlElement* element, const std::string& folder) override;
  void OnShow() override;
  bool IsDynamic() override { return true; }

  virtual void ApplyFactor(float factor) = 0;
  virtual float FactorForHeight(int32_t height) = 0;
  virtual int32_t HeightForFactor(float factor) = 0;

  void StartFactor(float target, float seconds);

  TIntRect mBaseRect;
  TIntRect mRect;
  float mFactor = 1.0f;
  float mTime = 0.1f;
  TValueAnimator mFactorAnim;
};

class TUDFlexibleObject : public TFlexibleObject {
 public:
  int32_t GetType() override { return 25; }
  void ApplyFactor(float factor) override;
  float FactorForHeight(int32_t height) override;
  int32_t HeightForFactor(float factor) override;
};

class TAsterixObject : public TObject {
 public:
  TAsterixObject();

  bool Update(float seconds) override;
  void Restart() override;
  int32_t GetType() override { return 14; }
  void LoadResources() override;
  bool RestoreState(TBaseBuffer& buffer) override;
  void LoadFromXml(const TiXmlElement* element, const std::string& folder) override;
  void SaveState(TBaseBuffer& buffer) override;
  void Activate(int32_t number, int32_t x, int32_t y) override;

  TValueAnimator mSpin;
  float mRotTime = 3.0f;
  bool mClockwise = true;
  bool mRotating = false;
};

class TFocuserObject : public TObject {
 public:
  TFocuserObject();

  bool Update(float seconds) override;
  int32_t GetType() override { return 60; }
  bool RestoreState(TBaseBuffer& buffer) override;
  void LoadFromXml(const TiXmlElement* element, const std::string& folder) override;
  void SaveState(TBaseBuffer& buffer) override;
  void Activate(int32_t number, int32_t x, int32_t y) override;
  bool ContainsPoint(int32_t x, int32_t y) override;

  TValueAnimator mFade;
  float mTime = 1.0f;
  float mMaxAlpha = 1.0f;
  bool mFadeIn = true;
};

class TLightObject : public TObject {
 public:
  bool Update(float seconds) override;
  int32_t GetType() override { return 58; }
  void LoadFromXml(const TiXmlElement* element, const std::string& folder) override;

  void NewSegment();

  float mDa = 0.2f;
  float mMinA = 0.0f;
  float mMaxA = 1.0f;
  float mMinT = 0.5f;
  float mMaxT = 1.0f;
  float mAccel = 0.0f;
  float mSpeed = 0.0f;
  float mFrom = 0.0f, mAlphaNow = 0.0f, mTarget = 0.0f;
  float mDuration = 0.0f, mElapsed = 0.0f;
  bool mRunning = false;
};
