// TLineMover: moves a point along a straight line, or along a list of line segments with a
// pause after each, driven by two value animators. Scene objects and trajectory movers embed
// it by value.
#pragma once

#include <cstdint>
#include <vector>

#include "app/TValueAnimator.h"

class TBaseBuffer;
class TLineMover;

struct TLineMoverSegment {
  float mStartX = 0, mStartY = 0;
  float mEndX = 0, mEndY = 0;
  float mTime = 0;   // seconds for the move
  float mDelay = 0;  // seconds of pause after it
};

class TLineMoverListener {
 public:
  virtual ~TLineMoverListener() = default;
  virtual void OnLineMoverDone(TLineMover* mover) { (void)mover; }
};

class TLineMover {
 public:
  TLineMover() = default;

  // Rests at (x, y): not running, not finished.
  void SetPosition(int x, int y);
  // Moves from (x0, y0) to (x1, y1) over |time|, then pauses |delay|; record appends the
  // segment to the path.
  void Start(float x0, float y0, float x1, float y1, float time, float delay, int32_t index, bool record);
  // Runs the segments one after another, after a start delay.
  void StartPath(const std::vector<TLineMoverSegment>& segments, float startDelay);
  // Starts over from the first segment (or the single move).
  void Restart();
  // Answers true once, on the update that ends the path.
  bool Update(float dt);

  // 54 bytes: the move animator (24); current x, y (thousandths); finished, running (bytes);
  // start x, y, end x, y, time (thousandths). The pause, the path and the start delay are not
  // saved.
  void SaveState(TBaseBuffer& buffer) const;
  void LoadState(TBaseBuffer& buffer);

  bool mFinished = false;
  float mTime = 0;
  float mStartX = 0, mStartY = 0;
  float mEndX = 0, mEndY = 0;
  float mCurrentX = 0, mCurrentY = 0;
  bool mRunning = false;
  TLineMoverListener* mListener = nullptr;  // not owned
  TValueAnimator mMove;
  TValueAnimator mPause;
  int32_t mSegmentIndex = 0;
  float mStartDelay = 0;
  std::vector<TLineMoverSegment> mSegments;
};
