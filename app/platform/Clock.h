// The one clock of the program: milliseconds since start-up. Nothing else reads SDL's tick
// counter, so tests can drive time by hand.
#pragma once

#include <cstdint>

uint32_t GetTicks();

// Test seam: while the manual clock is on, GetTicks returns the time set here.
void UseManualClock(bool on, uint32_t startTicks = 0);
void SetManualTicks(uint32_t ticks);
void AdvanceManualTicks(uint32_t ms);
