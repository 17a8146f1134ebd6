// The game's screens are made here, in one place: a screen that changes to another asks for it
// by name, so no two screens know each other. The table of screens for the board
// (game/TGameScreens.h) makes them here too; RegisterGameServices registers it.
#pragma once

#include <string>

#include "game/TGameScreens.h"

// A new screen, unshown: "mainmenu", "map" (the level map), "room" (the game screen, on the level
// the player's profile has chosen) or "moregames"; null, and a log line, for any other name.
TMyWindow* CreateScreen(const std::string& name);

class TGameScreensTable : public TGameScreens {
 public:
  TMyWindow* CreateMainMenu() override;
  TMyWindow* CreateLevelMap() override;
  // The game menu for the level the board plays ("ui/gamemenu.xml").
  TFlyWindow* CreateGameMenu(TFlyWindowListener* listener) override;
  TFlyWindow* CreateLevelComplete(const TLevelResult& result, const TLevelInfoMosaic* level,
                                  const StarContext& context, TFlyWindowListener* listener,
                                  bool nextLevelEnabled) override;
};

// Registers the table, and the board's picture as the one the level complete window shows.
void RegisterGameScreens();
