// A combination lock and its image wheels.
//   "slide_rotator"  TSlideImageRotator  (43) a strip of pictures seen through a window one
//                                             picture high; each accepted click rolls it on by
//                                             one picture, from the last back to the first
//   "case_lock"      TCaseLockObject     (44) a transparent parent of wheels; when a roll ends
//                                             with every wheel on its "combination" entry it
//                                             runs its index-0 actions, and "delay" seconds
//                                             later its index-1 actions
// Saved after the common block: a wheel its roll animator (24 bytes), the window x, y, width,
// height and the picture index (16 bits each) and its rolling flag (u8); the lock nothing.
#pragma once

#include <vector>

#include "app/TTimer.h"
#include "graphics/StaticImage.h"
#include "app/TValueAnimator.h"
#include "scene/TObject.h"
#include "scene/kinds/TContainerObjects.h"

class TSlideRotatorListener {
 public:
  virtual ~TSlideRotatorListener() = default;
  virtual void OnSlideRotated() {}
};

class TSlideImageRotator : public TObject {
 public:
  TSlideImageRotator();

  void Draw(float parentAlpha) override;
  bool Update(float seconds) override;
  int32_t GetType() override { return 43; }
  bool OnClick(const TObjectMouseEvent& event) override;
  void LoadResources() override;
  void FreeResources() override;
  bool RestoreState(TBaseBuffer& buffer) override;
  void LoadFromXml(const TiXmlElement* element, const std::string& folder) override;
  void SaveState(TBaseBuffer& buffer) override;

  // Shows picture i at once; false (nothing changes) when i is not one of the pictures.
  bool SetImageIndex(int32_t index);
  // Starts the roll to the next picture; false while a roll is under way.
  bool StartRoll();

  StaticImage mImage;
  float mRollTime = 0.15f;
  TValueAnimator mRoll;
  int32_t mVisRect[4] = {0, 0, 0, 0};  // x, y, width, height in the strip
  int32_t mCurImage = 0;
  int32_t mImageCount = 0;
  bool mRotating = false;
  TSlideRotatorListener* mListener = nullptr;  // not owned

 private:
  void ApplyWindow();
  void EndRoll();
};

class TCaseLockObject : public TTransparentObject, public TSlideRotatorListener {
 public:
  bool Update(float seconds) override;
  int32_t GetType() override { return 44; }
  // The delay is not saved: read back, a delay that was counting does not go on.
  bool RestoreState(TBaseBuffer& buffer) override;
  void LoadFromXml(const TiXmlElement* element, const std::string& folder) override;
  void OnLoaded() override;
  void Unlock() override;
  void Lock() override;

  void OnSlideRotated() override;
  bool IsOpen();

  std::vector<int32_t> mCombination;
  float mDelay = 1.0f;
  TTimer mDelayTimer;
};
