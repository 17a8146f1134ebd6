// A fixture that starts the engine for real on the dummy video driver, with the manual clock
// and recording engine services, and shuts it down again so the next test starts clean.
#pragma once

#include <SDL.h>

#include <sstream>
#include <string>
#include <vector>

#include "DisplaySettings.h"
#include "RecordingServices.h"
#include "app/DisplayState.h"
#include "app/FrameLoop.h"
#include "app/Startup.h"
#include "app/platform/Clock.h"
#include "app/platform/TPlatform.h"
#include "support/TestFolders.h"

class EngineTest : public TestFolders {
 protected:
  void SetUp() override {
    TestFolders::SetUp();
    ResetDisplayState();
    ResetFrameLoopState();
    UseManualClock(true, 1000);
    SetEngineServices(&mServices);
    // The engine runs without the game: settings that handle the display as the game's do.
    SetSettingsFactory(&MakeDisplaySettings);
  }
  void TearDown() override {
    if (mStarted) Stop();
    SetEngineServices(nullptr);
    SetSettingsFactory(nullptr);
    SetWindowCalls(nullptr);
    UseManualClock(false);
    ResetFrameLoopState();
    ResetDisplayState();
    TestFolders::TearDown();
  }

  void Start() {
    ASSERT_EQ(StartEngine(), 0) << SDL_GetError();
    mStarted = true;
    SetLastTick(GetTicks());
  }
  void Stop() {
    mStarted = false;
    ShutdownApplication(false);
  }

  static void Push(const SDL_Event& event) {
    SDL_Event copy = event;
    ASSERT_EQ(SDL_PushEvent(&copy), 1) << SDL_GetError();
  }
  static SDL_Event WindowEvent(Uint8 which, int data1 = 0, int data2 = 0) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_WINDOWEVENT;
    e.window.event = which;
    e.window.data1 = data1;
    e.window.data2 = data2;
    return e;
  }
  static SDL_Event Button(Uint32 type, Uint8 button, int x, int y, Uint8 clicks = 1) {
    SDL_Event e;
    SDL_zero(e);
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    e.button.clicks = clicks;
    return e;
  }

  std::vector<std::string> LogLines() {
    std::vector<std::string> lines;
    std::istringstream in(ReadText(UserFolder() + "/log.txt"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  RecordingServices mServices;
  bool mStarted = false;
};
