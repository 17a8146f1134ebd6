// Shared set-up of the libFuzzer programs: no log file, no log output.
#pragma once

#include <SDL.h>

#include "app/platform/TLog.h"

inline void QuietFuzzLog() {
  DeleteLog(true);
  SDL_LogSetOutputFunction([](void*, int, SDL_LogPriority, const char*) {}, nullptr);
}
