// TSwitcherObject ("switcher", kind 2): a row of images, each with its own position, of which
// one is shown; a switch moves to the next image (wrapping when looped), with an optional
// cross-fade of "speed" seconds, and a running switcher ("runtype" run) switches again every
// "delay" seconds. It takes clicks only when "onclick" says so.
//
// The images load with the object's resources and draw after the object's own image. A switch
// picks the next index at once; it becomes the current one when the cross-fade ends (at once
// without a fade). The image count is the number of names; positions are read per index only
// where the description gives one.
#pragma once

#include <memory>

#include "app/TValueAnimator.h"
#include "scene/TObject.h"

class TSwitcherObject : public TObject {
 public:
  TSwitcherObject();
  ~TSwitcherObject() override;

  bool Update(float seconds) override;
  int32_t GetType() override { return 2; }
  void LoadResources() override;
  void FreeResources() override;
  void LoadFromXml(const TiXmlElement* element, const std::string& folder) override;
  void OnShow() override;
  void Activate(int32_t number, int32_t x, int32_t y) override;
  void OnClicked(int32_t number, int32_t x, int32_t y) override;
  void ResetAnimation() override;
  void DrawSelf(float alpha) override;
  void ClearChildren() override;
  // The switcher's own operations.
  virtual void DrawImages();
  virtual void LoadImages(const std::string& folder);

  void StartSwitch();
  void AdvanceIndex();

  int32_t mRunType = 1;
  int32_t mLoopType = 1;
  std::vector<std::unique_ptr<StaticImage>> mImages;
  std::vector<std::string> mNames;
  float mSpeed = 0.0f;
  float mDelay = 0.0f;
  TValueAnimator mDelayTimer;
  int32_t mCurrent = 0;
  int32_t mNext = 0;
  int32_t mImageCount = 0;
  std::vector<std::pair<int, int>> mPositions;
  TValueAnimator mFade;
  int32_t mFading = 0;
  bool mStarted = false;
  bool mActivateOnShow = false;
  std::string mFolder;  // the folder the description was read with

 private:
  void DeleteImages();
};
