#include "app/FramePacer.h"

uint64_t TFramePacer::WaitAfterFrame(uint64_t nowUs, int refreshHz) {
  const uint64_t period = 1000000u / static_cast<uint64_t>(refreshHz > 0 ? refreshHz : kDefaultRefreshHz);
  // A clock that went back counts as a first frame.
  const bool early = mStarted && mDueUs > nowUs + period / 8 && mDueUs <= nowUs + period;
  if (!early) {
    mStarted = true;
    mDueUs = nowUs + period;
    return 0;
  }
  const uint64_t wait = mDueUs - nowUs;
  mDueUs += period;
  return wait;
}
