// The frame loop walks the windows' drawing dry (every draw only signs itself) before it decides
// whether a frame is drawn, and then draws it for real: the windows' Draw functions run once
// more per frame than the game's updates. A walk must change nothing the game does: it takes no
// number from the engine's generator (that would shift every later effect and hint), and two
// walks in a row sign the same frame (a Draw that advanced an animation, a counter or a one-shot
// flag would not). Checked on every frame of the shipped game played for real: the splash, the
// main menu, a level painted to its end with a mistake and a fill, the level complete window.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/DisplayState.h"
#include "app/EngineServices.h"
#include "app/FrameLoop.h"
#include "app/FrameSignature.h"
#include "app/Random.h"
#include "app/Startup.h"
#include "app/TSettings.h"
#include "app/platform/Clock.h"
#include "game/TBoardMahjong.h"
#include "game/TPaintByNumberItem.h"
#include "game/TUserInfo.h"
#include "game/screens/BoardPlaces.h"
#include "game/screens/GameServices.h"
#include "game/screens/ScreensTestKit.h"
#include "game/screens/TLevelCompleteWindow.h"
#include "game/screens/TMainMenu.h"
#include "game/screens/TRoomWindow.h"
#include "support/TestFolders.h"
#include "widgets/TMyWindowManager.h"
#include "widgets/TUIInfoHolder.h"
#include "widgets/TUIWindowBoxes.h"

namespace {

using boardplaces::Point;

class DryFrameWalkTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    Start(true);  // the splash stays: it is walked too
    // Window pixels are design units; the size events start-up left would scale to the window.
    GetDisplayState().mScaleX = 1.0f;
    GetDisplayState().mScaleY = 1.0f;
    SDL_PumpEvents();
    SDL_FlushEvent(SDL_WINDOWEVENT);
  }

  // Two dry walks of the frame as it stands: the generator's next number is the one it would
  // give without them, and both walks sign the same frame. The generator is seeded from the
  // frame's count, so the game's own randomness stays reproducible.
  void CheckDryWalks(const char* where) {
    ++mFrame;
    const uint32_t seed = 7919u * mFrame;
    SeedRand(seed);
    const int expected = Rand();
    SeedRand(seed);
    BeginDryFrame();
    DrawApplication();
    const uint64_t first = EndDryFrame();
    BeginDryFrame();
    DrawApplication();
    const uint64_t second = EndDryFrame();
    const int got = Rand();
    SeedRand(seed);
    if (got != expected) ++mRandShifts;
    if (first != second) ++mUnstableWalks;
    if ((got != expected || first != second) && mFirstFault.empty())
      mFirstFault = std::string(where) + ", frame " + std::to_string(mFrame);
  }
  void Frames(int count, const char* where) {
    for (int i = 0; i < count; ++i) {
      AdvanceManualTicks(16);
      RunFrameLoop();
      CheckDryWalks(where);
    }
  }
  void Seconds(float seconds, const char* where) {
    Frames(static_cast<int>(seconds * 1000.0f / 16.0f) + 1, where);
  }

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
  void Click(Point at, Uint8 clicks = 1) {
    Move(at, false);
    Frames(1, "a click");
    Button(SDL_MOUSEBUTTONDOWN, at, clicks);
    Frames(1, "a click");
    Button(SDL_MOUSEBUTTONUP, at, clicks);
    Frames(1, "a click");
  }
  void Drag(const std::vector<Point>& path) {
    ASSERT_FALSE(path.empty());
    Move(path.front(), false);
    Frames(1, "a drag");
    Button(SDL_MOUSEBUTTONDOWN, path.front(), 1);
    Frames(1, "a drag");
    for (const Point& at : path) {
      Move(Point{at.x + 2, at.y + 1}, true);
      Frames(1, "a drag");
    }
    Button(SDL_MOUSEBUTTONUP, path.back(), 1);
    Frames(1, "a drag");
  }

  TBoardMahjong* Board() { return PeekBoard(); }
  TPaintByNumber& Picture() { return Board()->mPicture; }
  std::vector<Point> Centres(int colour) {
    std::vector<Point> points;
    for (const TPaintByNumberItem* cell : boardplaces::CellsOf(Picture(), colour))
      points.push_back(boardplaces::CellCentre(Picture(), cell));
    return points;
  }

  uint32_t mFrame = 0;
  int mRandShifts = 0;
  int mUnstableWalks = 0;
  std::string mFirstFault;
};

TEST_F(DryFrameWalkTest, WalkingTheShippedGameDryChangesNothingItDoes) {
  TSettings* settings = GetSettings();
  ASSERT_NE(settings, nullptr);
  settings->AddUser("Tester");

  // The splash, then the main menu with its room and mosaics.
  TMyWindowManager* windows = TMyWindowManager::Instance();
  GetEngineServices()->OpenFirstWindow(true);
  Seconds(6.0f, "the splash");
  ASSERT_NE(dynamic_cast<TMainMenu*>(windows->GetMainStack().back()), nullptr);
  Move(Point{400, 300}, false);
  Seconds(4.0f, "the main menu");

  // The first level, its tips seen, painted to its end: one mistake, one fill, the rest dragged.
  TUserInfo* profile = GetUserInfo();
  for (TUIBaseBox* box : InterfaceUIInfo.mBoxes)
    if (dynamic_cast<TUITutorial*>(box)) profile->AddFlag("IHelpShown", box->mName);
  profile->GetCurrentModeRecord().mStage = 0;
  profile->GetCurrentModeRecord().mLevel = 0;
  windows->ShowWindow(new TRoomWindow(), true, 1);
  Seconds(1.5f, "the level opening");
  ASSERT_NE(Board(), nullptr);
  ASSERT_EQ(Board()->mState, TBoardMahjong::kStatePlaying);
  const int colours = Picture().mColourCount;
  ASSERT_GE(colours, 3);
  Drag(Centres(0));
  Click(boardplaces::SwatchCentre(Board(), 2));
  const std::vector<Point> ones = Centres(1);
  ASSERT_FALSE(ones.empty());
  Click(ones.front());
  EXPECT_EQ(Picture().mMistakes, 1);
  Click(boardplaces::SwatchCentre(Board(), 1));
  Click(ones.front());
  Click(ones.front(), 2);
  for (TPaintByNumberItem* cell : boardplaces::CellsOf(Picture(), 1))
    if (!cell->IsCorrect()) Click(boardplaces::CellCentre(Picture(), cell));
  for (int colour = 2; colour < colours; ++colour) {
    if (Picture().mSelectedColour != colour) Click(boardplaces::SwatchCentre(Board(), colour));
    Drag(Centres(colour));
  }
  ASSERT_TRUE(Picture().IsComplete());

  // The level's end: its message, the level complete window with its stars and bursts.
  Seconds(7.0f, "the level complete window");
  ASSERT_NE(dynamic_cast<TLevelCompleteWindow*>(windows->FindWindowById(TBoardMahjong::kLevelCompleteId)),
            nullptr);

  EXPECT_GT(mFrame, 900u);
  EXPECT_EQ(mRandShifts, 0) << "first at " << mFirstFault;
  EXPECT_EQ(mUnstableWalks, 0) << "first at " << mFirstFault;
}

}  // namespace
