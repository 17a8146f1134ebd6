// TTimer: a one-shot countdown embedded by value in its owner, which advances it with the
// elapsed seconds of each update. When it runs out it stops and tells its listener, first
// OnTimer, then OnTimerDone. It saves its duration and running flag inside the owner's state.
#pragma once

class TBaseBuffer;

// Callbacks carry no argument: a listener with two timers cannot tell them apart.
class TTimerListener {
 public:
  virtual ~TTimerListener() = default;
  // At the end of every start.
  virtual void OnTimerStarted() {}
  virtual void OnTimer() {}
  // Right after OnTimer, for the same expiry.
  virtual void OnTimerDone() {}
};

class TTimer {
 public:
  TTimer() = default;
  virtual ~TTimer() = default;

  // Starts again from 0, also while running.
  void Start(float duration);
  // True when the timer is not running afterwards; expiry calls the listener once.
  bool Update(float dt);
  // Duration as int32 thousandths, then one running byte; elapsed is not saved.
  void Save(TBaseBuffer& buffer) const;
  // Leaves elapsed as it was.
  void Load(TBaseBuffer& buffer);

  float mDuration = 0.0f;
  float mElapsed = 0.0f;
  bool mRunning = false;
  TTimerListener* mListener = nullptr;  // not owned
};
