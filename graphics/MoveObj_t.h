// MoveObj_t: a drawable without an image of its own that travels along a trajectory at a
// constant speed and gives, at every step, its position, an angle along the path and a scale
// interpolated between the path's points. Owners read position, angle and scale and apply
// them to what they draw. The path's shape is the natural cubic spline through its points; the
// distance travelled is measured against the segment lengths stored in the points. The
// trajectory is not owned and must outlive the follower.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/DrawObject.h"
#include "graphics/TTrajectory.h"

class MoveObj_t;

class TMoveObjListener {
 public:
  virtual ~TMoveObjListener() = default;
  // Told at every step once the end has been reached.
  virtual void OnMoveObjDone(MoveObj_t* mover) { (void)mover; }
};

class MoveObj_t : public DrawObject {
 public:
  MoveObj_t() = default;
  // Owners that build it this way pass the path's length as the speed, then set their own.
  MoveObj_t(TTrajectory* trajectory, float speed);
  ~MoveObj_t() override;

  bool Update(float seconds) override;
  // Back to the first point with elapsed 0, not finished.
  void Restart() override;
  virtual bool IsMoving() { return !mFinished; }
  virtual void EmptyHook() {}
  virtual void Move(float seconds);

  void SetTrajectory(TTrajectory* trajectory);
  // The same with the path's spline made already (followers of one path may share it).
  void SetTrajectory(TTrajectory* trajectory, std::shared_ptr<const TTrajectorySpline> spline);

  TTrajectory* mTrajectory = nullptr;  // not owned
  bool mKeepAngle = true;
  TMoveObjListener* mListener = nullptr;  // not owned
  float mElapsed = 0.0f;
  uint32_t mPointCount = 0;
  float mSpeed = 1.0f;  // design units per second
  // The path's spline; null without a path.
  std::shared_ptr<const TTrajectorySpline> mSpline;

 private:
  void PlaceAtFirstPoint();
};
