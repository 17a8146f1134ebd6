// The game board's view: its widgets, pointer routing, zoom and pan, labels and tips.
#include "game/TBoardMahjong.h"

#include "game/TStandartRegenerateButton.h"
#include "tests/game/BoardTestKit.h"
#include "widgets/TBaseSlider.h"
#include "widgets/TMyButton.h"
#include "widgets/TMyTutorialWindow.h"

namespace {

TEST_F(BoardTest, BuildViewMakesTheWidgetsOfTheDescribedBoxes) {
  TBoardMahjong* board = Open();
  EXPECT_NE(board->mMenuButton, nullptr);
  EXPECT_NE(board->mFitButton, nullptr);
  EXPECT_NE(board->mColourUpButton, nullptr);
  EXPECT_NE(board->mColourDownButton, nullptr);
  EXPECT_NE(board->mZoomSlider, nullptr);
  EXPECT_NE(board->mShadeSlider, nullptr);
  EXPECT_NE(board->mGameTypeLabel, nullptr);
  EXPECT_NE(board->mTimerLabel, nullptr);
  ASSERT_NE(board->mFillButton, nullptr);
  EXPECT_EQ(board->mFillButton->mId, 1);
  EXPECT_FALSE(board->mFillButton->mMouseReactions);
  ASSERT_NE(board->mBackImage, nullptr);
  EXPECT_FALSE(board->mBackImage->mDrawnByParent);
  EXPECT_EQ(board->mErrorImages.size(), 4u);
  EXPECT_EQ(board->mPicture.mViewRect.w, 520);
  EXPECT_FLOAT_EQ(board->mColourTable.GetX(), 600.0f);
  // Every widget is a child of the game screen; hiding deletes them and forgets them.
  EXPECT_EQ(board->mMenuButton->mParent, mScreen);
  board->OnHide();
  EXPECT_TRUE(mScreen->mChildren.empty());
  EXPECT_EQ(board->mMenuButton, nullptr);
  EXPECT_TRUE(board->mErrorImages.empty());
  EXPECT_EQ(mSounds.back(), "music:stop");
}

TEST_F(BoardTest, TheProfileForgetsTheBoardWhenTheBoardGoes) {
  TBoardMahjong* board = Open();
  ASSERT_EQ(GetUserInfo()->mListener, board);
  DeleteBoard();
  EXPECT_EQ(GetUserInfo()->mListener, nullptr);
  // A flag set afterwards reaches nobody (a board left listening would be called here).
  GetUserInfo()->AddFlag("IHelpShown", "TipMoveToPaint");
  EXPECT_TRUE(GetUserInfo()->HasFlagValue("IHelpShown", "TipMoveToPaint"));
}

TEST_F(BoardTest, MissingBoxesLeaveTheirWidgetsOut) {
  InterfaceUIInfo.Clear();
  WriteText("assets/ui/interface.xml", "<ui><object name='paintview' type='rect' rect='0.0.520.520'/></ui>");
  ASSERT_TRUE(InterfaceUIInfo.LoadFile("ui/interface.xml"));
  TBoardMahjong* board = Open();
  EXPECT_EQ(board->mMenuButton, nullptr);
  EXPECT_EQ(board->mFillButton, nullptr);
  EXPECT_EQ(board->mZoomSlider, nullptr);
  EXPECT_TRUE(board->mErrorImages.empty());
  // Play goes on without them; the fill needs its indicator.
  Paint(board, 0, 0, 0);
  EXPECT_TRUE(board->mPicture.GetCell(0, 0)->IsCorrect());
  board->OnMouseWheel(MouseAt(100, 100, 1));
  board->OnDoubleClick(CellEvent(board->mPicture, 0, 1));
  EXPECT_TRUE(board->mPicture.GetCell(0, 1)->IsUnpainted());
}

TEST_F(BoardTest, DragPaintsEveryCellItPassesAndTheReleaseSavesTheProgress) {
  TBoardMahjong* board = Open();
  board->OnColourSelected(0);
  mSounds.clear();
  board->OnMouseDown(CellEvent(board->mPicture, 0, 0));
  board->OnMouseMove(CellEvent(board->mPicture, 0, 0));
  board->OnMouseMove(CellEvent(board->mPicture, 0, 1));
  board->OnMouseMove(CellEvent(board->mPicture, 1, 0));
  board->OnMouseUp(CellEvent(board->mPicture, 1, 0));
  for (auto at : {std::make_pair(0, 0), std::make_pair(0, 1), std::make_pair(1, 0)})
    EXPECT_TRUE(board->mPicture.GetCell(at.first, at.second)->IsCorrect());
  EXPECT_EQ(CountSound("fillcell"), 3);
  // Colour 0 is complete: the table moves on to colour 1.
  EXPECT_EQ(CountSound("colorcomplete"), 1);
  EXPECT_EQ(board->mColourTable.GetSelectedIndex(), 1);
  EXPECT_EQ(board->mPicture.mSelectedColour, 1);
  std::string file = ProgressFile("a0");
  ASSERT_EQ(file.size(), 4u + kRows * kColumns);
  EXPECT_EQ(file.substr(4), std::string("\x00\x00\xff\x00\xff\xff", 6));
}

TEST_F(BoardTest, RightDragPansAndPaintsNothing) {
  TBoardMahjong* board = Open();
  TMouseEvent from = CellEvent(board->mPicture, 0, 0, 2);
  board->OnMouseDown(from);
  board->OnMouseMove(MouseAt(from.x + 60, from.y, 2));
  board->OnMouseUp(MouseAt(from.x + 60, from.y, 2));
  EXPECT_NE(board->mPicture.mPanX, 0);
  EXPECT_TRUE(board->mPicture.GetCell(0, 0)->IsUnpainted());
  EXPECT_TRUE(ProgressFile("a0").empty());
}

// The press and release that follow the focus's return are let go (the moves of that press
// paint nothing either, and nothing is saved); the click after them paints. A second notice of
// the same return arms nothing more, and a click of the board's buttons ends the wait.
TEST_F(BoardTest, FirstPressAndReleaseAfterTheFocusReturnsAreIgnored) {
  TBoardMahjong* board = Open();
  board->OnColourSelected(0);
  board->SetPaused(true);
  board->SetPaused(false);
  board->SetPaused(false);
  const TMouseEvent first = CellEvent(board->mPicture, 0, 0);
  board->OnMouseDown(first);
  board->OnMouseMove(first);
  board->OnMouseMove(CellEvent(board->mPicture, 0, 1));
  board->OnMouseUp(CellEvent(board->mPicture, 0, 1));
  EXPECT_TRUE(board->mPicture.GetCell(0, 0)->IsUnpainted());
  EXPECT_TRUE(board->mPicture.GetCell(0, 1)->IsUnpainted());
  EXPECT_EQ(ProgressFile("a0"), "");
  Paint(board, 0, 0, 0);
  EXPECT_TRUE(board->mPicture.GetCell(0, 0)->IsCorrect());

  // Back again, the player's first click is on the fit button: the next click on a cell paints.
  board->SetPaused(true);
  board->SetPaused(false);
  ASSERT_NE(board->mFitButton, nullptr);
  board->OnButtonClick(TBoardMahjong::kGameScreenId, nullptr, 0, board->mFitButton);
  Paint(board, 0, 1, 0);
  EXPECT_TRUE(board->mPicture.GetCell(0, 1)->IsCorrect());
}

TEST_F(BoardTest, DoubleClickFillsOnlyWithAFullButtonAndStartsItsRecharge) {
  TBoardMahjong* board = Open();
  board->OnColourSelected(1);
  TMouseEvent at = CellEvent(board->mPicture, 1, 1);
  board->OnDoubleClick(at);
  // The start cell's neighbours of colour 1 are filled (the start cell itself through them).
  EXPECT_TRUE(board->mPicture.GetCell(0, 2)->IsCorrect());
  EXPECT_TRUE(board->mPicture.GetCell(1, 2)->IsCorrect());
  EXPECT_EQ(CountSound("fillarea"), 1);
  EXPECT_LT(board->mFillButton->GetCharge(), 1.0f);
  EXPECT_EQ(ProgressFile("a0").size(), 4u + kRows * kColumns);

  // Recharging: a second fill does nothing.
  board->OnColourSelected(0);
  board->OnDoubleClick(CellEvent(board->mPicture, 0, 0));
  EXPECT_TRUE(board->mPicture.GetCell(0, 1)->IsUnpainted());

  // Outside the view nothing happens either.
  board->mFillButton->SetFull();
  board->OnDoubleClick(MouseAt(530, 10, 1));
  EXPECT_FLOAT_EQ(board->mFillButton->GetCharge(), 1.0f);
}

TEST_F(BoardTest, FillButtonRechargesOverTheDifficultysTimeAndPlaysHint) {
  GetUserInfo()->mDifficulty->fillcolorrecharge = 2;
  TBoardMahjong* board = Open();
  EXPECT_FLOAT_EQ(board->mFillButton->mRegenerationTime, 2.0f);
  board->OnDoubleClick(CellEvent(board->mPicture, 1, 1));
  for (int i = 0; i < 50; ++i) mScreen->Update(0.05f);
  EXPECT_FLOAT_EQ(board->mFillButton->GetCharge(), 1.0f);
  EXPECT_EQ(CountSound("hint"), 1);
  EXPECT_NE(LogText().find("hint regeneration time 2.000000"), std::string::npos);
}

TEST_F(BoardTest, WheelZoomsInTenthsWithinTheLimitsAndTheSliderFollows) {
  TBoardMahjong* board = Open();
  TPaintByNumber& picture = board->mPicture;
  float start = picture.mZoom;
  board->OnMouseWheel(MouseAt(100, 100, -1));
  EXPECT_NEAR(picture.mZoom, start - 0.1f, 1e-5);
  for (int i = 0; i < 200; ++i) board->OnMouseWheel(MouseAt(100, 100, 1));
  EXPECT_FLOAT_EQ(picture.mZoom, picture.mMaxZoom);
  EXPECT_FLOAT_EQ(board->mZoomSlider->mPosition, 1.0f);
  for (int i = 0; i < 400; ++i) board->OnMouseWheel(MouseAt(100, 100, -1));
  EXPECT_FLOAT_EQ(picture.mZoom, picture.mMinZoom);
  EXPECT_FLOAT_EQ(board->mZoomSlider->mPosition, 0.0f);
  // The fit button brings the fit zoom back.
  board->OnButtonClick(4, mScreen, 0, board->mFitButton);
  EXPECT_FLOAT_EQ(picture.mZoom, picture.mFitZoom);
}

// Zooming out ends at the least zoom, 0.1 or half the fit, whichever is larger; a picture that
// fits only below 0.1 ends where it fits. A picture that fits between 0.1 and 0.2 goes on below
// its fit to 0.1. No step out ever shows the picture larger.
TEST_F(BoardTest, ZoomingOutNeverEnlargesThePicture) {
  // The view is 520 points square and a cell 26 points: a side of n cells fits at 20 / n.
  const struct {
    int side;
    float fit;
    float least;
  } cases[] = {{400, 0.05f, 0.05f},      {250, 0.08f, 0.08f},      {201, 20.0f / 201, 20.0f / 201},
               {200, 0.1f, 0.1f},        {199, 20.0f / 199, 0.1f}, {150, 20.0f / 150, 0.1f},
               {101, 20.0f / 101, 0.1f}, {100, 0.2f, 0.1f},        {20, 1.0f, 0.5f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.side);
    std::vector<uint8_t> indices(static_cast<size_t>(c.side * c.side), 0);
    indices[1] = 1;
    ASSERT_TRUE(WritePalettedPng((mWork / "assets/textures/pics/a0.png").string(), c.side, c.side,
                                 {{255, 0, 0}, {0, 0, 255}}, indices));
    TBoardMahjong* board = Open();
    TPaintByNumber& picture = board->mPicture;
    ASSERT_EQ(picture.GetColumnCount(), c.side);
    EXPECT_NEAR(picture.mFitZoom, c.fit, 1e-5);
    EXPECT_NEAR(picture.mZoom, c.fit, 1e-5);
    for (int step = 0; step < 40; ++step) {
      const float before = picture.mZoom;
      board->OnMouseWheel(MouseAt(100, 100, -1));
      ASSERT_LE(picture.mZoom, before) << "a step out enlarged the picture";
    }
    EXPECT_NEAR(picture.mZoom, c.least, 1e-5);
    EXPECT_FLOAT_EQ(board->mZoomSlider->mPosition, 0.0f);
    board->OnHide();
    DeleteBoard();
  }
}

TEST_F(BoardTest, ShadeSliderGreysTheBackgroundAndIsRestoredNextTime) {
  TBoardMahjong* board = Open();
  board->OnSliderChange(board->mShadeSlider->mId, 0.25f, board->mShadeSlider);
  EXPECT_FLOAT_EQ(board->mBackColour.r, 0.25f);
  EXPECT_FLOAT_EQ(GetUserInfo()->mBackShade, 0.25f);
  board->OnHide();
  board->mBackColour = TFloatColor(1.0f, 1.0f, 1.0f, 1.0f);
  board->BuildView();
  EXPECT_FLOAT_EQ(board->mBackColour.g, 0.25f);
  EXPECT_FLOAT_EQ(board->mShadeSlider->mPosition, 0.25f);
}

TEST_F(BoardTest, TimerLabelShowsMinutesAndTwoDigitSecondsAndHoursWhenThereAreAny) {
  struct Case {
    float seconds;
    const char* text;
  } cases[] = {{65.0f, "1 : 05"}, {3725.0f, "1 : 02 : 05"}, {59.9f, "0 : 59"},    {610.0f, "10 : 10"},
               {-5.0f, "0 : 00"}, {6398.0f, "1 : 46 : 38"}, {3599.9f, "59 : 59"}, {36000.0f, "10 : 00 : 00"}};
  for (const Case& c : cases) {
    TStopwatch timer;
    timer.mSeconds = c.seconds;
    EXPECT_EQ(TBoardMahjong::FormatTimerText(timer), c.text) << c.seconds;
  }
}

TEST_F(BoardTest, GameTypeKeyOfEachLayoutType) {
  struct Case {
    int layType;
    const char* key;
  } cases[] = {{0, "GameOneColor"},
               {1, "GameThreeColor"},
               {10, "GameThreeColor"},
               {14, "GameThreeColor"},
               {2, "GameShapes"},
               {5, "GameRome"},
               {6, "GameLabyrinth"},
               {7, "GameMysteryLands"},
               {8, "GameMixColors"},
               {13, "GameLego"},
               {3, ""},
               {12, ""},
               {15, ""}};
  for (const Case& c : cases) EXPECT_EQ(TBoardMahjong::GameTypeKey(c.layType), c.key) << c.layType;
}

TEST_F(BoardTest, FirstLevelSchedulesTheFirstTipAndItsFollowUp) {
  TBoardMahjong* board = Open();
  Run(board, 0.9f);
  EXPECT_EQ(LogText().find("show tutorial TipMoveToPaint"), std::string::npos);
  Run(board, 0.2f);
  EXPECT_NE(LogText().find("show tutorial TipMoveToPaint"), std::string::npos);
  // The player closes the tip: the board hears of it and schedules the next one.
  TMyTutorialWindow::Instance()->Close(0);
  for (int i = 0; i < 40; ++i) TMyWindowManager::Instance()->Update(0.05f);
  Run(board, 0.6f);
  EXPECT_NE(LogText().find("tutorial window done = TipMoveToPaint"), std::string::npos);
  EXPECT_NE(LogText().find("show tutorial TipChangeColor"), std::string::npos);
}

TEST_F(BoardTest, StrokesInTheFirstStageShowTipsByCompleteColours) {
  Mode().mLevel = 1;
  TBoardMahjong* board = Open();
  Paint(board, 0, 0, 0);
  Paint(board, 0, 1, 0);
  Paint(board, 1, 0, 0);  // colour 0 complete
  EXPECT_NE(LogText().find("show tutorial TipChangeScale"), std::string::npos);
  TMyTutorialWindow::Instance()->Close(0);
  for (int i = 0; i < 40; ++i) TMyWindowManager::Instance()->Update(0.05f);
  Run(board, 1.1f);
  EXPECT_NE(LogText().find("show tutorial TipDoubleToFill"), std::string::npos);
}

TEST_F(BoardTest, MenuButtonAsksForTheGameMenuUnlessAScreenSwitchOrDialogIsUnderWay) {
  TBoardMahjong* board = Open();
  board->OnButtonClick(4, mScreen, 0, board->mMenuButton);
  EXPECT_EQ(mScreens.mAsked, std::vector<std::string>{"gamemenu"});
  EXPECT_NE(LogText().find("no game menu; staying on the game screen"), std::string::npos);
  TMyWindow* box = new TMyWindow();
  box->mId = TBoardMahjong::kMessageBoxId;
  TMyWindowManager::Instance()->ShowModal(box, 0.0f);
  board->OnButtonClick(4, mScreen, 0, board->mMenuButton);
  EXPECT_EQ(mScreens.mAsked.size(), 1u);
}

}  // namespace
