/*
 * Runs periodic work using tick comparisons that survive the counter's wrap, and measures the
 * application task's step from the clock.
 */
#include "app/TMyTask.h"

#include "app/EngineServices.h"
#include "app/platform/Clock.h"

TMyTask::TMyTask() : mNextDue(GetTicks()) {}

bool TMyTask::IsDue() {
  if (mNextDue == kNever) return false;
  // The signed difference stays correct across the counter's wrap: a task due 10 ticks before the
  // wrap, checked at tick 5, gives 15, which counts as due.
  return static_cast<int32_t>(GetTicks() - mNextDue) >= 0;
}

void TMyTask::Run() {
  const uint32_t now = GetTicks();
  if (static_cast<int32_t>(now - mNextDue) > 1000) mNextDue = GetTicks();
  bool more = true;
  while (more) {
    mNextDue = mMode == 1 ? now + static_cast<uint32_t>(mPeriod) : mNextDue + static_cast<uint32_t>(mPeriod);
    more = Execute() && mCatchUp != 0 && mNextDue < now;
    // Without a period the due tick never moves past now: run once.
    if (mPeriod <= 0) more = false;
  }
}

TMyAppTask::TMyAppTask() : mLastRun(GetTicks()) {}

bool TMyAppTask::Execute() {
  const uint32_t now = GetTicks();
  // The milliseconds since the previous run become seconds: 20 ms gives a step of 0.02.
  mDt = static_cast<float>((now - mLastRun) / 1000.0);
  GetEngineServices()->UpdateWindows(mDt);
  mLastRun = now;
  return true;
}
