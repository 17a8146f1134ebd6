// Playing the first level from start to finish, as a player would: the engine started for real
// on the game's own sample data, the game screen opened on level 1, and the level painted with
// SDL pointer events through the frame loop and the window manager: colours picked in the
// colour table, cells painted by dragging, one area filled by a double click, one mistake,
// until the picture is complete and the level complete window has shown the stars; its "next"
// then leads back to the level map.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/DisplayState.h"
#include "app/EngineServices.h"
#include "app/FrameLoop.h"
#include "app/FrameSignature.h"
#include "app/TRenderer.h"
#include "app/Startup.h"
#include "app/TSettings.h"
#include "app/platform/Clock.h"
#include "game/TBoardMahjong.h"
#include "game/TDifficultySettings.h"
#include "game/TPaintByNumberItem.h"
#include "game/TPictureViewCache.h"
#include "game/TLevelInfo.h"
#include "game/TStageInfo.h"
#include "game/TUserInfo.h"
#include "game/screens/BoardPlaces.h"
#include "game/screens/GameServices.h"
#include "game/screens/TLevelCompleteWindow.h"
#include "game/screens/TMapWindow.h"
#include "game/screens/TRoomWindow.h"
#include "support/IndexedImages.h"
#include "support/PalettedPng.h"
#include "support/TestFolders.h"
#include "widgets/TBaseSlider.h"
#include "widgets/TMyButton.h"
#include "graphics/TTexture.h"
#include "widgets/TMyImage.h"
#include "widgets/TMyWindowManager.h"
#include "widgets/TSimpleTextImage.h"
#include "widgets/TUIInfoHolder.h"
#include "widgets/TUIWindowBoxes.h"

namespace {

using boardplaces::Point;

class PlayLevelTest : public TestFolders {
 protected:
  void SetUp() override {
    TestFolders::SetUp();
    ASSERT_TRUE(CopySampleAssets());
    ResetDisplayState();
    ResetFrameLoopState();
    UseManualClock(true, 1000);
    RegisterGameServices();
    LoadTerms();
    ASSERT_EQ(StartEngine(), 0) << SDL_GetError();
    SetLastTick(GetTicks());
    // Window pixels are design units; the size events start-up left would scale to the window.
    GetDisplayState().mScaleX = 1.0f;
    GetDisplayState().mScaleY = 1.0f;
    SDL_PumpEvents();
    SDL_FlushEvent(SDL_WINDOWEVENT);
  }
  void TearDown() override {
    ShutdownApplication(false);
    SetShuttingDown(false);
    SetEngineServices(nullptr);
    SetSettingsFactory(nullptr);
    UseManualClock(false);
    ResetFrameLoopState();
    ResetDisplayState();
    TestFolders::TearDown();
  }

  // Frames of 16 ms: the application task updates the windows once per frame.
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      AdvanceManualTicks(16);
      RunFrameLoop();
    }
  }
  void Seconds(float seconds) { Frames(static_cast<int>(seconds * 1000.0f / 16.0f) + 1); }

  static void Push(const SDL_Event& event) {
    SDL_Event copy = event;
    ASSERT_EQ(SDL_PushEvent(&copy), 1) << SDL_GetError();
  }
  static void Move(Point at, bool leftHeld) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_MOUSEMOTION;
    e.motion.x = at.x;
    e.motion.y = at.y;
    e.motion.state = leftHeld ? SDL_BUTTON_LMASK : 0;
    Push(e);
  }
  static void Button(Uint32 type, Point at, Uint8 clicks) {
    SDL_Event e;
    SDL_zero(e);
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = at.x;
    e.button.y = at.y;
    e.button.clicks = clicks;
    Push(e);
  }
  // A click: the pointer comes, the left button goes down and up; one frame each.
  void Click(Point at) {
    Move(at, false);
    Frames(1);
    Button(SDL_MOUSEBUTTONDOWN, at, 1);
    Frames(1);
    Button(SDL_MOUSEBUTTONUP, at, 1);
    Frames(1);
  }
  void DoubleClick(Point at) {
    Click(at);
    Button(SDL_MOUSEBUTTONDOWN, at, 2);
    Frames(1);
    Button(SDL_MOUSEBUTTONUP, at, 2);
    Frames(1);
  }
  // Pressed on the first point, dragged over the others, released on the last. The pointer
  // moves a little inside each cell, as a hand does, so the press's own cell is passed too.
  void Drag(const std::vector<Point>& path) {
    ASSERT_FALSE(path.empty());
    Move(path.front(), false);
    Frames(1);
    Button(SDL_MOUSEBUTTONDOWN, path.front(), 1);
    Frames(1);
    for (const Point& at : path) {
      Move(Point{at.x + 2, at.y + 1}, true);
      Frames(1);
    }
    Button(SDL_MOUSEBUTTONUP, path.back(), 1);
    Frames(1);
  }

  TBoardMahjong* Board() { return PeekBoard(); }
  TPaintByNumber& Picture() { return Board()->mPicture; }
  Point CellCentre(const TPaintByNumberItem* cell) { return boardplaces::CellCentre(Picture(), cell); }
  Point SwatchCentre(int colour) { return boardplaces::SwatchCentre(Board(), colour); }
  std::vector<TPaintByNumberItem*> CellsOf(int colour) { return boardplaces::CellsOf(Picture(), colour); }
  std::vector<Point> Centres(const std::vector<TPaintByNumberItem*>& cells) {
    std::vector<Point> points;
    for (const TPaintByNumberItem* cell : cells) points.push_back(CellCentre(cell));
    return points;
  }
  // A cell of the colour with a neighbour of the same colour, so that a fill from it spreads.
  TPaintByNumberItem* FillStart(int colour) {
    for (TPaintByNumberItem* cell : CellsOf(colour)) {
      TPaintByNumberItem* right = Picture().GetCell(cell->mRow, cell->mColumn + 1);
      if (right && right->IsVisible() && right->mRightColour == colour) return cell;
    }
    return nullptr;
  }
  std::string Log() { return ReadText(UserFolder() + "/log.txt"); }
  // A player who has seen every tip, at a level of the first play mode.
  static void MakePlayerAt(int stage, int level) {
    TSettings* settings = GetSettings();
    ASSERT_NE(settings, nullptr);
    settings->AddUser("Tester");
    TUserInfo* profile = GetUserInfo();
    for (TUIBaseBox* box : InterfaceUIInfo.mBoxes)
      if (dynamic_cast<TUITutorial*>(box)) profile->AddFlag("IHelpShown", box->mName);
    profile->GetCurrentModeRecord().mStage = stage;
    profile->GetCurrentModeRecord().mLevel = level;
  }
  // The first level, tips seen, the pointer resting where it covers nothing, settled.
  void OpenFirstLevel() {
    MakePlayerAt(0, 0);
    TMyWindowManager::Instance()->ShowWindow(new TRoomWindow(), true, 1);
    Move(Point{1, 1}, false);
    Seconds(3.0f);
    ASSERT_NE(Board(), nullptr);
    ASSERT_EQ(Board()->mState, TBoardMahjong::kStatePlaying);
  }
};

TEST_F(PlayLevelTest, FirstLevelPlayedThroughTheWindowManagerToItsStarsThenNextShowsTheMap) {
  // A new player who has seen the tips, in the casual difficulty, at the first level.
  TSettings* settings = GetSettings();
  ASSERT_NE(settings, nullptr);
  settings->AddUser("Tester");
  TUserInfo* profile = GetUserInfo();
  profile->mDifficultyMode = 0;
  *profile->mDifficulty = GetDifficultySettings()->GetPreset(0);
  for (const char* tip :
       {"TipMoveToPaint", "TipChangeColor", "TipScaleFit", "TipUseArrowsToScroll", "TipUseRightMouse",
        "TipDoubleToFill", "TipChangeScale", "TipChangeBackColor", "TipFillAllToComplete"})
    profile->AddFlag("IHelpShown", tip);
  profile->GetCurrentModeRecord().mStage = 0;
  profile->GetCurrentModeRecord().mLevel = 0;
  settings->SaveCurrentUserInfo();

  // The level map would open the game screen like this.
  TMyWindowManager* windows = TMyWindowManager::Instance();
  TRoomWindow* room = new TRoomWindow();
  windows->ShowWindow(room, true, 1);
  Seconds(1.5f);
  ASSERT_EQ(windows->GetMainStack().back(), room);
  ASSERT_NE(Board(), nullptr);
  ASSERT_EQ(Board()->mState, TBoardMahjong::kStatePlaying);
  ASSERT_EQ(Board()->mLevelIndex, 0);
  const int colours = Picture().mColourCount;
  ASSERT_GE(colours, 3);
  ASSERT_EQ(Board()->mColourTable.GetSelectedIndex(), 0);

  // Colour 0 is selected at the start: paint all of it in one drag.
  Drag(Centres(CellsOf(0)));
  for (TPaintByNumberItem* cell : CellsOf(0)) EXPECT_TRUE(cell->IsCorrect());
  EXPECT_TRUE(Picture().mCompleteMarks[0]);
  // The table moved on to the next colour by itself.
  EXPECT_EQ(Board()->mColourTable.GetSelectedIndex(), 1);

  // Pick colour 2 in the table and paint one cell of colour 1 with it: the mistake.
  Click(SwatchCentre(2));
  EXPECT_EQ(Picture().mSelectedColour, 2);
  TPaintByNumberItem* fillStart = FillStart(1);
  ASSERT_NE(fillStart, nullptr);
  Click(CellCentre(fillStart));
  EXPECT_EQ(Picture().mMistakes, 1);
  EXPECT_FALSE(fillStart->IsCorrect());

  // Back to colour 1, and one double click fills its area, mending the wrong cell too.
  Click(SwatchCentre(1));
  EXPECT_EQ(Picture().mSelectedColour, 1);
  ASSERT_FLOAT_EQ(Board()->mFillButton->GetCharge(), 1.0f);
  DoubleClick(CellCentre(fillStart));
  EXPECT_TRUE(fillStart->IsCorrect());
  EXPECT_LT(Board()->mFillButton->GetCharge(), 1.0f);
  // Whatever of colour 1 the area did not reach, cell by cell.
  for (TPaintByNumberItem* cell : CellsOf(1))
    if (!cell->IsCorrect()) Click(CellCentre(cell));
  EXPECT_TRUE(Picture().mCompleteMarks[1]);

  // The remaining colours by dragging, each picked in the table unless it is selected already.
  for (int colour = 2; colour < colours; ++colour) {
    if (Picture().mSelectedColour != colour) Click(SwatchCentre(colour));
    Drag(Centres(CellsOf(colour)));
  }
  EXPECT_TRUE(Picture().IsComplete());
  EXPECT_TRUE(Board()->mCompleted);
  EXPECT_EQ(Picture().mMistakes, 1);

  // The message plays, then the level ends and the level complete window flies in and shows
  // the stars one after another.
  Seconds(4.0f);
  TLevelCompleteWindow* window =
      dynamic_cast<TLevelCompleteWindow*>(windows->FindWindowById(TBoardMahjong::kLevelCompleteId));
  ASSERT_NE(window, nullptr);
  Seconds(3.0f);
  // Casual stars: finished, at most two mistakes, within 90% of the time allowed.
  EXPECT_EQ(window->mResult.mStarsEarned, 3);
  EXPECT_EQ(window->GetShownStars(), 3);
  // Each star says what earns it: the time star the 80 cells x 4 seconds allowed.
  ASSERT_EQ(window->mStarTexts.size(), 3u);
  EXPECT_EQ(window->mStarTexts[0]->mText, L"Finish the picture");
  EXPECT_EQ(window->mStarTexts[1]->mText, L"At most 2 mistakes");
  EXPECT_EQ(window->mStarTexts[2]->mText, L"Finish well inside the\n5 : 20 allowed");

  // The progress file: one mistake, then every cell in its colour (hidden cells unpainted).
  std::string progress = ReadText(UserFolder() + "/1/heart.dat");
  ASSERT_EQ(progress.size(), 4u + static_cast<size_t>(Picture().GetRowCount() * Picture().GetColumnCount()));
  EXPECT_EQ(progress.substr(0, 4), std::string("\x01\x00\x00\x00", 4));
  size_t i = 4;
  for (auto& row : Picture().mRows)
    for (TPaintByNumberItem* cell : row) {
      int expected = cell->IsVisible() ? cell->mRightColour : TPaintByNumberItem::kUnpainted;
      EXPECT_EQ(static_cast<unsigned char>(progress[i++]), expected) << cell->mRow << "," << cell->mColumn;
    }

  // The saved profile: the level's record with its stars, the points, the level no longer
  // in progress.
  TUserInfo saved;
  ASSERT_TRUE(saved.LoadFromFile("user:user1"));
  const TModeProgress& mode = saved.GetCurrentModeRecord();
  EXPECT_EQ(mode.GetResult(0).mBestStars, 3);
  EXPECT_EQ(mode.GetResult(0).mBestPoints, 100);
  EXPECT_EQ(mode.mTotalPoints, 100);
  EXPECT_FALSE(mode.mLevelInProgress);
  EXPECT_TRUE(mode.mModeStarted);

  // The log tells the story.
  const std::string log = Log();
  EXPECT_NE(log.find("hint regeneration time 30.000000"), std::string::npos);
  EXPECT_NE(log.find("level 0 of stage 0 complete: 3 stars, 1 mistakes"), std::string::npos);

  // "Next level" on a level of the first stage goes back to the level map, which offers the
  // stage's levels; the profile still names the level played.
  ASSERT_NE(window->mNextLevelButton, nullptr);
  EXPECT_FALSE(window->mNextLevelButton->mDisabled);
  int ax = 0, ay = 0;
  window->mNextLevelButton->GetAbsolutePosition(&ax, &ay);
  Click(Point{ax + window->mNextLevelButton->GetWidth() / 2, ay + window->mNextLevelButton->GetHeight() / 2});
  Seconds(2.0f);
  EXPECT_EQ(windows->FindWindowById(TBoardMahjong::kLevelCompleteId), nullptr);
  ASSERT_FALSE(windows->GetMainStack().empty());
  EXPECT_NE(dynamic_cast<TMapWindow*>(windows->GetMainStack().back()), nullptr);
  TUserInfo afterNext;
  ASSERT_TRUE(afterNext.LoadFromFile("user:user1"));
  EXPECT_EQ(afterNext.GetCurrentModeRecord().mStage, 0);
  EXPECT_EQ(afterNext.GetCurrentModeRecord().mLevel, 0);
}

TEST_F(PlayLevelTest, ALevelWhosePictureBuildsNoCellsIsNeverWon) {
  // The first level's picture replaced by a true-colour one from another program.
  TLevelInfoMosaic* level = GetMosaicLevel(0, 0, 0);
  ASSERT_NE(level, nullptr);
  SDL_Surface* rgb = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 24, SDL_PIXELFORMAT_RGB24);
  ASSERT_NE(rgb, nullptr);
  ASSERT_EQ(IMG_SavePNG(rgb, (mWork / "assets/textures" / level->mPath).string().c_str()), 0);
  SDL_FreeSurface(rgb);

  TSettings* settings = GetSettings();
  ASSERT_NE(settings, nullptr);
  settings->AddUser("Tester");
  GetUserInfo()->GetCurrentModeRecord().mStage = 0;
  GetUserInfo()->GetCurrentModeRecord().mLevel = 0;
  settings->SaveCurrentUserInfo();
  const std::string profileBefore = ReadText(UserFolder() + "/user1");

  TMyWindowManager* windows = TMyWindowManager::Instance();
  windows->ShowWindow(new TRoomWindow(), true, 1);
  Seconds(6.0f);
  ASSERT_NE(Board(), nullptr);
  EXPECT_EQ(Board()->mState, TBoardMahjong::kStateIdle);
  EXPECT_FALSE(Board()->mCompleted);
  EXPECT_EQ(windows->FindWindowById(TBoardMahjong::kLevelCompleteId), nullptr);
  EXPECT_EQ(ReadText(UserFolder() + "/user1"), profileBefore);
  EXPECT_EQ(GetUserInfo()->GetCurrentModeRecord().GetResult(0).mBestStars, 0);
  EXPECT_NE(Log().find("has no cells to paint; the level is not played"), std::string::npos);
}

// A picture whose only colour is white builds its cells, all of them white: there is nothing to
// paint, and the level is complete as soon as it starts. The message plays, the level complete
// window opens and the profile keeps the level's result, as for any finished level.
TEST_F(PlayLevelTest, ALevelWhosePictureIsOnlyWhiteIsCompleteAtOnce) {
  TLevelInfoMosaic* level = GetMosaicLevel(0, 0, 0);
  ASSERT_NE(level, nullptr);
  ASSERT_TRUE(WritePalettedPng((mWork / "assets/textures" / level->mPath).string(), 4, 3, {{255, 255, 255}},
                               std::vector<uint8_t>(12, 0)));
  MakePlayerAt(0, 0);
  GetSettings()->SaveCurrentUserInfo();

  TMyWindowManager* windows = TMyWindowManager::Instance();
  windows->ShowWindow(new TRoomWindow(), true, 1);
  Move(Point{1, 1}, false);
  Seconds(1.5f);
  ASSERT_NE(Board(), nullptr);
  ASSERT_TRUE(Picture().HasCells());
  EXPECT_EQ(Picture().mColourCount, 0);
  EXPECT_TRUE(Board()->mCompleted);
  // The level-complete message, then the window with the level's result.
  Seconds(4.0f);
  EXPECT_EQ(Board()->mState, TBoardMahjong::kStateWon);
  auto* window = dynamic_cast<TLevelCompleteWindow*>(windows->FindWindowById(TBoardMahjong::kLevelCompleteId));
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->mResult.mWon);

  TUserInfo saved;
  ASSERT_TRUE(saved.LoadFromFile("user:user1"));
  const TModeProgress& mode = saved.GetCurrentModeRecord();
  EXPECT_TRUE(mode.mModeStarted);
  EXPECT_FALSE(mode.mLevelInProgress);
  EXPECT_EQ(mode.GetResult(0).mBestPoints, 100);
  EXPECT_EQ(mode.mTotalPoints, 100);
  const std::string log = Log();
  EXPECT_NE(log.find("level 0 of stage 0 complete: "), std::string::npos) << log;
  EXPECT_EQ(log.find("has no cells to paint"), std::string::npos) << log;
}

// A level picture need not be small: a picture of 320 x 240 cells (76,800 of them) opens fitted
// into the view, shows each cell in the grey of its number, and the player's stroke paints a
// cell and lands in its progress file.
TEST_F(PlayLevelTest, ALevelOf320By240CellsShowsWholeAtFitAndKeepsItsStroke) {
  const int kWidth = 320, kHeight = 240;
  TLevelInfoMosaic* level = GetMosaicLevel(0, 0, 0);
  ASSERT_NE(level, nullptr);
  // Four colours in blocks of 40 x 40 cells, like a checkerboard of four.
  const std::vector<PngColor> palette = {{200, 30, 30}, {30, 160, 40}, {40, 60, 210}, {230, 200, 20}};
  std::vector<uint8_t> indices(static_cast<size_t>(kWidth) * kHeight);
  auto numberAt = [](int x, int y) { return static_cast<uint8_t>((x / 40 + y / 40) % 4); };
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) indices[static_cast<size_t>(y) * kWidth + x] = numberAt(x, y);
  ASSERT_TRUE(WritePalettedPng((mWork / "assets/textures" / level->mPath).string(), kWidth, kHeight, palette,
                               indices));

  OpenFirstLevel();
  if (HasFatalFailure()) return;
  TPaintByNumber& picture = Picture();
  ASSERT_EQ(picture.GetRowCount(), kHeight);
  ASSERT_EQ(picture.GetColumnCount(), kWidth);
  EXPECT_EQ(picture.mColourCount, 4);
  EXPECT_EQ(picture.mZoom, picture.mFitZoom);

  // At fit the whole picture lies in the view, and each block shows the grey of its number.
  const TPaintRect& view = picture.mViewRect;
  const Point topLeft = CellCentre(picture.GetCell(0, 0));
  const Point bottomRight = CellCentre(picture.GetCell(kHeight - 1, kWidth - 1));
  EXPECT_GE(topLeft.x, view.x);
  EXPECT_GE(topLeft.y, view.y);
  EXPECT_LT(bottomRight.x, view.x + view.w);
  EXPECT_LT(bottomRight.y, view.y + view.h);
  auto screenPixel = [](Point at) {
    SDL_Rect one = {at.x, at.y, 1, 1};
    uint8_t rgba[4] = {0, 0, 0, 0};
    EXPECT_EQ(SDL_RenderReadPixels(GetRenderer()->mRenderer, &one, SDL_PIXELFORMAT_RGBA32, rgba, 4), 0);
    return SDL_Color{rgba[0], rgba[1], rgba[2], rgba[3]};
  };
  for (int blockY = 0; blockY < kHeight / 40; ++blockY)
    for (int blockX = 0; blockX < kWidth / 40; ++blockX) {
      const TPaintByNumberItem* cell = picture.GetCell(blockY * 40 + 20, blockX * 40 + 20);
      const SDL_Color shown = screenPixel(CellCentre(cell));
      // Colour 0 is selected at the start: its cells show the highlight's grey.
      const float grey = cell->mHighlighted
                             ? 127.0f
                             : picture.mShadePalette[static_cast<size_t>(cell->mRightColour)].r * 255.0f;
      EXPECT_NEAR(shown.r, grey, 24.0f) << blockX << "," << blockY;
      EXPECT_NEAR(shown.g, grey, 24.0f) << blockX << "," << blockY;
      EXPECT_NEAR(shown.b, grey, 24.0f) << blockX << "," << blockY;
    }

  // A stroke of the right colour on a cell far from the first: painted, shown and saved.
  TPaintByNumberItem* target = picture.GetCell(130, 250);
  ASSERT_NE(target, nullptr);
  const int colour = target->mRightColour;
  Click(SwatchCentre(colour));
  ASSERT_EQ(picture.mSelectedColour, colour);
  Click(CellCentre(target));
  EXPECT_TRUE(target->IsCorrect());
  Move(Point{1, 1}, false);  // the pointer off the picture, where its cursor covers no cell
  Frames(2);
  const SDL_Color painted = screenPixel(CellCentre(target));
  EXPECT_NEAR(painted.r, palette[static_cast<size_t>(colour)].r, 24.0f);
  EXPECT_NEAR(painted.g, palette[static_cast<size_t>(colour)].g, 24.0f);
  EXPECT_NEAR(painted.b, palette[static_cast<size_t>(colour)].b, 24.0f);
  const std::string title = std::filesystem::path(level->mPath).stem().string();
  const std::string progress =
      ReadText(UserFolder() + "/" + GetSettings()->GetCurrentUserKey() + "/" + title + ".dat");
  ASSERT_EQ(progress.size(), 4u + static_cast<size_t>(kWidth) * kHeight);
  size_t paintedCells = 0;
  for (size_t i = 4; i < progress.size(); ++i)
    paintedCells += static_cast<uint8_t>(progress[i]) != 255 ? 1 : 0;
  EXPECT_EQ(paintedCells, 1u);
  EXPECT_EQ(static_cast<uint8_t>(progress[4 + 130 * kWidth + 250]), colour);
  EXPECT_EQ(Log().find("more than"), std::string::npos) << Log();
}

// A level opens behind the screen fader: from the first frame that shows the game screen, every
// frame put on the window shows the level's picture whole (dimmed by the black fader while it
// uncovers), never part of it nor the view without it. The lighthouse is the largest sample
// picture.
TEST_F(PlayLevelTest, NoPresentedFrameShowsALevelsPictureInPart) {
  MakePlayerAt(1, 3);
  TUIBaseBox* box = InterfaceUIInfo.FindBox("paintview");
  ASSERT_NE(box, nullptr);
  const SDL_Rect view = {box->mX, box->mY, box->mW, box->mH};
  auto viewPixels = [&view] {
    std::vector<uint32_t> out(static_cast<size_t>(view.w) * static_cast<size_t>(view.h));
    EXPECT_EQ(SDL_RenderReadPixels(GetRenderer()->mRenderer, &view, SDL_PIXELFORMAT_ARGB8888, out.data(),
                                   view.w * 4),
              0);
    return out;
  };

  TMyWindowManager* windows = TMyWindowManager::Instance();
  TRoomWindow* room = new TRoomWindow();
  windows->ShowWindow(room, true, 1);
  // The pointer rests below the view, where the cursor covers none of it.
  Move(Point{4, 764}, false);
  std::vector<std::vector<uint32_t>> shown;
  for (int i = 0; i < 150; ++i) {
    const uint64_t drawn = GetFramesDrawn();
    Frames(1);
    const std::vector<TMyWindow*>& screens = windows->GetMainStack();
    if (GetFramesDrawn() != drawn && screens.size() == 1 && screens.back() == room)
      shown.push_back(viewPixels());
  }
  ASSERT_EQ(windows->GetRunningFader(), nullptr);
  ASSERT_NE(Board(), nullptr);
  ASSERT_EQ(Board()->mState, TBoardMahjong::kStatePlaying);
  ASSERT_EQ(Picture().GetRowCount() * Picture().GetColumnCount(), 40 * 40);
  ASSERT_GE(shown.size(), 10u);
  const std::vector<uint32_t> whole = viewPixels();
  EXPECT_EQ(shown.back(), whole);

  // Under the fader at alpha a a pixel p of the whole picture shows as p x (1 - a): one factor
  // for the whole view, taken from the frame's and the picture's sums.
  auto channel = [](uint32_t pixel, int c) { return static_cast<int>((pixel >> (8 * c)) & 0xff); };
  for (size_t f = 0; f < shown.size(); ++f) {
    double frameSum = 0.0, wholeSum = 0.0;
    for (size_t p = 0; p < whole.size(); ++p)
      for (int c = 0; c < 3; ++c) {
        frameSum += channel(shown[f][p], c);
        wholeSum += channel(whole[p], c);
      }
    ASSERT_GT(wholeSum, 0.0);
    const double k = frameSum / wholeSum;
    size_t apart = 0;
    for (size_t p = 0; p < whole.size(); ++p)
      for (int c = 0; c < 3; ++c)
        if (std::abs(channel(shown[f][p], c) - channel(whole[p], c) * k) > 3.0) {
          ++apart;
          break;
        }
    EXPECT_EQ(apart, 0u) << "frame " << f << " of " << shown.size() << ", shown at " << k
                         << " of the picture's light";
  }
}

// A level picture may be in any indexed format the image loader reads: named for its format,
// it plays with one cell per pixel in its palette's colours, a stroke paints a cell that shows
// and is saved, and the map's thumbnail shows the painted cell. A TGA's colour map is read
// whatever its map type but 0, as the loader reads it; a PCX whose last pixel is a run of
// length 0 (the decoder writes that pixel and reads nothing more) plays as any other.
struct LevelPictureFormat {
  const char* name;
  const char* extension;
  char tgaMapType;
};
class LevelPictureFormatTest : public PlayLevelTest,
                               public testing::WithParamInterface<LevelPictureFormat> {};

TEST_P(LevelPictureFormatTest, ALevelPictureInTheFormatPlaysWithItsCellsAndThumbnail) {
  const int kWidth = 10, kHeight = 8;
  const std::vector<PngColor> palette = {{200, 30, 30}, {30, 160, 40}, {40, 60, 210}, {230, 200, 20}};
  std::vector<uint8_t> indices(static_cast<size_t>(kWidth) * kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      indices[static_cast<size_t>(y) * kWidth + x] = static_cast<uint8_t>((x / 3 + y / 2) % 4);
  const std::string format = GetParam().extension;
  TLevelInfoMosaic* level = GetMosaicLevel(0, 0, 0);
  ASSERT_NE(level, nullptr);
  level->mPath = std::filesystem::path(level->mPath).replace_extension(format).generic_string();
  std::string bytes = format == "gif"   ? GifBytes(kWidth, kHeight, palette, indices)
                      : format == "pcx" ? PcxBytes(kWidth, kHeight, palette, indices)
                                        : TgaBytes(kWidth, kHeight, palette, indices);
  if (format == "tga") bytes[1] = GetParam().tgaMapType;
  if (format == "pcx") bytes[bytes.size() - 769 - 2] = '\xC0';  // the last pixel's run, before the palette
  WriteFileBytes((mWork / "assets/textures" / level->mPath).string(), bytes);

  OpenFirstLevel();
  if (HasFatalFailure()) return;
  TPaintByNumber& picture = Picture();
  ASSERT_EQ(picture.GetRowCount(), kHeight);
  ASSERT_EQ(picture.GetColumnCount(), kWidth);
  EXPECT_EQ(picture.mColourCount, 4);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const TRgbaF& colour = picture.mPalette[static_cast<size_t>(picture.GetCell(y, x)->mRightColour)];
      const PngColor& expected = palette[indices[static_cast<size_t>(y) * kWidth + x]];
      EXPECT_NEAR(colour.r * 255.0f, expected.r, 0.5f) << x << "," << y;
      EXPECT_NEAR(colour.g * 255.0f, expected.g, 0.5f) << x << "," << y;
      EXPECT_NEAR(colour.b * 255.0f, expected.b, 0.5f) << x << "," << y;
    }

  TPaintByNumberItem* target = picture.GetCell(5, 7);
  ASSERT_NE(target, nullptr);
  const int colour = target->mRightColour;
  Click(SwatchCentre(colour));
  Click(CellCentre(target));
  EXPECT_TRUE(target->IsCorrect());
  Move(Point{1, 1}, false);
  Frames(2);
  SDL_Rect one = {CellCentre(target).x, CellCentre(target).y, 1, 1};
  uint8_t shown[4] = {0, 0, 0, 0};
  ASSERT_EQ(SDL_RenderReadPixels(GetRenderer()->mRenderer, &one, SDL_PIXELFORMAT_RGBA32, shown, 4), 0);
  const PngColor& painted = palette[indices[5 * kWidth + 7]];
  EXPECT_NEAR(shown[0], painted.r, 24.0f);
  EXPECT_NEAR(shown[1], painted.g, 24.0f);
  EXPECT_NEAR(shown[2], painted.b, 24.0f);
  const std::string title = std::filesystem::path(level->mPath).stem().string();
  const std::string progress =
      ReadText(UserFolder() + "/" + GetSettings()->GetCurrentUserKey() + "/" + title + ".dat");
  ASSERT_EQ(progress.size(), 4u + static_cast<size_t>(kWidth) * kHeight);
  EXPECT_EQ(static_cast<uint8_t>(progress[4 + 5 * kWidth + 7]), colour);

  // The map's box: a picture of 10 x 8 fills the thumbnail's width with cells of 20 pixels,
  // centred in its height.
  TMapBoard box;
  box.mPath = "textures/" + level->mPath;
  box.RenderThumbnail(GetSettings()->GetCurrentUserKey());
  RefPtr<TTexture> thumbnail = box.mThumbnail.GetTexture();
  ASSERT_TRUE(thumbnail);
  SDL_Renderer* renderer = GetRenderer()->mRenderer;
  SDL_Texture* previous = SDL_GetRenderTarget(renderer);
  ASSERT_EQ(SDL_SetRenderTarget(renderer, thumbnail->GetSdlTexture()), 0);
  SDL_Rect cellCentre = {7 * 20 + 10, 20 + 5 * 20 + 10, 1, 1};
  uint8_t onThumbnail[4] = {0, 0, 0, 0};
  EXPECT_EQ(SDL_RenderReadPixels(renderer, &cellCentre, SDL_PIXELFORMAT_RGBA32, onThumbnail, 4), 0);
  SDL_SetRenderTarget(renderer, previous);
  EXPECT_NEAR(onThumbnail[0], painted.r, 2.0f);
  EXPECT_NEAR(onThumbnail[1], painted.g, 2.0f);
  EXPECT_NEAR(onThumbnail[2], painted.b, 2.0f);
  EXPECT_EQ(onThumbnail[3], 255);
  box.mThumbnail.Unload();
  EXPECT_EQ(Log().find("has no cells to paint"), std::string::npos) << Log();
}

INSTANTIATE_TEST_SUITE_P(IndexedFormats, LevelPictureFormatTest,
                         testing::Values(LevelPictureFormat{"gif", "gif", 0},
                                         LevelPictureFormat{"tga", "tga", 1},
                                         LevelPictureFormat{"tgaMapType2", "tga", 2},
                                         LevelPictureFormat{"pcxEndingInARunOfLengthZero", "pcx", 0}),
                         [](const testing::TestParamInfo<LevelPictureFormat>& info) {
                           return info.param.name;
                         });

}  // namespace

// ---- frames drawn only when the screen's look changes ----

namespace {

class IdleFramesTest : public PlayLevelTest {
 protected:
  // Frames drawn over that many frames of 16 ms.
  int DrawnOver(int frames) {
    const uint64_t before = GetFramesDrawn();
    Frames(frames);
    return static_cast<int>(GetFramesDrawn() - before);
  }
  static std::vector<uint32_t> WindowPixels() {
    SDL_Renderer* renderer = GetRenderer()->mRenderer;
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer, &width, &height);
    std::vector<uint32_t> out(static_cast<size_t>(width) * height);
    EXPECT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), width * 4), 0);
    return out;
  }
  // The pixels of the frame on the window that differ from the same frame drawn whole, cleared
  // first in the frame's colour.
  static size_t DifferingFromWholeFrame() {
    const std::vector<uint32_t> shown = WindowPixels();
    SDL_Renderer* renderer = GetRenderer()->mRenderer;
    SDL_RenderSetViewport(renderer, nullptr);
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_RenderClear(renderer);
    DrawApplication();
    const std::vector<uint32_t> whole = WindowPixels();
    size_t differing = 0;
    for (size_t i = 0; i < shown.size(); ++i) differing += shown[i] == whole[i] ? 0 : 1;
    return differing;
  }
  // The pixels of the program window's own surface (the window-surface path draws into it).
  static std::vector<uint32_t> WindowSurfacePixels() {
    SDL_RenderFlush(GetRenderer()->mRenderer);
    SDL_Surface* surface = SDL_GetWindowSurface(GetMainWindow());
    std::vector<uint32_t> out;
    if (!surface) {
      ADD_FAILURE() << SDL_GetError();
      return out;
    }
    out.resize(static_cast<size_t>(surface->w) * static_cast<size_t>(surface->h));
    EXPECT_EQ(SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels,
                                surface->pitch, SDL_PIXELFORMAT_ARGB8888, out.data(), surface->w * 4),
              0);
    return out;
  }

  // The main menu's room moves all the time and the pointer crosses it (the game's own cursor, the
  // buttons lit under it): every frame draws only the parts that changed, yet shows exactly what
  // the same frame drawn whole shows.
  void CheckMenuDrawnInPart() {
    GetEngineServices()->OpenFirstWindow(false);
    Move(Point{1, 1}, false);
    Seconds(2.0f);
    const uint64_t inPart = GetFramesDrawnInPart();
    const uint64_t drawn = GetFramesDrawn();
    for (int i = 0; i < 90; ++i) {
      Move(Point{20 + i * 8, 10 + i * 6}, false);
      Frames(1);
      ASSERT_EQ(DifferingFromWholeFrame(), 0u) << "frame " << i;
    }
    EXPECT_EQ(GetFramesDrawn() - drawn, 90u);
    EXPECT_GE(GetFramesDrawnInPart() - inPart, 80u);
  }
  // The same on a window that stretches the design (each axis its own scale). SDL's software
  // renderer samples a scaled copy cut by a clip from other source pixels than the whole copy:
  // such copies are never cut, the rectangles around them grow to hold them.
  void CheckStretchedMenuDrawnInPart() {
    TDisplayState& display = GetDisplayState();
    display.mScaleX = 0.75f;
    display.mScaleY = 0.6f;
    GetEngineServices()->OpenFirstWindow(false);
    Move(Point{1, 1}, false);
    Seconds(2.0f);
    for (int i = 0; i < 60; ++i) {
      Move(Point{20 + i * 8, 10 + i * 6}, false);
      Frames(1);
      ASSERT_EQ(DifferingFromWholeFrame(), 0u) << "frame " << i;
    }
  }
  // Painting by dragging over the cells: the cells, the cursor and the counters change; each frame
  // drawn in part shows what the frame drawn whole shows.
  void CheckPaintingDrawnInPart() {
    OpenFirstLevel();
    const std::vector<Point> path = Centres(CellsOf(0));
    ASSERT_GE(path.size(), 4u);
    const uint64_t inPart = GetFramesDrawnInPart();
    Move(path.front(), false);
    Frames(1);
    Button(SDL_MOUSEBUTTONDOWN, path.front(), 1);
    Frames(1);
    ASSERT_EQ(DifferingFromWholeFrame(), 0u) << "press";
    for (size_t i = 0; i < path.size(); ++i) {
      Move(Point{path[i].x + 2, path[i].y + 1}, true);
      Frames(1);
      ASSERT_EQ(DifferingFromWholeFrame(), 0u) << "cell " << i;
    }
    Button(SDL_MOUSEBUTTONUP, path.back(), 1);
    for (int i = 0; i < 60; ++i) {
      Frames(1);
      ASSERT_EQ(DifferingFromWholeFrame(), 0u) << "after, frame " << i;
    }
    for (TPaintByNumberItem* cell : CellsOf(0)) EXPECT_TRUE(cell->IsCorrect());
    EXPECT_GE(GetFramesDrawnInPart() - inPart, path.size() / 2);
  }

  // The pixels of the frame on the window that differ from the same frame drawn whole with the
  // picture's cells drawn straight, as without its cache.
  static size_t DifferingFromStraightFrame() {
    const std::vector<uint32_t> shown = WindowPixels();
    // Drawn and read back under the window's transform, as the frame loop sets it.
    SDL_Renderer* renderer = GetRenderer()->mRenderer;
    ApplyScreenTransform(renderer);
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_RenderClear(renderer);
    TPictureViewCache::DrawStraight(true);
    DrawApplication();
    TPictureViewCache::DrawStraight(false);
    ApplyScreenTransform(renderer);
    const std::vector<uint32_t> straight = WindowPixels();
    size_t differing = 0;
    for (size_t i = 0; i < shown.size(); ++i) differing += shown[i] == straight[i] ? 0 : 1;
    return differing;
  }
  // The window made that size as a player makes it; the frame loop fits the design to it.
  void ResizeWindow(int width, int height) {
    SDL_Window* window = GetMainWindow();
    SDL_SetWindowFullscreen(window, 0);
    SDL_SetWindowSize(window, width, height);
    Frames(2);
    ASSERT_FLOAT_EQ(GetDisplayState().mScaleX, static_cast<float>(width) / 1366.0f);
    ASSERT_FLOAT_EQ(GetDisplayState().mScaleY, static_cast<float>(height) / 768.0f);
  }
  // The level's picture shows through its cache exactly what drawing its cells straight shows,
  // on the design's own size and stretched, after every change of what the picture is drawn
  // with or under: the background shade, the zoom, the pan, the selected colour's highlight, the
  // difficulty, a pop-up over it and the window's size.
  void CheckPictureAsDrawnStraight() {
    OpenFirstLevel();
    TBoardMahjong* board = Board();
    ASSERT_TRUE(board->mShadeSlider && board->mZoomSlider);
    TPaintByNumber& picture = board->mPicture;
    int round = 0;
    struct Change {
      const char* what;
      std::function<void()> apply;
    };
    const std::vector<Change> changes = {
        {"background shade",
         [&] { board->OnSliderChange(board->mShadeSlider->mId, 0.3f + 0.2f * round, board->mShadeSlider); }},
        {"zoom",
         [&] {
           const float zoom =
               picture.mMinZoom + (picture.mMaxZoom - picture.mMinZoom) * (0.45f + 0.2f * round);
           board->OnSliderChange(board->mZoomSlider->mId, zoom, board->mZoomSlider);
         }},
        {"pan", [&] { picture.SetPanFromNavigator(0.2f + 0.25f * round, 0.7f - 0.2f * round); }},
        {"selected colour's highlight", [&] { board->OnColourSelected((round + 1) % 3); }},
        {"difficulty",
         [&] {
           *GetUserInfo()->mDifficulty = GetDifficultySettings()->GetPreset(2 - round);
           board->OnSettingsChanged();
         }},
        {"pop-up over it", [&] { Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST)); }},
        {"pop-up gone", [&] { Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)); }}};
    const SDL_Point sizes[] = {{1366, 768}, {800, 600}, {1024, 768}};
    for (const SDL_Point& size : sizes) {
      const std::string window = std::to_string(size.x) + " x " + std::to_string(size.y);
      ResizeWindow(size.x, size.y);
      ASSERT_EQ(DifferingFromStraightFrame(), 0u) << "window's size " << window;
      for (const Change& change : changes) {
        change.apply();
        for (int frame = 0; frame < 3; ++frame) {
          Frames(1);
          ASSERT_EQ(DifferingFromStraightFrame(), 0u)
              << change.what << ", window " << window << ", frame " << frame;
        }
      }
      ++round;
    }
    // The picture came from its cache, and the cache drew it again for the changes.
    EXPECT_TRUE(board->mViewCache.HoldsTarget());
  }

  static SDL_Event WindowEvent(Uint8 what) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.windowID = GetMainWindow() ? SDL_GetWindowID(GetMainWindow()) : 0;
    return e;
  }
};

TEST_F(IdleFramesTest, AnIdleLevelDrawsNothingUntilItsLookChanges) {
  OpenFirstLevel();
  // A second of engine time with nothing moving: no frame drawn or presented, every turn of the
  // loop skipped.
  const uint64_t skipped = GetFramesSkipped();
  EXPECT_EQ(DrawnOver(63), 0);
  EXPECT_EQ(GetFramesSkipped() - skipped, 63u);

  // The window's pixels or mapping may have changed: the next frame is drawn, and then the
  // screen is idle again.
  struct Case {
    const char* name;
    Uint8 event;
  } cases[] = {{"expose", SDL_WINDOWEVENT_EXPOSED},
               {"size change", SDL_WINDOWEVENT_SIZE_CHANGED},
               {"shown", SDL_WINDOWEVENT_SHOWN},
               {"restored", SDL_WINDOWEVENT_RESTORED}};
  for (const Case& c : cases) {
    Push(WindowEvent(c.event));
    EXPECT_EQ(DrawnOver(1), 1) << c.name;
    Seconds(0.5f);
    EXPECT_EQ(DrawnOver(30), 0) << c.name << ": idle again";
  }

  // A widget's change of look, made by the code rather than by input: the frame that shows it is
  // drawn, once.
  TMyWindow* fill = Board()->mFillButton;
  ASSERT_NE(fill, nullptr);
  fill->Hide();
  EXPECT_EQ(DrawnOver(1), 1);
  EXPECT_EQ(DrawnOver(30), 0);
  fill->Show();
  EXPECT_EQ(DrawnOver(1), 1);
  EXPECT_EQ(DrawnOver(30), 0);
  fill->SetPosition(fill->GetX() + 1, fill->GetY());
  EXPECT_EQ(DrawnOver(1), 1);
  EXPECT_EQ(DrawnOver(30), 0);

  // The same draws of a texture whose pixels were written (a video frame): drawn.
  TMyImage* image = new TMyImage(TMyWindowManager::Instance()->GetMainStack().back());
  RefPtr<TTexture> texture = CreateTexture(8, 8, 1);
  ASSERT_TRUE(texture && texture->GetSdlTexture());
  image->mImage.SetTexture(texture);
  image->SetRect(10, 10, 8, 8);
  Seconds(0.5f);
  EXPECT_EQ(DrawnOver(30), 0);
  void* pixels = nullptr;
  int pitch = 0;
  ASSERT_TRUE(texture->Lock(&pixels, &pitch, 0));
  std::memset(pixels, 0xff, static_cast<size_t>(pitch) * 4 * 8);
  texture->Unlock();
  EXPECT_EQ(DrawnOver(1), 1);
  EXPECT_EQ(DrawnOver(30), 0);

  // The pointer over a button: its hover look is drawn.
  int ax = 0, ay = 0;
  fill->GetAbsolutePosition(&ax, &ay);
  Move(Point{ax + fill->GetWidth() / 2, ay + fill->GetHeight() / 2}, false);
  EXPECT_GE(DrawnOver(10), 1);
  Move(Point{1, 1}, false);
  Seconds(1.0f);
  EXPECT_EQ(DrawnOver(30), 0);

  // A mode switch, full screen and back: each draws.
  TSettings* settings = GetSettings();
  settings->ToggleFullscreen();
  EXPECT_EQ(DrawnOver(1), 1) << "to full screen";
  Seconds(1.0f);
  settings->ToggleFullscreen();
  EXPECT_EQ(DrawnOver(1), 1) << "back to the window";
  Seconds(1.0f);
  EXPECT_EQ(DrawnOver(30), 0);

  // Focus lost: the pause window comes up and is drawn; focus back: it goes, and the level is
  // drawn again, then idles.
  Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  EXPECT_EQ(DrawnOver(1), 1) << "focus lost";
  Seconds(2.0f);
  Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
  EXPECT_EQ(DrawnOver(1), 1) << "focus gained";
  Seconds(2.0f);
  EXPECT_EQ(DrawnOver(63), 0);
}

// The level's frame leaves out its clear (the board's fill covers the screen and becomes the
// clear) and copies opaque pictures without blending, yet shows exactly what a frame cleared
// first and drawn with every copy blended shows.
TEST_F(IdleFramesTest, ALevelFrameWithoutItsClearShowsTheSamePixels) {
  OpenFirstLevel();
  SDL_Renderer* renderer = GetRenderer()->mRenderer;
  int width = 0, height = 0;
  ASSERT_EQ(SDL_GetRendererOutputSize(renderer, &width, &height), 0);
  auto pixels = [&] {
    std::vector<uint32_t> out(static_cast<size_t>(width) * height);
    EXPECT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), width * 4), 0);
    return out;
  };
  // Whatever a frame leaves uncovered would show this colour.
  SDL_SetRenderDrawColor(renderer, 200, 30, 90, 255);
  SDL_RenderClear(renderer);
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  const uint64_t skipped = GetClearsSkipped();
  MarkScreenDirty();
  EXPECT_EQ(DrawnOver(1), 1);
  EXPECT_EQ(GetClearsSkipped() - skipped, 1u);
  const std::vector<uint32_t> shown = pixels();

  // The same frame the plain way, over a screen of another colour.
  SDL_SetRenderDrawColor(renderer, 200, 30, 90, 255);
  SDL_RenderClear(renderer);
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  DrawApplication();
  const std::vector<uint32_t> plain = pixels();
  size_t differing = 0;
  for (size_t i = 0; i < shown.size(); ++i) differing += shown[i] == plain[i] ? 0 : 1;
  EXPECT_EQ(differing, 0u);
}

TEST_F(IdleFramesTest, TheMainMenuKeepsDrawingItsRoom) {
  GetEngineServices()->OpenFirstWindow(false);
  Move(Point{1, 1}, false);
  Seconds(2.0f);
  EXPECT_EQ(DrawnOver(60), 60);
}

// ---- frames that draw again only what changed ----
//
// Headless there is no accelerated renderer: the game takes the window-surface path, where the
// window's own surface keeps the screen's pixels. KeptTextureFramesTest runs the same on the
// kept-texture path a graphics card takes.

TEST_F(IdleFramesTest, TheMainMenuDrawnInPartShowsWhatWholeFramesShow) { CheckMenuDrawnInPart(); }

TEST_F(IdleFramesTest, AStretchedMenuDrawnInPartShowsWhatWholeFramesShow) { CheckStretchedMenuDrawnInPart(); }

TEST_F(IdleFramesTest, PaintingDrawnInPartShowsWhatWholeFramesShow) { CheckPaintingDrawnInPart(); }

TEST_F(IdleFramesTest, ThePictureShowsWhatItsCellsDrawnStraightShowAfterEveryChange) {
  CheckPictureAsDrawnStraight();
}

// On the window-surface path frames draw straight into the window's surface, which keeps the
// screen's pixels, and put only their rectangles on the screen: no screen texture. What the
// surface holds after a frame drawn in part is what it holds after the same frame drawn whole,
// also after a mode switch made the window a new surface.
TEST_F(IdleFramesTest, OnTheWindowSurfaceAFrameDrawnInPartEqualsTheFrameDrawnWhole) {
  TRenderer* renderer = GetRenderer();
  ASSERT_EQ(renderer->mScreenPath, TScreenPath::kWindowSurface);
  SDL_RendererInfo info;
  ASSERT_EQ(SDL_GetRendererInfo(renderer->mRenderer, &info), 0);
  EXPECT_STREQ(info.name, "software");
  GetEngineServices()->OpenFirstWindow(false);
  Move(Point{1, 1}, false);
  Seconds(2.0f);
  const uint64_t inPart = GetFramesDrawnInPart();
  const SDL_Surface* firstSurface = SDL_GetWindowSurface(GetMainWindow());
  int surfaceW = firstSurface ? firstSurface->w : 0;
  for (int i = 0; i < 60; ++i) {
    if (i == 30) {
      EXPECT_GE(GetFramesDrawnInPart() - inPart, 25u);
      GetSettings()->ToggleFullscreen();
      Frames(1);
      const SDL_Surface* surface = SDL_GetWindowSurface(GetMainWindow());
      ASSERT_NE(surface, nullptr);
      EXPECT_NE(surface->w, surfaceW) << "the mode switch changed the window's size";
      surfaceW = surface->w;
    }
    Move(Point{20 + i * 8, 10 + i * 6}, false);
    Frames(1);
    ASSERT_EQ(renderer->mScreenTexture, nullptr);
    const std::vector<uint32_t> shown = WindowSurfacePixels();
    ASSERT_FALSE(shown.empty());
    // The same frame drawn whole into the surface.
    SDL_RenderSetViewport(renderer->mRenderer, nullptr);
    SDL_RenderSetClipRect(renderer->mRenderer, nullptr);
    SDL_RenderClear(renderer->mRenderer);
    DrawApplication();
    const std::vector<uint32_t> whole = WindowSurfacePixels();
    ASSERT_EQ(shown.size(), whole.size());
    size_t differing = 0;
    for (size_t p = 0; p < shown.size(); ++p) differing += shown[p] == whole[p] ? 0 : 1;
    ASSERT_EQ(differing, 0u) << "frame " << i;
  }
}

// A picture drawn last in the frame (the pointer is off the window: no cursor after it) goes: the
// frame drawn in part erases it.
TEST_F(IdleFramesTest, APictureGoneFromTheEndOfTheFrameIsErased) {
  OpenFirstLevel();
  Push(WindowEvent(SDL_WINDOWEVENT_LEAVE));
  TMyImage* image = new TMyImage(TMyWindowManager::Instance()->GetMainStack().back());
  RefPtr<TTexture> texture = CreateTexture(8, 8, 1);
  ASSERT_TRUE(texture && texture->GetSdlTexture());
  void* pixels = nullptr;
  int pitch = 0;
  ASSERT_TRUE(texture->Lock(&pixels, &pitch, 0));
  std::memset(pixels, 0xff, static_cast<size_t>(pitch) * 4 * 8);
  texture->Unlock();
  image->mImage.SetTexture(texture);
  image->SetRect(300, 200, 8, 8);
  Seconds(0.5f);
  ASSERT_EQ(DifferingFromWholeFrame(), 0u);
  ASSERT_FALSE(GetShownDrawRecords().empty());
  const SDL_Rect last = GetShownDrawRecords().back().area;
  const SDL_Rect picture = {300, 200, 8, 8};
  SDL_Rect inside;
  ASSERT_TRUE(SDL_IntersectRect(&last, &picture, &inside) && SDL_RectEquals(&inside, &picture))
      << "the picture is the frame's last draw";
  image->Hide();
  EXPECT_EQ(DrawnOver(1), 1);
  EXPECT_EQ(DifferingFromWholeFrame(), 0u);
}

// An idle level with one small picture moving: each frame draws again only about the picture's
// old and new place, and shows what a whole frame shows.
TEST_F(IdleFramesTest, OneMovingPictureRedrawsOnlyAroundIt) {
  OpenFirstLevel();
  TMyImage* image = new TMyImage(TMyWindowManager::Instance()->GetMainStack().back());
  RefPtr<TTexture> texture = CreateTexture(8, 8, 1);
  ASSERT_TRUE(texture && texture->GetSdlTexture());
  void* pixels = nullptr;
  int pitch = 0;
  ASSERT_TRUE(texture->Lock(&pixels, &pitch, 0));
  std::memset(pixels, 0xff, static_cast<size_t>(pitch) * 4 * 8);
  texture->Unlock();
  image->mImage.SetTexture(texture);
  image->SetRect(300, 200, 8, 8);
  Seconds(0.5f);
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(GetRenderer()->mRenderer, &width, &height);
  for (int i = 1; i <= 20; ++i) {
    image->SetRect(300 + i * 3, 200 + i, 8, 8);
    const uint64_t inPart = GetFramesDrawnInPart();
    const uint64_t pixelsBefore = GetPixelsDrawn();
    EXPECT_EQ(DrawnOver(1), 1) << i;
    EXPECT_EQ(GetFramesDrawnInPart() - inPart, 1u) << i;
    // Both places with a margin: a few hundred pixels of the screen's hundreds of thousands.
    EXPECT_LE(GetPixelsDrawn() - pixelsBefore, 1000u) << i;
    ASSERT_EQ(DifferingFromWholeFrame(), 0u) << i;
  }
  EXPECT_GT(static_cast<uint64_t>(width) * static_cast<uint64_t>(height), 100000u);
}

// A picture of 256 x 256 cells, at two window sizes: after zoom steps of the wheel, pans and
// strokes, every frame drawn in part shows what the same frame drawn whole shows, and the picture
// what its cells drawn straight show; an idle turn draws nothing.
TEST_F(IdleFramesTest, ABigPictureDrawnInPartShowsWhatWholeFramesShowAfterZoomPanAndStrokes) {
  const int kSide = 256;
  TLevelInfoMosaic* level = GetMosaicLevel(0, 0, 0);
  ASSERT_NE(level, nullptr);
  const std::vector<PngColor> palette = {
      {200, 30, 30}, {30, 160, 40}, {40, 60, 210}, {230, 200, 20}, {120, 40, 150}};
  std::vector<uint8_t> indices(static_cast<size_t>(kSide) * kSide);
  // Runs of seven cells of one colour along a row.
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x)
      indices[static_cast<size_t>(y) * kSide + x] = static_cast<uint8_t>((x / 7 + y / 5) % 5);
  ASSERT_TRUE(
      WritePalettedPng((mWork / "assets/textures" / level->mPath).string(), kSide, kSide, palette, indices));
  OpenFirstLevel();
  if (HasFatalFailure()) return;
  TPaintByNumber& picture = Picture();
  ASSERT_EQ(picture.GetRowCount() * picture.GetColumnCount(), kSide * kSide);
  // Design units to the window's pixels.
  auto onWindow = [](Point at) {
    const TDisplayState& d = GetDisplayState();
    return Point{static_cast<int>(std::lround(at.x * d.mScaleX)),
                 static_cast<int>(std::lround(at.y * d.mScaleY))};
  };
  const TPaintRect& view = picture.mViewRect;
  const Point middle = {view.x + view.w / 2, view.y + view.h / 2};
  auto everyFrameAsWhole = [&](int frames, const std::string& what) {
    for (int i = 0; i < frames; ++i) {
      Frames(1);
      ASSERT_EQ(DifferingFromWholeFrame(), 0u) << what << ", frame " << i;
    }
  };
  auto wheel = [&](int steps, const std::string& what) {
    for (int i = 0; i < std::abs(steps); ++i) {
      SDL_Event e;
      SDL_zero(e);
      e.type = SDL_MOUSEWHEEL;
      e.wheel.y = steps > 0 ? 1 : -1;
      Push(e);
      everyFrameAsWhole(1, what);
    }
  };
  // A stroke along the run of cells of one colour under the view's middle. On the design's own
  // size its frames draw only around the cells; stretched, the picture's scaled copy is never cut,
  // and they may draw it whole.
  bool stretched = false;
  auto stroke = [&](const std::string& what) {
    picture.UpdateOrigin();
    TPaintByNumberItem* start = picture.CellAt(middle.x, middle.y);
    ASSERT_NE(start, nullptr) << what;
    const int colour = start->mRightColour;
    Click(onWindow(SwatchCentre(colour)));
    ASSERT_EQ(picture.mSelectedColour, colour) << what;
    std::vector<TPaintByNumberItem*> run;
    for (int column = start->mColumn - start->mColumn % 7; column < kSide && run.size() < 7; ++column)
      run.push_back(picture.GetCell(start->mRow, column));
    // Where the cell shows now, panned as it is.
    auto centre = [&](const TPaintByNumberItem* cell, int nudge) {
      picture.UpdateOrigin();
      const float x =
          (picture.ColumnEdgeOnScreen(cell->mColumn) + picture.ColumnEdgeOnScreen(cell->mColumn + 1)) * 0.5f;
      const float y = (picture.RowEdgeOnScreen(cell->mRow) + picture.RowEdgeOnScreen(cell->mRow + 1)) * 0.5f;
      return onWindow(Point{static_cast<int>(x) + nudge, static_cast<int>(y) + nudge});
    };
    const uint64_t inPart = GetFramesDrawnInPart();
    Move(centre(run.front(), 0), false);
    Frames(1);
    Button(SDL_MOUSEBUTTONDOWN, centre(run.front(), 0), 1);
    everyFrameAsWhole(1, what + ", press");
    for (TPaintByNumberItem* cell : run) {
      Move(centre(cell, 1), true);
      everyFrameAsWhole(1, what + ", drag");
    }
    Button(SDL_MOUSEBUTTONUP, centre(run.back(), 1), 1);
    everyFrameAsWhole(2, what + ", release");
    for (const TPaintByNumberItem* cell : run) EXPECT_TRUE(cell->IsCorrect()) << what;
    if (!stretched) {
      EXPECT_GE(GetFramesDrawnInPart() - inPart, 4u) << what;
    }
    Move(onWindow(middle), false);
    everyFrameAsWhole(1, what + ", pointer back");
  };
  const SDL_Point sizes[] = {{1366, 768}, {1024, 768}};
  for (const SDL_Point& size : sizes) {
    const std::string window = std::to_string(size.x) + " x " + std::to_string(size.y);
    ResizeWindow(size.x, size.y);
    stretched = size.x != 1366;
    Move(onWindow(middle), false);
    Frames(2);
    picture.ResetView();
    everyFrameAsWhole(1, window + ", fitted");
    wheel(2, window + ", zoom in");
    stroke(window + ", zoomed in");
    for (int i = 0; i < 4; ++i) {
      picture.SetPanFromNavigator(0.5f + 0.02f * static_cast<float>(i), 0.5f - 0.03f * static_cast<float>(i));
      everyFrameAsWhole(1, window + ", pan " + std::to_string(i));
    }
    stroke(window + ", panned");
    wheel(1, window + ", zoom in again");
    stroke(window + ", zoomed in further");
    ASSERT_EQ(DifferingFromStraightFrame(), 0u) << window << ", zoomed in";
    wheel(-3, window + ", zoom out");
    stroke(window + ", zoomed out");
    ASSERT_EQ(DifferingFromStraightFrame(), 0u) << window << ", zoomed out";
    // Nothing moves: an idle turn draws nothing.
    Frames(2);
    EXPECT_EQ(DrawnOver(10), 0) << window;
  }
}

// A cell's number is wider than its cell and reaches over its edges: a painted cell is drawn again
// in every tile of the view that its number reached, so a number gone from a finished cell is gone
// from the screen too. Cells at the picture's right edge, their number reaching a few units into
// the next tile of the view, at two zooms; each frame drawn in part shows what the same frame
// drawn whole shows.
TEST_F(IdleFramesTest, APaintedCellIsDrawnAgainAsFarAsItsNumberReached) {
  // Numbers inked across their whole glyph box, first and last rows clear as the strip leaves them.
  SDL_Surface* glyphs = SDL_CreateRGBSurfaceWithFormat(
      0, TPaintByNumberItem::kGlyphWidth, TPaintByNumberItem::kGlyphHeight * 4, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(glyphs, nullptr);
  SDL_FillRect(glyphs, nullptr, SDL_MapRGBA(glyphs->format, 0, 0, 0, 0));
  for (int glyph = 0; glyph < 4; ++glyph) {
    SDL_Rect ink = {0, glyph * TPaintByNumberItem::kGlyphHeight + 1, TPaintByNumberItem::kGlyphWidth,
                    TPaintByNumberItem::kGlyphHeight - 2};
    SDL_FillRect(glyphs, &ink, SDL_MapRGBA(glyphs->format, 255, 255, 255, 255));
  }
  ASSERT_EQ(IMG_SavePNG(glyphs, (mWork / "assets/textures/tilesets/basenumbers20.png").string().c_str()), 0);
  SDL_FreeSurface(glyphs);
  TLevelInfoMosaic* level = GetMosaicLevel(0, 0, 0);
  ASSERT_NE(level, nullptr);
  const int kColumns = 6, kRows = 4;
  std::vector<uint8_t> indices;
  for (int i = 0; i < kColumns * kRows; ++i) indices.push_back(static_cast<uint8_t>((i / 2) % 2));
  ASSERT_TRUE(WritePalettedPng((mWork / "assets/textures" / level->mPath).string(), kColumns, kRows,
                               {{200, 30, 30}, {30, 60, 200}}, indices));
  OpenFirstLevel();
  if (HasFatalFailure()) return;
  TPaintByNumber& picture = Picture();
  ASSERT_EQ(picture.GetColumnCount(), kColumns);
  const TPaintRect& view = picture.mViewRect;
  const int kTile = 64;  // the view's tiles, in design units
  int checked = 0;
  for (float zoom : {1.5f, 2.5f}) {
    for (int row = 0; row < kRows; ++row) {
      const std::string what = "zoom " + std::to_string(zoom) + ", row " + std::to_string(row);
      TPaintByNumberItem* cell = picture.GetCell(row, kColumns - 1);
      // The number reaches (glyph width - cell) / 2 units past the cell's right edge: a pan that
      // leaves that edge 2 to 4 units (more with the row) short of a tile's edge.
      const float reach =
          0.5f * static_cast<float>(TPaintByNumberItem::kGlyphWidth - picture.mCellSize) * zoom;
      const float shortBy = 2.0f + static_cast<float>(row);
      ASSERT_GT(reach, shortBy + 2.0f) << what;
      picture.mZoom = zoom;
      bool placed = false;
      for (int pan = -400; pan <= 400 && !placed; ++pan) {
        picture.mPanX = pan;
        picture.UpdateOrigin();
        const float edge = picture.ColumnEdgeOnScreen(kColumns) - static_cast<float>(view.x);
        const float gap = std::ceil(edge / kTile) * kTile - edge;
        placed = edge > kTile && edge < static_cast<float>(view.w - kTile) && gap >= shortBy &&
                 gap <= shortBy + 1.0f;
      }
      ASSERT_TRUE(placed) << what;
      Frames(2);
      const Point swatch = SwatchCentre(cell->mRightColour);
      Click(swatch);
      ASSERT_EQ(picture.mSelectedColour, cell->mRightColour) << what;
      Frames(2);
      ASSERT_EQ(DifferingFromWholeFrame(), 0u) << what << ", before";
      // Clicked near its left edge: the pointer stands clear of where the number reaches.
      const Point onCell = {
          static_cast<int>(picture.ColumnEdgeOnScreen(kColumns - 1)) + 3,
          static_cast<int>((picture.RowEdgeOnScreen(row) + picture.RowEdgeOnScreen(row + 1)) * 0.5f)};
      const uint64_t inPart = GetFramesDrawnInPart();
      Click(onCell);
      ASSERT_TRUE(cell->IsCorrect()) << what;
      Frames(1);
      EXPECT_EQ(DifferingFromWholeFrame(), 0u) << what;
      EXPECT_GT(GetFramesDrawnInPart(), inPart) << what;
      ++checked;
    }
  }
  EXPECT_EQ(checked, 8);
}

// The kept-texture path a graphics card takes, on the software renderer: frames draw into a
// window-sized texture that keeps the screen's pixels, copied to the window whole.
class KeptTextureFramesTest : public IdleFramesTest {
 protected:
  void SetUp() override {
    OverrideScreenPath(&kKept);
    IdleFramesTest::SetUp();
  }
  void TearDown() override {
    IdleFramesTest::TearDown();
    OverrideScreenPath(nullptr);
  }
  static constexpr TScreenPath kKept = TScreenPath::kKeptTexture;
};

TEST_F(KeptTextureFramesTest, TheMainMenuDrawnInPartShowsWhatWholeFramesShow) {
  ASSERT_EQ(GetRenderer()->mScreenPath, TScreenPath::kKeptTexture);
  CheckMenuDrawnInPart();
  EXPECT_NE(GetRenderer()->mScreenTexture, nullptr);
}

TEST_F(KeptTextureFramesTest, AStretchedMenuDrawnInPartShowsWhatWholeFramesShow) {
  CheckStretchedMenuDrawnInPart();
}

TEST_F(KeptTextureFramesTest, PaintingDrawnInPartShowsWhatWholeFramesShow) { CheckPaintingDrawnInPart(); }

TEST_F(KeptTextureFramesTest, ThePictureShowsWhatItsCellsDrawnStraightShowAfterEveryChange) {
  CheckPictureAsDrawnStraight();
}

}  // namespace
