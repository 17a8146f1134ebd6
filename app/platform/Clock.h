// The one clock of the program: milliseconds since start-up. Nothing else reads SDL's tick
// counter, so tests can drive time by hand.
#pragma once

#include <cstdint>

uint32_t GetTicks();

// Microseconds on a monotonic clock, for pacing frames: the real clock even while the manual
// clock is on.
uint64_t GetMicroTicks();
// Sleeps the thread for about that many microseconds.
void SleepMicroseconds(uint64_t us);

// Test seam: while the manual clock is on, GetTicks returns the time set here.
void UseManualClock(bool on, uint32_t startTicks = 0);
bool IsManualClock();
void SetManualTicks(uint32_t ticks);
void AdvanceManualTicks(uint32_t ms);
