// THiddenObject ("hidden", kind 1): a scene object that fades, flips or flashes its alpha when
// it is clicked or activated.
//   fade (default)  once from the alpha to maxalpha - alpha, then inactive and event 0
//   flash           to maxalpha - alpha and back, then inactive and event 0 (again on each start)
//   flipflop        between minalpha and maxalpha for as long as it is updated
//   flashrepeat     flashes again and again
// flipflop and flashrepeat wait "pause" seconds between runs. The alpha is the animation's value
// as it stands, past 1 or below 0 where the keys lead there (drawing takes the nearer end).
// Saved after TObject's block:
// active u8, type u8, target int32 thousandths, the pulse's state, the alpha animator (24 bytes);
// a restored active object starts its animation again from its alpha toward the saved target.
#pragma once

#include "graphics/TPulseAnimator.h"
#include "app/TValueAnimator.h"
#include "scene/TObject.h"

class THiddenObject : public TObject {
 public:
  enum TAnimType : int32_t { kFlipFlop = 0, kFade = 1, kFlash = 2, kFlashRepeat = 3 };

  THiddenObject();
  ~THiddenObject() override;

  bool Update(float seconds) override;
  int32_t GetType() override { return 1; }
  bool RestoreState(TBaseBuffer& buffer) override;
  void LoadFromXml(const TiXmlElement* element, const std::string& folder) override;
  void SaveState(TBaseBuffer& buffer) override;
  void Activate(int32_t number, int32_t x, int32_t y) override;
  void OnClicked(int32_t number, int32_t x, int32_t y) override;
  void ResetAnimation() override;

  void StartAnimation(bool keepTarget);

  int32_t mAnimType = kFlipFlop;
  float mSpeed = 0.0f;
  bool mStarted = false;
  TValueAnimator mAlphaAnimator;
  TPulseAnimator mPulse;
  float mTarget = 0.0f;
  float mMaxAlpha = 0.0f;
  float mMinAlpha = 0.0f;
  float mPause = 0.0f;
  TValueAnimator mPauseTimer;
  std::vector<std::string> mStepSounds;

 private:
  bool IsFlash() const { return mAnimType == kFlash || mAnimType == kFlashRepeat; }
  void PlayStepSounds();
};
