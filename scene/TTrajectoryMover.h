// TTrajectoryMover: moves a point along one trajectory at the speed that makes the whole path
// take a given time, and reports the point and its heading. The trajectory effector holds one
// by value. Its paths come from a trajectories file (the "trajectories.dat" layout) or from one
// arc built between two points, into a store of the mover's. Copies of a mover share the store,
// and the splines their walkers follow, until one of them reads paths again: a room copies an
// effector for every object that names it, and a file of paths would otherwise be held (and
// worked out into splines) once for each object.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "graphics/MoveObj_t.h"
#include "graphics/TTrajectory.h"

class TiXmlElement;

// What a mover reads: its store of paths, and the splines its walkers follow.
struct TTrajectoryPaths {
  TTrajectoryStore mStore;
  // Each path's spline, made when a walker first takes the path.
  std::vector<std::shared_ptr<const TTrajectorySpline>> mSplines;
};

// While one lives, movers that read the same file of paths, placed alike, share what they read
// (the splines worked out from it too): a description whose effectors name one file a thousand
// times holds it once. A room keeps one while it reads its effectors. Only a file read whole
// without a word in the log is shared, so every mover logs what reading it would.
class TTrajectoryFilesScope {
 public:
  TTrajectoryFilesScope();
  ~TTrajectoryFilesScope();
  TTrajectoryFilesScope(const TTrajectoryFilesScope&) = delete;
  TTrajectoryFilesScope& operator=(const TTrajectoryFilesScope&) = delete;

 private:
  friend class TTrajectoryMover;
  TTrajectoryFilesScope* mOuter = nullptr;
  std::unordered_map<std::string, std::shared_ptr<TTrajectoryPaths>> mRead;  // by file and placing
};

// Its owner destroys it directly; nothing derives from it, and its destructor is not virtual.
class TTrajectoryMover final {
 public:
  TTrajectoryMover() = default;
  TTrajectoryMover(const TTrajectoryMover&) = delete;
  TTrajectoryMover& operator=(const TTrajectoryMover&) = delete;
  ~TTrajectoryMover() = default;

  // Virtual operations, in slot order.
  virtual void LoadFromXml(const TiXmlElement* element);
  virtual void Update(float dt);
  // Starts a run unless one is running. Nothing happens (the mover stays idle) when the index
  // names no trajectory of the store or its time is not positive.
  virtual void Start();
  virtual bool IsRunning() { return mRunning; }
  // The walker's point and angle (negated); 0 without a walker.
  virtual float GetX();
  virtual float GetY();
  virtual float GetAngle();
  // Ends the run and deletes the walker.
  virtual void Stop();
  // Stop, and the store emptied.
  virtual void Clear();
  virtual void Restart() { Start(); }

  // Takes the other mover's trajectories (shared), index, file name, times and angle flag (not
  // its run).
  void CopyFrom(const TTrajectoryMover& other);
  bool HasWalker() const { return mMove != nullptr; }
  const TTrajectoryStore& GetStore() const { return mPaths->mStore; }
  // Whether the two movers read the one store.
  bool SharesStoreWith(const TTrajectoryMover& other) const { return mPaths == other.mPaths; }

 private:
  // The store, made the mover's own first when it is shared, its splines dropped: the caller
  // is about to change it.
  TTrajectoryStore& OwnStore();

  std::shared_ptr<TTrajectoryPaths> mPaths = std::make_shared<TTrajectoryPaths>();
  // The paths the walker runs on, held for as long as it runs.
  std::shared_ptr<const TTrajectoryPaths> mWalkedPaths;

 public:
  std::unique_ptr<MoveObj_t> mMove;
  int32_t mTrajIndex = 0;
  std::string mTrajFile;
  std::vector<float> mTimes;
  bool mRunning = false;
  bool mCalcAngle = true;
};
