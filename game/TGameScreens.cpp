/*
 * Holds the registered screen table, or a built-in table that creates nothing.
 */
#include "game/TGameScreens.h"

namespace {
TGameScreens gNoScreens;
TGameScreens* gScreens = nullptr;
}  // namespace

TGameScreens* GetGameScreens() { return gScreens ? gScreens : &gNoScreens; }

void SetGameScreens(TGameScreens* screens) { gScreens = screens; }
