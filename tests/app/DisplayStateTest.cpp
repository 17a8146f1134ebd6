/*
 * Tests how the display state chooses its sizes: the windowed size picked from a mode list and the
 * screen measured before start, which modes a mode set keeps, and the real resolution with its log
 * lines and portrait swap. The last test runs the whole path on SDL's dummy video driver. The
 * display state is shared global state, so the fixture resets it before and after each test, and
 * each table case resets it again.
 */
#include "app/DisplayState.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TestFolders.h"

namespace {

struct ModeList {
  std::vector<std::pair<int, int>> sizes;
};

// Every mode gets a 32-bit format so AddDisplayMode accepts it; of two sizes with equal area only
// the first would stay.
TDisplayModeSet MakeModes(const std::vector<std::pair<int, int>>& sizes) {
  TDisplayModeSet set;
  for (const auto& s : sizes) AddDisplayMode(set, s.first, s.second, SDL_PIXELFORMAT_RGB888);
  return set;
}

struct WindowedCase {
  const char* name;
  int screenW, screenH;
  std::vector<std::pair<int, int>> modes;
  int expectW, expectH;
};

class DisplayStateTest : public TestFolders {
 protected:
  void SetUp() override {
    TestFolders::SetUp();
    ResetDisplayState();
  }
  void TearDown() override {
    ResetDisplayState();
    TestFolders::TearDown();
  }
};

}  // namespace

TEST_F(DisplayStateTest, WindowedSizeFollowsTheModesAndTheScreen) {
  const std::vector<WindowedCase> cases = {
      {"wide screen takes the design size",
       1920,
       1080,
       {{1920, 1080}, {1600, 900}, {1366, 768}, {1280, 720}},
       1366,
       768},
      // 1360 x 768 is as tall as the screen: the comparison is strict.
      {"mode as large as the screen is skipped",
       1366,
       768,
       {{1366, 768}, {1360, 768}, {1280, 720}},
       1280,
       720},
      {"only 4:3 modes", 1280, 1024, {{1280, 1024}, {1024, 768}, {800, 600}}, 1024, 768},
      {"nothing suitable", 1024, 768, {{1024, 768}}, 800, 600},
      {"no modes at all", 1920, 1080, {}, 800, 600},
  };
  for (const WindowedCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Reset for each case so that no case starts from the sizes the case before it chose.
    ResetDisplayState();
    GetDisplayState().mWidthBeforeStart = c.screenW;
    GetDisplayState().mHeightBeforeStart = c.screenH;
    ChooseWindowedSize(MakeModes(c.modes));
    EXPECT_EQ(GetDisplayState().mWindowedResolutionWidth, c.expectW);
    EXPECT_EQ(GetDisplayState().mWindowedResolutionHeight, c.expectH);
  }
}

TEST_F(DisplayStateTest, OnlyThirtyTwoBitModesOfDistinctAreaAreKept) {
  TDisplayModeSet set;
  EXPECT_TRUE(AddDisplayMode(set, 1280, 720, SDL_PIXELFORMAT_ARGB8888));
  EXPECT_FALSE(AddDisplayMode(set, 1152, 800, SDL_PIXELFORMAT_RGB888));  // same area
  // RGB565 is a 16-bit format, refused whatever its area.
  EXPECT_FALSE(AddDisplayMode(set, 1920, 1080, SDL_PIXELFORMAT_RGB565));
  ASSERT_EQ(set.size(), 1u);
  EXPECT_EQ(set.begin()->mWidth, 1280);
}

TEST_F(DisplayStateTest, ChooseScreenResolutionLogsModesAndKeepsTheDesignSize) {
  GetDisplayState().mWidthBeforeStart = 1920;
  GetDisplayState().mHeightBeforeStart = 1080;
  // The modes offer 1920 x 1080, yet the real resolution stays 1366 x 768. The log lists the 1920
  // x 1080 mode first though it was added second, so the set's order decides the order of the
  // lines.
  ChooseScreenResolution(MakeModes({{1280, 720}, {1920, 1080}}));
  EXPECT_EQ(GetDisplayState().mRealResolutionWidth, 1366);
  EXPECT_EQ(GetDisplayState().mRealResolutionHeight, 768);
  EXPECT_FALSE(GetDisplayState().mPortrait);
  EXPECT_EQ(ReadText(UserFolder() + "/log.txt"),
            "screen resolution 1920 1080\n"
            "screen resolution 1280 720\n"
            "mRealResolutionWidth =  1366  mRealResolutionHeight = 768\n");
}

TEST_F(DisplayStateTest, PortraitScreenSwapsTheRealResolution) {
  GetDisplayState().mWidthBeforeStart = 768;
  GetDisplayState().mHeightBeforeStart = 1366;
  // A screen taller than wide sets mPortrait, and the real resolution keeps the screen's
  // orientation, 768 x 1366.
  ChooseScreenResolution(MakeModes({{768, 1366}}));
  EXPECT_TRUE(GetDisplayState().mPortrait);
  EXPECT_EQ(GetDisplayState().mRealResolutionWidth, 768);
  EXPECT_EQ(GetDisplayState().mRealResolutionHeight, 1366);
  EXPECT_EQ(ReadText(UserFolder() + "/log.txt"),
            "screen resolution 768 1366\n"
            "portrait mode\n"
            "mRealResolutionWidth =  768  mRealResolutionHeight = 1366\n");
}

TEST_F(DisplayStateTest, DummyDriverGivesTheSmallWindow) {
  // The video subsystem is started only for this test and quit before the checks, so later tests
  // find it stopped.
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  MeasureScreenBeforeStart();
  ChooseScreenResolution();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  // The dummy driver reports a 1024 x 768 screen. As in the "nothing suitable" case, that leaves
  // the 800 x 600 fallback.
  EXPECT_EQ(GetDisplayState().mWidthBeforeStart, 1024);
  EXPECT_EQ(GetDisplayState().mHeightBeforeStart, 768);
  EXPECT_EQ(GetDisplayState().mWindowedResolutionWidth, 800);
  EXPECT_EQ(GetDisplayState().mWindowedResolutionHeight, 600);
  EXPECT_EQ(GetScreenWidth(), 800);  // no window: the windowed size
}
