// The burst of green sparkle trails that runs from a caught ghost to the ghost catcher:
// TEffectCatchGhostFull holds six TEffectCatchGhost trails, each a point travelling along a
// curved three-point path (in one second) and dropping one sparkle at its position per update.
// A sparkle lives 34 updates. The owner updates and draws the burst every frame and deletes it
// once Update answers true. Nothing is saved.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/DrawObject.h"
#include "graphics/MoveObj_t.h"
#include "graphics/StaticImage.h"

class Particle;
class TTrajectory;

class TEffectCatchGhost : public DrawObject {
 public:
  // bulgeSign +1 or -1: the side of the line the path curves to.
  TEffectCatchGhost(int32_t bulgeSign, int32_t fromX, int32_t fromY, int32_t toX, int32_t toY);
  ~TEffectCatchGhost() override;

  void Draw(float parentAlpha) override;
  // True once the point has arrived and its last sparkle is gone.
  bool Update(float seconds) override;
  bool IsFinished() override { return mFinished; }

  // The path (null between equal points, which finish at once).
  const TTrajectory* GetTrajectory() const { return mTrajectory.get(); }
  const std::vector<Particle*>& GetSparkles() const { return mSparkles; }

  MoveObj_t mMover;
  StaticImage mHead;  // never given a texture
  float mLength = 0.0f;
  int32_t mFrames = 0;
  std::vector<Particle*> mSparkles;  // owned
  bool mArrived = false;

 private:
  std::unique_ptr<TTrajectory> mTrajectory;
};

class TEffectCatchGhostFull : public DrawObject {
 public:
  TEffectCatchGhostFull(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY);
  ~TEffectCatchGhostFull() override;

  void Draw(float parentAlpha) override;
  // True once every trail has finished (and been deleted).
  bool Update(float seconds) override;
  bool IsFinished() override { return mFinished; }

  std::vector<TEffectCatchGhost*> mTrails;  // owned
};
