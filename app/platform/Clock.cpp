/*
 * GetTicks reads SDL's millisecond counter unless the manual clock is on, in which case it returns
 * the stored ticks, which only the setters below change; microsecond pacing and sleeping always
 * use the real steady clock.
 */
#include "app/platform/Clock.h"

#include <SDL.h>

#include <chrono>
#include <thread>

namespace {
bool gManual = false;
uint32_t gManualTicks = 0;
}  // namespace

uint32_t GetTicks() { return gManual ? gManualTicks : SDL_GetTicks(); }

uint64_t GetMicroTicks() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

void SleepMicroseconds(uint64_t us) { std::this_thread::sleep_for(std::chrono::microseconds(us)); }

bool IsManualClock() { return gManual; }

void UseManualClock(bool on, uint32_t startTicks) {
  gManual = on;
  gManualTicks = startTicks;
}

void SetManualTicks(uint32_t ticks) { gManualTicks = ticks; }

// Wraps around to zero past the uint32_t range, as unsigned arithmetic does.
void AdvanceManualTicks(uint32_t ms) { gManualTicks += ms; }
