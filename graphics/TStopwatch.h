// TStopwatch: a seconds counter embedded by value in its owner. It counts up, or down, by the
// elapsed time of each update while not stopped, and splits its value into minutes and seconds
// for a clock display. Nothing stops a countdown at 0: it goes on below zero, and the minutes
// and seconds then carry the sign. Owners set the fields directly.
//
// The counter is a double, so that every update counts whatever the counter holds. A float's
// steps grow with its value: from 2^18 s (about 73 hours) a 1/60 s update would move it by a
// 1/32 s step, and from 2^19 s not at all. A double takes each update's float seconds exactly
// (a 1/60 s update up to 2^24 s, 194 days) and any update to within a nanosecond.
#pragma once

#include <cstdint>

class TStopwatch {
 public:
  void Update(float seconds) {
    if (mStopped) return;
    mSeconds = mCountDown ? mSeconds - seconds : mSeconds + seconds;
  }
  // t mod 60, t the counter truncated toward zero (the remainder has t's sign).
  int32_t Seconds() const { return Whole() % 60; }
  // (t / 60) mod 60: the minutes within the hour.
  int32_t Minutes() const { return (Whole() / 60) % 60; }
  // t / 3600: whole hours.
  int32_t Hours() const { return Whole() / 3600; }

  double mSeconds = 0;
  bool mStopped = false;
  bool mCountDown = false;

 private:
  int32_t Whole() const {
    if (!(mSeconds > -2147483648.0 && mSeconds < 2147483648.0)) return 0;
    return static_cast<int32_t>(mSeconds);
  }
};
