// The window manager behind the engine's start-up, frame loop and shutdown: a click's whole
// road from SDL events to a window's handlers, the screen fader, and the deletion at shutdown.
#include <SDL.h>
#include <gtest/gtest.h>

#include "app/DisplayState.h"
#include "app/EngineServices.h"
#include "app/FrameLoop.h"
#include "app/Startup.h"
#include "app/TSettings.h"
#include "app/platform/Clock.h"
#include "game/screens/GameServices.h"
#include "support/TestFolders.h"
#include "widgets/TFaderShadow.h"
#include "widgets/WindowTestKit.h"

namespace {

class WindowServicesTest : public TestFolders {
 protected:
  void SetUp() override {
    TestFolders::SetUp();
    ResetDisplayState();
    ResetFrameLoopState();
    UseManualClock(true, 1000);
    RegisterGameServices();
    ASSERT_EQ(StartEngine(), 0) << SDL_GetError();
    SetLastTick(GetTicks());
    // The tests put up their own windows: the first screen of start-up goes.
    TMyWindowManager* windows = TMyWindowManager::InstanceIfExists();
    while (windows && !windows->GetMainStack().empty())
      delete windows->CloseWindow(windows->GetMainStack().back());
    // The design space drawn at half size: pointer pixels are doubled into design units. The
    // size events start-up left would scale to the window.
    GetDisplayState().mScaleX = 0.5f;
    GetDisplayState().mScaleY = 0.5f;
    SDL_PumpEvents();
    SDL_FlushEvent(SDL_WINDOWEVENT);
  }
  void TearDown() override {
    if (!mStopped) ShutdownApplication(false);
    SetShuttingDown(false);
    SetEngineServices(nullptr);
    SetSettingsFactory(nullptr);
    UseManualClock(false);
    ResetFrameLoopState();
    ResetDisplayState();
    TestFolders::TearDown();
  }

  static void Push(Uint32 type, Uint8 button, int x, int y) {
    SDL_Event e;
    SDL_zero(e);
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    e.button.clicks = 1;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  }
  static void PushMotion(int x, int y) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  }
  void Frames(int count, uint32_t ms) {
    for (int i = 0; i < count; ++i) {
      AdvanceManualTicks(ms);
      RunFrameLoop();
    }
  }

  Journal mJournal;
  bool mStopped = false;
};

TEST_F(WindowServicesTest, StartUpRegistersTheShadowAsFaderOne) {
  TMyWindowManager* manager = TMyWindowManager::InstanceIfExists();
  ASSERT_NE(manager, nullptr);
  TestWindow* first = new TestWindow(&mJournal, "first", 0, 0, 100, 100);
  first->mDeleteOnClose = true;
  TestWindow* second = new TestWindow(&mJournal, "second", 0, 0, 100, 100);
  manager->ShowWindow(first, false, 0);
  manager->ShowWindow(second, true, 1);
  ASSERT_NE(dynamic_cast<TFaderShadow*>(manager->GetRunningFader()), nullptr);
  // Updates come from the application task, at most every 16 ms.
  Frames(30, 16);  // 0.48 s: still covering
  EXPECT_EQ(manager->GetMainStack(), std::vector<TMyWindow*>{first});
  Frames(3, 16);
  EXPECT_EQ(manager->GetMainStack(), std::vector<TMyWindow*>{second});
  Frames(50, 16);
  EXPECT_EQ(manager->GetRunningFader(), nullptr);
}

TEST_F(WindowServicesTest, OneClicksRoadFromSdlEventsToTheCapturedWindow) {
  TMyWindowManager* manager = TMyWindowManager::InstanceIfExists();
  TestWindow* screen = new TestWindow(&mJournal, "screen", 0, 0, 1366, 768);
  TestWindow* button = new TestWindow(&mJournal, "button", 200, 100, 100, 40);
  screen->AddChild(button);
  manager->ShowWindow(screen, false, 0);
  mJournal.Clear();
  PushMotion(110, 60);  // design (220, 120)
  Push(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 110, 60);
  PushMotion(400, 300);  // dragged off the button
  Push(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 400, 300);
  RunFrameLoop();
  // The same frame then draws: the input came first.
  EXPECT_EQ(mJournal.Joined(),
            "button.enter button.move(20,20) button.down(20,20) "
            "button.leave screen.enter screen.move(800,600) screen.leave button.drag(600,500) "
            "button.up(600,500) screen.draw(0,0) button.draw(200,100)");
}

TEST_F(WindowServicesTest, PauseCloseByIdAndShutdownReachTheWindows) {
  TMyWindowManager* manager = TMyWindowManager::InstanceIfExists();
  TestWindow* screen = new TestWindow(&mJournal, "screen");
  TestWindow* dialog = new TestWindow(&mJournal, "dialog");
  manager->ShowWindow(screen, false, 0);
  manager->ShowModal(dialog, 0.0f);
  GetEngineServices()->PauseWindows(true);
  EXPECT_TRUE(screen->IsPaused() && dialog->IsPaused());
  dialog->mId = 304;
  EXPECT_TRUE(GetEngineServices()->IsWindowOpen(304));
  GetEngineServices()->CloseAndDeleteWindow(304);
  EXPECT_FALSE(GetEngineServices()->IsWindowOpen(304));
  mJournal.Clear();
  ShutdownApplication(false);
  mStopped = true;
  EXPECT_EQ(mJournal.Joined(), "screen.dtor");
  EXPECT_EQ(TMyWindowManager::InstanceIfExists(), nullptr);
}

}  // namespace
