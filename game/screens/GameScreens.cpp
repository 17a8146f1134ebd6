/*
 * Maps screen names to new window objects and builds the board's screen table from that map. The
 * game menu and level complete windows take their settings from the current board, or from
 * defaults when no board exists. RegisterGameScreens installs one static table and hands over the
 * board's picture as the source of the finished picture.
 */
#include "game/screens/GameScreens.h"

#include "app/platform/TLog.h"
#include "game/TBoardMahjong.h"
#include "game/screens/TGameMenuWindow.h"
#include "game/screens/TLevelCompleteWindow.h"
#include "game/screens/TMainMenu.h"
#include "game/screens/TMapWindow.h"
#include "game/screens/TMoreGamesWindow.h"
#include "game/screens/TRoomWindow.h"
#include "widgets/TMyButton.h"

namespace {

// The level complete window shows the board's finished picture.
TPaintByNumber* BoardPicture() {
  TBoardMahjong* board = PeekBoard();
  // Null when no board exists, so the window must cope without a picture.
  return board ? &board->mPicture : nullptr;
}

}  // namespace

TMyWindow* CreateScreen(const std::string& name) {
  if (name == "mainmenu") return new TMainMenu();
  if (name == "map") return new TMapWindow();
  if (name == "room") return new TRoomWindow();
  if (name == "moregames") return new TMoreGamesWindow();
  // Callers must check for null; an unknown name makes nothing.
  GetLog()->Print("no screen named %s", name.c_str());
  return nullptr;
}

TMyWindow* TGameScreensTable::CreateMainMenu() { return CreateScreen("mainmenu"); }

TMyWindow* TGameScreensTable::CreateLevelMap() { return CreateScreen("map"); }

TFlyWindow* TGameScreensTable::CreateGameMenu(TFlyWindowListener* listener) {
  // The menu's tileset choice depends on the game type of the level being played.
  TBoardMahjong* board = PeekBoard();
  // Without a board the menu gets game type 0.
  return new TGameMenuWindow("ui/gamemenu.xml", listener, board ? board->mLayType : 0);
}

TFlyWindow* TGameScreensTable::CreateLevelComplete(const TLevelResult& result, const TLevelInfoMosaic* level,
                                                   const StarContext& context, TFlyWindowListener* listener,
                                                   bool nextLevelEnabled) {
  TLevelCompleteWindow* window = new TLevelCompleteWindow(result, level, context, listener);
  // The window may have no next-level button; when it has one, it is disabled exactly when
  // nextLevelEnabled is false.
  if (window->mNextLevelButton) window->mNextLevelButton->mDisabled = !nextLevelEnabled;
  return window;
}

void RegisterGameScreens() {
  // A function-local static, so the pointer handed to SetGameScreens stays valid after this
  // returns.
  static TGameScreensTable sScreens;
  SetGameScreens(&sScreens);
  SetFinishedPictureSource(&BoardPicture);
}
