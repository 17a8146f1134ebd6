// Settings that handle the display as the game's settings do (game/TMySettings), for the
// engine's own tests, which run without the game: UpdateDisplay computes it, start-up applies
// it, the toggle switches it and the answers follow the window. The base class does none of it.
#pragma once

#include <string>

#include "app/DisplayState.h"
#include "app/TSettings.h"

class DisplaySettings : public TSettings {
 public:
  void InitGameToSettings() override { UpdateDisplay(IsFullscreen(), true); }
  void UpdateDisplay(bool fullscreen, bool apply) override { ComputeDisplay(fullscreen, apply); }
  bool SyncFullscreenFlag() override { return IsWindowFullscreen(); }
  bool ToggleFullscreen() override {
    UpdateDisplay(!IsWindowFullscreen(), true);
    return true;
  }
};

inline TSettings* MakeDisplaySettings(const std::string&) { return new DisplaySettings(); }
