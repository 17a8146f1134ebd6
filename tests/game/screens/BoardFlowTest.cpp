// The game screen as a player meets it, started for real on the shipped data and driven with SDL
// events through the frame loop and the window manager: the difficulty window's custom timer
// counting down on the next level, a clock over an hour that starts full again after the program
// was quit and started again, no clock and no frames on an idle level without a timer, tips that let clicks
// through and stay away once closed, a right drag that pans the picture only from a press on it,
// mistakes shown in the side panel's slots, and a start after a quit that reads the screen's
// descriptions afresh.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/DisplayState.h"
#include "app/FrameLoop.h"
#include "app/TextUtils.h"
#include "app/TRenderer.h"
#include "app/platform/TPlatform.h"
#include "game/EffectGo.h"
#include "game/TBoardMahjong.h"
#include "game/TDifficultySettings.h"
#include "game/TLevelInfo.h"
#include "game/TMosaicStar.h"
#include "game/TPaintByNumber.h"
#include "game/TPaintByNumberItem.h"
#include "game/TStageInfo.h"
#include "game/TTileset.h"
#include "game/TUserInfo.h"
#include "game/TVendiraHintText.h"
#include "game/screens/BoardPlaces.h"
#include "game/screens/ScreensTestKit.h"
#include "game/screens/TGameMenuWindow.h"
#include "game/screens/TMapWindow.h"
#include "game/screens/TPauseWindow.h"
#include "game/screens/TRoomWindow.h"
#include "game/screens/TSelectDifficultyModeWindow.h"
#include "graphics/StaticImage.h"
#include "graphics/TGameCursor.h"
#include "graphics/TGameCursors.h"
#include "graphics/TStopwatch.h"
#include "graphics/fonts/ImageFont.h"
#include "graphics/fonts/TFontRegistry.h"
#include "widgets/TBaseSlider.h"
#include "widgets/TMyButton.h"
#include "widgets/TMyImage.h"
#include "widgets/TMyTutorialWindow.h"
#include "widgets/TPointPageShower.h"
#include "widgets/TSimpleTextImage.h"
#include "widgets/TUIInfoHolder.h"

namespace {

using boardplaces::Point;

class BoardFlowTest : public ScreensTest {
 protected:
  // A player at a level of the first play mode in a difficulty preset, who has seen the tips
  // except those named.
  void MakePlayer(int stage, int level, int preset, const std::vector<std::string>& unseenTips = {}) {
    TSettings* settings = GetSettings();
    ASSERT_NE(settings, nullptr);
    settings->AddUser("Tester");
    TUserInfo* profile = GetUserInfo();
    profile->mDifficultyMode = preset;
    *profile->mDifficulty = GetDifficultySettings()->GetPreset(preset);
    for (const char* tip : kAllTips)
      if (std::find(unseenTips.begin(), unseenTips.end(), tip) == unseenTips.end())
        profile->AddFlag("IHelpShown", tip);
    profile->GetCurrentModeRecord().mStage = stage;
    profile->GetCurrentModeRecord().mLevel = level;
    settings->SaveCurrentUserInfo();
  }
  // The level map would open the game screen like this.
  TBoardMahjong* OpenGameScreen() {
    Windows()->ShowWindow(new TRoomWindow(), true, 1);
    Settle();
    Frames(30);
    return PeekBoard();
  }
  template <class T>
  T* TopDialog() {
    const auto& modal = Windows()->GetModalList();
    return modal.empty() ? nullptr : dynamic_cast<T*>(modal.back());
  }
  std::wstring TimerText() {
    TBoardMahjong* board = PeekBoard();
    return board && board->mTimerLabel ? board->mTimerLabel->mText : std::wstring(L"(no label)");
  }
  void Seconds(float seconds) { Frames(static_cast<int>(seconds * 1000.0f / 16.0f) + 1); }
  // Frames until the level has been played that long.
  void PlayUntil(float elapsed) {
    for (int i = 0; i < 10000 && PeekBoard()->mElapsed < elapsed; ++i) Frames(1);
  }

  TPaintByNumber& Picture() { return PeekBoard()->mPicture; }
  Point CellCentre(const TPaintByNumberItem* cell) { return boardplaces::CellCentre(Picture(), cell); }
  Point SwatchCentre(int colour) { return boardplaces::SwatchCentre(PeekBoard(), colour); }
  std::vector<TPaintByNumberItem*> CellsOf(int colour) { return boardplaces::CellsOf(Picture(), colour); }
  // Pressed on the first cell, dragged over the others, released on the last.
  void DragOver(const std::vector<TPaintByNumberItem*>& cells) {
    ASSERT_FALSE(cells.empty());
    Point first = CellCentre(cells.front());
    PushMotion(first.x, first.y);
    Frames(1);
    PushButton(SDL_MOUSEBUTTONDOWN, first.x, first.y);
    Frames(1);
    for (const TPaintByNumberItem* cell : cells) {
      Point at = CellCentre(cell);
      PushMotion(at.x + 2, at.y + 1, SDL_BUTTON_LMASK);
      Frames(1);
    }
    Point last = CellCentre(cells.back());
    PushButton(SDL_MOUSEBUTTONUP, last.x, last.y);
    Frames(1);
  }
  void ClickPoint(Point at) { ClickAt(at.x, at.y); }
  bool TipIsUp() {
    TMyTutorialWindow* tip = TMyTutorialWindow::InstanceIfExists();
    return tip && IsOpen(tip) && tip->mShown && !tip->mDone && tip->mAlpha > 0.0f;
  }
  int LogCount(const std::string& line) {
    const std::string log = ReadFileBytes(UserFile("log.txt"));
    int count = 0;
    for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++count;
    return count;
  }
};

TEST_F(BoardFlowTest, CustomTimerFromTheDifficultyWindowCountsDownTheNextLevel) {
  Start();
  // Casual: no clock, 4 seconds per cell kept in the profile.
  MakePlayer(0, 0, 0);
  TBoardMahjong* board = OpenGameScreen();
  ASSERT_NE(board, nullptr);
  const int cells = Picture().GetRowCount() * Picture().GetColumnCount();
  ASSERT_EQ(cells, 80);  // the heart: 10 x 8

  // The game menu, the difficulty window, custom, the timer switched on at 2 seconds per cell.
  Click(board->mMenuButton);
  Settle();
  TGameMenuWindow* menu = TopDialog<TGameMenuWindow>();
  ASSERT_NE(menu, nullptr);
  Click(menu->FindChildById(8));
  Settle();
  TSelectDifficultyModeWindow* difficulty = TopDialog<TSelectDifficultyModeWindow>();
  ASSERT_NE(difficulty, nullptr);
  // The menu stays on screen under the difficulty window.
  EXPECT_TRUE(menu->mShown);
  Click(difficulty->FindChildById(4));
  Click(difficulty->FindChildById(101));
  // The timer's value names its unit, as the paint bucket's does.
  for (TMyButton* toggle : {difficulty->mTimer.toggle, difficulty->mFill.toggle}) {
    ASSERT_NE(toggle, nullptr);
    ASSERT_NE(toggle->mCaption, nullptr);
    EXPECT_NE(toggle->mCaption->mText.find(L"(s"), std::wstring::npos)
        << std::string(toggle->mCaption->mText.begin(), toggle->mCaption->mText.end());
  }
  TBaseSlider* slider = difficulty->mTimer.slider;
  ASSERT_NE(slider, nullptr);
  ASSERT_TRUE(slider->mShown);
  int sx = 0, sy = 0;
  slider->GetAbsolutePosition(&sx, &sy);
  ClickAt(sx + slider->mInset, sy + slider->GetHeight() / 2);
  EXPECT_EQ(static_cast<int>(slider->GetValue()), 2);
  EXPECT_EQ(difficulty->mTimer.label->mText, L"2");
  Click(difficulty->FindChildById(-1));
  Settle();
  EXPECT_TRUE(menu->mShown);
  EXPECT_EQ(GetUserInfo()->mDifficultyMode, 3);
  // The level started again from the menu counts down 80 cells x 2 seconds.
  Click(menu->FindChildById(5));
  Settle();
  Frames(2);
  EXPECT_EQ(board->mState, TBoardMahjong::kStatePlaying);
  EXPECT_FLOAT_EQ(board->TimeLimit(), 160.0f);
  ASSERT_LT(board->mElapsed, 1.0f);
  EXPECT_NEAR(board->mTimer.mSeconds, 160.0f - board->mElapsed, 0.05f);
  EXPECT_EQ(TimerText(), L"2 : 39");
  PlayUntil(10.5f);
  EXPECT_EQ(TimerText(), L"2 : 29");

  // Opened again, the window shows the custom timer at 2.
  Click(board->mMenuButton);
  Settle();
  menu = TopDialog<TGameMenuWindow>();
  ASSERT_NE(menu, nullptr);
  Click(menu->FindChildById(8));
  Settle();
  difficulty = TopDialog<TSelectDifficultyModeWindow>();
  ASSERT_NE(difficulty, nullptr);
  EXPECT_TRUE(difficulty->mTimer.toggle->mToggled);
  EXPECT_EQ(difficulty->mTimer.label->mText, L"2");
  EXPECT_EQ(static_cast<int>(difficulty->mTimer.slider->GetValue()), 2);
}

TEST_F(BoardFlowTest, ClockOverAnHourShowsItsHoursAndStartsFullAfterARestart) {
  Start();
  // The lighthouse, 40 x 40 cells, at 4 seconds per cell: 6400 seconds.
  MakePlayer(1, 3, 3);
  GetUserInfo()->mDifficulty->usetimer = 4;
  GetUserInfo()->mDifficulty->secsperonecell = 4.0f;
  GetSettings()->SaveCurrentUserInfo();
  TBoardMahjong* board = OpenGameScreen();
  ASSERT_NE(board, nullptr);
  ASSERT_EQ(board->mLevelIndex, 3);
  ASSERT_FLOAT_EQ(board->TimeLimit(), 6400.0f);
  PlayUntil(1.5f);
  EXPECT_EQ(TimerText(), L"1 : 46 : 38");

  // Some play and a stroke, then the program quits (window closed) and starts again: the level
  // starts afresh, with no time played and the whole countdown, and the profile keeps no time.
  PlayUntil(37.5f);
  EXPECT_EQ(TimerText(), L"1 : 46 : 02");
  ClickPoint(CellCentre(CellsOf(Picture().mSelectedColour).front()));
  const std::string profileFile = UserFile("user" + GetSettings()->GetCurrentUserKey());
  auto holdsTimeUsed = [&profileFile] {
    return ReadFileBytes(profileFile).find("LevelTimeUsed") != std::string::npos;
  };
  Restart();
  EXPECT_FALSE(holdsTimeUsed());
  board = OpenGameScreen();
  ASSERT_NE(board, nullptr);
  ASSERT_EQ(board->mLevelIndex, 3);
  EXPECT_LT(board->mElapsed, 2.0f);
  EXPECT_NEAR(board->mTimer.mSeconds, 6400.0f - board->mElapsed, 0.05f);
  EXPECT_EQ(TimerText().substr(0, 10), L"1 : 46 : 3");

  // A profile written while the time played was kept still loads; that time counts for nothing.
  Restart();
  GetUserInfo()->SetFlag("LevelTimeUsed0", "1 3 37000");
  GetSettings()->SaveCurrentUserInfo();
  ASSERT_TRUE(holdsTimeUsed());
  Restart();
  EXPECT_EQ(GetUserInfo()->mDifficulty->usetimer, 4) << "the profile did not load";
  board = OpenGameScreen();
  ASSERT_NE(board, nullptr);
  ASSERT_EQ(board->mLevelIndex, 3);
  EXPECT_LT(board->mElapsed, 2.0f);
  EXPECT_NEAR(board->mTimer.mSeconds, 6400.0f - board->mElapsed, 0.05f);
}

// The clock of a huge picture counts the game's own turns: with 600 hours left, ten seconds of
// 16 ms frames take ten seconds off the clock the player sees, and the time played, saved with
// the finished level, holds them too (a float clock stood still there).
TEST_F(BoardFlowTest, ASixHundredHourClockLosesTenSecondsInTenSecondsOfPlayAndTheSaveKeepsThem) {
  Start();
  // The heart, 10 x 8 cells, at 54,000 seconds a cell: 1,200 hours.
  MakePlayer(0, 0, 3);
  GetUserInfo()->mDifficulty->usetimer = 1;
  GetUserInfo()->mDifficulty->secsperonecell = 54000.0f;
  GetSettings()->SaveCurrentUserInfo();
  TBoardMahjong* board = OpenGameScreen();
  ASSERT_NE(board, nullptr);
  ASSERT_EQ(board->TimeLimit(), 4320000.0f);
  ASSERT_LT(board->mElapsed, 2.0);
  // 600 hours in frames of ten hours.
  Frames(60, 36000000u);
  const double left = board->mTimer.mSeconds;
  const double played = board->mElapsed;
  ASSERT_GT(played, 2160000.0);
  // What the clock shows with that much time left.
  auto clockAt = [](double seconds) {
    TStopwatch watch;
    watch.mSeconds = seconds;
    return StringToWide(TBoardMahjong::FormatTimerText(watch));
  };
  EXPECT_EQ(TimerText().substr(0, 9), L"599 : 59 ");
  EXPECT_EQ(TimerText(), clockAt(left));
  Frames(625);  // ten seconds of the game's turns
  EXPECT_NEAR(left - board->mTimer.mSeconds, 10.0, 1e-3);
  EXPECT_NEAR(board->mElapsed - played, 10.0, 1e-3);
  EXPECT_EQ(TimerText(), clockAt(left - 10.0));
  EXPECT_NE(TimerText(), clockAt(left - 9.0));

  // The picture finished, the level's end saves the time played.
  for (int colour = 0; colour < Picture().mColourCount; ++colour) {
    if (Picture().mSelectedColour != colour) ClickPoint(SwatchCentre(colour));
    DragOver(CellsOf(colour));
  }
  ASSERT_TRUE(Picture().IsComplete());
  ASSERT_TRUE(board->mClockStopped);
  const int seconds = static_cast<int>(board->mElapsed);
  EXPECT_GE(seconds, 2160010);
  for (int i = 0; i < 500 && !Windows()->FindWindowById(TBoardMahjong::kLevelCompleteId); ++i) Frames(1);
  ASSERT_NE(Windows()->FindWindowById(TBoardMahjong::kLevelCompleteId), nullptr);
  TUserInfo saved;
  ASSERT_TRUE(saved.LoadFromFile("user:user" + GetSettings()->GetCurrentUserKey()));
  EXPECT_EQ(saved.GetCurrentModeRecord().GetResult(0).mSeconds, seconds);
}

TEST_F(BoardFlowTest, ClickOnASwatchWhileATipIsUpPicksTheColourAndTheTipStaysClosed) {
  Start();
  // A new player: the first tip comes after a second of play.
  MakePlayer(0, 0, 0, {"TipMoveToPaint", "TipChangeColor"});
  TBoardMahjong* board = OpenGameScreen();
  ASSERT_NE(board, nullptr);
  Seconds(1.5f);
  ASSERT_TRUE(TipIsUp());
  EXPECT_EQ(Picture().mSelectedColour, 0);

  // The click on the third swatch picks it, and closes the tip.
  ClickPoint(SwatchCentre(2));
  Frames(2);
  EXPECT_EQ(Picture().mSelectedColour, 2);
  EXPECT_EQ(board->mColourTable.GetSelectedIndex(), 2);
  EXPECT_TRUE(GetUserInfo()->HasFlagValue("IHelpShown", "TipMoveToPaint"));

  // The next tip follows; a stroke on the picture while it is up paints.
  Seconds(1.0f);
  ASSERT_TRUE(TipIsUp());
  ClickPoint(SwatchCentre(0));
  EXPECT_EQ(Picture().mSelectedColour, 0);
  Seconds(0.5f);
  std::vector<TPaintByNumberItem*> cells = CellsOf(0);
  DragOver({cells[0], cells[1]});
  EXPECT_TRUE(cells[0]->IsCorrect());
  EXPECT_TRUE(cells[1]->IsCorrect());
  Seconds(2.0f);
  EXPECT_FALSE(TipIsUp());
  EXPECT_EQ(LogCount("show tutorial TipMoveToPaint"), 1);
  EXPECT_EQ(LogCount("show tutorial TipChangeColor"), 1);
}

// The stroke that finishes the third colour, and with it the heart, brings that colour's tip: it
// stays up while the level's end plays its message, and the level's end closes it as the level
// complete window opens.
TEST_F(BoardFlowTest, ATipOfTheCompletingStrokeStaysUntilTheLevelsEndClosesIt) {
  Start();
  // The tip of the third finished colour is still to come; the heart has three colours.
  MakePlayer(0, 0, 0, {"TipChangeBackColor"});
  TBoardMahjong* board = OpenGameScreen();
  ASSERT_NE(board, nullptr);
  ASSERT_EQ(Picture().mColourCount, 3);
  for (int colour = 0; colour < 3; ++colour) {
    if (Picture().mSelectedColour != colour) ClickPoint(SwatchCentre(colour));
    DragOver(CellsOf(colour));
  }
  ASSERT_TRUE(Picture().IsComplete());
  Frames(5);
  EXPECT_TRUE(TipIsUp());
  EXPECT_EQ(TMyTutorialWindow::InstanceIfExists()->mStepName, "TipChangeBackColor");
  EXPECT_EQ(Windows()->FindWindowById(TBoardMahjong::kLevelCompleteId), nullptr);
  Seconds(6.0f);
  EXPECT_NE(Windows()->FindWindowById(TBoardMahjong::kLevelCompleteId), nullptr);
  EXPECT_FALSE(TipIsUp());
  EXPECT_EQ(LogCount("show tutorial TipChangeBackColor"), 1);
}

TEST_F(BoardFlowTest, CountedMistakesLeaveTheErrorSlotsUnchecked) {
  Start();
  // Normal: the heart allows three mistakes.
  MakePlayer(0, 0, 1);
  TBoardMahjong* board = OpenGameScreen();
  ASSERT_NE(board, nullptr);
  ASSERT_GE(board->mErrorImages.size(), 10u);
  auto shown = [board] {
    int n = 0;
    for (TMyImage* image : board->mErrorImages) n += image->mShown ? 1 : 0;
    return n;
  };
  auto checked = [board] {
    int n = 0;
    for (TMyImage* image : board->mErrorImages) n += image->mShown && image->mChecked ? 1 : 0;
    return n;
  };
  EXPECT_EQ(shown(), 3);
  EXPECT_EQ(checked(), 0);

  // Colour 0 painted right, then colour 1 dragged over four of those cells: each is a mistake
  // (the cells keep their right colour), and the slots stay as they were.
  std::vector<TPaintByNumberItem*> cells = CellsOf(0);
  ASSERT_GE(cells.size(), 4u);
  DragOver(cells);
  EXPECT_EQ(Picture().mMistakes, 0);
  ClickPoint(SwatchCentre(1));
  ASSERT_EQ(Picture().mSelectedColour, 1);
  DragOver({cells[0], cells[1]});
  EXPECT_EQ(Picture().mMistakes, 2);
  EXPECT_EQ(checked(), 0);
  EXPECT_EQ(shown(), 3);
  DragOver({cells[0], cells[1], cells[2], cells[3]});
  EXPECT_EQ(Picture().mMistakes, 6);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(cells[static_cast<size_t>(i)]->IsCorrect());
  // Past the allowed three play goes on, and the slots still show the three allowed.
  EXPECT_EQ(board->mState, TBoardMahjong::kStatePlaying);
  EXPECT_EQ(shown(), 3);
  EXPECT_EQ(checked(), 0);
}

}  // namespace

namespace {

// The slider is hit inside its own rectangle, and the thumb, at either end of the track, lies
// wholly inside it: the player takes it anywhere on it, its centre and its corners included.
TEST_F(BoardFlowTest, ShadeSliderThumbAtEitherEndIsTakenAnywhereOnItInsideTheSlidersRectangle) {
  Start();
  // A full-screen display at the design size: a window pixel is a design unit.
  GetDisplayState().mScaleX = 1.0f;
  GetDisplayState().mScaleY = 1.0f;
  GetDisplayState().mDrawOffsetX = 0;
  GetDisplayState().mDrawOffsetY = 0;
  SDL_PumpEvents();
  SDL_FlushEvent(SDL_WINDOWEVENT);
  MakePlayer(0, 0, 0);
  TBoardMahjong* board = OpenGameScreen();
  ASSERT_NE(board, nullptr);
  TBaseSlider* shade = board->mShadeSlider;
  ASSERT_NE(shade, nullptr);
  ASSERT_FLOAT_EQ(shade->mPosition, 1.0f);  // a new player's white background
  int sx = 0, sy = 0;
  shade->GetAbsolutePosition(&sx, &sy);
  const int thumbW = shade->mThumb.GetWidth();
  const int thumbH = shade->mThumb.GetHeight();
  ASSERT_EQ(thumbW, 20);
  ASSERT_EQ(thumbH, 30);
  struct Case {
    float end;   // where the thumb stands
    int dx, dy;  // from the thumb's top-left pixel
  };
  const Case cases[] = {
      {1.0f, thumbW / 2, thumbH / 2},  // the centre, on the track's right end
      {1.0f, thumbW - 1, 0},           // the top-right corner
      {1.0f, thumbW - 1, thumbH - 1},  // the bottom-right corner
      {0.0f, 0, 0},                    // the top-left corner at the left end
      {0.0f, thumbW / 2, thumbH / 2},
  };
  const int halfway = sx + shade->mInset + shade->GetTrackLength() / 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.end) + " " + std::to_string(c.dx) + "," + std::to_string(c.dy));
    shade->SetPosition(c.end);
    Frames(1);
    const int x = sx + shade->mInset + static_cast<int>(c.end * static_cast<float>(shade->GetTrackLength())) -
                  thumbW / 2 + c.dx;
    const int y = sy + shade->mThumbYOffset + c.dy;
    EXPECT_TRUE(sx <= x && x < sx + shade->GetWidth() && sy <= y && y < sy + shade->GetHeight())
        << x << "," << y << " lies outside the slider's rectangle";
    PushMotion(x, y);
    Frames(1);
    PushButton(SDL_MOUSEBUTTONDOWN, x, y);
    Frames(1);
    EXPECT_TRUE(shade->mDragging);
    PushMotion(halfway, y, SDL_BUTTON_LMASK);
    Frames(1);
    PushButton(SDL_MOUSEBUTTONUP, halfway, y);
    Frames(2);
    EXPECT_NEAR(shade->mPosition, 0.5f, 0.01f);
    EXPECT_NEAR(board->mBackColour.r, 0.5f, 0.01f);
    EXPECT_NEAR(GetUserInfo()->mBackShade, 0.5f, 0.01f);
  }
}

}  // namespace

namespace {

// The cells that are not yet right stand on the picture's own frame, whatever tileset is
// current: a set chosen in the game menu, or only browsed there while the board is drawn behind
// it, leaves the board's cells as they were.
TEST_F(BoardFlowTest, BoardCellsAreTheSameInEveryTileset) {
  Start();
  MakePlayer(0, 0, 0);  // the heart, on the classic tiles
  TBoardMahjong* board = OpenGameScreen();
  ASSERT_NE(board, nullptr);
  auto current = []() -> std::string {
    const int index = GetCurrentTilesetIndex();
    const std::vector<TTileset*>& sets = GetTilesets();
    return index >= 0 && static_cast<size_t>(index) < sets.size() ? sets[static_cast<size_t>(index)]->name
                                                                  : std::string();
  };
  // The picture's view as the window shows it, the pointer resting outside it.
  TUIBaseBox* box = InterfaceUIInfo.FindBox("paintview");
  ASSERT_NE(box, nullptr);
  const SDL_Rect view = {PixelX(box->mX), PixelY(box->mY), PixelX(box->mX + box->mW) - PixelX(box->mX),
                         PixelY(box->mY + box->mH) - PixelY(box->mY)};
  auto viewPixels = [this, &view, board] {
    PushMotion(4, 764);
    Frames(2);
    for (int i = 0; i < 300 && board->mShadow; ++i) Frames(1);  // a closed pop-up's shadow fades
    EXPECT_EQ(board->mShadow, nullptr);
    SDL_Renderer* renderer = GetRenderer()->mRenderer;
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    DrawApplication();
    SDL_RenderSetScale(renderer, 1.0f, 1.0f);
    SDL_RenderSetViewport(renderer, nullptr);
    std::vector<uint32_t> out(static_cast<size_t>(view.w) * static_cast<size_t>(view.h));
    EXPECT_EQ(SDL_RenderReadPixels(renderer, &view, SDL_PIXELFORMAT_ARGB8888, out.data(), view.w * 4), 0)
        << SDL_GetError();
    return out;
  };
  StaticImage frame;
  frame.Load("textures/scuare26");
  ASSERT_NE(frame.GetTexture(), nullptr);
  ASSERT_EQ(current(), "Classic");
  ASSERT_FALSE(board->mPicture.IsComplete());
  EXPECT_EQ(board->mPicture.mFrameImage.GetTexture().Get(), frame.GetTexture().Get());
  const std::vector<uint32_t> classic = viewPixels();

  // The game menu browses to the next set: the board behind it keeps its cells.
  Click(board->mMenuButton);
  Settle();
  TGameMenuWindow* menu = TopDialog<TGameMenuWindow>();
  ASSERT_NE(menu, nullptr);
  ASSERT_NE(menu->mNextButton, nullptr);
  ASSERT_TRUE(menu->mNextButton->mShown);
  Click(menu->mNextButton);
  Frames(2);
  ASSERT_EQ(current(), "Pastel");
  EXPECT_EQ(board->mPicture.mFrameImage.GetTexture().Get(), frame.GetTexture().Get());

  // Continue on that set: the same cells, pixel for pixel.
  Click(menu->FindChildById(4));
  Settle();
  ASSERT_EQ(current(), "Pastel");
  EXPECT_EQ(board->mPicture.mFrameImage.GetTexture().Get(), frame.GetTexture().Get());
  EXPECT_TRUE(viewPixels() == classic) << "the board's cells changed with the tileset";
  frame.Unload();
}

}  // namespace

namespace {

// The window events as SDL reports them for the game's window.
void PushWindowEvent(Uint8 event) {
  SDL_Event e;
  SDL_zero(e);
  e.type = SDL_WINDOWEVENT;
  e.window.event = event;
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

// The focus goes to another window and comes back as a window manager (openbox, on X11) brings it
// back: the pointer enters the game's window and moves over a cell while the pause box is up;
// a click there gives the focus back. SDL then reports the regained focus in the same turn as
// the press, before it; some window systems report it only after the release; and a window
// activated from outside (from the task bar, by a key) gets its focus with no click at all, and
// the player's first click follows. In each, SDL delivers that first click and the board lets
// it go; the click after it paints.
TEST_F(BoardFlowTest, TheFirstClickAfterTheFocusReturnsIsIgnoredAndTheNextPaints) {
  enum Order { kFocusBeforePress, kFocusAfterRelease, kActivatedThenClick };
  const struct {
    Order order;
    const char* name;
  } cases[] = {{kFocusBeforePress, "focus reported before the press"},
               {kFocusAfterRelease, "focus reported after the release"},
               {kActivatedThenClick, "activated from outside, then a click"}};
  Start();
  MakePlayer(0, 0, 0);
  TBoardMahjong* board = OpenGameScreen();
  ASSERT_NE(board, nullptr);
  std::vector<TPaintByNumberItem*> cells = CellsOf(Picture().mSelectedColour);
  ASSERT_GE(cells.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(cases[i].name);
    TPaintByNumberItem* cell = cells[i];
    ASSERT_FALSE(cell->IsCorrect());
    const Point at = CellCentre(cell);
    // Another window takes the focus: the pointer leaves, the pause box comes up.
    PushWindowEvent(SDL_WINDOWEVENT_LEAVE);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    Settle();
    ASSERT_EQ(WindowsWithId(TPauseWindow::kId).size(), 1u);
    if (cases[i].order == kActivatedThenClick) {
      PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
      PushWindowEvent(SDL_WINDOWEVENT_TAKE_FOCUS);
      PushWindowEvent(SDL_WINDOWEVENT_EXPOSED);
      Settle();
    }
    PushWindowEvent(SDL_WINDOWEVENT_ENTER);
    PushMotion(at.x, at.y);
    Frames(2);
    if (cases[i].order == kFocusBeforePress) {
      PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
      PushWindowEvent(SDL_WINDOWEVENT_TAKE_FOCUS);
      PushWindowEvent(SDL_WINDOWEVENT_EXPOSED);
    }
    PushButton(SDL_MOUSEBUTTONDOWN, at.x, at.y);
    PushButton(SDL_MOUSEBUTTONUP, at.x, at.y);
    if (cases[i].order == kFocusAfterRelease) {
      Frames(1);
      PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
      PushWindowEvent(SDL_WINDOWEVENT_TAKE_FOCUS);
    }
    Settle();
    EXPECT_TRUE(WindowsWithId(TPauseWindow::kId).empty());
    EXPECT_FALSE(cell->IsCorrect()) << "the first click after the focus came back painted";
    ClickPoint(at);
    Settle();
    EXPECT_TRUE(cell->IsCorrect()) << "the second click did not paint";
  }
}

// The wait after the focus returns counts presses and ends at the first release. So after the
// click that is let go, the next stroke is whole: a right-button pan of 20 points moves the
// picture by those 20 points (its press is not swallowed too, which would pan from a stale
// point); and two presses before any release use the wait up, so the release after them paints.
TEST_F(BoardFlowTest, TheWaitAfterTheFocusReturnsEndsAtItsReleaseAndTwoPressesUseItUp) {
  Start();
  MakePlayer(0, 0, 0);
  TBoardMahjong* board = OpenGameScreen();
  ASSERT_NE(board, nullptr);
  std::vector<TPaintByNumberItem*> cells = CellsOf(Picture().mSelectedColour);
  ASSERT_GE(cells.size(), 2u);
  auto leaveAndComeBack = [&]() {
    PushWindowEvent(SDL_WINDOWEVENT_LEAVE);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    Settle();
    ASSERT_EQ(WindowsWithId(TPauseWindow::kId).size(), 1u);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    PushWindowEvent(SDL_WINDOWEVENT_TAKE_FOCUS);
    PushWindowEvent(SDL_WINDOWEVENT_ENTER);
    Settle();
    ASSERT_TRUE(WindowsWithId(TPauseWindow::kId).empty());
  };
  auto rightButton = [](Uint32 type, Point at) {
    SDL_Event e;
    SDL_zero(e);
    e.type = type;
    e.button.button = SDL_BUTTON_RIGHT;
    e.button.x = PixelX(at.x);
    e.button.y = PixelY(at.y);
    e.button.clicks = 1;
    Push(e);
  };

  ASSERT_NO_FATAL_FAILURE(leaveAndComeBack());
  const Point first = CellCentre(cells[0]);
  ClickPoint(first);
  Settle();
  ASSERT_FALSE(cells[0]->IsCorrect()) << "the first click after the focus came back painted";
  const int panX = Picture().mPanX;
  const int panY = Picture().mPanY;
  const float zoom = Picture().mZoom;
  ASSERT_GT(zoom, 0.0f);
  const Point from = CellCentre(cells[1]);
  PushMotion(from.x, from.y);
  rightButton(SDL_MOUSEBUTTONDOWN, from);
  Frames(1);
  PushMotion(from.x + 20, from.y, SDL_BUTTON_RMASK);
  Frames(1);
  rightButton(SDL_MOUSEBUTTONUP, {from.x + 20, from.y});
  Settle();
  // The 20 points as the pointer delivers them (window pixels back to design points).
  const int dragged = WindowToDesignX(PixelX(from.x + 20)) - WindowToDesignX(PixelX(from.x));
  ASSERT_NEAR(dragged, 20, 1);
  const int panned = static_cast<int>(static_cast<float>(dragged) / zoom);
  ASSERT_GT(panned, 0);
  EXPECT_EQ(Picture().mPanX - panX, panned);
  EXPECT_EQ(Picture().mPanY - panY, 0);
  EXPECT_FALSE(cells[1]->IsCorrect()) << "the pan painted";

  ASSERT_NO_FATAL_FAILURE(leaveAndComeBack());
  const Point at = CellCentre(cells[1]);
  PushMotion(at.x, at.y);
  PushButton(SDL_MOUSEBUTTONDOWN, at.x, at.y);
  Frames(1);
  PushButton(SDL_MOUSEBUTTONDOWN, at.x, at.y);
  Frames(1);
  PushButton(SDL_MOUSEBUTTONUP, at.x, at.y);
  Settle();
  EXPECT_TRUE(cells[1]->IsCorrect()) << "the release after two presses did not paint";
}

}  // namespace

namespace {

// The game menu browses from the rule's first set and puts the set it shows on the board; every
// start of a level, "Start again" too, puts the level's own set back.
TEST_F(BoardFlowTest, TilesetBrowsedInTheGameMenuGivesWayToTheLevelsOwnAtStartAgain) {
  Start();
  MakePlayer(0, 0, 0);  // the heart, on the classic tiles
  TBoardMahjong* board = OpenGameScreen();
  ASSERT_NE(board, nullptr);
  auto current = []() -> std::string {
    const int index = GetCurrentTilesetIndex();
    const std::vector<TTileset*>& sets = GetTilesets();
    return index >= 0 && static_cast<size_t>(index) < sets.size() ? sets[static_cast<size_t>(index)]->name
                                                                  : std::string();
  };
  ASSERT_EQ(current(), "Classic");

  Click(board->mMenuButton);
  Settle();
  TGameMenuWindow* menu = TopDialog<TGameMenuWindow>();
  ASSERT_NE(menu, nullptr);
  Click(menu->mNextButton);
  Frames(2);
  Click(menu->FindChildById(4));  // continue
  Settle();
  Frames(2);
  ASSERT_EQ(current(), "Pastel");

  // The menu opens on the rule's first set and shows it on the board.
  Click(board->mMenuButton);
  Settle();
  menu = TopDialog<TGameMenuWindow>();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->mBrowsed, 0);
  EXPECT_FALSE(menu->mNextButton->mDisabled);
  EXPECT_TRUE(menu->mPrevButton->mDisabled);
  EXPECT_EQ(current(), "Classic");

  // Pastel browsed again, then start again: the level begins on its own set.
  Click(menu->mNextButton);
  Frames(2);
  ASSERT_EQ(current(), "Pastel");
  Click(menu->FindChildById(5));
  Settle();
  Frames(2);
  EXPECT_EQ(board->mState, TBoardMahjong::kStatePlaying);
  EXPECT_EQ(current(), "Classic");
}

}  // namespace

namespace {

std::string CursorName() {
  TGameCursors* cursors = GetGameCursors();
  return cursors && cursors->GetCurrent() ? cursors->GetCurrent()->mName : std::string("(none)");
}

// A point of a slider's track, as a fraction of its length, at the height of its thumb.
Point SliderPoint(TBaseSlider* slider, float fraction) {
  int sx = 0, sy = 0;
  slider->GetAbsolutePosition(&sx, &sy);
  return Point{
      sx + slider->mInset + static_cast<int>(fraction * static_cast<float>(slider->GetTrackLength())),
      sy + slider->mThumbYOffset + slider->mThumb.GetHeight() / 2};
}

// A board tip names the game screen: the pop-up hands the press, the moves and the release to
// the screen's widget under the pointer. A press on the zoom slider's track jumps there and
// zooms; a press on a slider's thumb starts its drag, and the release ends the drag and the step.
// The pop-up passes moves, not drags: the thumb stays where it was.
TEST_F(BoardFlowTest, SlidersBesideATipTakeThePressAndTheRelease) {
  Start();
  // The second level of the first stage: the right-mouse tip comes half a second in.
  MakePlayer(0, 1, 0, {"TipUseRightMouse", "TipChangeBackColor"});
  TBoardMahjong* board = OpenGameScreen();
  ASSERT_NE(board, nullptr);
  Seconds(1.0f);
  ASSERT_TRUE(TipIsUp());
  ASSERT_EQ(TMyTutorialWindow::InstanceIfExists()->mStepName, "TipUseRightMouse");

  // A press on the zoom slider's track moves its thumb there and zooms.
  TBaseSlider* zoom = board->mZoomSlider;
  ASSERT_NE(zoom, nullptr);
  const float before = zoom->mPosition;
  const float aim = before < 0.5f ? 0.75f : 0.25f;
  const Point on = SliderPoint(zoom, aim);
  ClickAt(on.x, on.y);
  Frames(2);
  EXPECT_NEAR(zoom->mPosition, aim, 0.02f) << "the press on the zoom slider was eaten";
  EXPECT_NEAR(Picture().mZoom, zoom->GetValue(), 0.001f);
  EXPECT_FALSE(TipIsUp());
  EXPECT_TRUE(GetUserInfo()->HasFlagValue("IHelpShown", "TipUseRightMouse"));
  Seconds(1.5f);

  // A press on the thumb, a move along the track and the release, on the zoom slider and on the
  // shade slider, each under the shade slider's tip.
  for (bool onZoom : {true, false}) {
    SCOPED_TRACE(onZoom ? "zoom slider" : "shade slider");
    ShowTutorial("TipChangeBackColor", false, -1, "");
    Settle();
    ASSERT_TRUE(TipIsUp());
    TBaseSlider* slider = onZoom ? board->mZoomSlider : board->mShadeSlider;
    ASSERT_NE(slider, nullptr);
    const float start = slider->mPosition;
    const float zoomBefore = Picture().mZoom;
    const Point thumb = SliderPoint(slider, start);
    const Point along = SliderPoint(slider, start < 0.5f ? start + 0.3f : start - 0.3f);
    PushMotion(thumb.x, thumb.y);
    Frames(1);
    PushButton(SDL_MOUSEBUTTONDOWN, thumb.x, thumb.y);
    Frames(1);
    EXPECT_TRUE(slider->mDragging) << "the press on the thumb was eaten";
    PushMotion(along.x, along.y, SDL_BUTTON_LMASK);
    Frames(1);
    EXPECT_FLOAT_EQ(slider->mPosition, start);
    PushButton(SDL_MOUSEBUTTONUP, along.x, along.y);
    Frames(2);
    EXPECT_FALSE(slider->mDragging) << "the release did not reach the slider";
    EXPECT_FALSE(TipIsUp());
    if (onZoom) {
      EXPECT_FLOAT_EQ(Picture().mZoom, zoomBefore);
    }
    Seconds(1.5f);
  }
}

// The picture pans with a right drag that begins on it, from where the press was: beside the tip
// that explains this very drag too, which hands the press on. A panel button takes a press on
// itself; the picture then hears the drag's moves of a press it never had: it stays where it is
// rather than leap away against the drag.
TEST_F(BoardFlowTest, ARightDragPansThePictureOnlyFromAPressOnIt) {
  Start();
  MakePlayer(0, 1, 0, {"TipUseRightMouse"});
  TBoardMahjong* board = OpenGameScreen();
  ASSERT_NE(board, nullptr);
  Seconds(1.0f);
  ASSERT_TRUE(TipIsUp());
  TMyTutorialWindow* tip = TMyTutorialWindow::InstanceIfExists();
  ASSERT_EQ(tip->mStepName, "TipUseRightMouse");
  // Where the picture's top-left corner stands on the screen.
  auto place = [&] {
    return std::vector<float>{Picture().ColumnEdgeOnScreen(0), Picture().RowEdgeOnScreen(0)};
  };
  const std::vector<float> fitted = place();
  const TPaintRect& view = Picture().mViewRect;
  const Point from{view.x + view.w / 2, view.y + view.h / 2};
  const Point to{from.x - 50, from.y - 50};
  for (const Point& at : {from, to})
    ASSERT_FALSE(at.x >= tip->GetX() && at.x < tip->GetX() + tip->GetWidth() && at.y >= tip->GetY() &&
                 at.y < tip->GetY() + tip->GetHeight())
        << "the drag would start on the tip's box";

  // A right drag from the button or point named to a point over the picture, the picture's place
  // read while the button is held and after the release.
  auto rightDrag = [&](Point start, Point end) {
    PushMotion(start.x, start.y);
    Frames(1);
    PushButton(SDL_MOUSEBUTTONDOWN, start.x, start.y, SDL_BUTTON_RIGHT);
    Frames(1);
    PushMotion((start.x + end.x) / 2, (start.y + end.y) / 2, SDL_BUTTON_RMASK);
    Frames(1);
    PushMotion(end.x, end.y, SDL_BUTTON_RMASK);
    Frames(1);
    std::vector<std::vector<float>> places = {place()};
    PushButton(SDL_MOUSEBUTTONUP, end.x, end.y, SDL_BUTTON_RIGHT);
    Frames(2);
    places.push_back(place());
    return places;
  };

  // Along the drag, less what the pointer's pixels and the whole picture units take off.
  auto expectDragged = [&](const std::vector<std::vector<float>>& places) {
    for (const std::vector<float>& now : places) {
      EXPECT_NEAR(now[0], fitted[0] - 50.0f, 2.0f * Picture().mZoom);
      EXPECT_NEAR(now[1], fitted[1] - 50.0f, 2.0f * Picture().mZoom);
    }
  };
  {
    SCOPED_TRACE("beside the tip");
    expectDragged(rightDrag(from, to));
    Settle();
    EXPECT_FALSE(TipIsUp()) << "the release over the tip ends its step";
  }
  Seconds(1.5f);
  Click(board->mFitButton);
  Settle();
  ASSERT_EQ(place(), fitted);
  const std::pair<const char*, TMyButton*> buttons[] = {{"fit", board->mFitButton},
                                                        {"colours up", board->mColourUpButton},
                                                        {"colours down", board->mColourDownButton}};
  int pressed = 0;
  for (const auto& [name, button] : buttons) {
    if (!button || !button->mShown) continue;
    ++pressed;
    SCOPED_TRACE(std::string("from the panel button ") + name);
    int bx = 0, by = 0;
    button->GetAbsolutePosition(&bx, &by);
    for (const std::vector<float>& now :
         rightDrag(Point{bx + button->GetWidth() / 2, by + button->GetHeight() / 2}, to))
      EXPECT_EQ(now, fitted);
  }
  EXPECT_GE(pressed, 1);
  {
    SCOPED_TRACE("from a press on the picture");
    expectDragged(rightDrag(from, to));
  }
}

// A release over the picture paints and judges its cell only in a stroke the picture had. A tip
// takes every press, and its skip button, its box and its texts end the step with a release that
// goes on to the game screen; a panel button takes a press on itself and keeps its release. None
// of them paints the cell under the pointer, counts a mistake or touches the progress file. A
// press on the picture and its release, and a drag begun on the picture, paint as ever.
TEST_F(BoardFlowTest, AReleaseOverThePicturePaintsOnlyInAStrokeThePictureHad) {
  Start();
  // A tip no level shows by itself, shown for each row and left unrecorded.
  MakePlayer(0, 1, 0, {"TipChangeBackColor"});
  TBoardMahjong* board = OpenGameScreen();
  ASSERT_NE(board, nullptr);
  TPaintByNumber& picture = Picture();
  const std::string progress =
      UserFolder() + "/" + GetSettings()->GetCurrentUserKey() + "/" + board->mLevel->mTitle + ".dat";
  // Where a widget's middle stands on the screen.
  auto middle = [](TMyWindow* widget) {
    int x = 0, y = 0;
    widget->GetAbsolutePosition(&x, &y);
    return Point{x + widget->GetWidth() / 2, y + widget->GetHeight() / 2};
  };
  // A colour other than the cell's number, picked on the colour table before the row's tip.
  auto pickWrongColour = [&](const TPaintByNumberItem* cell) {
    const int wrong = cell->mRightColour == 0 ? 1 : 0;
    ClickPoint(SwatchCentre(wrong));
    Frames(2);
    ASSERT_EQ(picture.mSelectedColour, wrong);
  };
  enum Kind { kTipClick, kPanelDrag, kPictureClick, kPictureDrag };
  struct Row {
    const char* what;
    Kind kind;
    // The point released on, for a tip row found on the pop-up at rest.
    Point (*at)(TMyTutorialWindow*);
    bool paints;
  };
  const Row rows[] = {
      {"the tip's skip button", kTipClick,
       [](TMyTutorialWindow* tip) {
         int x = 0, y = 0;
         tip->mSkipButton->GetAbsolutePosition(&x, &y);
         return Point{x + tip->mSkipButton->GetWidth() / 2, y + tip->mSkipButton->GetHeight() / 2};
       },
       false},
      // The pop-up's box beside its texts and button: a release there closes the step.
      {"the tip's box", kTipClick,
       [](TMyTutorialWindow* tip) {
         return Point{tip->GetX() + tip->GetWidth() - 8, tip->GetY() + 8};
       },
       false},
      {"the tip's text", kTipClick,
       [](TMyTutorialWindow* tip) {
         int x = 0, y = 0;
         tip->mFirstText->GetAbsolutePosition(&x, &y);
         return Point{x + tip->mFirstText->GetWidth() / 2, y + tip->mFirstText->GetHeight() / 2};
       },
       false},
      {"the tip's second text", kTipClick,
       [](TMyTutorialWindow* tip) {
         int x = 0, y = 0;
         tip->mSecondText->GetAbsolutePosition(&x, &y);
         return Point{x + tip->mSecondText->GetWidth() / 4, y + tip->mSecondText->GetHeight() / 2};
       },
       false},
      {"a panel button pressed and released over the picture", kPanelDrag, nullptr, false},
      {"a press on the picture and its release", kPictureClick, nullptr, true},
      {"a drag begun on the picture", kPictureDrag, nullptr, true},
  };
  // The panel rows and the picture's own land on a cell in the middle of the picture.
  const Point centre{picture.mViewRect.x + picture.mViewRect.w / 2,
                     picture.mViewRect.y + picture.mViewRect.h / 2};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Seconds(1.5f);
    ASSERT_FALSE(TipIsUp());
    Point at = centre;
    TMyTutorialWindow* tip = nullptr;
    if (row.kind == kTipClick) {
      ShowTutorial("TipChangeBackColor", false, -1, "");
      Settle();
      ASSERT_TRUE(TipIsUp());
      tip = TMyTutorialWindow::InstanceIfExists();
      at = row.at(tip);
      ASSERT_TRUE(at.x >= tip->GetX() && at.x < tip->GetX() + tip->GetWidth() && at.y >= tip->GetY() &&
                  at.y < tip->GetY() + tip->GetHeight());
    }
    TPaintByNumberItem* cell = picture.CellAt(at.x, at.y);
    ASSERT_NE(cell, nullptr) << "the release must fall on a cell of the picture";
    ASSERT_TRUE(cell->IsVisible());
    // Off the tip, the release lands on the middle of the cell, clear of its neighbours.
    if (!tip) at = CellCentre(cell);
    // The tip's row picks its colour before the tip: a click on a swatch would end the step.
    if (tip) {
      tip->Close(0);
      Settle();
    }
    pickWrongColour(cell);
    if (tip) {
      ShowTutorial("TipChangeBackColor", false, -1, "");
      Settle();
      ASSERT_TRUE(TipIsUp());
    }
    Frames(2);
    const int shownBefore = cell->mShownColour;
    const int mistakesBefore = picture.mMistakes;
    const std::string fileBefore = ReadFileBytes(progress);

    switch (row.kind) {
      case kTipClick:
      case kPictureClick:
        ClickPoint(at);
        break;
      case kPanelDrag: {
        const Point button = middle(board->mFitButton);
        PushMotion(button.x, button.y);
        Frames(1);
        PushButton(SDL_MOUSEBUTTONDOWN, button.x, button.y);
        Frames(1);
        PushMotion((button.x + at.x) / 2, (button.y + at.y) / 2, SDL_BUTTON_LMASK);
        Frames(1);
        PushMotion(at.x, at.y, SDL_BUTTON_LMASK);
        Frames(1);
        PushButton(SDL_MOUSEBUTTONUP, at.x, at.y);
        Frames(2);
        break;
      }
      case kPictureDrag: {
        const Point from{at.x - static_cast<int>(picture.mZoom * static_cast<float>(picture.mCellSize)),
                         at.y};
        PushMotion(from.x, from.y);
        Frames(1);
        PushButton(SDL_MOUSEBUTTONDOWN, from.x, from.y);
        Frames(1);
        PushMotion(at.x, at.y, SDL_BUTTON_LMASK);
        Frames(1);
        PushButton(SDL_MOUSEBUTTONUP, at.x, at.y);
        Frames(2);
        break;
      }
    }
    Frames(2);
    if (tip) {
      EXPECT_FALSE(TipIsUp()) << "the release ends the step";
    }
    const std::string fileAfter = ReadFileBytes(progress);
    if (!row.paints) {
      EXPECT_EQ(cell->mShownColour, shownBefore);
      EXPECT_EQ(picture.mMistakes, mistakesBefore);
      EXPECT_EQ(fileAfter, fileBefore);
      continue;
    }
    // What the player gets: the cell in the selected colour, a mistake, both in the file.
    EXPECT_EQ(cell->mShownColour, picture.mSelectedColour);
    EXPECT_GT(picture.mMistakes, mistakesBefore);
    ASSERT_EQ(fileAfter.size(), 4u + static_cast<size_t>(picture.GetRowCount() * picture.GetColumnCount()));
    int32_t stored = 0;
    for (int i = 3; i >= 0; --i)
      stored = stored * 256 + static_cast<uint8_t>(fileAfter[static_cast<size_t>(i)]);
    EXPECT_EQ(stored, picture.mMistakes);
    EXPECT_EQ(static_cast<uint8_t>(
                  fileAfter[4 + static_cast<size_t>(cell->mRow * picture.GetColumnCount() + cell->mColumn)]),
              picture.mSelectedColour);
  }
}

// The cursor changes only where a widget chooses one: "active" over a tip's skip button, and it
// stays after the tip has flown away, since neither the gone tip nor the picture chooses another;
// a slider's drag cursor over its thumb, with or without a tip up; the default one over a tip's
// box, and over the empty panel once the pointer has left the slider without a tip.
TEST_F(BoardFlowTest, TheCursorChangesOnlyWhereAWidgetChoosesOne) {
  Start();
  MakePlayer(0, 1, 0, {"TipUseRightMouse", "TipChangeBackColor"});
  TBoardMahjong* board = OpenGameScreen();
  ASSERT_NE(board, nullptr);
  Seconds(1.0f);
  ASSERT_TRUE(TipIsUp());
  TMyTutorialWindow* tip = TMyTutorialWindow::InstanceIfExists();
  ASSERT_NE(tip->mSkipButton, nullptr);
  ASSERT_TRUE(tip->mSkipButton->mShown);
  const TPaintRect& view = Picture().mViewRect;

  // Skip: "active" over the button, and still over the picture and the empty view after it.
  int bx = 0, by = 0;
  tip->mSkipButton->GetAbsolutePosition(&bx, &by);
  PushMotion(bx + tip->mSkipButton->GetWidth() / 2, by + tip->mSkipButton->GetHeight() / 2);
  Frames(2);
  EXPECT_EQ(CursorName(), "active") << "the skip button does not show the active cursor";
  PushMotion(bx + tip->mSkipButton->GetWidth() / 2 + 1, by + tip->mSkipButton->GetHeight() / 2);
  Frames(2);
  EXPECT_EQ(CursorName(), "active");
  Click(tip->mSkipButton);
  Settle();
  EXPECT_FALSE(TipIsUp());
  EXPECT_TRUE(GetUserInfo()->HasFlagValue("IHelpShown", "TipUseRightMouse"));
  EXPECT_EQ(CursorName(), "active") << "a cursor nothing chose after the tip had gone";
  const Point cell = CellCentre(CellsOf(0).front());
  PushMotion(cell.x, cell.y);
  Frames(2);
  EXPECT_EQ(CursorName(), "active");
  PushMotion(view.x + 3, view.y + 3);
  Frames(2);
  EXPECT_EQ(CursorName(), "active");

  // Onto the shade slider's thumb, then away: to the tip's box with a tip up, to the empty panel
  // below the colour table without one.
  for (bool withTip : {true, false}) {
    SCOPED_TRACE(withTip ? "with a tip up" : "without a tip");
    if (withTip) {
      ShowTutorial("TipChangeBackColor", false, -1, "");
      Settle();
      ASSERT_TRUE(TipIsUp());
    }
    TBaseSlider* shade = board->mShadeSlider;
    const Point thumb = SliderPoint(shade, shade->mPosition);
    PushMotion(thumb.x, thumb.y);
    Frames(2);
    EXPECT_EQ(CursorName(), "drag");
    if (withTip) {
      PushMotion(tip->GetX() + 5, tip->GetY() + 5);
      Frames(2);
      EXPECT_EQ(CursorName(), "default") << "the drag cursor stayed over the tip's box";
      ClickAt(view.x + 3, view.y + 3);
      Settle();
      EXPECT_FALSE(TipIsUp());
    } else {
      int sx = 0, sy = 0;
      shade->GetAbsolutePosition(&sx, &sy);
      PushMotion(sx + shade->GetWidth() / 2, sy + shade->GetHeight() + 40);
      Frames(2);
      EXPECT_EQ(CursorName(), "default") << "the drag cursor stayed over the panel";
      PushMotion(view.x + 3, view.y + 3);
      Frames(2);
      EXPECT_EQ(CursorName(), "default");
    }
  }
}

}  // namespace

namespace {

// Casual runs no countdown, though the heart's casual stars judge the time played against the
// level's time: no clock shows, it never runs out, and a level left alone draws no frame.
TEST_F(BoardFlowTest, WithoutATimerNoClockShowsAndTheIdleLevelDrawsNothing) {
  Start();
  MakePlayer(0, 0, 0);  // casual: no timer
  ASSERT_EQ(GetUserInfo()->mDifficulty->usetimer, 0);
  TBoardMahjong* board = OpenGameScreen();
  ASSERT_NE(board, nullptr);
  ASSERT_NE(board->mTimerLabel, nullptr);
  ASSERT_NE(board->mLevel, nullptr);
  bool judgesTime = false;
  for (const std::string& key : board->mLevel->mStars.at(0))
    judgesTime = judgesTime || dynamic_cast<const TMosaicStar90Time*>(FindStarRule(key));
  ASSERT_TRUE(judgesTime);
  PushMotion(1, 1);
  PlayUntil(5.5f);
  Frames(1);
  EXPECT_FALSE(board->mTimerLabel->mShown) << "a clock shows with no timer";

  // Five seconds of a level left alone: not one frame drawn or presented.
  const uint64_t drawn = GetFramesDrawn();
  const uint64_t skipped = GetFramesSkipped();
  Frames(313);
  EXPECT_EQ(GetFramesDrawn() - drawn, 0u);
  EXPECT_EQ(GetFramesSkipped() - skipped, 313u);

  Frames(static_cast<int>(board->TimeLimit()) + 2, 1000);
  ASSERT_GT(board->mElapsed, board->TimeLimit());
  EXPECT_EQ(board->mState, TBoardMahjong::kStatePlaying) << "the casual clock ran out";
  EXPECT_FALSE(board->mTimerLabel->mShown);
}

}  // namespace

namespace {

// The level map's own tips name the map (window 6): beside them the next-page arrow takes the
// click, and a click on a picture opens its level. The tip a locked page brings names the game
// screen, which the map screen does not have: the pointer then reaches the tip alone, and the
// release still ends it.
TEST_F(BoardFlowTest, OnTheLevelMapTheArrowAndThePicturesBesideATipTakeTheClick) {
  Start();
  MakePlayer(0, 0, 0);
  // The first stage done: the second page is open.
  TModeProgress& record = GetUserInfo()->GetCurrentModeRecord();
  TStageInfo* first = GetStageTable(GetUserInfo()->mPlayMode)[0];
  for (size_t i = 0; i < first->mLevels.size(); ++i)
    record.ResultForWrite(static_cast<int>(i))->mBestPoints = 100;
  auto* map = new TMapWindow();
  Windows()->ShowWindow(map, true, 1);
  Settle();
  Seconds(2.0f);
  ASSERT_TRUE(TipIsUp());
  ASSERT_EQ(TMyTutorialWindow::InstanceIfExists()->mStepName, "TipMapClickToPlay");
  ASSERT_NE(map->mNextPage, nullptr);
  ASSERT_EQ(map->mPage, 0);

  Click(map->mNextPage);
  Settle();
  EXPECT_EQ(map->mPage, 1) << "the press on the next-page arrow was eaten";
  EXPECT_FALSE(TipIsUp());

  TMapGroup* group = map->mPageSet.CurrentGroup();
  ASSERT_NE(group, nullptr);
  ASSERT_FALSE(group->empty());
  const TMapBoard& box = *group->front();
  const int index = box.mIndex;

  // The locked-page tip: the click on a picture opens nothing, and ends the tip.
  ShowTutorial("TipMapLockedCities", false, -1, "");
  Settle();
  ASSERT_TRUE(TipIsUp());
  ClickAt(box.x + box.w / 2, box.y + box.h / 2);
  Settle();
  EXPECT_FALSE(TipIsUp());
  EXPECT_EQ(Windows()->GetMainStack().back(), map) << "a tip naming no window of the map let a click through";
  EXPECT_EQ(record.mStage, 0);

  // A picture of the page, with one of the map's own tips up again, as the map asks for it.
  ShowTutorial("TipMapClickToNextStage", false, TMapWindow::kId, "");
  Settle();
  ASSERT_TRUE(TipIsUp());
  // The map and its pictures go once the game screen has come.
  ClickAt(box.x + box.w / 2, box.y + box.h / 2);
  Settle();
  EXPECT_EQ(record.mStage, 1);
  EXPECT_EQ(record.mLevel, index);
  ASSERT_FALSE(Windows()->GetMainStack().empty());
  EXPECT_NE(dynamic_cast<TRoomWindow*>(Windows()->GetMainStack().back()), nullptr)
      << "the press on the picture was eaten";
}

}  // namespace

namespace {

// A tip's box hides what lies under it: the level map's page dots under the box of the tip that
// a locked next page brings do not show through it.
TEST_F(BoardFlowTest, TheMapsPageDotsDoNotShowThroughATipsBox) {
  Start();
  MakePlayer(0, 0, 0);
  auto* map = new TMapWindow();
  Windows()->ShowWindow(map, true, 1);
  Settle();
  Seconds(2.0f);
  if (TipIsUp()) {
    ClickAt(5, 5);
    Settle();
  }
  Click(map->mNextPage);  // the next page is locked: its tip comes up over the dots
  Settle();
  ASSERT_TRUE(TipIsUp());
  TMyTutorialWindow* tip = TMyTutorialWindow::InstanceIfExists();
  TPointPageShower* dots = map->mPageDots;
  ASSERT_NE(dots, nullptr);
  ASSERT_GE(dots->mPoints.size(), 2u);

  SDL_Renderer* renderer = GetRenderer()->mRenderer;
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  DrawApplication();
  SDL_RenderSetScale(renderer, 1.0f, 1.0f);
  SDL_RenderSetViewport(renderer, nullptr);
  auto pixel = [renderer](int x, int y) {
    SDL_Rect one = {PixelX(x), PixelY(y), 1, 1};
    uint32_t value = 0;
    EXPECT_EQ(SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_ARGB8888, &value, 4), 0) << SDL_GetError();
    return value & 0xFFFFFFu;
  };
  int dx = 0, dy = 0;
  dots->GetAbsolutePosition(&dx, &dy);
  int covered = 0;
  for (const auto& point : dots->mPoints) {
    const int x = dx + point.x;
    const int y = dy + point.y;
    if (x < tip->GetX() + 20 || x >= tip->GetX() + tip->GetWidth() - 20 || y < tip->GetY() + 10 ||
        y >= tip->GetY() + tip->GetHeight() - 10)
      continue;
    ++covered;
    // Beside the dot, the box's plain background.
    EXPECT_EQ(pixel(x, y), pixel(x + 14, y)) << "a page dot shows through the tip's box at " << x << "," << y;
  }
  EXPECT_GE(covered, 1) << "no page dot lies under the tip's box";
}

}  // namespace

namespace {

// On the shipped game screen the fly-in hint of the first stage's third level stands across the
// picture's view at the screen's bottom edge, (16, 644), with its label at (53, 681), 1025 x 44;
// every hint text, centred in that label, stays on the shipped bubble. The level-complete
// message stands at the middle of the design space, not of the picture's view (486, 384).
TEST_F(BoardFlowTest, FlyInHintAndLevelCompleteMessageStandWhereTheBoardPutsThem) {
  Start();
  MakePlayer(0, 2, 0);
  TBoardMahjong* board = OpenGameScreen();
  ASSERT_NE(board, nullptr);
  ASSERT_EQ(board->mLevelIndex, 2);
  ASSERT_EQ(board->mPicture.mViewRect.x, 16);
  TVendiraHintText* hint = nullptr;
  for (int i = 0; i < 200 && !hint; ++i) {
    Frames(1);
    for (size_t m = 0; m < board->mMessages.GetCount(); ++m)
      if (auto* h = dynamic_cast<TVendiraHintText*>(board->mMessages.GetObject(m))) hint = h;
  }
  ASSERT_NE(hint, nullptr);
  EXPECT_FLOAT_EQ(hint->mX, 16.0f);
  EXPECT_FLOAT_EQ(hint->mY, 644.0f);
  TSimpleTextImage& label = hint->mLabel;
  EXPECT_EQ(label.GetX(), 53);
  EXPECT_EQ(label.GetY(), 681);
  EXPECT_EQ(label.GetWidth(), 1025);
  EXPECT_EQ(label.GetHeight(), 44);
  ASSERT_NE(label.mFont, nullptr);
  const int bubbleWidth = hint->mBackground.GetWidth();
  ASSERT_GT(bubbleWidth, 0);
  EXPECT_LE(644 + hint->mBackground.GetHeight(), 768);
  for (const char* key : {"flyhint1", "flyhint2", "flyhint3", "flyhint4"}) {
    label.SetTextKey(key);
    const int width = label.mFont->GetStringWidthW(label.mText);
    ASSERT_GT(width, 0) << key;
    const int left = label.GetX() + (label.GetWidth() - width) / 2;
    EXPECT_GE(left, 16) << key;
    EXPECT_LE(left + width, 16 + bubbleWidth) << key;
  }

  board->CompleteByCommand();
  EffectGo* message = nullptr;
  for (size_t m = 0; m < board->mMessages.GetCount(); ++m)
    if (auto* go = dynamic_cast<EffectGo*>(board->mMessages.GetObject(m))) message = go;
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->mTag, 1);
  EXPECT_FLOAT_EQ(message->mCentreX, 683.0f);
  EXPECT_FLOAT_EQ(message->mCentreY, 384.0f);
}

// The fly-in hint is written in the font its "flyhint" box names; a box that names none gives
// none (the hint shows its bubble without a text), and only without the box does the hint take
// the font "big".
TEST_F(BoardFlowTest, TheFlyInHintTakesTheFontOfItsBoxAndBigOnlyWithoutTheBox) {
  // The interface description as shipped, its "flyhint" box changed on disk for each row and the
  // program started afresh on it.
  const std::string shipped = ReadFileBytes((mWork / "assets/ui/interface.xml").string());
  const std::string box = "<object name=\"flyhint\" type=\"hintbox\" font=\"default\"/>";
  ASSERT_NE(shipped.find(box), std::string::npos);
  const struct Row {
    const char* what;
    const char* replacement;
    const char* font;  // the font the hint takes; "" for none
  } rows[] = {
      {"the shipped box", "<object name=\"flyhint\" type=\"hintbox\" font=\"default\"/>", "default"},
      {"a box that names no font", "<object name=\"flyhint\" type=\"hintbox\"/>", ""},
      {"a box that names another font", "<object name=\"flyhint\" type=\"hintbox\" font=\"big\"/>", "big"},
      {"no box", "<object name=\"flyhint-gone\" type=\"hintbox\" font=\"default\"/>", "big"},
  };
  bool first = true;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::string ui = shipped;
    ui.replace(ui.find(box), box.size(), row.replacement);
    WriteText("assets/ui/interface.xml", ui);
    if (!first) {
      Quit();
      BecomeNewProcess();
    }
    first = false;
    Start();
    MakePlayer(0, 2, 0);
    TBoardMahjong* board = OpenGameScreen();
    ASSERT_NE(board, nullptr);
    TFontRegistry* fonts = GetFontRegistry();
    ASSERT_NE(fonts->GetFont("big"), nullptr);
    ASSERT_NE(fonts->GetFont("default"), fonts->GetFont("big"));
    board->StartLevel(0, 2);
    TVendiraHintText* hint = nullptr;
    for (int i = 0; i < 200 && !hint; ++i) {
      Frames(1);
      for (size_t m = 0; m < board->mMessages.GetCount(); ++m)
        if (auto* h = dynamic_cast<TVendiraHintText*>(board->mMessages.GetObject(m))) hint = h;
    }
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->mLabel.mFont, *row.font ? fonts->GetFont(row.font) : nullptr);
  }
}

}  // namespace

namespace {

// A stroke belongs to where its press went. A press on the picture, or beside a tip's box (the
// tip hands it on to the game screen), begins a stroke that paints by its moves and its release;
// a press on the tip's skip button, box or texts, or on a panel button, begins none, though its
// drag crosses the picture and its release ends the step there. Each row is a new player on the
// shipped levels, colour 1 selected, the "2" cells wrong for it; what the player keeps is the
// cells painted, the mistakes counted and the progress file on disk.
TEST_F(BoardFlowTest, AStrokePaintsOnlyWhereItsPressWent) {
  enum Setup { kNoTip, kHeartsFirstTip, kHousesFirstTip, kScaleFitTip, kFocusReturned };
  enum Press { kOnTopLeftCell, kOnTwo, kOnSkip, kOnBox, kOnText, kOnFitButton };
  const struct Row {
    const char* what;
    Setup setup;
    Press press;
    // "2" cells the drag crosses after the press, released over the last; 0: released where pressed.
    int crossed;
    int painted;
    int mistakes;
  } rows[] = {
      {"the house's first tip up: a click on cell (0,0), far from its box", kHousesFirstTip, kOnTopLeftCell,
       0, 1, 0},
      {"a press on skip, slid over three 2s and released there", kHeartsFirstTip, kOnSkip, 3, 0, 0},
      {"the fit button's tip up: a press on the fit button dragged over three 2s", kScaleFitTip, kOnFitButton,
       3, 0, 0},
      {"no tip: a press on the fit button dragged over three 2s", kNoTip, kOnFitButton, 3, 0, 0},
      {"a click on skip", kHeartsFirstTip, kOnSkip, 0, 0, 0},
      {"a click on the tip's box", kHeartsFirstTip, kOnBox, 0, 0, 0},
      {"a click on the tip's text", kHeartsFirstTip, kOnText, 0, 0, 0},
      {"a drag begun on the picture beside the tip", kHeartsFirstTip, kOnTwo, 3, 3, 3},
      {"no tip: a click on a 2", kNoTip, kOnTwo, 0, 1, 1},
      {"the first click after the focus returns", kFocusReturned, kOnTwo, 0, 0, 0},
  };
  Start();
  auto middle = [](TMyWindow* widget) {
    int x = 0, y = 0;
    widget->GetAbsolutePosition(&x, &y);
    return Point{x + widget->GetWidth() / 2, y + widget->GetHeight() / 2};
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // The last row's screen and tip go; a new player opens the level.
    if (TMyTutorialWindow* tip = TMyTutorialWindow::InstanceIfExists())
      if (IsOpen(tip)) tip->Close(0);
    Settle();
    while (!Windows()->GetMainStack().empty()) {
      TMyWindow* screen = Windows()->GetMainStack().back();
      screen->Hide();
      delete Windows()->CloseWindow(screen);
    }
    const char* tipName = row.setup == kHeartsFirstTip   ? "TipMoveToPaint"
                          : row.setup == kHousesFirstTip ? "TipUseRightMouse"
                          : row.setup == kScaleFitTip    ? "TipScaleFit"
                                                         : nullptr;
    MakePlayer(0, row.setup == kHousesFirstTip ? 1 : 0, 0,
               tipName ? std::vector<std::string>{tipName} : std::vector<std::string>{});
    TBoardMahjong* board = OpenGameScreen();
    ASSERT_NE(board, nullptr);
    ASSERT_EQ(Picture().mSelectedColour, 0);
    if (row.setup == kScaleFitTip) {
      // The player lets go of the zoom slider's thumb; the fit button's tip follows.
      const Point thumb = SliderPoint(board->mZoomSlider, board->mZoomSlider->mPosition);
      ClickAt(thumb.x, thumb.y);
    }
    if (row.setup == kFocusReturned) {
      PushWindowEvent(SDL_WINDOWEVENT_LEAVE);
      PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
      Settle();
      PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
      PushWindowEvent(SDL_WINDOWEVENT_TAKE_FOCUS);
      PushWindowEvent(SDL_WINDOWEVENT_ENTER);
      Settle();
    }
    Seconds(1.5f);
    Settle();
    ASSERT_EQ(TipIsUp(), tipName != nullptr);
    TMyTutorialWindow* tip = tipName ? TMyTutorialWindow::InstanceIfExists() : nullptr;
    if (tip) {
      ASSERT_EQ(tip->mStepName, tipName);
    }
    auto onTip = [tip](Point at) {
      return tip && at.x >= tip->GetX() && at.x < tip->GetX() + tip->GetWidth() && at.y >= tip->GetY() &&
             at.y < tip->GetY() + tip->GetHeight();
    };
    // The "2" cells the stroke touches, clear of the tip's box.
    std::vector<TPaintByNumberItem*> twos;
    for (TPaintByNumberItem* cell : CellsOf(1))
      if (twos.size() < 3 && !onTip(CellCentre(cell))) twos.push_back(cell);
    ASSERT_EQ(twos.size(), 3u);

    Point press;
    std::vector<TPaintByNumberItem*> touched;
    switch (row.press) {
      case kOnTopLeftCell:
        touched = {Picture().GetCell(0, 0)};
        press = CellCentre(touched[0]);
        break;
      case kOnTwo:
        touched = {twos[0]};
        press = CellCentre(twos[0]);
        break;
      case kOnSkip:
        press = middle(tip->mSkipButton);
        break;
      case kOnBox:
        press = Point{tip->GetX() + tip->GetWidth() - 8, tip->GetY() + 8};
        break;
      case kOnText:
        press = middle(tip->mFirstText);
        break;
      case kOnFitButton:
        press = middle(board->mFitButton);
        break;
    }
    const bool onPicture = row.press == kOnTopLeftCell || row.press == kOnTwo;
    if (row.press != kOnFitButton) {
      ASSERT_EQ(onTip(press), !onPicture);
    }
    for (int i = 0; i < row.crossed; ++i)
      if (std::find(touched.begin(), touched.end(), twos[static_cast<size_t>(i)]) == touched.end())
        touched.push_back(twos[static_cast<size_t>(i)]);
    std::vector<int> shownBefore;
    for (auto& cells : Picture().mRows)
      for (const TPaintByNumberItem* cell : cells) shownBefore.push_back(cell->mShownColour);

    PushMotion(press.x, press.y);
    Frames(1);
    PushButton(SDL_MOUSEBUTTONDOWN, press.x, press.y);
    Frames(1);
    Point release = press;
    for (int i = 0; i < row.crossed; ++i) {
      // Off the press point, so that the move over the pressed cell is a move.
      release = CellCentre(twos[static_cast<size_t>(i)]);
      release.x += 2;
      release.y += 1;
      PushMotion(release.x, release.y, SDL_BUTTON_LMASK);
      Frames(1);
    }
    PushButton(SDL_MOUSEBUTTONUP, release.x, release.y);
    Frames(2);
    Settle();

    if (tip) {
      EXPECT_FALSE(TipIsUp()) << "the release ends the step";
    }
    std::vector<const TPaintByNumberItem*> painted;
    size_t i = 0;
    for (auto& cells : Picture().mRows)
      for (const TPaintByNumberItem* cell : cells)
        if (cell->mShownColour != shownBefore[i++]) painted.push_back(cell);
    EXPECT_EQ(static_cast<int>(painted.size()), row.painted);
    if (row.painted > 0) {
      for (const TPaintByNumberItem* cell : touched) EXPECT_EQ(cell->mShownColour, 0);
    }
    EXPECT_EQ(Picture().mMistakes, row.mistakes);
    const std::string progress =
        UserFolder() + "/" + GetSettings()->GetCurrentUserKey() + "/" + board->mLevel->mTitle + ".dat";
    const std::string file = ReadFileBytes(progress);
    if (row.painted == 0 && row.mistakes == 0) {
      EXPECT_TRUE(file.empty()) << "a progress file was written";
      continue;
    }
    ASSERT_EQ(file.size(), 4u + static_cast<size_t>(Picture().GetRowCount() * Picture().GetColumnCount()));
    int32_t stored = 0;
    for (int b = 3; b >= 0; --b) stored = stored * 256 + static_cast<uint8_t>(file[static_cast<size_t>(b)]);
    EXPECT_EQ(stored, row.mistakes);
    for (const TPaintByNumberItem* cell : touched)
      EXPECT_EQ(file[4 + static_cast<size_t>(cell->mRow * Picture().GetColumnCount() + cell->mColumn)], 0);
  }
}

// A drag counts a mistake each time it enters a wrong cell: resting on one for many pointer
// events is one, leaving it (for a right cell, or off the picture) and coming back is another.
// Each row a new player on the heart with colour 1 selected: A is a "2", B a "1".
TEST_F(BoardFlowTest, ADragCountsAMistakeEachTimeItEntersAWrongCell) {
  enum Stop { kA, kB, kOff };
  const struct {
    const char* what;
    std::vector<Stop> moves;  // pressed on A, moved over these, released over the last
    int mistakes;
  } rows[] = {
      {"resting on A for several moves", {kA, kA, kA, kA}, 1},
      {"A, B and A again", {kA, kB, kA}, 2},
      {"A, off the picture and A again", {kA, kOff, kA}, 2},
  };
  Start();
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    while (!Windows()->GetMainStack().empty()) {
      TMyWindow* screen = Windows()->GetMainStack().back();
      screen->Hide();
      delete Windows()->CloseWindow(screen);
    }
    MakePlayer(0, 0, 0);
    TBoardMahjong* board = OpenGameScreen();
    ASSERT_NE(board, nullptr);
    ASSERT_EQ(Picture().mSelectedColour, 0);
    TPaintByNumberItem* a = CellsOf(1).front();
    TPaintByNumberItem* b = CellsOf(0).front();
    const TPaintRect& view = Picture().mViewRect;
    // A point of each stop, a little further along at each move so that every one is a move.
    auto point = [&](Stop stop, int n) {
      if (stop == kOff) return Point{view.x + view.w + 10 + n, view.y + 10};
      Point at = CellCentre(stop == kA ? a : b);
      return Point{at.x + n % 3 - 1, at.y + (n + 1) % 3 - 1};
    };
    Point at = point(kA, 0);
    PushMotion(at.x, at.y);
    Frames(1);
    PushButton(SDL_MOUSEBUTTONDOWN, at.x, at.y);
    Frames(1);
    for (size_t n = 0; n < row.moves.size(); ++n) {
      at = point(row.moves[n], static_cast<int>(n) + 1);
      PushMotion(at.x, at.y, SDL_BUTTON_LMASK);
      Frames(1);
    }
    PushButton(SDL_MOUSEBUTTONUP, at.x, at.y);
    Frames(2);
    EXPECT_EQ(a->mShownColour, 0);
    EXPECT_EQ(Picture().mMistakes, row.mistakes);
    const std::string file = ReadFileBytes(UserFolder() + "/" + GetSettings()->GetCurrentUserKey() + "/" +
                                           board->mLevel->mTitle + ".dat");
    ASSERT_GE(file.size(), 4u);
    int32_t stored = 0;
    for (int i = 3; i >= 0; --i) stored = stored * 256 + static_cast<uint8_t>(file[static_cast<size_t>(i)]);
    EXPECT_EQ(stored, row.mistakes);
  }
}

// The program quit and started again reads the screen descriptions as a first start does: a
// box moved in "ui/interface.xml" in between shows at its new place on the game screen, and
// the shared descriptions hold each box once, however often the program starts.
TEST_F(BoardFlowTest, AStartAfterAQuitReadsTheScreenDescriptionsAfresh) {
  Start();
  MakePlayer(0, 0, 0);
  const size_t boxes = InterfaceUIInfo.mBoxes.size();
  ASSERT_GT(boxes, 0u);
  TBoardMahjong* board = OpenGameScreen();
  ASSERT_NE(board, nullptr);
  ASSERT_NE(board->mMenuButton, nullptr);
  const int x = board->mMenuButton->GetX();
  const int y = board->mMenuButton->GetY();

  Restart();
  EXPECT_EQ(InterfaceUIInfo.mBoxes.size(), boxes);

  Quit();
  std::string ui = ReadFileBytes((mWork / "assets/ui/interface.xml").string());
  const std::string placed = "name=\"menubtn\" type=\"button\" style=\"gamebutton\" rect=\"1200.20.150.50\"";
  const size_t at = ui.find(placed);
  ASSERT_NE(at, std::string::npos);
  ui.replace(at, placed.size(), "name=\"menubtn\" type=\"button\" style=\"gamebutton\" rect=\"1100.30.150.50\"");
  WriteText("assets/ui/interface.xml", ui);
  BecomeNewProcess();
  Start();
  EXPECT_EQ(InterfaceUIInfo.mBoxes.size(), boxes);
  board = OpenGameScreen();
  ASSERT_NE(board, nullptr);
  ASSERT_NE(board->mMenuButton, nullptr);
  EXPECT_EQ(board->mMenuButton->GetX(), x - 100);
  EXPECT_EQ(board->mMenuButton->GetY(), y + 10);
}

}  // namespace
