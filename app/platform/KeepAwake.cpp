/*
 * Holds off the screen saver while full screen with focus, and tells SDL only when that state
 * flips.
 */
#include "app/platform/KeepAwake.h"

#include <SDL.h>

namespace {
bool gAwake = false;
}

void KeepAwake(bool fullscreen, bool hasFocus) {
  bool wanted = fullscreen && hasFocus;
  if (wanted == gAwake) return;
  gAwake = wanted;
  if (wanted)
    SDL_DisableScreenSaver();
  else
    SDL_EnableScreenSaver();
}

void ReleaseKeepAwake() {
  // Cleared so that a later KeepAwake call in full screen disables the saver again.
  gAwake = false;
  SDL_EnableScreenSaver();
}

bool IsKeepingAwake() { return gAwake; }
