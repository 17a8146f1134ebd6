// The one place the game's screens are made: a screen that changes to another names it there.
#include "game/screens/GameScreens.h"

#include <gtest/gtest.h>

#include <memory>

#include "game/screens/ScreenUnitKit.h"
#include "game/screens/TMainMenu.h"
#include "game/screens/TMapWindow.h"
#include "game/screens/TMoreGamesWindow.h"
#include "game/screens/TRoomWindow.h"

namespace {

class GameScreensTest : public ScreenUnitTest {};

template <class T>
bool Is(TMyWindow* window) {
  return dynamic_cast<T*>(window) != nullptr;
}

TEST_F(GameScreensTest, EachNameMakesItsScreenAndAnyOtherNothing) {
  struct Case {
    const char* name;
    bool (*is)(TMyWindow*);
  };
  const Case cases[] = {{"mainmenu", &Is<TMainMenu>},
                        {"map", &Is<TMapWindow>},
                        {"room", &Is<TRoomWindow>},
                        {"moregames", &Is<TMoreGamesWindow>}};
  for (const Case& c : cases) {
    std::unique_ptr<TMyWindow> screen(CreateScreen(c.name));
    EXPECT_TRUE(c.is(screen.get())) << c.name;
  }
  for (const char* name : {"", "MainMenu", "map ", "options"}) EXPECT_EQ(CreateScreen(name), nullptr) << name;
  EXPECT_NE(Log().find("no screen named options"), std::string::npos);
}

// The board reaches the menu and the map through its table of screens, made in the same place.
TEST_F(GameScreensTest, TheBoardsTableMakesTheSameScreens) {
  TGameScreensTable table;
  std::unique_ptr<TMyWindow> menu(table.CreateMainMenu());
  std::unique_ptr<TMyWindow> map(table.CreateLevelMap());
  EXPECT_TRUE(Is<TMainMenu>(menu.get()));
  EXPECT_TRUE(Is<TMapWindow>(map.get()));
}

}  // namespace
