// Sprite animation kinds with phases.
//   "anim"           TAnimObject            (11) a frame sheet of its own, with "movedat" phases:
//                                                 each waits a random pause, may freeze the frames
//   "animlinemover"  TLineMovingAnimObject  (12) the phases also move the sheet along a line,
//                                                 phase after phase while active
//   "animfile"       TAnimFileObject        (39) hands pointer events to its children, first first
// Saved after the common block: phase index (16 bits, signed), play, moving, pausing, active
// (u8 each); the line mover's block for "animlinemover".
#pragma once

#include <memory>
#include <vector>

#include "graphics/TLineMover.h"
#include "app/TValueAnimator.h"
#include "scene/TCadrEffector.h"
#include "scene/TObject.h"
#include "scene/kinds/SceneFrameSheet.h"

struct TAnimPhase {
  float mPause = 0.0f;
  float mDiff = 0.0f;
  int32_t mStartX = 0, mStartY = 0;
  int32_t mEndX = 0, mEndY = 0;
  float mMoveTime = 0.0f;
  bool mDontMove = true;
};

class TAnimObject : public TObject, public TCadrEffectorTarget {
 public:
  TCadrImage* GetCadrImage() override { return mFrames.GetCadrImage(); }
  void Draw(float parentAlpha) override;
  bool Update(float seconds) override;
  void SetVisible(bool visible) override;
  void Restart() override;
  int32_t GetType() override { return 11; }
  void LoadResources() override;
  void FreeResources() override;
  bool RestoreState(TBaseBuffer& buffer) override;
  void LoadFromXml(const TiXmlElement* element, const std::string& folder) override;
  void SaveState(TBaseBuffer& buffer) override;
  void Activate(int32_t number, int32_t x, int32_t y) override;

  // Frees the resources, then gives the sheet a new file and frames.
  virtual void SetAnimation(const std::string& fileName, int32_t frames, float frameTime, int32_t frameWidth,
                            int32_t frameHeight);
  virtual void StopAnimation();
  virtual void SetFramePosition(int32_t x, int32_t y) { mFrames.PlaceAt(x, y); }
  virtual void LoadPhases(const TiXmlElement* element);
  virtual void StartMove(int32_t x0, int32_t y0, int32_t x1, int32_t y1, float seconds);
  virtual void StartPhases();
  virtual void NextPhase();
  virtual void ClearPhaseFlags();
  virtual void ResetPhases() {
    ClearPhaseFlags();
    mIndex = -1;
  }
  virtual bool UpdateMove(float seconds);

  TSceneFrameSheet mFrames;
  bool mPlay = false;
  std::vector<std::unique_ptr<TAnimPhase>> mPhases;
  int32_t mIndex = 0;
  bool mMoving = false;
  bool mPausing = false;
  TValueAnimator mPauseTimer;
};

class TLineMovingAnimObject : public TAnimObject {
 public:
  int32_t GetType() override { return 12; }
  bool RestoreState(TBaseBuffer& buffer) override;
  void SaveState(TBaseBuffer& buffer) override;
  bool IsDynamic() override { return true; }
  void StartMove(int32_t x0, int32_t y0, int32_t x1, int32_t y1, float seconds) override;
  bool UpdateMove(float seconds) override;

  TLineMover mMover;
};

class TAnimFileObject : public TObject {
 public:
  int32_t GetType() override { return 39; }
  bool OnClick(const TObjectMouseEvent& event) override;
  bool OnMouseMove(const TObjectMouseEvent& event, bool& handled) override;
  bool OnMouseUp(const TObjectMouseEvent& event) override;
  bool OnMouseDrag(const TObjectMouseEvent& event) override;
};
