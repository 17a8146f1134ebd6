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

}  // namespace
