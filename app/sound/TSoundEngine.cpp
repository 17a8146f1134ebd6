#include "app/sound/TSoundEngine.h"

#include <SDL.h>

#include "app/EngineServices.h"
#include "app/sound/TAlSoundEngine.h"

namespace {
TSoundEngine* gSoundEngine = nullptr;
}  // namespace

TSoundEngine* GetSoundEngine() {
  if (!gSoundEngine && !IsShuttingDown()) gSoundEngine = new TAlSoundEngine();
  return gSoundEngine;
}

bool HasSoundEngine() { return gSoundEngine != nullptr; }

void SetSoundEngine(TSoundEngine* engine) {
  if (gSoundEngine == engine) return;
  DeleteSoundEngine();
  gSoundEngine = engine;
}

void DeleteSoundEngine() {
  if (!gSoundEngine) return;
  gSoundEngine->Shutdown();
  delete gSoundEngine;
  gSoundEngine = nullptr;
}

int AudioThreadMain(void* engine) {
  // The engine comes as the argument rather than through the global, which belongs to the
  // main thread.
  TSoundEngine* soundEngine = static_cast<TSoundEngine*>(engine);
  if (!soundEngine) return 0;
  while (soundEngine->UpdateStreams()) SDL_Delay(kAudioThreadPeriodMs);
  return 0;
}
