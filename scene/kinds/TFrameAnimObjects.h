// Frame animation kinds.
//   "cadrobj"             TCadrObject          (18) plays a frame sheet over the object
//   "doublescorecounter"  TDoubleHOCadrObject  (69) the same, shown as a countdown clock
//   "cadritemsobj"        TCadrItemsObject     (19) shows its children one at a time, for passes
//   "seq_show"            TShowSequenceObject  (0)  shows each child, then a pause, pass after pass
// Saved after the common block: cadrobj the sheet's play state (playing u8, frame time, frame,
// passes done, pass count: 17 bytes), doublescorecounter that and the time left (thousandths),
// cadritemsobj the index of the child on show; seq_show nothing.
#pragma once

#include "app/TValueAnimator.h"
#include "scene/TCadrEffector.h"
#include "scene/TObject.h"
#include "scene/kinds/SceneFrameSheet.h"

class TCadrObject : public TObject, public TCadrEffectorTarget {
 public:
  TCadrObject();

  TCadrImage* GetCadrImage() override { return mAnim.GetCadrImage(); }

  void Draw(float parentAlpha) override;
  bool Update(float seconds) override;
  void SetPosition(float x, float y, bool moveChildren) override;
  int32_t GetType() override { return 18; }
  void LoadResources() override;
  void FreeResources() override;
  bool RestoreState(TBaseBuffer& buffer) override;
  void LoadFromXml(const TiXmlElement* element, const std::string& folder) override;
  void SaveState(TBaseBuffer& buffer) override;
  void ResetPlacement() override;
  void Activate(int32_t number, int32_t x, int32_t y) override;
  void Deactivate(int32_t number, int32_t x, int32_t y) override;

  TSceneFrameSheet mAnim;
  std::string mAnimSound;
  int32_t mLoops = 1;
};

class TDoubleHOCadrObject : public TCadrObject {
 public:
  void Draw(float parentAlpha) override;
  bool Update(float seconds) override;
  int32_t GetType() override { return 69; }
  bool RestoreState(TBaseBuffer& buffer) override;
  void LoadFromXml(const TiXmlElement* element, const std::string& folder) override;
  void SaveState(TBaseBuffer& buffer) override;
  void Activate(int32_t number, int32_t x, int32_t y) override;
  void Deactivate(int32_t number, int32_t x, int32_t y) override;
  bool IsActive() override { return mRemaining > 0.0f; }

  float mRemaining = 0.0f;
  float mTime = 0.0f;
};

class TCadrItemsObject : public TObject {
 public:
  TCadrItemsObject();

  bool Update(float seconds) override;
  int32_t GetType() override { return 19; }
  bool RestoreState(TBaseBuffer& buffer) override;
  void LoadFromXml(const TiXmlElement* element, const std::string& folder) override;
  void SaveState(TBaseBuffer& buffer) override;
  void ResetPlacement() override;
  void Activate(int32_t number, int32_t x, int32_t y) override;
  void Deactivate(int32_t number, int32_t x, int32_t y) override;

  void ShowOnlyChild(int32_t index);

  TValueAnimator mTimer;
  float mSpeed = 0.0f;
  int32_t mCount = 1;
  int32_t mIndex = 0;
  int32_t mLoopsDone = 0;
  bool mShowOnFirstEnter = true;
};

class TShowSequenceObject : public TObject {
 public:
  bool Update(float seconds) override;
  void LoadFromXml(const TiXmlElement* element, const std::string& folder) override;
  void ActivateDefault() override;

  void ShowOnlyChild(int32_t index);
  void StartSequence();

  float mShowTime = 1.0f;
  float mDelayTime = 0.5f;
  TValueAnimator mTimer;
  int32_t mPhase = 0;  // 0 idle, 1 a child on show, 2 pause
  int32_t mIndex = -1;
  int32_t mCount = 1;
  int32_t mLoopsDone = 0;
  bool mStartActive = false;
};
