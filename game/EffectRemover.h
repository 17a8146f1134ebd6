// EffectRemover: lightning sparks that run along bent paths from a source point to up to five
// target points, one path per target, all arriving 1.25 s after the start whatever their
// length. It tells its listener of each arrival and, once the last spark has faded, of its
// end. Paths to even-numbered targets bend to one side, to odd-numbered ones to the other.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "graphics/DrawObject.h"

class EffectRemover;
class MoveObj_t;
class Particle;
class TTrajectory;

class EffectRemoverListener {
 public:
  virtual ~EffectRemoverListener() = default;
  // Every mover has arrived and the last spark is gone.
  virtual void OnEffectRemoverFinished(EffectRemover* effect, int tag) { (void)effect, (void)tag; }
  // The mover of target `index` (in the order of the targets) has arrived; once per target.
  virtual void OnEffectRemoverTargetReached(EffectRemover* effect, int index, int tag) {
    (void)effect, (void)index, (void)tag;
  }
};

class EffectRemover : public DrawObject {
 public:
  enum Phase : int32_t { kTravelling = 0, kArrived = 1 };

  EffectRemover(int sourceX, int sourceY, const std::vector<std::pair<int, int>>& targets,
                EffectRemoverListener* listener);
  ~EffectRemover() override;
  EffectRemover(const EffectRemover&) = delete;
  EffectRemover& operator=(const EffectRemover&) = delete;

  void Draw(float parentAlpha) override;
  // True once every mover has arrived and every spark has faded, and on every call after.
  bool Update(float seconds) override;

  size_t GetSparkCount() const { return mSparks.size(); }
  int32_t GetPhase() const { return mPhase; }

  struct Mover {
    std::unique_ptr<TTrajectory> path;
    std::unique_ptr<MoveObj_t> follower;
  };

  EffectRemoverListener* mListener = nullptr;  // not owned
  int32_t mPhase = kTravelling;
  std::vector<std::unique_ptr<Particle>> mSparks;
  std::vector<Mover> mMovers;
  std::vector<bool> mReached;
  std::vector<std::pair<int, int>> mTargets;
  // The tag passed to every listener call is the drawable's tag (mTag, 0 at construction).

 private:
  bool HasArrived(size_t index) const;
  void AddSpark(size_t moverIndex);
};
