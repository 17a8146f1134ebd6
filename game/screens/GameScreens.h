// The game's table of screens for the board (game/TGameScreens.h): each screen that exists in
// this program is made here. Registered by RegisterGameServices.
#pragma once

#include "game/TGameScreens.h"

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
