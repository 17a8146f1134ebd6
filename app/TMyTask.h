// TMyTask: work that runs every so many milliseconds of the program's clock, polled by its
// owner once per frame. TMyAppTask is the one task of the program: it updates the windows at
// most every 16 ms with the real time since its previous run, so a slow frame gives a longer
// step rather than extra steps.
#pragma once

#include <cstdint>

class TMyTask {
 public:
  static const uint32_t kNever = 0xFFFFFFFFu;

  TMyTask();
  virtual ~TMyTask() = default;

  // The work; answers whether a catching-up run may go on.
  virtual bool Execute() { return true; }
  // Runs the work once, or, with catch-up, until the due tick passes the present. A task
  // more than a second late first starts afresh from now.
  virtual void Run();
  virtual bool IsDue();

  uint32_t mNextDue;
  int mPeriod = 0;
  // 1: next due = now + period; 0: next due = previous due + period.
  uint8_t mMode = 0;
  uint8_t mCatchUp = 0;
};

class TMyAppTask : public TMyTask {
 public:
  // The first run measures from the task's creation, not from the clock's start, so the
  // first screen does not see the whole start-up as one step.
  TMyAppTask();
  bool Execute() override;

  uint32_t mLastRun;
  float mDt = 0.0f;
};
