// A fixture that starts the whole game for real on the shipped sample data (copied into a
// private working folder), on the dummy video driver with the manual clock, and drives it with
// SDL events through the frame loop: pointer clicks on widgets, keys, typed text and focus
// changes. Points are given in design units and turned into window pixels by the display's
// current render scale (a full-screen switch changes it).
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/DisplayState.h"
#include "app/EngineServices.h"
#include "app/FrameLoop.h"
#include "app/Startup.h"
#include "app/platform/TLog.h"
#include "app/platform/TPlatform.h"
#include "app/TSettings.h"
#include "app/platform/Clock.h"
#include "game/TUserInfo.h"
#include "game/screens/GameServices.h"
#include "support/TestFolders.h"
#include "widgets/TFlyWindow.h"
#include "widgets/TMyWindow.h"
#include "widgets/TMyTutorialWindow.h"
#include "widgets/TMyWindowManager.h"

// Every tip the board and the map can show: a player who has seen them all plays undisturbed.
inline const char* const kAllTips[] = {"TipMoveToPaint",       "TipChangeColor",     "TipScaleFit",
                                       "TipUseArrowsToScroll", "TipUseRightMouse",   "TipDoubleToFill",
                                       "TipChangeScale",       "TipChangeBackColor", "TipFillAllToComplete"};

class ScreensTest : public TestFolders {
 protected:
  // Marks every tip seen by the current player.
  static void MarkEveryTipShown() {
    for (const char* tip : kAllTips) GetUserInfo()->AddFlag("IHelpShown", tip);
  }
  void SetUp() override {
    TestFolders::SetUp();
    // Windows an earlier test left behind would come up in this game with the pictures of a
    // renderer that is gone.
    ASSERT_EQ(TMyWindowManager::InstanceIfExists(), nullptr) << "an earlier test left the window manager";
    ASSERT_EQ(TMyTutorialWindow::InstanceIfExists(), nullptr) << "an earlier test left the tutorial pop-up";
    ASSERT_TRUE(CopySampleAssets());
    ResetDisplayState();
    ResetFrameLoopState();
    UseManualClock(true, 1000);
    RegisterGameServices();
  }
  void TearDown() override {
    if (mStarted) ShutdownApplication(false);
    SetShuttingDown(false);
    SetEngineServices(nullptr);
    SetSettingsFactory(nullptr);
    UseManualClock(false);
    ResetFrameLoopState();
    ResetDisplayState();
    TestFolders::TearDown();
  }

  // Start-up as the program runs it (terms, engine, data), then the design drawn 1:1. Unless
  // asked to keep it, the first screen of start-up goes: most tests put up their own.
  void Start(bool keepFirstScreen = false) {
    LoadTerms();
    ASSERT_EQ(StartEngine(), 0) << SDL_GetError();
    mStarted = true;
    SetLastTick(GetTicks());
    TMyWindowManager* windows = Windows();
    while (!keepFirstScreen && windows && !windows->GetMainStack().empty())
      delete windows->CloseWindow(windows->GetMainStack().back());
  }

  // The program quits, saving as it does at exit.
  void Quit() {
    ShutdownApplication(false);
    mStarted = false;
  }
  // After Quit, the state of a new process on the same folders: nothing of the profile stays in
  // memory and the folders are found again; Start then starts the program.
  void BecomeNewProcess() {
    SetShuttingDown(false);
    SetEngineServices(nullptr);
    SetSettingsFactory(nullptr);
    ResetFrameLoopState();
    ResetDisplayState();
    GetUserInfo()->Reset();
    TPlatform* platform = GetPlatform();
    platform->mGameName = "Vendira2";
    platform->mMakerName = "Norwend";
    platform->CreateUserFolders();
    RegisterGameServices();
  }
  // The program quit and started again on the same folders.
  void Restart() {
    Quit();
    BecomeNewProcess();
    Start();
  }

  static TMyWindowManager* Windows() { return TMyWindowManager::InstanceIfExists(); }

  // Frames of the given length; the windows update at most every 16 ms.
  void Frames(int count, uint32_t ms = 16) {
    for (int i = 0; i < count; ++i) {
      AdvanceManualTicks(ms);
      RunFrameLoop();
    }
  }
  // Frames until every dialog has flown in or out and no screen switch runs (at most 2 s),
  // and one more, so that the screens below have seen the outcome.
  void Settle() {
    Frames(2);
    for (int i = 0; i < 125 && !IsSettled(); ++i) Frames(1);
    Frames(1);
  }
  static bool IsSettled() {
    TMyWindowManager* windows = Windows();
    if (!windows) return true;
    if (windows->GetRunningFader() || !windows->GetDelayedList().empty()) return false;
    for (TMyWindow* w : windows->GetModalList()) {
      const TFlyWindow* fly = dynamic_cast<const TFlyWindow*>(w);
      if (fly && fly->mState != TFlyWindow::kStaying) return false;
      if (w->mShown && w->mAlpha < 1.0f) return false;  // still fading in
    }
    return true;
  }

  static void Push(const SDL_Event& event) {
    SDL_Event copy = event;
    ASSERT_EQ(SDL_PushEvent(&copy), 1) << SDL_GetError();
  }
  // The window pixel that the frame loop turns back into the design point.
  static int PixelX(int x) {
    const TDisplayState& d = GetDisplayState();
    return static_cast<int>((static_cast<float>(x + d.mDrawOffsetX) + 0.5f) * d.mScaleX);
  }
  static int PixelY(int y) {
    const TDisplayState& d = GetDisplayState();
    return static_cast<int>((static_cast<float>(y + d.mDrawOffsetY) + 0.5f) * d.mScaleY);
  }
  // Pointer events at design points.
  static void PushMotion(int x, int y, Uint32 state = 0) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_MOUSEMOTION;
    e.motion.state = state;
    e.motion.x = PixelX(x);
    e.motion.y = PixelY(y);
    Push(e);
  }
  // A press or release of a mouse button (SDL_BUTTON_LEFT or SDL_BUTTON_RIGHT).
  static void PushButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e;
    SDL_zero(e);
    e.type = type;
    e.button.button = button;
    e.button.x = PixelX(x);
    e.button.y = PixelY(y);
    e.button.clicks = 1;
    Push(e);
  }
  static void PushKey(SDL_Keycode key) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    Push(e);
    e.type = SDL_KEYUP;
    Push(e);
  }
  static void PushText(const char* text) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, text, sizeof(e.text.text));
    Push(e);
  }
  static void PushFocus(bool gained) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_WINDOWEVENT;
    e.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    Push(e);
  }

  // A click at a design point: move there, press, release, and run the frames that handle it.
  void ClickAt(int x, int y) {
    PushMotion(x, y);
    PushButton(SDL_MOUSEBUTTONDOWN, x, y);
    PushButton(SDL_MOUSEBUTTONUP, x, y);
    Frames(2);
  }
  // A click on the middle of a widget (found where it stands now).
  void Click(TMyWindow* widget) {
    ASSERT_NE(widget, nullptr);
    int x = 0;
    int y = 0;
    widget->GetAbsolutePosition(&x, &y);
    ClickAt(x + widget->GetWidth() / 2, y + widget->GetHeight() / 2);
  }
  // A click on the middle of a widget handled in one frame of 1 ms: a dialog flying in or out
  // hardly moves meanwhile (the windows update at most every 16 ms), so several clicks reach it
  // in flight.
  void QuickClick(TMyWindow* widget) {
    ASSERT_NE(widget, nullptr);
    int x = 0;
    int y = 0;
    widget->GetAbsolutePosition(&x, &y);
    x += widget->GetWidth() / 2;
    y += widget->GetHeight() / 2;
    PushMotion(x, y);
    PushButton(SDL_MOUSEBUTTONDOWN, x, y);
    PushButton(SDL_MOUSEBUTTONUP, x, y);
    Frames(1, 1);
  }
  // A press at one point of a widget and a drag to another, both as fractions of its width.
  void Drag(TMyWindow* widget, float fromX, float toX) {
    ASSERT_NE(widget, nullptr);
    int x = 0;
    int y = 0;
    widget->GetAbsolutePosition(&x, &y);
    const int midY = y + widget->GetHeight() / 2;
    const int x0 = x + static_cast<int>(fromX * static_cast<float>(widget->GetWidth()));
    const int x1 = x + static_cast<int>(toX * static_cast<float>(widget->GetWidth()));
    PushMotion(x0, midY);
    PushButton(SDL_MOUSEBUTTONDOWN, x0, midY);
    PushMotion(x1, midY, SDL_BUTTON_LMASK);
    PushButton(SDL_MOUSEBUTTONUP, x1, midY);
    Frames(2);
  }

  // Shows a dialog over everything, as the menus open theirs, and lets it fly in.
  template <class T>
  T* Open(T* window) {
    Windows()->ShowModal(window, 0.0f);
    Settle();
    return window;
  }

  // The top-level windows with that id.
  static std::vector<TMyWindow*> WindowsWithId(int id) {
    std::vector<TMyWindow*> found;
    TMyWindowManager* windows = Windows();
    if (!windows) return found;
    for (const std::vector<TMyWindow*>* list :
         {&windows->GetMainStack(), &windows->GetModalList(), &windows->GetDelayedList()})
      for (TMyWindow* w : *list)
        if (w->mId == id) found.push_back(w);
    return found;
  }
  static bool IsOpen(const TMyWindow* window) {
    TMyWindowManager* windows = Windows();
    return windows && windows->ContainsWindow(window);
  }

  std::string UserFile(const std::string& name) const { return UserFolder() + "/" + name; }

  bool mStarted = false;
};
