#include "app/platform/Clock.h"

#include <SDL.h>

namespace {
bool gManual = false;
uint32_t gManualTicks = 0;
}  // namespace

uint32_t GetTicks() { return gManual ? gManualTicks : SDL_GetTicks(); }

void UseManualClock(bool on, uint32_t startTicks) {
  gManual = on;
  gManualTicks = startTicks;
}

void SetManualTicks(uint32_t ticks) { gManualTicks = ticks; }

void AdvanceManualTicks(uint32_t ms) { gManualTicks += ms; }
