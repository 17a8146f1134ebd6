// TValueAnimator: the engine's one interpolation primitive. A float runs linearly from a start
// value to an end value over a duration, after an optional delay, and tells a listener when it
// arrives. It is embedded by value in images, faders, widgets, keyframe tracks, playlists and
// scene objects, and its state goes into their save buffers. It stands in app/, the lowest floor
// that uses it (the music's cross-fades), so sound and graphics share the one tween.
#pragma once

class TBaseBuffer;
class TValueAnimator;

class IncValueListener {
 public:
  virtual ~IncValueListener() = default;
  virtual void OnIncValueDone(TValueAnimator* animator) { (void)animator; }
};

class TValueAnimator {
 public:
  // from and current become from, to becomes to, the duration |seconds|, elapsed 0. From equal
  // to to (with finish-when-equal set) finishes at once. Otherwise start = true makes the
  // animator run; start = false leaves the running, finished and paused flags as they are.
  void Start(float from, float to, float seconds, bool start);
  void StartInt(int from, int to, float seconds, bool start);
  // Runs 0 -> 1 over |seconds|.
  void StartUnit(float seconds);
  // Jumps to v: from, current and to become v; finished, not running.
  void SetValue(float v);
  // Advances by dt; answers the finished flag.
  bool Update(float dt);

  // 24 bytes: current, from, to, duration, elapsed (float thousandths); finished, running,
  // paused, finish-when-equal (one byte each). Delay and listener are not saved.
  void SaveState(TBaseBuffer& buffer) const;
  void LoadState(TBaseBuffer& buffer);

  float GetValue() const { return mCurrent; }
  bool IsFinished() const { return mFinished; }
  bool IsRunning() const { return mRunning; }

  float mFrom = 0.0f;
  float mElapsed = 0.0f;
  float mCurrent = 0.0f;
  float mTo = 0.0f;
  float mDuration = 0.0f;
  bool mFinished = true;
  bool mRunning = false;
  bool mPaused = false;
  bool mFinishWhenEqual = true;
  float mDelay = 0.0f;
  IncValueListener* mListener = nullptr;  // not owned
};
