// The game started on its shipped data with every float key of every XML file it reads holding
// not-a-number, an infinity or a number past the float range: the settings, the sound list, the
// cursors, the UI descriptions, the levels, the main menu's room and mosaics. It starts, shows the
// splash, the main menu, a level and the map, is clicked all over and quits; nothing may crash,
// and no conversion to an integer may be undefined (the sanitizer build checks each).
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/TBoardMahjong.h"
#include "game/TUserInfo.h"
#include "game/screens/ScreensTestKit.h"
#include "game/screens/TMainMenu.h"
#include "game/screens/TMapWindow.h"
#include "game/screens/TRoomWindow.h"
#include "support/HostileNumbers.h"

namespace {

class HostileNumbersGameTest : public ScreensTest {
 protected:
  // Every XML file of the data with the number in its float keys.
  void UseNumber(const std::string& number) {
    namespace fs = std::filesystem;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(mWork / "assets")) {
      if (!entry.is_regular_file() || entry.path().extension() != ".xml") continue;
      const std::string text = ReadFileBytes(entry.path().string());
      const std::string changed = hostile::WithNumber(text, number);
      if (changed != text) WriteFileBytes(entry.path().string(), changed);
    }
  }
  // Seconds of frames, then a click at every point of a coarse grid over the design.
  void PlayAndClick(float seconds) {
    Frames(static_cast<int>(seconds * 1000.0f / 16.0f));
    for (int y = 60; y < 768; y += 180)
      for (int x = 60; x < 1366; x += 300) ClickAt(x, y);
    Frames(10);
  }
  // The screen in place of the one shown, as the game changes screens (through the fader).
  void Replace(TMyWindow* screen) {
    Windows()->ShowWindow(screen, true, 1);
    Frames(40);
    ASSERT_FALSE(Windows()->GetMainStack().empty());
    EXPECT_EQ(Windows()->GetMainStack().back(), screen);
  }
  // The game started on the data, its screens shown and clicked all over, and quit.
  void Play(const std::string& number);
};

void HostileNumbersGameTest::Play(const std::string& number) {
  UseNumber(number);
  Start(true);  // the settings, the sound list, the cursors, the UI descriptions, the levels
  GetSettings()->AddUser("Tester");
  MarkEveryTipShown();
  PlayAndClick(2.0f);  // the splash, or what the clicks opened from it
  Replace(new TMainMenu());
  PlayAndClick(1.5f);
  GetUserInfo()->GetCurrentModeRecord().mStage = 0;
  GetUserInfo()->GetCurrentModeRecord().mLevel = 0;
  Replace(new TRoomWindow());
  EXPECT_NE(PeekBoard(), nullptr);  // the level is up
  PlayAndClick(1.5f);
  Replace(new TMapWindow());
  PlayAndClick(1.0f);
  Quit();
}

TEST_F(HostileNumbersGameTest, EveryFloatKeyOfTheDataNotANumber) { Play("nan"); }
TEST_F(HostileNumbersGameTest, EveryFloatKeyOfTheDataInfinite) { Play("inf"); }
TEST_F(HostileNumbersGameTest, EveryFloatKeyOfTheDataMinusInfinite) { Play("-inf"); }
TEST_F(HostileNumbersGameTest, EveryFloatKeyOfTheDataPastTheFloatRange) { Play("1e39"); }
TEST_F(HostileNumbersGameTest, EveryFloatKeyOfTheDataPastTheFloatRangeBelow) { Play("-1e39"); }

}  // namespace
