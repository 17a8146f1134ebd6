// The game board's rules: starting a level, the countdown, completion, the level end with
// stars, score, statistics and the profile, and the pop-up protocol.
#include "game/TBoardMahjong.h"

#include <cmath>
#include <string>
#include <vector>

#include "app/TextUtils.h"
#include "game/EffectGo.h"
#include "game/TVendiraHintText.h"

#include "tests/game/BoardTestKit.h"
#include "tests/game/GameTestData.h"
#include "widgets/TFlyWindow.h"

namespace {

// Runs frames until the level-complete message has finished and the level end has run.
void FinishLevel(TBoardMahjong* board) {
  for (int i = 0; i < 200; ++i) {
    if (board->mState == TBoardMahjong::kStateIdle) return;
    if (board->mState == TBoardMahjong::kStateWon && board->mLevelCompleteWindow) return;
    board->Update(0.05f);
  }
}

// Moves a box of the game screen's description and reads the description again.
void PlaceBox(const std::filesystem::path& work, const std::string& name, const std::string& from,
              const std::string& to) {
  const std::filesystem::path file = work / "assets/ui/interface.xml";
  std::string ui = ReadFileBytes(file.string());
  const std::string placed = "name='" + name + "' type='rect' rect='" + from + "'";
  const size_t at = ui.find(placed);
  ASSERT_NE(at, std::string::npos) << placed;
  ui.replace(at, placed.size(), "name='" + name + "' type='rect' rect='" + to + "'");
  WriteFileBytes(file.string(), ui);
  InterfaceUIInfo.Clear();
  ASSERT_TRUE(InterfaceUIInfo.LoadFile("ui/interface.xml"));
}

TEST_F(BoardTest, StartsTheProfilesLevelAndTakesANewStageAsItsFirstLevel) {
  Mode().mStage = 0;
  Mode().mLevel = -1;
  TBoardMahjong* board = Open();
  EXPECT_EQ(board->mState, TBoardMahjong::kStatePlaying);
  EXPECT_EQ(board->mStageIndex, 0);
  EXPECT_EQ(board->mLevelIndex, 0);
  // The profile names the level played, so that finishing it advances from there.
  EXPECT_EQ(Mode().mLevel, 0);
  EXPECT_TRUE(Mode().mLevelInProgress);
  EXPECT_TRUE(Mode().mModeStarted);
  EXPECT_EQ(board->mPicture.GetRowCount(), kRows);
  EXPECT_EQ(board->mColourTable.GetItemCount(), 2);
  EXPECT_EQ(board->mColourTable.GetSelectedIndex(), 0);
  EXPECT_FLOAT_EQ(board->mStarContext.mTotalTime, 2.0f * 3.0f * 2.0f);
  EXPECT_EQ(mSounds.front(), "music:music1");
}

TEST_F(BoardTest, LevelOutsideTheCatalogueFallsBackToTheFirstLevel) {
  struct Case {
    int stage, level;
  } cases[] = {{5, 0}, {0, 7}, {-3, 0}, {1, 1}};
  TBoardMahjong* board = Open();
  for (const Case& c : cases) {
    board->StartLevel(c.stage, c.level);
    EXPECT_EQ(board->mState, TBoardMahjong::kStatePlaying) << c.stage << "," << c.level;
    EXPECT_EQ(board->mStageIndex, 0);
    EXPECT_EQ(board->mLevelIndex, 0);
  }
  EXPECT_NE(LogText().find("no picture level 7 of stage 0; playing the first level"), std::string::npos);
}

TEST_F(BoardTest, LevelOfAnotherKindThanAPictureIsNotPlayed) {
  ClearLevelTables();
  WriteText(
      "assets/stages.xml",
      "<root><stages folder='pics/'><stage><level filename='a0.png'/><level type='xo' filename='a1.png'/>"
      "</stage></stages></root>");
  LoadStages();
  Mode().mStage = 0;
  Mode().mLevel = 1;
  TBoardMahjong* board = Open();
  EXPECT_EQ(board->mLevelIndex, 0);
  EXPECT_EQ(Mode().mLevel, 0);
  EXPECT_NE(LogText().find("no picture level 1 of stage 0; playing the first level"), std::string::npos);
}

TEST_F(BoardTest, EmptyCatalogueLeavesTheBoardIdleWithNothingToPaint) {
  ClearLevelTables();
  TBoardMahjong* board = Open();
  EXPECT_EQ(board->mState, TBoardMahjong::kStateIdle);
  EXPECT_EQ(board->mLevel, nullptr);
  // Neither strokes nor the fill reach a picture, and updates do nothing.
  board->OnDoubleClick(MouseAt(100, 100, 1));
  board->OnMouseDown(MouseAt(100, 100, 1));
  board->OnMouseUp(MouseAt(100, 100, 1));
  Run(board, 1.0f);
  EXPECT_EQ(board->mState, TBoardMahjong::kStateIdle);
  EXPECT_TRUE(mScreens.mAsked.empty());
  EXPECT_NE(LogText().find("no picture level to play"), std::string::npos);
}

TEST_F(BoardTest, CountdownIsRowsTimesColumnsTimesSecondsAndRunsOnlyWithTheTimer) {
  GetUserInfo()->mDifficulty->usetimer = 0;
  TBoardMahjong* board = Open();
  EXPECT_FLOAT_EQ(board->mTimer.mSeconds, 12.0f);
  Run(board, 1.0f);
  EXPECT_FLOAT_EQ(board->mTimer.mSeconds, 12.0f);
  EXPECT_FALSE(board->mTimerLabel->mShown);

  GetUserInfo()->mDifficulty->usetimer = 1;
  board->StartLevel(0, 0);
  Run(board, 1.0f, 0.25f);
  EXPECT_NEAR(board->mTimer.mSeconds, 11.0f, 1e-4);
  EXPECT_TRUE(board->mTimerLabel->mShown);
}

// Every turn counts on the clock, whatever time is left: from 2^18 s a float counter took a
// 1/60 s turn as 1/32 s, from 2^19 s as nothing. After half a second and ten more of play, at
// the game's turn lengths and others, the countdown is 10.5 s down on each clock, to within the
// turns' own float seconds, and so is the time played.
TEST_F(BoardTest, EveryTurnCountsOnAClockOfAnyLength) {
  GetUserInfo()->mDifficulty->usetimer = 1;
  const struct {
    float total;  // seconds for the picture's 6 cells
    const char* afterHalfASecond;
    const char* tenSecondsLater;
  } clocks[] = {
      {120.0f, "1 : 59", "1 : 49"},
      {262146.0f, "72 : 49 : 05", "72 : 48 : 55"},
      {524292.0f, "145 : 38 : 11", "145 : 38 : 01"},
      {2160000.0f, "599 : 59 : 59", "599 : 59 : 49"},  // 600 hours
  };
  const float turns[] = {1.0f / 60.0f, 1.0f / 144.0f, 0.016f, 0.017f, 0.1f, 0.25f};
  TBoardMahjong* board = Open();
  for (const auto& clock : clocks) {
    for (const float dt : turns) {
      SCOPED_TRACE(std::to_string(clock.total) + " s, turns of " + std::to_string(dt) + " s");
      GetUserInfo()->mDifficulty->secsperonecell = clock.total / 6.0f;
      board->StartLevel(0, 0);
      ASSERT_EQ(board->TimeLimit(), clock.total);
      ASSERT_EQ(board->mTimer.mSeconds, static_cast<double>(clock.total));
      const int half = static_cast<int>(std::lround(0.5 / dt));
      for (int i = 0; i < half; ++i) board->Update(dt);
      EXPECT_EQ(board->mTimerLabel->mText, StringToWide(clock.afterHalfASecond));
      const double left = board->mTimer.mSeconds;
      const double played = board->mElapsed;
      const int ten = static_cast<int>(std::lround(10.0 / dt));
      for (int i = 0; i < ten; ++i) board->Update(dt);
      EXPECT_NEAR(left - board->mTimer.mSeconds, ten * static_cast<double>(dt), 1e-6);
      EXPECT_NEAR(board->mElapsed - played, ten * static_cast<double>(dt), 1e-6);
      EXPECT_EQ(board->mTimerLabel->mText, StringToWide(clock.tenSecondsLater));
    }
  }
}

// 600 hours played and ten and a half seconds more in turns of 1/60 s: the level's result, the
// star rules' time and the saved profile hold them too.
TEST_F(BoardTest, TheTimePlayedCountsEveryTurnIntoTheResultAndTheSave) {
  GetUserInfo()->mDifficulty->usetimer = 1;
  GetUserInfo()->mDifficulty->secsperonecell = 720000.0f;  // 1,200 hours for 6 cells
  TBoardMahjong* board = Open();
  for (int hour = 0; hour < 600; ++hour) board->Update(3600.0f);
  ASSERT_EQ(board->mElapsed, 2160000.0);
  ASSERT_EQ(board->mTimerLabel->mText, L"600 : 00 : 00");
  for (int i = 0; i < 630; ++i) board->Update(1.0f / 60.0f);
  EXPECT_EQ(board->mTimerLabel->mText, L"599 : 59 : 49");
  PaintAll(board);
  ASSERT_TRUE(board->mClockStopped);
  FinishLevel(board);
  ASSERT_EQ(mScreens.mAsked, std::vector<std::string>{"levelcomplete"});
  EXPECT_EQ(mScreens.mResult.mTime, 2160010);
  EXPECT_EQ(mScreens.mContext.mTimeUsed, 2160010.5f);
  TUserInfo reloaded;
  ASSERT_TRUE(reloaded.LoadFromFile("user:user1"));
  EXPECT_EQ(reloaded.GetCurrentModeRecord().GetResult(0).mSeconds, 2160010);
}

TEST_F(BoardTest, TimeUpShowsTheMessageThenTheBoxAndRestartsWithCellsKept) {
  GetUserInfo()->mDifficulty->usetimer = 1;
  GetUserInfo()->mDifficulty->secsperonecell = 0.5f;  // 3 seconds in all
  TBoardMahjong* board = Open();
  Paint(board, 0, 0, 0);
  Run(board, 3.2f);
  EXPECT_FALSE(Mode().mLevelInProgress);
  EXPECT_EQ(CountSound("timeup"), 1);
  // The message plays for about 2.5 s; the box opens when it has gone.
  Run(board, 3.0f);
  TMyWindow* box = TMyWindowManager::Instance()->FindWindowById(TBoardMahjong::kMessageBoxId);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(board->mPauseCount, 1);
  board->OnFlyWindowHide(dynamic_cast<TFlyWindow*>(box), TBoardMahjong::kMessageBoxId);
  board->OnFlyWindowClosed(dynamic_cast<TFlyWindow*>(box), TBoardMahjong::kMessageBoxId, 1);
  EXPECT_EQ(board->mState, TBoardMahjong::kStatePlaying);
  EXPECT_FLOAT_EQ(board->mTimer.mSeconds, 3.0f);
  EXPECT_TRUE(board->mPicture.GetCell(0, 0)->IsCorrect());
}

// A game screen whose description has no timer label shows no clock, and none runs out: the
// level stays in progress past its time, with no time-up message, sound or box.
TEST_F(BoardTest, WithoutATimerLabelTheCountdownDoesNotRun) {
  const std::filesystem::path file = mWork / "assets/ui/interface.xml";
  std::string ui = ReadFileBytes(file.string());
  const std::string label = "<object name='TimerValueLbl' type='imagetext' rect='820.60.200.20'/>";
  const size_t at = ui.find(label);
  ASSERT_NE(at, std::string::npos);
  WriteFileBytes(file.string(), ui.erase(at, label.size()));
  InterfaceUIInfo.Clear();
  ASSERT_TRUE(InterfaceUIInfo.LoadFile("ui/interface.xml"));

  GetUserInfo()->mDifficulty->usetimer = 1;
  GetUserInfo()->mDifficulty->secsperonecell = 0.5f;  // 3 seconds in all
  TBoardMahjong* board = Open();
  ASSERT_EQ(board->mTimerLabel, nullptr);
  Run(board, 10.0f);
  EXPECT_FLOAT_EQ(board->mTimer.mSeconds, 3.0f);
  EXPECT_TRUE(Mode().mLevelInProgress);
  EXPECT_EQ(CountSound("timeup"), 0);
  EXPECT_EQ(TMyWindowManager::Instance()->FindWindowById(TBoardMahjong::kMessageBoxId), nullptr);
  // The time played still counts for the time stars.
  EXPECT_NEAR(board->mElapsed, 10.0, 0.06);
}

TEST_F(BoardTest, FinishedPictureEarnsStarsScoresAndUpdatesTheProfile) {
  TBoardMahjong* board = Open();
  Paint(board, 0, 0, 1);  // one mistake: the cell asks for colour 0
  PaintAll(board);
  EXPECT_TRUE(board->mCompleted);
  EXPECT_TRUE(board->mClockStopped);
  EXPECT_FALSE(Mode().mLevelInProgress);
  EXPECT_EQ(board->mAdvanceResult, 1);
  EXPECT_EQ(CountSound("won"), 1);
  FinishLevel(board);
  EXPECT_EQ(CountSound("levelcomplete"), 1);
  ASSERT_EQ(mScreens.mAsked.size(), 1u);
  EXPECT_EQ(mScreens.mAsked[0], "levelcomplete");
  // "complete" is met, "0error" is not.
  EXPECT_EQ(mScreens.mResult.mStarsEarned, 1);
  EXPECT_TRUE(mScreens.mResult.mWon);
  EXPECT_EQ(mScreens.mResult.mScore, 100);
  EXPECT_TRUE(mScreens.mResult.mNewRecord);
  EXPECT_EQ(mScreens.mContext.mMistakes, 1);
  EXPECT_TRUE(mScreens.mNextLevelEnabled);
  EXPECT_EQ(Mode().mTotalPoints, 100);
  EXPECT_EQ(Mode().GetResult(0).mBestStars, 1);
  EXPECT_EQ(Mode().GetResult(0).mBestPoints, 100);
  EXPECT_EQ(GetRewardConnector()->mStarredLevels, 1);
  EXPECT_EQ(GetRewardConnector()->mThreeStarLevels, 0);
  EXPECT_EQ(GetRewardConnector()->mStatTotalPoints, 100);
  // The saved profile holds the record.
  TUserInfo reloaded;
  ASSERT_TRUE(reloaded.LoadFromFile("user:user1"));
  EXPECT_EQ(reloaded.GetCurrentModeRecord().GetResult(0).mBestStars, 1);
  EXPECT_NE(LogText().find("level 0 of stage 0 complete: 1 stars, 1 mistakes"), std::string::npos);
}

TEST_F(BoardTest, FlawlessPictureEarnsBothStars) {
  TBoardMahjong* board = Open();
  PaintAll(board);
  FinishLevel(board);
  EXPECT_EQ(mScreens.mResult.mStarsEarned, 2);
}

// A progress file's mistake count is kept as stored, below zero too, and counted on: a stored -5
// and three mistakes finish the picture at -2, which the file keeps. -2 is not a count of none:
// the no-mistake star is not earned, while a rule that allows mistakes is.
TEST_F(BoardTest, AStoredMistakeCountIsCountedOnAndTheNoMistakeStarWantsNone) {
  const struct {
    const char* stars;
    int32_t stored;
    int mistakes;
    int32_t finished;
    int earned;
  } cases[] = {
      {"complete,0error", -5, 3, -2, 1},
      {"complete,1error", -5, 3, -2, 2},
      {"complete,0error", -3, 3, 0, 2},
      {"complete,0error", 0, 0, 0, 2},
      {"complete,4error", INT32_MAX, 2, INT32_MAX, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.stars) + ", " + std::to_string(c.stored) + " stored");
    ClearLevelTables();
    WriteCatalogue(std::string(c.stars) + ";" + c.stars + ";" + c.stars + ";" + c.stars);
    LoadStages();
    Mode().mStage = 0;
    Mode().mLevel = 0;
    WriteFileBytes(UserFolder() + "/1/a0.dat",
                   Bytes().I32(c.stored).U8(255).U8(255).U8(255).U8(255).U8(255).U8(255).Plain());
    mScreens.mAsked.clear();
    TBoardMahjong* board = Open();
    ASSERT_EQ(board->mPicture.mMistakes, c.stored);
    // Each a stroke of its own on the first cell, in a colour not its number.
    for (int i = 0; i < c.mistakes; ++i) Paint(board, 0, 0, 1);
    PaintAll(board);
    FinishLevel(board);
    EXPECT_EQ(mScreens.mContext.mMistakes, c.finished);
    EXPECT_EQ(mScreens.mResult.mStarsEarned, c.earned);
    EXPECT_EQ(ProgressFile("a0").substr(0, 4), Bytes().I32(c.finished).Plain());
    DeleteBoard();
  }
}

TEST_F(BoardTest, ScoreIsAtLeastOneHundredExceptOnTheNoScoreLayout) {
  struct Case {
    int layType, score;
  } cases[] = {{0, 100}, {21, 0}};
  for (const Case& c : cases) {
    ClearLevelTables();
    WriteCatalogue(kDefaultStars, c.layType);
    LoadStages();
    Mode().mTotalPoints = 0;
    TBoardMahjong* board = Open();
    board->StartLevel(0, 0);
    mScreens.mAsked.clear();
    PaintAll(board);
    FinishLevel(board);
    EXPECT_EQ(mScreens.mResult.mScore, c.score) << c.layType;
    EXPECT_EQ(Mode().mTotalPoints, c.score) << c.layType;
    DeleteBoard();
  }
}

TEST_F(BoardTest, LastLevelOfTheLastStageDisablesNextLevel) {
  Mode().mStage = 1;
  Mode().mLevel = 0;
  TBoardMahjong* board = Open();
  PaintAll(board);
  FinishLevel(board);
  EXPECT_EQ(board->mAdvanceResult, 2);
  EXPECT_FALSE(mScreens.mNextLevelEnabled);
}

TEST_F(BoardTest, ProfileWithoutDifficultyModeEarnsNoStars) {
  GetUserInfo()->mDifficultyMode = TUserInfo::kNoDifficultyMode;
  TBoardMahjong* board = Open();
  PaintAll(board);
  FinishLevel(board);
  EXPECT_EQ(mScreens.mResult.mStarsEarned, 0);
}

TEST_F(BoardTest, UnknownStarKeyIsNeverMetAndLogged) {
  ClearLevelTables();
  WriteCatalogue("complete,nosuchrule,0error;complete;complete;complete");
  LoadStages();
  TBoardMahjong* board = Open();
  PaintAll(board);
  FinishLevel(board);
  EXPECT_EQ(mScreens.mResult.mStarsEarned, 2);
  EXPECT_NE(LogText().find("star rule nosuchrule is unknown"), std::string::npos);
}

TEST_F(BoardTest, AlreadyFinishedProgressCompletesTheLevelAtOnce) {
  TBoardMahjong* board = Open();
  PaintAll(board);
  FinishLevel(board);
  mScreens.mAsked.clear();
  board->StartLevel(0, 0);
  EXPECT_TRUE(board->mCompleted);
  FinishLevel(board);
  EXPECT_EQ(mScreens.mAsked, std::vector<std::string>{"levelcomplete"});
}

TEST_F(BoardTest, ReplayFromTheGameMenuReplaysTheBoardsLevelAfterTheProfileMovedOn) {
  Mode().mStage = 0;
  Mode().mLevel = 2;  // the last level of stage 0
  TBoardMahjong* board = Open();
  PaintAll(board);
  // Finishing has moved the profile to the next stage.
  EXPECT_EQ(Mode().mStage, 1);
  EXPECT_EQ(Mode().mLevel, -1);
  board->OnFlyWindowClosed(nullptr, TBoardMahjong::kGameMenuId, 5);
  EXPECT_EQ(board->mStageIndex, 0);
  EXPECT_EQ(board->mLevelIndex, 2);
  EXPECT_FALSE(board->mCompleted);
  EXPECT_TRUE(ProgressFile("a2").empty());
  EXPECT_TRUE(board->mPicture.GetCell(0, 0)->IsUnpainted());
}

TEST_F(BoardTest, MissingScreenIsLoggedAndTheGameScreenStays) {
  TBoardMahjong* board = Open();
  board->OnFlyWindowClosed(nullptr, TBoardMahjong::kGameMenuId, 3);
  EXPECT_EQ(board->mState, TBoardMahjong::kStatePlaying);
  EXPECT_NE(LogText().find("no main menu screen; staying on the game screen"), std::string::npos);
  EXPECT_EQ(TMyWindowManager::Instance()->GetMainStack().back(), mScreen);
}

TEST_F(BoardTest, PopupPausesTheBoardAndStopsTheCountdownUntilItIsHidden) {
  GetUserInfo()->mDifficulty->usetimer = 1;
  TBoardMahjong* board = Open();
  board->OnFlyWindowShow(nullptr, TBoardMahjong::kGameMenuId);
  EXPECT_TRUE(board->IsPaused());
  Run(board, 1.0f);
  EXPECT_FLOAT_EQ(board->mTimer.mSeconds, 12.0f);
  board->OnFlyWindowHide(nullptr, TBoardMahjong::kGameMenuId);
  EXPECT_FALSE(board->IsPaused());
  Run(board, 1.0f, 0.25f);
  EXPECT_NEAR(board->mTimer.mSeconds, 11.0f, 1e-4);
}

TEST_F(BoardTest, FocusLostAndRegainedUnderAPopupKeepsTheCountdownGoingAfterIt) {
  GetUserInfo()->mDifficulty->usetimer = 1;
  TBoardMahjong* board = Open();
  board->OnFlyWindowShow(nullptr, TBoardMahjong::kGameMenuId);
  board->SetPaused(true);
  board->SetPaused(false);
  // The pop-up is still up: the board stays paused.
  EXPECT_TRUE(board->IsPaused());
  Run(board, 1.0f);
  EXPECT_FLOAT_EQ(board->mTimer.mSeconds, 12.0f);
  board->OnFlyWindowHide(nullptr, TBoardMahjong::kGameMenuId);
  EXPECT_FALSE(board->IsPaused());
  Run(board, 1.0f, 0.25f);
  EXPECT_NEAR(board->mTimer.mSeconds, 11.0f, 1e-4);
}

TEST_F(BoardTest, PopupClosedWhileTheFocusIsAwayLeavesTheBoardPausedUntilItReturns) {
  TBoardMahjong* board = Open();
  board->OnFlyWindowShow(nullptr, TBoardMahjong::kGameMenuId);
  board->SetPaused(true);
  board->OnFlyWindowHide(nullptr, TBoardMahjong::kGameMenuId);
  EXPECT_TRUE(board->IsPaused());
  board->SetPaused(false);
  EXPECT_FALSE(board->IsPaused());
}

// Mistakes past the level's limit change nothing: play goes on, the level allows three and
// three slots show, none of them checked, also after an area fill with the wrong colour and
// when the level is opened again with its mistakes saved.
TEST_F(BoardTest, MistakesBeyondTheLimitChangeNothing) {
  TBoardMahjong* board = Open();
  auto expectSlots = [board](const char* when) {
    ASSERT_EQ(board->mErrorImages.size(), 4u) << when;
    for (size_t i = 0; i < board->mErrorImages.size(); ++i) {
      EXPECT_EQ(board->mErrorImages[i]->mShown, i < 3) << when << ", slot " << i;
      EXPECT_FALSE(board->mErrorImages[i]->mChecked) << when << ", slot " << i;
    }
  };
  for (int i = 0; i < 5; ++i) Paint(board, 0, 0, 1);
  EXPECT_EQ(board->mPicture.mMistakes, 5);
  EXPECT_EQ(board->mState, TBoardMahjong::kStatePlaying);
  expectSlots("after five mistakes");
  board->OnColourSelected(0);
  board->OnDoubleClick(CellEvent(board->mPicture, 1, 1));
  EXPECT_GT(board->mPicture.mMistakes, 5);
  expectSlots("after a wrong fill");
  board->StartLevel(0, 0);
  ASSERT_GT(board->mPicture.mMistakes, 5);
  expectSlots("opened again");
}

TEST_F(BoardTest, MessagesNeitherAdvanceNorDrawWhilePaused) {
  TBoardMahjong* board = Open();
  PaintAll(board);
  board->SetPaused(true);
  Run(board, 5.0f);
  EXPECT_EQ(board->mState, TBoardMahjong::kStatePlaying);
  EXPECT_TRUE(mScreens.mAsked.empty());
  board->SetPaused(false);
  FinishLevel(board);
  EXPECT_EQ(mScreens.mAsked, std::vector<std::string>{"levelcomplete"});
}

}  // namespace

// The board's messages stand at the middle of the design space, wherever the picture's view
// is (30, 40, 520, 520 here: its middle would be 290, 300). The fly-in hint of a level of the
// first stage after the second takes the rectangle across the view along the screen's bottom,
// (view x, 768 - 124), and its label stands 37 in from that corner, 1025 wide and 44 high.
TEST_F(BoardTest, MessagesStandAtTheDesignCentreAndTheFlyInHintAlongTheScreensBottom) {
  GetUserInfo()->mDifficulty->usetimer = 1;
  GetUserInfo()->mDifficulty->secsperonecell = 0.5f;  // 3 seconds in all
  PlaceBox(mWork, "paintview", "0.0.520.520", "30.40.520.520");
  TBoardMahjong* board = Open();
  ASSERT_EQ(board->mPicture.mViewRect.x, 30);
  board->StartLevel(0, 2);  // from the third level of the first stage on, a hint flies in
  auto newest = [board](auto* kind) {
    decltype(kind) found = nullptr;
    for (size_t i = 0; i < board->mMessages.GetCount(); ++i)
      if (auto* m = dynamic_cast<decltype(kind)>(board->mMessages.GetObject(i))) found = m;
    return found;
  };
  Run(board, 1.6f);  // 1.5 s after the start
  TVendiraHintText* hint = newest(static_cast<TVendiraHintText*>(nullptr));
  ASSERT_NE(hint, nullptr);
  EXPECT_FLOAT_EQ(hint->mX, 30.0f);
  EXPECT_FLOAT_EQ(hint->mY, 644.0f);
  EXPECT_EQ(hint->mLabel.GetX(), 67);
  EXPECT_EQ(hint->mLabel.GetY(), 681);
  EXPECT_EQ(hint->mLabel.GetWidth(), 1025);
  EXPECT_EQ(hint->mLabel.GetHeight(), 44);

  Run(board, 2.0f);  // time is up
  EffectGo* timeUp = newest(static_cast<EffectGo*>(nullptr));
  ASSERT_NE(timeUp, nullptr);
  EXPECT_EQ(timeUp->mTag, 2);
  EXPECT_FLOAT_EQ(timeUp->mCentreX, 683.0f);
  EXPECT_FLOAT_EQ(timeUp->mCentreY, 384.0f);

  board->StartLevel(0, 0);
  board->CompleteByCommand();
  EffectGo* complete = newest(static_cast<EffectGo*>(nullptr));
  ASSERT_NE(complete, nullptr);
  EXPECT_EQ(complete->mTag, 1);
  EXPECT_FLOAT_EQ(complete->mCentreX, 683.0f);
  EXPECT_FLOAT_EQ(complete->mCentreY, 384.0f);
}

TEST_F(BoardTest, ColourArrowsAreDisabledWhenEveryColourFitsOnOnePage) {
  TBoardMahjong* board = Open();
  ASSERT_EQ(board->mColourTable.mPageCount, 1);
  ASSERT_NE(board->mColourUpButton, nullptr);
  ASSERT_NE(board->mColourDownButton, nullptr);
  EXPECT_TRUE(board->mColourUpButton->mDisabled);
  EXPECT_TRUE(board->mColourDownButton->mDisabled);
  Run(board, 0.5f);
  EXPECT_TRUE(board->mColourUpButton->mDisabled);
  EXPECT_TRUE(board->mColourDownButton->mDisabled);
}

// A difficulty change in the middle of a level takes the new fill recharge at once; the countdown
// under way runs on as it started, whatever the new seconds per cell.
TEST_F(BoardTest, DifficultyChangeMidLevelLeavesTheRunningCountdownAlone) {
  GetUserInfo()->mDifficulty->usetimer = 1;
  GetUserInfo()->mDifficulty->secsperonecell = 4.0f;  // 24 s for 6 cells
  TBoardMahjong* board = Open();
  ASSERT_FLOAT_EQ(board->mTimer.mSeconds, 24.0f);
  Run(board, 2.0f, 0.25f);
  ASSERT_NEAR(board->mTimer.mSeconds, 22.0f, 1e-3);
  struct Case {
    float secondsPerCell;
    int fillRecharge;
  } cases[] = {{3.0f, 12}, {2.0f, 6}, {9.0f, 40}};
  float left = 22.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.secondsPerCell);
    GetUserInfo()->mDifficulty->secsperonecell = c.secondsPerCell;
    GetUserInfo()->mDifficulty->fillcolorrecharge = c.fillRecharge;
    board->OnSettingsChanged();
    EXPECT_NEAR(board->mTimer.mSeconds, left, 1e-3);
    ASSERT_NE(board->mFillButton, nullptr);
    EXPECT_FLOAT_EQ(board->mFillButton->mRegenerationTime, static_cast<float>(c.fillRecharge));
    Run(board, 1.0f, 0.25f);
    left -= 1.0f;
    EXPECT_NEAR(board->mTimer.mSeconds, left, 1e-3);
    EXPECT_EQ(board->mTimerLabel->mText, StringToWide(StringFormat("0 : %02d", static_cast<int>(left))));
  }
}

// The navigator's reported point pans the picture as it is. An odd-sized navigator off a whole
// screen unit puts its point left of and above its middle: 101 x 61 at (10, 400) reports
// (50 / 101, 30 / 61), and a 12 x 8 picture of 26-unit cells (312 x 208 units) pans by
// trunc(156 x (50 / 101 - 0.5) x 2) = -1 and trunc(104 x (30 / 61 - 0.5) x 2) = -1. A point
// mirrored about the middle would pan by +1.
TEST_F(BoardTest, NavigatorResetPansThePictureByItsPointAsItIs) {
  PlaceBox(mWork, "offsettable", "600.400.0.0", "10.400.0.0");
  WriteSolidImage("textures/gui/gamescreen/tableback.png", 101, 61, TestRgba{200, 200, 200, 255});
  ASSERT_TRUE(WritePalettedPng((mWork / "assets/textures/pics/a0.png").string(), 12, 8,
                               {{255, 0, 0}, {0, 0, 255}}, std::vector<uint8_t>(96, 0)));
  TBoardMahjong* board = Open();
  TPaintByNumber& picture = board->mPicture;
  ASSERT_EQ(picture.GetColumnCount(), 12);
  ASSERT_EQ(picture.GetRowCount(), 8);
  ASSERT_EQ(board->mNavigator.GetX(), 10.0f);
  ASSERT_EQ(board->mNavigator.GetWidth(), 101);

  // The fit button resets the view and then the navigator, whose report pans the picture.
  board->OnButtonClick(0, nullptr, 0, board->mFitButton);
  EXPECT_EQ(board->mNavigator.mPointOffsetX, 50);
  EXPECT_EQ(board->mNavigator.mPointOffsetY, 30);
  EXPECT_EQ(picture.mPanX, -1);
  EXPECT_EQ(picture.mPanY, -1);
  // The same level started again: the reset at the start reports to the board as well.
  picture.mPanX = picture.mPanY = 7;
  board->StartLevel(0, 0);
  EXPECT_EQ(picture.mPanX, -1);
  EXPECT_EQ(picture.mPanY, -1);
}

// The navigator shows where the view is on a zoomed picture; it takes no presses: a press, a
// drag and a release on it leave the view and its point where they were, and paint nothing.
// The navigator's frame here is 100 x 60 at (600, 400), the picture 3 x 2 cells of 26: 78 x 52
// picture units.
TEST_F(BoardTest, NavigatorShowsTheViewAndAPressOnItDoesNotMoveIt) {
  WriteSolidImage("textures/gui/gamescreen/tableback.png", 100, 60, TestRgba{200, 200, 200, 255});
  TBoardMahjong* board = Open();
  TPaintByNumber& picture = board->mPicture;
  picture.mZoom = picture.mMaxZoom;
  Run(board, 0.05f);
  EXPECT_EQ(board->mNavigator.mPointOffsetX, 50);  // the view's middle is the picture's middle
  EXPECT_EQ(board->mNavigator.mPointOffsetY, 30);

  // A press at three quarters of the frame's width, dragged to a quarter of it, then let go.
  board->OnMouseDown(MouseAt(675, 430, 1));
  board->OnMouseDrag(MouseAt(625, 415, 1));
  board->OnMouseMove(MouseAt(625, 415, 1));
  board->OnMouseUp(MouseAt(625, 415, 1));
  Run(board, 0.05f);
  EXPECT_EQ(picture.mPanX, 0);
  EXPECT_EQ(picture.mPanY, 0);
  EXPECT_EQ(board->mNavigator.mPointOffsetX, 50);
  EXPECT_EQ(board->mNavigator.mPointOffsetY, 30);
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) EXPECT_TRUE(picture.GetCell(r, c)->IsUnpainted());
  EXPECT_EQ(picture.mMistakes, 0);

  // A pan of the picture itself (right button) moves the point.
  picture.mPanX = -39;
  Run(board, 0.05f);
  EXPECT_EQ(board->mNavigator.mPointOffsetX, 100);
  // The fit button puts both back.
  board->OnButtonClick(0, nullptr, 0, board->mFitButton);
  Run(board, 0.05f);
  EXPECT_EQ(picture.mPanX, 0);
  EXPECT_EQ(board->mNavigator.mPointOffsetX, 50);
}
