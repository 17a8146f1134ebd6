/*
 * Tests for the main menu, which is opened through the screen kit with the game's services
 * installed and driven by clicks and timed runs. They follow what Play does: for a first player it
 * asks for a name, and it either starts a fresh game or resumes one, both ending on the map. They
 * also cover Options, Exit's confirmation, the name label, and the mosaics' first painting. Other
 * tests check that the menu still runs when its layout or mosaic files lack parts. SetUp resets
 * gMainMenuFirstShow, so every test sees the run's first showing of the menu.
 */
#include "game/screens/TMainMenu.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/EngineServices.h"
#include "game/TDifficultySettings.h"
#include "game/TUserInfo.h"
#include "game/screens/GameServices.h"
#include "game/screens/ScreenUnitKit.h"
#include "game/screens/TMapWindow.h"
#include "game/screens/TOptionsWindow.h"
#include "game/screens/TUserNameWindow.h"
#include "graphics/TTextureCache.h"
#include "widgets/TMessageBox.h"
#include "widgets/TMyButton.h"
#include "widgets/TMyEditWindow.h"
#include "widgets/TShadow.h"
#include "widgets/TSimpleTextImage.h"

namespace {

class TMainMenuTest : public ScreenUnitTest {
 protected:
  void SetUp() override {
    ScreenUnitTest::SetUp();
    gMainMenuFirstShow = true;
    // The services must be installed before any menu is built, since the menu reaches the game
    // through them; TearDown removes them before the base teardown.
    SetEngineServices(&mServices);
  }
  void TearDown() override {
    SetEngineServices(nullptr);
    ScreenUnitTest::TearDown();
  }
  TMainMenu* OpenMenu() {
    auto* menu = new TMainMenu();
    Show(menu);
    return menu;
  }
  void Press(TMyWindow* button) {
    ASSERT_NE(button, nullptr);
    // Running a second after the click lets the dialog, fade or screen change it starts go far
    // enough to be checked.
    ClickWindow(button);
    Run(1.0f);
  }
  bool QuitPosted() {
    SDL_PumpEvents();
    // SDL_PumpEvents first moves pending events into the queue; peeking leaves SDL_QUIT queued, so
    // a test must flush it itself.
    return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0;
  }

  TGameServices mServices;
};

TEST_F(TMainMenuTest, FirstPlayAsksForANameAndOkStartsAFreshCasualGame) {
  TMainMenu* menu = OpenMenu();
  EXPECT_EQ(menu->mId, 5);
  EXPECT_EQ(menu->mNameLabel->mText, L"");
  Press(menu->mPlay);
  auto* names = dynamic_cast<TUserNameWindow*>(TopModal());
  ASSERT_NE(names, nullptr);
  // The dialog darkens the menu.
  EXPECT_NE(menu->mShadow, nullptr);
  names->mEdit->SetText(L"Ann", false);
  Press(names->FindChildByName("ok"));
  Settle();
  // OK creates exactly one user, "Ann", whose profile holds the casual defaults (recharge 30, 4 s
  // per cell) and is written to the user1 file.
  ASSERT_EQ(Settings()->GetUserCount(), 1);
  EXPECT_EQ(Settings()->GetUserName(0), "Ann");
  TUserInfo* profile = GetUserInfo();
  EXPECT_EQ(profile->mDifficultyMode, 0);
  EXPECT_EQ(profile->mDifficulty->fillcolorrecharge, 30);
  EXPECT_EQ(profile->mDifficulty->secsperonecell, 4.0f);
  EXPECT_EQ(profile->mPlayMode, 0);
  EXPECT_NE(dynamic_cast<TMapWindow*>(TopScreen()), nullptr);
  EXPECT_FALSE(ReadText(UserFolder() + "/user1").empty());
}

// While the first player types a name, the menu loads the map's background, so that the map
// opens on it instead of decoding a screen-sized picture in the frame it appears in.
TEST_F(TMainMenuTest, TheNameDialogHasTheMapBackgroundLoadedAhead) {
  TMainMenu* menu = OpenMenu();
  // Before Play nothing has loaded the map background.
  EXPECT_FALSE(GetTextureCache()->Find("textures/map/back"));
  Press(menu->mPlay);
  auto* names = dynamic_cast<TUserNameWindow*>(TopModal());
  ASSERT_NE(names, nullptr);
  RefPtr<TTexture> ahead = GetTextureCache()->Find("textures/map/back");
  ASSERT_TRUE(ahead);
  // Loaded as the map's window loads its background: without an alpha mask.
  EXPECT_TRUE(ahead->GetPixelBytes().empty());
  // Dropping the test's reference ensures only the game's own holders keep the texture when the
  // map opens.
  ahead.Reset();
  Press(names->FindChildByName("ok"));
  Settle();
  EXPECT_NE(dynamic_cast<TMapWindow*>(TopScreen()), nullptr);
}

// A fresh game's saves wait for the disk: the map they lead to opens on the next update rather
// than in the same frame.
TEST_F(TMainMenuTest, AFreshGameSavesFirstAndOpensTheMapOnTheNextUpdate) {
  Settings()->AddUser("Ann");
  TMainMenu* menu = OpenMenu();
  // StartFreshGame leaves the menu on top and runs no fader in the same call; one update later the
  // map's screen change begins.
  menu->StartFreshGame(0);
  EXPECT_EQ(TopScreen(), menu);
  EXPECT_EQ(Windows()->GetRunningFader(), nullptr);
  Windows()->Update(1.0f / 60.0f);
  Settle();
  EXPECT_NE(dynamic_cast<TMapWindow*>(TopScreen()), nullptr);
}

TEST_F(TMainMenuTest, CancellingTheNameChangesNothing) {
  TMainMenu* menu = OpenMenu();
  Press(menu->mPlay);
  auto* names = dynamic_cast<TUserNameWindow*>(TopModal());
  ASSERT_NE(names, nullptr);
  Press(names->FindChildByName("cancel"));
  Run(1.5f);
  EXPECT_EQ(Settings()->GetUserCount(), 0);
  EXPECT_EQ(TopScreen(), menu);
  EXPECT_EQ(TopModal(), nullptr);
  EXPECT_EQ(menu->mShadow, nullptr);
}

// "Play" on a mode never started starts afresh as a new player does: the volumes, the recorded
// tips, the difficulty and the shade go back to their defaults (then casual, the first
// difficulty). Only the other mode's record stays, since its progress would be lost.
TEST_F(TMainMenuTest, PlayOnANeverStartedModeResetsTheProfileButTheOtherModesRecord) {
  Settings()->AddUser("Ann");
  TUserInfo* profile = GetUserInfo();
  // Mode 0 is started with points and results; mode 1 has progress but was never started, and
  // mPlayMode 1 selects it. Every other setting is off its default, so Play has something to
  // reset.
  profile->mModes[0].mModeStarted = true;
  profile->mModes[0].mStage = 1;
  profile->mModes[0].mTotalPoints = 300;
  ASSERT_FALSE(profile->mModes[0].mResults.empty());
  profile->mModes[0].mResults[0].mBestPoints = 120;
  profile->mModes[0].mResults[0].mBestStars = 2;
  profile->mModes[1].mStage = 1;
  profile->mModes[1].mTotalPoints = 50;
  profile->mMusicVolume = 0.9f;
  profile->mSoundVolume = 0.2f;
  profile->mVoiceVolume = 0.1f;
  profile->AddFlag("IHelpShown", "TipMapClickToPlay");
  profile->mDifficultyMode = 3;
  profile->mDifficulty->usetimer = 1;
  profile->mDifficulty->fillcolorrecharge = 0;
  profile->mDifficulty->secsperonecell = 9.0f;
  profile->mBackShade = 0.25f;
  profile->mPlayMode = 1;
  Settings()->SaveCurrentUserInfo();
  TMainMenu* menu = OpenMenu();
  Press(menu->mPlay);
  Settle();
  EXPECT_NE(dynamic_cast<TMapWindow*>(TopScreen()), nullptr);
  const TBasePaintByNumberSettings casual = GetDifficultySettings()->GetPreset(0);
  // In memory and on file alike.
  for (const char* where : {"in memory", "on file"}) {
    SCOPED_TRACE(where);
    if (std::string(where) == "on file") {
      // Reloading replaces the profile in memory, which is why the pointer is fetched again below.
      ASSERT_TRUE(Settings()->LoadCurrentUserInfo());
    }
    profile = GetUserInfo();
    EXPECT_EQ(profile->mPlayMode, 0);
    EXPECT_EQ(profile->mModes[1].mStage, 0);
    EXPECT_EQ(profile->mModes[1].mTotalPoints, 0);
    EXPECT_EQ(profile->mModes[0].mStage, 1);
    EXPECT_EQ(profile->mModes[0].mTotalPoints, 300);
    EXPECT_TRUE(profile->mModes[0].mModeStarted);
    EXPECT_EQ(profile->mModes[0].GetResult(0).mBestPoints, 120);
    EXPECT_EQ(profile->mModes[0].GetResult(0).mBestStars, 2);
    EXPECT_FLOAT_EQ(profile->mMusicVolume, 0.4f);
    EXPECT_FLOAT_EQ(profile->mSoundVolume, 0.5f);
    EXPECT_FLOAT_EQ(profile->mVoiceVolume, 0.5f);
    EXPECT_TRUE(profile->GetFlags().empty());
    EXPECT_EQ(profile->mDifficultyMode, 0);
    EXPECT_EQ(profile->mDifficulty->usetimer, casual.usetimer);
    EXPECT_EQ(profile->mDifficulty->fillcolorrecharge, casual.fillcolorrecharge);
    EXPECT_FLOAT_EQ(profile->mDifficulty->secsperonecell, casual.secsperonecell);
    EXPECT_FLOAT_EQ(profile->mBackShade, 1.0f);
  }
}

TEST_F(TMainMenuTest, PlayOnAStartedModeOpensTheMapAsItIs) {
  Settings()->AddUser("Ann");
  TUserInfo* profile = GetUserInfo();
  profile->mModes[0].mModeStarted = true;
  profile->mModes[0].mTotalPoints = 300;
  // A started mode keeps its points and the non-default difficulty 2 after Play.
  profile->mDifficultyMode = 2;
  Settings()->SaveCurrentUserInfo();
  TMainMenu* menu = OpenMenu();
  Press(menu->mPlay);
  Settle();
  EXPECT_NE(dynamic_cast<TMapWindow*>(TopScreen()), nullptr);
  EXPECT_EQ(GetUserInfo()->mModes[0].mTotalPoints, 300);
  EXPECT_EQ(GetUserInfo()->mDifficultyMode, 2);
}

TEST_F(TMainMenuTest, ButtonsWaitWhileTheScreenChangeRuns) {
  auto* menu = new TMainMenu();
  // Shown with a fade, the menu is still in its screen change 0.6 s later; a click then opens
  // nothing, and after Settle the same click opens the options.
  Windows()->ShowWindow(menu, true, 1);
  Run(0.6f);
  ASSERT_NE(Windows()->GetRunningFader(), nullptr);
  ASSERT_EQ(TopScreen(), menu);
  ClickWindow(menu->mOptions);
  EXPECT_EQ(TopModal(), nullptr);
  Settle();
  ClickWindow(menu->mOptions);
  EXPECT_NE(dynamic_cast<TOptionsWindow*>(TopModal()), nullptr);
  // The options window has no listener: the menu stays bright.
  Run(1.0f);
  EXPECT_EQ(menu->mShadow, nullptr);
}

TEST_F(TMainMenuTest, OnlyTheFirstShowingOfTheRunPlaysTheGameNameAndMosaicsRestartBackwards) {
  TMainMenu* menu = OpenMenu();
  ASSERT_GT(menu->mLeftMosaic.GetCellCount(), 0);
  ASSERT_GT(menu->mRightMosaic.GetCellCount(), 0);
  EXPECT_EQ(menu->mLeftMosaic.mState, EffectVendiraPaint::kPainting);
  // Backwards: the last cell of the last line starts first.
  EXPECT_FLOAT_EQ(menu->mLeftMosaic.mLines.back().back().mStartDelay, 0.0f);
  // The first menu clears the flag and a second menu leaves it cleared, yet the second still
  // starts painting its mosaics.
  EXPECT_FALSE(gMainMenuFirstShow);
  auto* second = new TMainMenu();
  Show(second);
  EXPECT_EQ(TopScreen(), second);
  EXPECT_FALSE(gMainMenuFirstShow);
  EXPECT_EQ(second->mRightMosaic.mState, EffectVendiraPaint::kPainting);
}

TEST_F(TMainMenuTest, ExitAsksFirstAndOnlyOkQuits) {
  // The events subsystem lets SDL_QUIT be queued and peeked; any stale quit is flushed first.
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
  SDL_FlushEvent(SDL_QUIT);
  TMainMenu* menu = OpenMenu();
  Press(menu->mExit);
  auto* box = dynamic_cast<TMessageBoxOkCancelWindow*>(TopModal());
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->mId, TMainMenu::kExitConfirmId);
  Press(box->FindChildByName("cancel"));
  // 1.5 s lets the closing dialog finish, so the menu is back on top and no quit has been posted.
  Run(1.5f);
  EXPECT_FALSE(QuitPosted());
  EXPECT_EQ(TopScreen(), menu);
  Press(menu->mExit);
  box = dynamic_cast<TMessageBoxOkCancelWindow*>(TopModal());
  ASSERT_NE(box, nullptr);
  Press(box->FindChildByName("ok"));
  Run(1.0f);
  EXPECT_TRUE(QuitPosted());
  // Flushing the quit keeps it from reaching later tests.
  SDL_FlushEvent(SDL_QUIT);
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

// The name label shows the current player's name from the next frame on, and is empty while
// there is none; the greeting above it stays up whether or not there is a player.
TEST_F(TMainMenuTest, NameLabelFollowsTheCurrentPlayerUnderAGreetingAlwaysShown) {
  TMainMenu* menu = OpenMenu();
  TMyWindow* welcome = menu->FindChildByName("welcomelbl");
  ASSERT_NE(welcome, nullptr);
  // The steps run in order on one menu; each act is followed by one roughly 60 Hz update before
  // the label is read. The UTF-8 name must come out as the matching wide string, and adding Bo
  // makes Bo the current player.
  const struct {
    const char* step;
    std::function<void()> act;
    std::wstring name;
  } steps[] = {
      {"no player yet", [] {}, L""},
      {"a player named in Cyrillic", [this] { Settings()->AddUser("\xd0\x90\xd0\xbd\xd1\x8f"); },
       L"\u0410\u043d\u044f"},
      {"a second player made current", [this] { Settings()->AddUser("Bo"); }, L"Bo"},
      {"every player deleted",
       [this] {
         while (Settings()->GetUserCount() > 0) Settings()->DeleteUser(0);
       },
       L""},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.step);
    s.act();
    Windows()->Update(0.016f);
    EXPECT_EQ(menu->mNameLabel->mText, s.name);
    EXPECT_TRUE(welcome->mShown);
  }
}

TEST_F(TMainMenuTest, MenuWithoutItsLabelsAndButtonsStillRuns) {
  // This layout holds only the window itself, so the label and button fields stay null; the menu
  // logs the gap and still updates and draws.
  WriteText("assets/ui/mainmenu.xml",
            "<ui><object name=\"window\" type=\"window\" rect=\"683.384.1366.768\"/></ui>");
  TMainMenu* menu = OpenMenu();
  EXPECT_EQ(menu->mNameLabel, nullptr);
  EXPECT_EQ(menu->mPlay, nullptr);
  Run(0.5f);
  Windows()->Draw();
  EXPECT_NE(Log().find("mainmenu: no namelbl label"), std::string::npos);
}

TEST_F(TMainMenuTest, MissingMosaicFilesLeaveTheMosaicsEmpty) {
  // Without the left mosaic's file the left mosaic is empty while the right one still loads, and
  // the menu still runs and draws.
  std::filesystem::remove(mWork / "assets" / "mainleft.xml");
  TMainMenu* menu = OpenMenu();
  EXPECT_EQ(menu->mLeftMosaic.GetCellCount(), 0);
  EXPECT_GT(menu->mRightMosaic.GetCellCount(), 0);
  Run(0.5f);
  Windows()->Draw();
}

}  // namespace
