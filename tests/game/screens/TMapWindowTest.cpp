/*
 * Tests the level map screen against the sample data. It covers how level boxes are laid out on
 * the "mapboardbox" grid, how thumbnails follow saved progress, how levels split into pages of
 * eight, and how the mode tabs behave. It also checks that later pages stay locked until stage 0
 * is finished, along with mouse handling on boxes, the first tip's timer and the reload of lost
 * textures. The fixture adds a user and opens the map with Show, then reads the current page's
 * boxes through mPageSet.CurrentGroup. Paint writes progress files before OpenMap, so the
 * thumbnails and complete marks reflect them.
 */
#include "game/screens/TMapWindow.h"

#include <gtest/gtest.h>

#include "game/TPaintByNumber.h"
#include "game/TPaintByNumberItem.h"
#include "game/TUserInfo.h"
#include "game/screens/ScreenUnitKit.h"
#include "game/screens/TMainMenu.h"
#include "widgets/TMyButton.h"
#include "widgets/TMyTutorialWindow.h"

namespace {

class TMapWindowTest : public ScreenUnitTest {
 protected:
  void SetUp() override {
    ScreenUnitTest::SetUp();
    // Adding "Ann" gives Settings a current user, whose key Paint passes to Build and whose mode
    // record the tests read and change.
    Settings()->AddUser("Ann");
  }
  void TearDown() override {
    // The window manager and the tutorial window are deleted after each test, so the next test
    // builds new ones and no tip from one test leaks into TipAsked in the next.
    delete TMyWindowManager::InstanceIfExists();
    DeleteTutorialWindow();
    ScreenUnitTest::TearDown();
  }
  TMapWindow* OpenMap() {
    auto* map = new TMapWindow();
    Show(map);
    return map;
  }
  TMapGroup& Boxes(TMapWindow* map) {
    // This shared static group is returned when the page has no group, so tests of empty pages can
    // call size or empty without a null check; nothing may add to it.
    static TMapGroup none;
    TMapGroup* group = map->mPageSet.CurrentGroup();
    return group ? *group : none;
  }
  // Clicks the box's centre; for example, a box at x 100 with w 200 is clicked at x 200.
  void ClickBox(TMapBoard& box) { Click(box.x + box.w / 2, box.y + box.h / 2); }
  // Paints cells of a level picture in the player's progress file: every cell when all is set,
  // else only the top-left cell, in its right colour.
  void Paint(const std::string& picture, bool all) {
    // ASSERT_TRUE inside this void helper only returns from the helper, so a failed build or save
    // ends Paint and the calling test keeps running with its failure recorded.
    TPaintByNumber p;
    p.Build(1, "textures/pics/" + picture, Settings()->GetCurrentUserKey());
    ASSERT_TRUE(p.HasCells());
    for (auto& row : p.mRows)
      for (TPaintByNumberItem* cell : row)
        if (all || (cell->mRow == 0 && cell->mColumn == 0)) cell->mShownColour = cell->mRightColour;
    ASSERT_TRUE(p.SaveProgress());
  }
  // Marks every level of stage 0 of the current mode as done.
  void FinishFirstStage() {
    TModeProgress& record = GetUserInfo()->GetCurrentModeRecord();
    // Indices 0 to 3 match the four boxes that the first page of the sample data shows.
    for (int i = 0; i < 4; ++i) record.ResultForWrite(i)->mBestPoints = 100;
  }
  bool TipAsked(const std::string& name) {
    TMyTutorialWindow* tip = TMyTutorialWindow::InstanceIfExists();
    return tip && tip->mStepName == name;
  }
  void WriteStages(const std::string& stagesBody) {
    // Clearing the tables before LoadStages means the map sees only the levels written here.
    WriteText("assets/stages.xml", "<root><stages folder=\"pics/\">" + stagesBody + "</stages></root>");
    ClearLevelTables();
    LoadStages();
  }
  static std::string Level(const std::string& file) {
    // Each level carries four "complete" star entries.
    return "<level filename=\"" + file + "\" stars=\"complete;complete;complete;complete\"/>";
  }
};

TEST_F(TMapWindowTest, FirstPageLaysTheStageOutOnTheInterfaceGrid) {
  TMapWindow* map = OpenMap();
  EXPECT_EQ(map->mId, 6);
  EXPECT_EQ(map->mPage, 0);
  TMapGroup& boxes = Boxes(map);
  ASSERT_EQ(boxes.size(), 4u);
  TUIBaseBox* grid = InterfaceUIInfo.FindBox("mapboardbox");
  ASSERT_NE(grid, nullptr);
  const int cell = map->mPageSet.mLevelImage.GetWidth();
  EXPECT_EQ(boxes[0]->x, grid->mX);
  EXPECT_EQ(boxes[0]->y, grid->mY);
  // Boxes step right by the grid width plus the level image width; with mW 200 and a 20-pixel
  // image, box 3 sits 660 pixels right of grid->mX.
  EXPECT_EQ(boxes[3]->x, grid->mX + 3 * (grid->mW + cell));
  EXPECT_EQ(boxes[2]->mPath, "textures/pics/tree.png");
  EXPECT_EQ(boxes[2]->mIndex, 2);
  EXPECT_EQ(boxes[0]->mPreviewX, 10);
  ASSERT_TRUE(boxes[0]->mThumbnail.GetTexture());
  EXPECT_EQ(boxes[0]->mThumbnail.GetTexture()->GetWidth(), 200u);
  // Two stages: two dots, "prevpage" off, "nextpage" on.
  EXPECT_EQ(map->mPageDots->mCount, 2u);
  EXPECT_TRUE(map->mPrevPage->mDisabled);
  EXPECT_FALSE(map->mNextPage->mDisabled);
}

TEST_F(TMapWindowTest, ThumbnailsShowTheSavedProgressAndTheCompleteMark) {
  // The fully painted heart makes box 0 complete, while the house gets only its top-left cell, so
  // box 1 stays incomplete with one painted cell.
  Paint("heart.png", true);
  Paint("house.png", false);
  TMapWindow* map = OpenMap();
  TMapGroup& boxes = Boxes(map);
  ASSERT_EQ(boxes.size(), 4u);
  EXPECT_TRUE(boxes[0]->mComplete);
  EXPECT_FALSE(boxes[1]->mComplete);
  EXPECT_FALSE(boxes[2]->mComplete);
  // The house is 12 x 12 on a 200 x 200 thumbnail (cells of 16.7 pixels): its painted top-left
  // cell shows its colour, the cells around it the pale shade of theirs.
  RefPtr<TTexture> house = boxes[1]->mThumbnail.GetTexture();
  TPaintByNumber picture;
  picture.Build(1, "textures/pics/house.png", Settings()->GetCurrentUserKey());
  ASSERT_TRUE(picture.GetCell(0, 0)->IsCorrect());
  // Pixel (8, 8) lies inside the first cell, which spans about 0 to 16.7 pixels; 8 + 17 * 5 = 93
  // falls in row 93 / 16.7 ≈ 5, an unpainted cell.
  const TestRgba painted = TexturePixel(house, 8, 8);
  const TRgbaF& colour = picture.mPalette[static_cast<size_t>(picture.GetCell(0, 0)->mRightColour)];
  // The two-unit tolerance covers rounding the float palette colour to a byte.
  EXPECT_NEAR(painted.r, colour.r * 255.0f, 2.0f);
  EXPECT_NEAR(painted.g, colour.g * 255.0f, 2.0f);
  EXPECT_NEAR(painted.b, colour.b * 255.0f, 2.0f);
  EXPECT_EQ(painted.a, 255);
  EXPECT_FALSE(painted == TexturePixel(house, 8, 8 + 17 * 5));
}

TEST_F(TMapWindowTest, NineLevelsMakeTwoGroupsOfWhichOnlyTheFirstShows) {
  std::string levels;
  // Nine files, with heart used twice, exceed one group's eight boxes, so the second group holds
  // the ninth alone.
  const char* files[] = {"heart.png",  "house.png", "tree.png", "boat.png", "fish.png",
                         "flower.png", "cup.png",   "sun.png",  "heart.png"};
  for (const char* f : files) levels += Level(f);
  WriteStages("<stage>" + levels + "</stage>");
  TMapWindow* map = OpenMap();
  ASSERT_EQ(map->mPageSet.mGroups.size(), 2u);
  EXPECT_EQ(map->mPageSet.mGroups[0]->size(), 8u);
  EXPECT_EQ(map->mPageSet.mGroups[1]->size(), 1u);
  EXPECT_EQ(Boxes(map).size(), 8u);
  // The eighth box is the last of the second row.
  EXPECT_EQ(Boxes(map)[7]->y, Boxes(map)[4]->y);
  EXPECT_GT(Boxes(map)[4]->y, Boxes(map)[0]->y);
}

TEST_F(TMapWindowTest, StageOutsideTheTableShowsAnEmptyPage) {
  // Stage 7 lies past the stage table, yet the page follows the record; the click, run and draw on
  // the empty page must leave the map on top.
  GetUserInfo()->GetCurrentModeRecord().mStage = 7;
  TMapWindow* map = OpenMap();
  EXPECT_EQ(map->mPage, 7);
  EXPECT_TRUE(Boxes(map).empty());
  Click(300, 300);
  Run(2.0f);
  Windows()->Draw();
  EXPECT_EQ(TopScreen(), map);
  EXPECT_TRUE(map->mNextPage->mDisabled);
}

TEST_F(TMapWindowTest, EmptyModeTableShowsAnEmptyPageWithoutDots) {
  WriteStages("<stage>" + Level("heart.png") + "</stage>");
  TMapWindow* map = OpenMap();
  // After WriteStages the mode-1 table is empty, so switching to it gives no boxes, no dots and
  // both arrows disabled. Switching back to mode 0 shows the one written level.
  ClickWindow(map->mUsual);
  EXPECT_EQ(GetUserInfo()->mPlayMode, 1);
  EXPECT_TRUE(Boxes(map).empty());
  EXPECT_EQ(map->mPageDots->mCount, 0u);
  EXPECT_TRUE(map->mNextPage->mDisabled);
  EXPECT_TRUE(map->mPrevPage->mDisabled);
  Run(0.5f);
  Windows()->Draw();
  ClickWindow(map->mMixed);
  EXPECT_EQ(GetUserInfo()->mPlayMode, 0);
  EXPECT_EQ(Boxes(map).size(), 1u);
  EXPECT_EQ(map->mPageDots->mCount, 1u);
}

TEST_F(TMapWindowTest, ModeTabsShowTheCurrentModeNormalAndTheOtherDimmed) {
  TMapWindow* map = OpenMap();
  int state = -1;
  // Only the first call's return value is checked; the later calls just refill state.
  ASSERT_TRUE(map->GetButtonDrawState(map->mMixed, &state));
  EXPECT_EQ(state, kButtonNormal);
  map->GetButtonDrawState(map->mUsual, &state);
  EXPECT_EQ(state, kButtonDisabled);
  ClickWindow(map->mUsual);
  map->GetButtonDrawState(map->mMixed, &state);
  EXPECT_EQ(state, kButtonDisabled);
  // "usual" shows the stages of the other table: one stage, one dot.
  EXPECT_EQ(Boxes(map).size(), 2u);
  EXPECT_EQ(Boxes(map)[0]->mPath, "textures/pics/cup.png");
  EXPECT_EQ(map->mPageDots->mCount, 1u);
  EXPECT_FALSE(map->mMixed->mDrawnByParent);
}

TEST_F(TMapWindowTest, LaterPagesStayLockedUntilTheFirstStageIsDone) {
  TMapWindow* map = OpenMap();
  // While stage 0 is unfinished, the next-page click keeps page 0 and asks for the locked tip;
  // after FinishFirstStage, the same click moves to page 1.
  ClickWindow(map->mNextPage);
  EXPECT_EQ(map->mPage, 0);
  EXPECT_TRUE(TipAsked("TipMapLockedCities"));
  EXPECT_FALSE(map->AllowPageChange());
  FinishFirstStage();
  ClickWindow(map->mNextPage);
  EXPECT_EQ(map->mPage, 1);
  EXPECT_EQ(Boxes(map).size(), GetStageTable(0)[1]->mLevels.size());
  EXPECT_EQ(map->mPageDots->mCurrent, 1);
  // Page 1 is the last of the two stages, so next is disabled and previous enabled.
  EXPECT_TRUE(map->mNextPage->mDisabled);
  EXPECT_FALSE(map->mPrevPage->mDisabled);
  ClickWindow(map->mPrevPage);
  EXPECT_EQ(map->mPage, 0);
}

TEST_F(TMapWindowTest, PressOnOneBoxAndReleaseOnAnotherOpensTheSecond) {
  TMapWindow* map = OpenMap();
  TMapGroup& boxes = Boxes(map);
  // The pointer is pressed on box 0, dragged with the button held (the trailing 1) and released on
  // box 2, so level 2 of stage 0 is chosen and the fader leads to screen id 4.
  Send(kInputMouseMove, boxes[0]->x + 50, boxes[0]->y + 50);
  Send(kInputLeftDown, boxes[0]->x + 50, boxes[0]->y + 50);
  EXPECT_TRUE(boxes[0]->mPressed);
  Send(kInputMouseMove, boxes[2]->x + 50, boxes[2]->y + 50, 1);
  Send(kInputLeftUp, boxes[2]->x + 50, boxes[2]->y + 50);
  EXPECT_TRUE(Played("mapselectboard"));
  TModeProgress& record = GetUserInfo()->GetCurrentModeRecord();
  EXPECT_EQ(record.mStage, 0);
  EXPECT_EQ(record.mLevel, 2);
  EXPECT_NE(Windows()->GetRunningFader(), nullptr);
  Settle();
  EXPECT_EQ(TopScreen()->mId, 4);
}

TEST_F(TMapWindowTest, HoverPlaysItsSoundOnceAndShowsTheHand) {
  TMapWindow* map = OpenMap();
  TMapBoard& box = *Boxes(map)[1];
  // Both moves stay inside the same box, so the enter sound plays once; moving to (5, 5) leaves
  // the box and clears the hover.
  Send(kInputMouseMove, box.x + 20, box.y + 20);
  Send(kInputMouseMove, box.x + 40, box.y + 20);
  EXPECT_TRUE(box.mHovered);
  int enters = 0;
  for (const std::string& s : mSounds) enters += s == "btnmouseenter";
  EXPECT_EQ(enters, 1);
  ASSERT_FALSE(mCursors.empty());
  EXPECT_EQ(mCursors.back(), "hand");
  Send(kInputMouseMove, 5, 5);
  EXPECT_FALSE(box.mHovered);
}

TEST_F(TMapWindowTest, TipsComeOneAndAHalfSecondsAfterOpening) {
  auto* map = new TMapWindow();
  Windows()->ShowWindow(map, true, 1);
  // The map is shown when the fader covers the screen; from then on its tips count down.
  while (TopScreen() != map) Windows()->Update(0.01f);
  EXPECT_FLOAT_EQ(map->mFirstTipTimer, 1.5f);
  // 1.4 seconds is short of the 1.5-second timer; another 0.15 brings the total to 1.55, which
  // passes it.
  Run(1.4f, 0.01f);
  EXPECT_FALSE(TipAsked("TipMapClickToPlay"));
  Run(0.15f, 0.01f);
  EXPECT_TRUE(TipAsked("TipMapClickToPlay"));
}

TEST_F(TMapWindowTest, MenuButtonGoesBackToTheMainMenu) {
  TMapWindow* map = OpenMap();
  ClickWindow(map->mMenu);
  Settle();
  EXPECT_NE(dynamic_cast<TMainMenu*>(TopScreen()), nullptr);
}

TEST_F(TMapWindowTest, LostRenderTargetsAreRenderedAgain) {
  Paint("heart.png", true);
  TMapWindow* map = OpenMap();
  // Unloading the thumbnail stands for a lost render target; OnRenderTargetsReset must draw it
  // again and log the reload.
  Boxes(map)[0]->mThumbnail.Unload();
  map->OnRenderTargetsReset();
  EXPECT_TRUE(Boxes(map)[0]->mThumbnail.GetTexture());
  EXPECT_NE(Log().find("reload textures"), std::string::npos);
}

}  // namespace
