/*
 * Tests the settings object that works out the real resolution, the windowed size and the scale
 * from the shared display state and the screen's modes. It also tests the factory that makes the
 * global settings. The fixture installs a fake mode list and a starting screen size into the
 * display state. TearDown clears the mode override, the factory, the global settings and the
 * display state, so each test starts from nothing. Some tests open a hidden SDL window to check
 * what reaches the window, and they read the log that is written to the user folder.
 */
#include "app/TSettings.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/DisplayState.h"
#include "app/FrameLoop.h"
#include "app/platform/TPlatform.h"
#include "support/TestFolders.h"
#include "DisplaySettings.h"

namespace {

// Builds a mode set with one entry per width and height pair, all in one pixel format and in the
// order given. The order counts because the log lists the modes in that same order.
TDisplayModeSet MakeModes(const std::vector<std::pair<int, int>>& sizes) {
  TDisplayModeSet set;
  for (const auto& s : sizes) AddDisplayMode(set, s.first, s.second, SDL_PIXELFORMAT_RGB888);
  return set;
}

class TSettingsTest : public TestFolders {
 protected:
  void SetUp() override {
    TestFolders::SetUp();
    ResetDisplayState();
  }
  void TearDown() override {
    // The override points at mModes, which is destroyed with the fixture, so it is cleared before
    // anything else is torn down.
    OverrideDisplayModes(nullptr);
    SetSettingsFactory(nullptr);
    DeleteSettings();
    ResetDisplayState();
    TestFolders::TearDown();
  }
  // The modes are kept in the fixture so that the override pointer stays valid for the whole test.
  // The screen size before start is what UpdateDisplay reads as the screen.
  void UseScreen(int w, int h, const std::vector<std::pair<int, int>>& modes) {
    mModes = MakeModes(modes);
    OverrideDisplayModes(&mModes);
    GetDisplayState().mWidthBeforeStart = w;
    GetDisplayState().mHeightBeforeStart = h;
  }
  TDisplayModeSet mModes;
};

// One row of the resolution table: the starting screen size, the full-screen flag passed to
// UpdateDisplay, and the real resolution expected back.
struct DisplayCase {
  const char* name;
  int screenW, screenH;
  bool fullscreen;
  int realW, realH;
};


}  // namespace

TEST_F(TSettingsTest, UpdateDisplayPicksTheRealResolutionForTheScreen) {
  // The second argument false computes the resolution without applying it, so every case also
  // expects a scale of one. For example, a 1366 x 768 window gets 1024 x 600, while the same
  // screen in full screen keeps 1366 x 768.
  const std::vector<DisplayCase> cases = {
      {"small landscape window", 1366, 768, false, 1024, 600},
      {"1024 x 768 window: height at most 800", 1024, 768, false, 1024, 600},
      {"large window", 1920, 1080, false, 1920, 1080},
      {"tall 5:4 window", 1280, 1024, false, 1280, 1024},
      {"small landscape full screen", 1366, 768, true, 1366, 768},
      {"small portrait window", 768, 1366, false, 600, 800},
      {"portrait full screen: height becomes the design width", 768, 1280, true, 768, 1366},
  };
  DisplaySettings settings;
  for (const DisplayCase& c : cases) {
    SCOPED_TRACE(c.name);
    // State is reset per case so that one case's results cannot leak into the next. Each screen
    // offers one mode, equal to its own size.
    ResetDisplayState();
    UseScreen(c.screenW, c.screenH, {{c.screenW, c.screenH}});
    settings.UpdateDisplay(c.fullscreen, false);
    EXPECT_EQ(GetDisplayState().mRealResolutionWidth, c.realW);
    EXPECT_EQ(GetDisplayState().mRealResolutionHeight, c.realH);
    EXPECT_FLOAT_EQ(GetDisplayState().mScaleX, 1.0f);  // apply false changes no scale
  }
}

// Without a window (and without SDL's video) the display is still computed and applied: every
// window call fails and the log says so, in the order the steps run.
TEST_F(TSettingsTest, AppliedWindowedDisplayScalesFromTheWindowedSize) {
  // With these three modes the windowed size settles on 1280 x 720, as the log shows. The scale is
  // then 1280 / 1366 ≈ 0.93704 across and 720 / 768 = 0.9375 down.
  UseScreen(1366, 768, {{1366, 768}, {1360, 768}, {1280, 720}});
  // A nonzero draw offset is planted to show that applying the display resets it to zero.
  GetDisplayState().mDrawOffsetX = 7;
  DisplaySettings settings;
  settings.UpdateDisplay(false, true);
  EXPECT_NEAR(GetDisplayState().mScaleX, 0.93704f, 1e-5);
  EXPECT_NEAR(GetDisplayState().mScaleY, 0.9375f, 1e-6);
  EXPECT_EQ(GetDisplayState().mDrawOffsetX, 0);
  std::vector<std::string> lines;
  // The log is split into lines so that each step can be matched in the order it ran.
  std::istringstream log(ReadText(UserFolder() + "/log.txt"));
  for (std::string line; std::getline(log, line);) lines.push_back(line);
  // Lines that end in SDL's own words (or a duration) are compared up to them.
  const std::vector<std::string> expected = {
      "screen resolution 1366 768",
      "screen resolution 1360 768",
      "screen resolution 1280 720",
      "mRealResolutionWidth =  1366  mRealResolutionHeight = 768",
      "mWidthBeforeStart 1366  mHeightBeforeStart 768",
      "ERROR SET DISPLAY MODE: ",
      "Error SDL_SetWindowFullscreen",
      "END SDL_SetWindowFullscreen = ",
      "SDL_SetWindowSize  w = 1280   h= 720 ",
      "ERROR: ",
      "set window size: w=1280 h=720  neww=0 newh=0",
      "update display fullscreen = 0 mRealResolutionWidth =  1024  mRealResolutionHeight = 600  "
      "mWindowedResolutionWidth =  1280  mWindowedResolutionHeight = 720 offsetx = 0  offsety = 0",
      "scalex=0.937042 scaley=0.937500",
  };
  // If the count differs, the whole log is printed so it shows which step was added or missing.
  ASSERT_EQ(lines.size(), expected.size()) << ReadText(UserFolder() + "/log.txt");
  for (size_t i = 0; i < lines.size(); ++i) {
    // An expected line ending in a space is matched as a prefix, because SDL's error text or a
    // duration follows it. The window-size line also ends in a space but is logged exactly so, so
    // it is compared whole.
    const bool open = expected[i].back() == ' ' && expected[i] != "SDL_SetWindowSize  w = 1280   h= 720 ";
    if (open)
      EXPECT_EQ(lines[i].compare(0, expected[i].size(), expected[i]), 0) << lines[i];
    else
      EXPECT_EQ(lines[i], expected[i]);
  }
}

// On a real (dummy-driver) window: the windowed mode logs each step of the resize and scales
// from the windowed size; the full-screen toggle arrives through the frame loop's dispatcher.
TEST_F(TSettingsTest, WindowedModeLogsItsStepsAndTheToggleComesThroughTheDispatcher) {
  // SDL's video must be started for a real window to exist. Setting the platform's window pointer
  // makes the settings act on that window.
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("test", 0, 0, 640, 480, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  GetPlatform()->mWindow = window;
  UseScreen(1366, 768, {{1366, 768}, {1360, 768}, {1280, 720}});
  // With the display factory installed, CreateSettings makes the display settings object.
  // GetSettings returns it, and the dispatcher uses it later.
  SetSettingsFactory(&MakeDisplaySettings);
  CreateSettings("mysettings");

  GetSettings()->UpdateDisplay(false, true);
  EXPECT_NEAR(GetDisplayState().mScaleX, 1280.0f / 1366.0f, 1e-6);
  EXPECT_NEAR(GetDisplayState().mScaleY, 720.0f / 768.0f, 1e-6);
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  EXPECT_EQ(w, 1280);
  EXPECT_EQ(h, 720);
  std::string log = ReadText(UserFolder() + "/log.txt");
  const char* steps[] = {"END SDL_SetWindowFullscreen = ", "SDL_SetWindowSize  w = 1280   h= 720 \n",
                         "set window size: w=1280 h=720  neww=1280 newh=720\n",
                         "update display fullscreen = 0 ", "scalex=0.937042 scaley=0.937500\n"};
  // Each step is searched for from where the previous one was found, so the steps must appear in
  // this order. A missing step leaves the position unchanged, so later steps are still checked.
  size_t at = 0;
  for (const char* step : steps) {
    size_t found = log.find(step, at);
    EXPECT_NE(found, std::string::npos) << step;
    if (found != std::string::npos) at = found;
  }

  // The toggle travels through the frame loop's dispatcher to the global settings, which switch
  // the window to full screen.
  TInputEvent toggle;
  toggle.type = kInputToggleFullscreen;
  EXPECT_TRUE(DispatchInputEvent(toggle));
  EXPECT_TRUE(IsWindowFullscreen());
  // The dummy driver keeps the window's size in full screen: the scale follows the window's real
  // size, not the 1366 x 768 asked for, and the log says so.
  SDL_GetWindowSize(window, &w, &h);
  EXPECT_NEAR(GetDisplayState().mScaleX, static_cast<float>(w) / 1366.0f, 1e-6);
  log = ReadText(UserFolder() + "/log.txt");
  EXPECT_NE(log.find("update display fullscreen = 1 "), std::string::npos);
  // The mismatch line is expected in the log only when the window did not take the requested size.
  if (w != 1366) {
    EXPECT_NE(log.find("asked for 1366 x 768"), std::string::npos);
  }
  // A second toggle returns to the window, and the scale goes back to the windowed 1280 / 1366.
  EXPECT_TRUE(DispatchInputEvent(toggle));
  EXPECT_FALSE(IsWindowFullscreen());
  EXPECT_NEAR(GetDisplayState().mScaleX, 1280.0f / 1366.0f, 1e-6);

  // The platform pointer is cleared before the window is destroyed, so nothing is left pointing at
  // a freed window.
  GetPlatform()->mWindow = nullptr;
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(TSettingsTest, AppliedFullScreenScalesFromTheRealSize) {
  // In full screen the scale is taken against the 1366 x 768 design size. On a 1920 x 1080 screen
  // that is 1920 / 1366 across and 1080 / 768 = 1.40625 down.
  UseScreen(1920, 1080, {{1920, 1080}});
  DisplaySettings settings;
  settings.UpdateDisplay(true, true);
  EXPECT_FLOAT_EQ(GetDisplayState().mScaleX, 1920.0f / 1366.0f);
  EXPECT_FLOAT_EQ(GetDisplayState().mScaleY, 1080.0f / 768.0f);
}

// The base class does nothing and answers its defaults (true unless said otherwise): it neither
// computes nor switches the display, nor reads the window for the stored flag.
TEST_F(TSettingsTest, BaseOperationsDoNothingAndGiveTheirDefaults) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("test", 0, 0, 640, 480, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  GetPlatform()->mWindow = window;
  UseScreen(1366, 768, {{1366, 768}, {1280, 720}});
  // Unusual values are written into the display state so that any change made by the base class
  // would show.
  TDisplayState& d = GetDisplayState();
  d.mScaleX = 0.25f;
  d.mScaleY = 0.5f;
  d.mRealResolutionWidth = 1000;
  d.mWindowedResolutionWidth = 900;
  d.mDrawOffsetX = 7;
  // The log is read before the calls, so the test can prove that the base class writes nothing to
  // it.
  const std::string logBefore = ReadText(UserFolder() + "/log.txt");
  // No factory is installed, so CreateSettings gives the plain base object.
  TSettings* settings = CreateSettings("plain");

  settings->InitGameToSettings();
  settings->UpdateDisplay(true, true);
  settings->UpdateDisplay(false, false);
  settings->AddUser("someone");
  settings->SetCurrentUserName("someone");
  settings->DeleteUser(0);
  settings->ClearUserInfo();
  settings->SetCustomCursor(false);
  settings->SaveUserInfo();
  // Each answer is kept with its operation's name, so a failure says which call gave the wrong
  // default.
  struct Answer {
    const char* operation;
    bool answer;
    bool expected;
  };
  const Answer answers[] = {
      {"SyncFullscreenFlag", settings->SyncFullscreenFlag(), true},  // the window is not in full screen
      {"ToggleFullscreen", settings->ToggleFullscreen(), true},
      {"IsFullscreen", settings->IsFullscreen(), true},
      {"IsWidescreenOff", settings->IsWidescreenOff(), true},
      {"ApplyDisplayMode", settings->ApplyDisplayMode(), true},
      {"IsCustomCursor", settings->IsCustomCursor(), true},
      {"SelectUser", settings->SelectUser(0), true},
      {"LoadCurrentUserInfo", settings->LoadCurrentUserInfo(), true},
      {"LoadSettingsFile", settings->LoadSettingsFile(), true},
      {"SaveSettingsFile", settings->SaveSettingsFile(), true},
      {"SaveCurrentUserInfo", settings->SaveCurrentUserInfo(), true},
      {"IsUserNameUsed", settings->IsUserNameUsed("someone"), false},
  };
  for (const Answer& a : answers) EXPECT_EQ(a.answer, a.expected) << a.operation;
  EXPECT_EQ(settings->GetUserCount(), 0);
  EXPECT_EQ(settings->GetCurrentUserIndex(), 0);
  EXPECT_EQ(settings->GetCurrentUserName(), "");
  EXPECT_EQ(settings->GetCurrentUserKey(), "");
  EXPECT_EQ(settings->GetUserName(0), "");

  // Nor does the frame loop's full-screen toggle reach anything beyond the settings object.
  TInputEvent toggle;
  toggle.type = kInputToggleFullscreen;
  // The dispatcher still reports the event as handled, even though the base settings change
  // nothing.
  EXPECT_TRUE(DispatchInputEvent(toggle));

  EXPECT_FALSE(IsWindowFullscreen());
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
  EXPECT_FLOAT_EQ(d.mScaleX, 0.25f);
  EXPECT_FLOAT_EQ(d.mScaleY, 0.5f);
  EXPECT_EQ(d.mRealResolutionWidth, 1000);
  EXPECT_EQ(d.mWindowedResolutionWidth, 900);
  EXPECT_EQ(d.mDrawOffsetX, 7);
  EXPECT_EQ(ReadText(UserFolder() + "/log.txt"), logBefore);

  GetPlatform()->mWindow = nullptr;
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

namespace {
// A game-side settings class whose only override is IsFullscreen, answering false to tell it apart
// from the base default of true. It keeps the name passed through the factory.
class FakeGameSettings : public TSettings {
 public:
  explicit FakeGameSettings(std::string name) : mName(std::move(name)) {}
  bool IsFullscreen() override { return false; }
  std::string mName;
};
// Matches the factory signature: it takes the settings name and returns a new object. That object
// becomes the global settings until DeleteSettings clears them.
TSettings* MakeFakeSettings(const std::string& name) { return new FakeGameSettings(name); }
}  // namespace

TEST_F(TSettingsTest, CreateSettingsUsesTheInstalledFactory) {
  // Without a factory, the plain base object is made and becomes the global one.
  TSettings* plain = CreateSettings("mysettings");
  EXPECT_EQ(GetSettings(), plain);
  EXPECT_TRUE(plain->IsFullscreen());
  EXPECT_EQ(plain->GetUserCount(), 0);

  SetSettingsFactory(&MakeFakeSettings);
  // Creating again with the factory installed replaces the global settings with the game's object.
  // The cast proves its type, and mName proves the name was passed through.
  auto* game = dynamic_cast<FakeGameSettings*>(CreateSettings("mysettings"));
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->mName, "mysettings");
  EXPECT_EQ(GetSettings(), game);
  DeleteSettings();
  EXPECT_EQ(GetSettings(), nullptr);
}

TEST_F(TSettingsTest, ResetCurrentUserProgressRestoresTheStoredMode) {
  // A local subclass counts ResetUserInfo calls. It shows that ResetCurrentUserProgress calls it
  // once and sets the stored mode to 3, whatever the mode held before.
  struct Counting : TSettings {
    void ResetUserInfo() override { ++resets; }
    int resets = 0;
  } settings;
  settings.mStoredMode = 7;
  settings.ResetCurrentUserProgress();
  EXPECT_EQ(settings.mStoredMode, 3);
  EXPECT_EQ(settings.resets, 1);
}
