/*
 * Holds the registered engine services and the shutdown flag, both process-wide; a lookup with
 * nothing registered falls back to a static do-nothing instance.
 */
#include "app/EngineServices.h"

namespace {
TEngineServices* gServices = nullptr;
}  // namespace

TEngineServices* GetEngineServices() {
  // A function-local static, so the fallback exists before any registration.
  static TEngineServices sNothing;
  return gServices ? gServices : &sNothing;
}

void SetEngineServices(TEngineServices* services) { gServices = services; }

void OpenUserNameWindow(TFlyWindowListener* listener) { GetEngineServices()->OpenUserNameWindow(listener); }

namespace {
bool gShuttingDown = false;
}  // namespace

bool IsShuttingDown() { return gShuttingDown; }
void SetShuttingDown(bool shuttingDown) { gShuttingDown = shuttingDown; }
