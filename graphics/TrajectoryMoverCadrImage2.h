// TrajectoryMoverCadrImage2: a moving animated picture with particle trails, described by one
// element. The picture is a frame sheet (TCadrImage) or an item sequence (TCadrImage2); it
// travels along a named trajectory (mode 0) or along straight segments between listed points
// (mode 1), turning with the path; its particle items follow it, layer -1 behind the picture
// and layer 0 in front. When the path ends it can start again after a pause.
#pragma once

#include <cstdint>
#include <string>

#include "graphics/DrawObject.h"
#include "graphics/MoveObj_t.h"
#include "graphics/TCadrImage.h"
#include "graphics/TCadrImage2.h"
#include "graphics/TLineMover.h"
#include "graphics/TParticleItem.h"
#include "app/TValueAnimator.h"

class TiXmlElement;

class TrajectoryMoverCadrImage2 : public DrawObject,
                                  public IncValueListener,
                                  public TMoveObjListener,
                                  public TLineMoverListener {
 public:
  TrajectoryMoverCadrImage2() = default;
  ~TrajectoryMoverCadrImage2() override;
  TrajectoryMoverCadrImage2(const TrajectoryMoverCadrImage2&) = delete;
  TrajectoryMoverCadrImage2& operator=(const TrajectoryMoverCadrImage2&) = delete;

  void Draw(float parentAlpha) override;
  // Answers the path's update (true when the mode moves nothing).
  bool Update(float seconds) override;
  void SetPosition(float x, float y, bool posIsCenter) override;
  // Restarts the picture and the path; the particles keep running.
  void Restart() override;
  virtual void LoadImages();
  virtual void UnloadImages();

  // The sheet picture's "filename" names it from the data folder, as it stands: it is read with
  // an empty folder, whatever folder the owner hands on (a room's folder is not put before it).
  void LoadFromXml(const TiXmlElement* element, const std::string& folder = std::string());

  void OnIncValueDone(TValueAnimator* animator) override;
  void OnMoveObjDone(MoveObj_t* mover) override;
  void OnLineMoverDone(TLineMover* mover) override;

  TCadrImage2 mItemPicture;
  TCadrImage mSheetPicture;
  MoveObj_t mFollower;
  TLineMover mLineMover;
  int32_t mMode = 0;  // 0 named trajectory, 1 point segments, other: no movement
  int32_t mOffsetX = 0, mOffsetY = 0;
  float mAddAngle = 0.0f;  // radians
  float mStartAgainTime = 0.0f;
  TValueAnimator mStartAgainTimer;
  bool mUsesSheet = false;
  float mPictureScale = 1.0f;
  TParticleVectors mParticles;

 private:
  void PathEnded();
};
