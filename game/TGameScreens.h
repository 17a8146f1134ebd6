// TGameScreens: how the game board reaches the screens and dialogs that live above it (the
// main menu, the level map, the game menu, the level complete window). The game's screens
// library registers the real table at start-up; each operation makes a new window and hands
// it over unshown, or answers null when the program has no such screen. The board shows what
// it gets and, when it gets nothing, logs it and stays on the game screen.
#pragma once

#include <string>

class TFlyWindow;
class TFlyWindowListener;
class TLevelInfoMosaic;
class TMyWindow;
struct StarContext;
struct TLevelResult;

class TGameScreens {
 public:
  virtual ~TGameScreens() = default;
  // Screens: shown by the caller on the main stack in place of the game screen.
  virtual TMyWindow* CreateMainMenu() { return nullptr; }
  virtual TMyWindow* CreateLevelMap() { return nullptr; }
  // Dialogs: shown by the caller as modal windows; they report to the listener.
  virtual TFlyWindow* CreateGameMenu(TFlyWindowListener* listener) {
    (void)listener;
    return nullptr;
  }
  // The window copies the result; the level and star context are read while it is made.
  virtual TFlyWindow* CreateLevelComplete(const TLevelResult& result, const TLevelInfoMosaic* level,
                                          const StarContext& context, TFlyWindowListener* listener,
                                          bool nextLevelEnabled) {
    (void)result, (void)level, (void)context, (void)listener, (void)nextLevelEnabled;
    return nullptr;
  }
};

// The registered table, or one that has no screens. Never null.
TGameScreens* GetGameScreens();
// Registers the table (not owned; null goes back to the empty one).
void SetGameScreens(TGameScreens* screens);
