#include "app/sound/TSoundEngine.h"

#include <SDL.h>

#include "app/sound/TAlSoundEngine.h"

namespace {
TSoundEngine* gSoundEngine = nullptr;
bool gSoundEngineDeleted = false;
}  // namespace

TSoundEngine* GetSoundEngine() {
  if (!gSoundEngine && !gSoundEngineDeleted) gSoundEngine = new TAlSoundEngine();
  return gSoundEngine;
}

bool HasSoundEngine() { return gSoundEngine != nullptr; }

void SetSoundEngine(TSoundEngine* engine) {
  if (gSoundEngine == engine) return;
  DeleteSoundEngine(false);
  gSoundEngine = engine;
}

void DeleteSoundEngine(bool permanently) {
  if (gSoundEngine) {
    gSoundEngine->Shutdown();
    delete gSoundEngine;
    gSoundEngine = nullptr;
  }
  gSoundEngineDeleted = permanently;
}

int AudioThreadMain(void* engine) {
  // The engine comes as the argument rather than through the global, which belongs to the
  // main thread.
  TSoundEngine* soundEngine = static_cast<TSoundEngine*>(engine);
  if (!soundEngine) return 0;
  while (soundEngine->UpdateStreams()) SDL_Delay(kAudioThreadPeriodMs);
  return 0;
}
