// A fixture for one screen at a time on the shipped sample data, without the engine's start-up
// and frame loop (ScreensTestKit.h runs those): private folders with a copy of the repository's
// assets/, a software renderer, the term table, the shared UI descriptions, fonts, difficulty
// presets, level catalogue and the game's settings object, and the real window manager with the
// game's screen fader (number 1), through which every screen switch goes. Input goes to the
// window manager as the frame loop hands it over (design coordinates); the sounds and cursors
// that windows ask for are recorded.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/DisplayState.h"
#include "app/TInputEvent.h"
#include "app/TSettings.h"
#include "app/TTermTable.h"
#include "app/XmlHelpers.h"
#include "app/sound/TSoundManager.h"
#include "game/TBoardMahjong.h"
#include "game/TDifficultySettings.h"
#include "game/TMosaicStar.h"
#include "game/TMySettings.h"
#include "game/TStageInfo.h"
#include "graphics/fonts/TFontRegistry.h"
#include "support/GraphicsTest.h"
#include "widgets/TFaderShadow.h"
#include "widgets/TMyTutorialWindow.h"
#include "widgets/TMyWindow.h"
#include "widgets/TMyWindowManager.h"
#include "widgets/TUIInfoHolder.h"
#include "widgets/WidgetServices.h"

class ScreenUnitTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    ASSERT_TRUE(CopySampleAssets());
    GetTermTable()->Load("termins.xml");
    InterfaceUIInfo.LoadFile("ui/interface.xml");
    LoadFontRegistry("fonts.xml");
    LoadDifficultyRanges(LoadXmlDocument("settings.xml"));
    ReleaseXmlDocument();
    RegisterStarRules();
    LoadStages();
    SetSettingsFactory(&CreateGameSettings);
    CreateSettings("mysettings");
    Windows()->AddFader(new TFaderShadow());
    SetWidgetSoundHook([this](const std::string& name) { mSounds.push_back(name); });
    SetWidgetCursorHook([this](const std::string& name) { mCursors.push_back(name); });
  }
  void TearDown() override {
    delete TMyWindowManager::InstanceIfExists();
    DeleteTutorialWindow();  // it outlives the manager, as in the game
    // A level opened from a screen made the board, which outlives its screen as in the game; it
    // must not outlive the test with widgets that went with the window manager.
    DeleteBoard();
    SetWidgetSoundHook(nullptr);
    SetWidgetCursorHook(nullptr);
    DeleteSoundManager();
    DeleteSettings();
    SetSettingsFactory(nullptr);
    ClearLevelTables();
    DeleteDifficultySettings();
    DeleteFontRegistry();
    InterfaceUIInfo.Clear();
    DeleteTermTable(false);
    ReleaseXmlDocument();
    GraphicsTest::TearDown();
  }

  TMyWindowManager* Windows() { return TMyWindowManager::Instance(); }
  TMySettings* Settings() { return static_cast<TMySettings*>(GetSettings()); }
  // The screen on top of the main stack, or null.
  TMyWindow* TopScreen() {
    const auto& stack = Windows()->GetMainStack();
    return stack.empty() ? nullptr : stack.back();
  }
  TMyWindow* TopModal() {
    const auto& modal = Windows()->GetModalList();
    return modal.empty() ? nullptr : modal.back();
  }
  // Puts a screen up through the fader and waits until the switch is over.
  void Show(TMyWindow* screen) {
    Windows()->ShowWindow(screen, true, 1);
    Settle();
  }
  // Updates until no screen switch runs (at most a few seconds).
  void Settle() {
    for (int i = 0; i < 600 && Windows()->GetRunningFader(); ++i) Windows()->Update(1.0f / 60.0f);
  }

  void Send(int type, int x, int y, int p1 = 0) {
    TInputEvent event;
    event.type = type;
    event.x = x;
    event.y = y;
    // The frame loop marks a left press and release with the left button.
    event.p1 = (type == kInputLeftDown || type == kInputLeftUp) && p1 == 0 ? 1 : p1;
    Windows()->HandleEvent(&event);
  }
  void Click(int x, int y) {
    Send(kInputMouseMove, x, y);
    Send(kInputLeftDown, x, y);
    Send(kInputLeftUp, x, y);
  }
  // The centre of a window, in design coordinates.
  void Centre(TMyWindow* window, int* x, int* y) {
    ASSERT_NE(window, nullptr);
    window->GetAbsolutePosition(x, y);
    *x += window->mWidth / 2;
    *y += window->mHeight / 2;
  }
  void ClickWindow(TMyWindow* window) {
    int x = 0, y = 0;
    Centre(window, &x, &y);
    Click(x, y);
  }
  void Run(float seconds, float step = 1.0f / 60.0f) {
    for (float t = 0.0f; t < seconds; t += step) Windows()->Update(step);
  }
  bool Played(const std::string& name) const {
    for (const std::string& s : mSounds)
      if (s == name) return true;
    return false;
  }
  std::string Log() { return ReadText(UserFolder() + "/log.txt"); }
  // A pixel of a render-target texture (a thumbnail), read back through the renderer.
  TestRgba TexturePixel(const RefPtr<TTexture>& texture, int x, int y) {
    TestRgba c;
    if (!texture || !texture->GetSdlTexture()) return c;
    SDL_Renderer* renderer = mTarget->Get();
    SDL_SetRenderTarget(renderer, texture->GetSdlTexture());
    SDL_Rect rect{x, y, 1, 1};
    uint8_t bytes[4] = {0, 0, 0, 0};
    SDL_RenderReadPixels(renderer, &rect, SDL_PIXELFORMAT_RGBA32, bytes, 4);
    SDL_SetRenderTarget(renderer, nullptr);
    return TestRgba{bytes[0], bytes[1], bytes[2], bytes[3]};
  }

  std::vector<std::string> mSounds;
  std::vector<std::string> mCursors;
};
