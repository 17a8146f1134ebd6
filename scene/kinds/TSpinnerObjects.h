// Reels of pictures seen through a window.
//   "spinner"       TSpinnerObject          (72) each accepted click scrolls the reel by one
//                                                picture, the new one sliding in from above
//   "spinner_seq"   TSpinnerSequenceObject  (73) a transparent parent of reels; when every
//                                                reel shows its "correct" picture it runs its
//                                                index-0 actions and locks itself and the reels
//   "spinner_echo"  TSpinnerEchoObject      (74) shows, from its own pictures, the one whose
//                                                index a reel elsewhere in the room shows
// Saved after the common block: a reel the index of its current picture (int32); the others
// nothing.
#pragma once

#include <memory>
#include <vector>

#include "graphics/StaticImage.h"
#include "graphics/TClippingImage.h"
#include "app/TValueAnimator.h"
#include "scene/TObject.h"
#include "scene/kinds/TContainerObjects.h"

class TSpinnerObject : public TObject {
 public:
  void Draw(float parentAlpha) override;
  bool Update(float seconds) override;
  int32_t GetType() override { return 72; }
  bool OnClick(const TObjectMouseEvent& event) override;
  void LoadResources() override;
  void FreeResources() override;
  bool RestoreState(TBaseBuffer& buffer) override;
  void LoadFromXml(const TiXmlElement* element, const std::string& folder) override;
  void SaveState(TBaseBuffer& buffer) override;
  bool ContainsPoint(int32_t x, int32_t y) override;

  // Starts the scroll to the previous picture (the first wraps to the last).
  void Step();
  // The picture the reel reports: the outgoing one during a step, else the current one; -1
  // for none.
  int32_t GetShownIndex() const { return mOutgoing >= 0 ? mOutgoing : mCurrent; }
  bool IsScrolling() const { return mScroll.IsRunning(); }

  int32_t mStep = 0;
  float mStepTime = 0.2f;
  TValueAnimator mScroll;
  std::vector<std::unique_ptr<TClippingImage>> mImages;
  int32_t mCurrent = -1;
  int32_t mOutgoing = -1;

 private:
  bool HasImage(int32_t index) const { return index >= 0 && index < static_cast<int32_t>(mImages.size()); }
  void EndScroll();
};

class TSpinnerSequenceObject : public TTransparentObject {
 public:
  bool Update(float seconds) override;
  int32_t GetType() override { return 73; }
  void LoadFromXml(const TiXmlElement* element, const std::string& folder) override;
  void OnLoaded() override;

  bool IsSolved() const;

  std::vector<int32_t> mCorrect;
  std::vector<TSpinnerObject*> mSpinners;  // not owned: the reel children
};

class TSpinnerEchoObject : public TObject {
 public:
  void Draw(float parentAlpha) override;
  int32_t GetType() override { return 74; }
  void LoadResources() override;
  void FreeResources() override;
  void LoadFromXml(const TiXmlElement* element, const std::string& folder) override;
  void OnShow() override;

  std::string mSpinnerPath;
  std::vector<std::unique_ptr<StaticImage>> mImages;
  TSpinnerObject* mSpinner = nullptr;  // not owned
};
