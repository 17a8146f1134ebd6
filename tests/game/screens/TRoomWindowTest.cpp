// The game screen: it hosts the one board, forwards to it, and starts the next level.
#include "game/screens/TRoomWindow.h"

#include "tests/game/BoardTestKit.h"
#include "widgets/TFaderShadow.h"

namespace {

class RoomWindowTest : public BoardTest {
 protected:
  void SetUp() override {
    mWithoutScreen = true;
    BoardTest::SetUp();
    TMyWindowManager::Instance()->AddFader(new TFaderShadow());
  }
  // As the level map opens it: in place of the current screen, behind fader 1.
  TRoomWindow* OpenRoom() {
    TRoomWindow* room = new TRoomWindow();
    TMyWindowManager* windows = TMyWindowManager::Instance();
    windows->ShowWindow(room, true, windows->GetMainStack().empty() ? 0 : 1);
    for (int i = 0; i < 100 && windows->GetRunningFader(); ++i) windows->Update(0.05f);
    return room;
  }
};

TEST_F(RoomWindowTest, ShowingAttachesTheBoardBuildsItsViewAndStartsTheProfilesLevel) {
  TRoomWindow* room = OpenRoom();
  EXPECT_EQ(room->mId, TBoardMahjong::kGameScreenId);
  TBoardMahjong* board = PeekBoard();
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(room->mBoard, board);
  EXPECT_EQ(board->mListener, room);
  EXPECT_TRUE(board->mActive);
  EXPECT_EQ(board->mState, TBoardMahjong::kStatePlaying);
  ASSERT_NE(board->mMenuButton, nullptr);
  EXPECT_EQ(board->mMenuButton->mParent, room);
}

TEST_F(RoomWindowTest, NextGameScreenReusesTheBoardShowsItAgainAndTakesItsWidgets) {
  OpenRoom();
  TBoardMahjong* board = PeekBoard();
  // The next game screen replaces this one behind the fader; the board is hidden and shown
  // again. Both screens carry id 4 while they swap: the widgets must go to the new one.
  TRoomWindow* second = OpenRoom();
  EXPECT_EQ(PeekBoard(), board);
  EXPECT_EQ(second->mBoard, board);
  EXPECT_TRUE(board->mActive);
  EXPECT_EQ(board->mShowCount, 2);
  EXPECT_EQ(CountSound("music:music1"), 2);
  EXPECT_EQ(TMyWindowManager::Instance()->GetMainStack(), std::vector<TMyWindow*>{second});
  ASSERT_NE(board->mMenuButton, nullptr);
  EXPECT_EQ(board->mMenuButton->mParent, second);
}

// The board outlives the game screen; the screen-sized cache of its picture goes with the screen.
TEST_F(RoomWindowTest, HidingFreesThePicturesViewCache) {
  TRoomWindow* room = OpenRoom();
  TBoardMahjong* board = PeekBoard();
  // The cache makes its target in the level's second frame.
  TMyWindowManager::Instance()->Draw();
  TMyWindowManager::Instance()->Draw();
  ASSERT_TRUE(board->mViewCache.HoldsTarget());
  room->Hide();
  EXPECT_FALSE(board->mViewCache.HoldsTarget());
}

TEST_F(RoomWindowTest, NextLevelAdvancesTheProfileAndRebuildsWithoutHiding) {
  struct Case {
    int stage, level, nextStage, nextLevel;
  } cases[] = {{0, 0, 0, 1}, {1, -1, 1, 0}};
  for (const Case& c : cases) {
    TRoomWindow* room = OpenRoom();
    Mode().mStage = c.stage;
    Mode().mLevel = c.level;
    TBoardMahjong* board = PeekBoard();
    int shows = board->mShowCount;
    room->OnNextLevel(board);
    EXPECT_EQ(board->mStageIndex, c.nextStage);
    EXPECT_EQ(board->mLevelIndex, c.nextLevel);
    EXPECT_EQ(board->mShowCount, shows);
    TUserInfo saved;
    ASSERT_TRUE(saved.LoadFromFile("user:user1"));
    EXPECT_EQ(saved.GetCurrentModeRecord().mLevel, c.nextLevel);
  }
}

TEST_F(RoomWindowTest, ChildrenRestWhileTheBoardIsPausedButTheBoardStillFadesItsShadow) {
  TRoomWindow* room = OpenRoom();
  TBoardMahjong* board = PeekBoard();
  board->OnDoubleClick(CellEvent(board->mPicture, 1, 1));
  float charge = board->mFillButton->GetCharge();
  board->OnFlyWindowShow(nullptr, TBoardMahjong::kGameMenuId);
  for (int i = 0; i < 20; ++i) room->Update(0.1f);
  EXPECT_FLOAT_EQ(board->mFillButton->GetCharge(), charge);
  // The focus goes and comes back under the pop-up: still resting.
  room->SetPaused(true);
  room->SetPaused(false);
  EXPECT_FALSE(room->IsPaused());
  for (int i = 0; i < 20; ++i) room->Update(0.1f);
  EXPECT_FLOAT_EQ(board->mFillButton->GetCharge(), charge);
  board->OnFlyWindowHide(nullptr, TBoardMahjong::kGameMenuId);
  room->Update(0.1f);
  EXPECT_GT(board->mFillButton->GetCharge(), charge);
}

TEST_F(RoomWindowTest, PointerReachesTheBoardInDesignCoordinates) {
  TRoomWindow* room = OpenRoom();
  TBoardMahjong* board = PeekBoard();
  board->OnColourSelected(0);
  TMouseEvent at = CellEvent(board->mPicture, 0, 0);
  // The record's own x, y are the window's; the board uses the design position.
  TMouseEvent local = at;
  local.x -= 7;
  local.y -= 9;
  room->OnMouseDown(&local);
  room->OnMouseUp(&local);
  EXPECT_TRUE(board->mPicture.GetCell(0, 0)->IsCorrect());
}

TEST_F(RoomWindowTest, HidingTheScreenHidesTheBoardAndDeletesItsWidgets) {
  TRoomWindow* room = OpenRoom();
  TBoardMahjong* board = PeekBoard();
  room->Hide();
  EXPECT_FALSE(board->mActive);
  EXPECT_TRUE(room->mChildren.empty());
  EXPECT_EQ(board->mMenuButton, nullptr);
}

// What the player gets when the level complete window closes with "again" (1), "main menu" (2)
// or "next" (3): the screen that shows, the level the board plays when it stays, and the saved
// profile. "Next" goes on by the stage the finished level belongs to: the first stage back to the
// map (its first starless level chosen when the stage is unfinished), the second to the next level
// on the same board (the first level of the next stage after its last), later stages to the map.
// Four stages of two levels each; each stage is finished at its first level (levels left) and at
// its last.
TEST_F(RoomWindowTest, LevelCompleteWindowGoesOnByTheStageOfTheFinishedLevel) {
  std::string stages = "<root><stages folder='pics/'>";
  for (int stage = 0; stage < 4; ++stage)
    stages +=
        "<stage><level filename='a0.png' stars='complete'/><level filename='a1.png' "
        "stars='complete'/></stage>";
  WriteText("assets/stages.xml", stages + "</stages></root>");
  ClearLevelTables();
  LoadStages();
  // Stands in for the main menu and the map: a plain screen that the window manager shows.
  struct Screens : RecordingScreens {
    TMyWindow* CreateMainMenu() override { return Screen("mainmenu"); }
    TMyWindow* CreateLevelMap() override { return Screen("map"); }
    TFlyWindow* CreateLevelComplete(const TLevelResult& result, const TLevelInfoMosaic* level,
                                    const StarContext& context, TFlyWindowListener* listener,
                                    bool nextLevelEnabled) override {
      TFlyWindow* window =
          RecordingScreens::CreateLevelComplete(result, level, context, listener, nextLevelEnabled);
      window->mId = TBoardMahjong::kLevelCompleteId;
      return window;
    }
    TMyWindow* Screen(const char* name) {
      TMyWindow* screen = new TMyWindow();
      screen->mDeleteOnClose = true;
      screen->mId = static_cast<int>(mNames.size()) + 900;
      mNames.push_back(name);
      return screen;
    }
    std::vector<std::string> mNames;
  } screens;
  screens.mMakeWindows = true;
  SetGameScreens(&screens);

  struct Case {
    int stage, level, result;
    const char* shown;             // "room" when the game screen stays
    int playedStage, playedLevel;  // the board's level when the game screen stays
    int savedStage, savedLevel;
  } cases[] = {
      {0, 0, 3, "map", 0, 0, 0, 0},
      {0, 1, 3, "map", 0, 0, 0, 0},  // back to stage 0's first starless level
      {1, 0, 3, "room", 1, 1, 1, 1},
      {1, 1, 3, "room", 2, 0, 2, 0},  // the next level, of the next stage too
      {2, 0, 3, "map", 0, 0, 2, 0},
      {2, 1, 3, "map", 0, 0, 3, -1},  //
      {3, 0, 3, "map", 0, 0, 3, 0},
      {3, 1, 3, "map", 0, 0, 0, -1},  // past the third stage as the third
      {0, 0, 2, "mainmenu", 0, 0, 0, 0},
      {0, 1, 2, "mainmenu", 0, 0, 1, -1},  //
      {1, 0, 2, "mainmenu", 0, 0, 1, 0},
      {1, 1, 2, "mainmenu", 0, 0, 2, -1},  //
      {2, 0, 2, "mainmenu", 0, 0, 2, 0},
      {2, 1, 2, "mainmenu", 0, 0, 3, -1},  //
      {3, 0, 2, "mainmenu", 0, 0, 3, 0},
      {3, 1, 2, "mainmenu", 0, 0, 0, -1},  //
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("stage " + std::to_string(c.stage) + " level " + std::to_string(c.level) + " result " +
                 std::to_string(c.result));
    delete TMyWindowManager::InstanceIfExists();
    DeleteBoard();
    TMyWindowManager::Instance()->AddFader(new TFaderShadow());
    std::filesystem::remove(UserFolder() + "/1/a0.dat");
    std::filesystem::remove(UserFolder() + "/1/a1.dat");
    GetUserInfo()->Reset();
    GetUserInfo()->mDifficultyMode = 0;
    GetUserInfo()->mDifficulty->usetimer = 0;
    Mode().mStage = c.stage;
    Mode().mLevel = c.level;
    TRoomWindow* room = OpenRoom();
    TBoardMahjong* board = PeekBoard();
    ASSERT_EQ(board->mStageIndex, c.stage);
    PaintAll(board);
    TMyWindowManager* windows = TMyWindowManager::Instance();
    for (int i = 0; i < 200 && !board->mLevelCompleteWindow; ++i) windows->Update(0.05f);
    TFlyWindow* window = dynamic_cast<TFlyWindow*>(board->mLevelCompleteWindow);
    ASSERT_NE(window, nullptr);
    window->Close(c.result);
    for (int i = 0; i < 100; ++i) windows->Update(0.05f);

    ASSERT_FALSE(windows->GetMainStack().empty());
    TMyWindow* top = windows->GetMainStack().back();
    const size_t named = static_cast<size_t>(top->mId - 900);
    const std::string shown = top == room                     ? "room"
                              : named < screens.mNames.size() ? screens.mNames[named]
                                                              : "?";
    EXPECT_EQ(shown, c.shown);
    EXPECT_TRUE(windows->GetModalList().empty());
    if (top == room) {
      EXPECT_EQ(board->mState, TBoardMahjong::kStatePlaying);
      EXPECT_FALSE(board->mCompleted);
      EXPECT_TRUE(board->mPicture.GetCell(0, 0)->IsUnpainted());
      EXPECT_EQ(board->mStageIndex, c.playedStage);
      EXPECT_EQ(board->mLevelIndex, c.playedLevel);
    }
    TUserInfo saved;
    ASSERT_TRUE(saved.LoadFromFile("user:user1"));
    EXPECT_EQ(saved.GetCurrentModeRecord().mStage, c.savedStage);
    EXPECT_EQ(saved.GetCurrentModeRecord().mLevel, c.savedLevel);
  }
  delete TMyWindowManager::InstanceIfExists();
  SetGameScreens(&mScreens);
}

}  // namespace
