// TStopwatch: a seconds counter embedded by value in its owner. It counts up, or down, by the
// elapsed time of each update while not stopped, and splits its value into minutes and seconds
// for a clock display. Nothing stops a countdown at 0: it goes on below zero, and the minutes
// and seconds then carry the sign. Owners set the fields directly.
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

  float mSeconds = 0;
  bool mStopped = false;
  bool mCountDown = false;

 private:
  int32_t Whole() const {
    if (!(mSeconds > -2147483648.0f && mSeconds < 2147483648.0f)) return 0;
    return static_cast<int32_t>(mSeconds);
  }
};
