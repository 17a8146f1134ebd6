#include "game/screens/GameScreens.h"

#include "game/TBoardMahjong.h"
#include "game/screens/TGameMenuWindow.h"
#include "game/screens/TLevelCompleteWindow.h"
#include "game/screens/TMainMenu.h"
#include "game/screens/TMapWindow.h"
#include "widgets/TMyButton.h"

namespace {

// The level complete window shows the board's finished picture.
TPaintByNumber* BoardPicture() {
  TBoardMahjong* board = PeekBoard();
  return board ? &board->mPicture : nullptr;
}

}  // namespace

TMyWindow* TGameScreensTable::CreateMainMenu() { return new TMainMenu(); }

TMyWindow* TGameScreensTable::CreateLevelMap() { return new TMapWindow(); }

TFlyWindow* TGameScreensTable::CreateGameMenu(TFlyWindowListener* listener) {
  // The menu's tileset choice depends on the game type of the level being played.
  TBoardMahjong* board = PeekBoard();
  return new TGameMenuWindow("ui/gamemenu.xml", listener, board ? board->mLayType : 0);
}

TFlyWindow* TGameScreensTable::CreateLevelComplete(const TLevelResult& result, const TLevelInfoMosaic* level,
                                                   const StarContext& context, TFlyWindowListener* listener,
                                                   bool nextLevelEnabled) {
  TLevelCompleteWindow* window = new TLevelCompleteWindow(result, level, context, listener);
  if (window->mNextLevelButton) window->mNextLevelButton->mDisabled = !nextLevelEnabled;
  return window;
}

void RegisterGameScreens() {
  static TGameScreensTable sScreens;
  SetGameScreens(&sScreens);
  SetFinishedPictureSource(&BoardPicture);
}
