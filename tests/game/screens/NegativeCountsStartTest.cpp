// Saved files whose counts are below zero, across real starts of the game on the shipped data:
// a list of players whose count is negative lists none and keeps every setting before it, and a
// profile whose result counts are negative has no results and keeps every other field. Neither
// is taken for a damaged file.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>

#include "app/sound/TSoundManager.h"
#include "game/TBoardMahjong.h"
#include "game/TStageInfo.h"
#include "game/TUserInfo.h"
#include "game/screens/ScreensTestKit.h"
#include "game/screens/TRoomWindow.h"
#include "graphics/TGameCursors.h"
#include "tests/game/GameTestData.h"

namespace {

namespace fs = std::filesystem;

class NegativeCountsStartTest : public ScreensTest {
 protected:
  void StartAgain() {
    BecomeNewProcess();
    Start();
  }
  std::string Log() const { return ReadFileBytes(UserFile("log.txt")); }
};

}  // namespace

// Windowed, wide screen off, the system cursor: each away from its default, so a file read as
// damaged would show. The count is followed by a player's record, as a hand edit leaves it.
TEST_F(NegativeCountsStartTest, AListOfNegativeCountKeepsItsSettingsAndListsNoPlayer) {
  Start();
  Quit();
  auto settings = [](int current, int count) {
    Bytes b;
    b.I32(1000).U8(1).U8(0).I32(7).U8(0).U8(1).U8(0).U16(current).U16(4).U16(count);
    return b;
  };
  Bytes stored = settings(0, -1);
  stored.U16(1).Str("Anna");
  WriteFileBytes(UserFile("settings.dat"), stored.WithCheck());

  StartAgain();
  TSettings* read = GetSettings();
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetUserCount(), 0);
  EXPECT_FALSE(read->IsFullscreen());
  EXPECT_FALSE(read->IsCustomCursor());
  ASSERT_NE(GetGameCursors(), nullptr);
  EXPECT_TRUE(GetGameCursors()->ShowsSystemCursor());
  EXPECT_FALSE(fs::exists(UserFile("settings.dat.damaged")));
  EXPECT_EQ(Log().find("is damaged"), std::string::npos);

  // At exit the settings are written as read, with an empty list and the stored current index
  // (no player of none is current).
  Quit();
  EXPECT_EQ(ReadFileBytes(UserFile("settings.dat")), settings(0, 0).WithCheck());
}

// The first mode's count is -1 and the second's -5, with no results after either: the player's
// volumes, tips, place, points, difficulty and shade are kept, and the level map opens the
// stored level.
TEST_F(NegativeCountsStartTest, AProfileOfNegativeResultCountsKeepsThePlayersFields) {
  Start();
  GetSettings()->AddUser("Anna");
  ASSERT_GT(CountLevels(0), 1);
  Quit();

  Bytes profile;
  profile.I32(1000).I32(250).I32(300).I32(350).I32(0).U8(0).U8(0).U16(static_cast<int>(std::size(kAllTips)));
  for (const char* tip : kAllTips) profile.Str("IHelpShown").Str(tip);
  profile.U8(3).U8(0).I32(0).I32(600);  // custom difficulty, play mode 0, shade 0.6
  // Mode 0: stage 0, level 1 (the second picture), 1234 points, started.
  profile.I32(0).I32(1).I32(0).I32(1234).I32(0).U8(0).U8(0).U8(1).U8(0).U8(1).I32(-1);
  profile.I32(0).I32(-1).I32(0).I32(77).I32(0).U8(0).U8(0).U8(0).U8(0).U8(1).I32(-5);
  profile.I32(45).I32(0).I32(0).I32(3500);  // fill recharge, no timer, no error limit, seconds
  WriteFileBytes(UserFile("user1"), profile.WithCheck());

  StartAgain();
  TUserInfo* info = GetUserInfo();
  EXPECT_FLOAT_EQ(info->mMusicVolume, 0.25f);
  ASSERT_NE(GetSoundManager(), nullptr);
  EXPECT_FLOAT_EQ(GetSoundManager()->mMusicVolume, 0.25f);
  for (const char* tip : kAllTips) EXPECT_TRUE(info->HasFlagValue("IHelpShown", tip)) << tip;
  EXPECT_EQ(info->mModes[0].mTotalPoints, 1234);
  EXPECT_TRUE(info->mModes[0].mModeStarted);
  EXPECT_TRUE(info->mModes[0].mResults.empty());
  EXPECT_EQ(info->mModes[1].mTotalPoints, 77);
  EXPECT_TRUE(info->mModes[1].mResults.empty());
  EXPECT_EQ(info->mDifficultyMode, 3);
  EXPECT_EQ(info->mDifficulty->fillcolorrecharge, 45);
  EXPECT_FLOAT_EQ(info->mBackShade, 0.6f);
  EXPECT_EQ(ReadFileBytes(UserFile("user1")), profile.WithCheck());
  EXPECT_FALSE(fs::exists(UserFile("user1.damaged")));
  EXPECT_EQ(Log().find("is damaged"), std::string::npos);

  Windows()->ShowWindow(new TRoomWindow(), true, 1);
  Settle();
  Frames(30);
  TBoardMahjong* board = PeekBoard();
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(board->mState, TBoardMahjong::kStatePlaying);
  EXPECT_EQ(board->mLevelIndex, 1);
}
