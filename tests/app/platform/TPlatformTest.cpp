/*
 * Checks the platform layer through its public calls: the display mode set's filtering and
 * ordering, the user folder derived from the maker and game names, which links OpenUrl accepts,
 * and the screen saver switch behind KeepAwake. Display mode tests build their own set and need no
 * fixture. The platform tests use the TestFolders fixture, which supplies a data root under mRoot
 * and the expected UserFolder().
 */
#include "app/platform/TPlatform.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>

#include "app/platform/KeepAwake.h"
#include "app/platform/TDisplayMode.h"
#include "support/TestFolders.h"

namespace {

TEST(TDisplayModes, SetKeepsFirstModeOfEachAreaLargestFirst) {
  TDisplayModeSet modes;
  EXPECT_TRUE(AddDisplayMode(modes, 1280, 720, SDL_PIXELFORMAT_RGB888));
  // 1152 x 800 and 1280 x 720 are both 921,600 pixels, so the one added first stays and the later
  // one is refused.
  EXPECT_FALSE(AddDisplayMode(modes, 1152, 800, SDL_PIXELFORMAT_RGB888));   // same area as 1280 x 720
  EXPECT_FALSE(AddDisplayMode(modes, 1920, 1080, SDL_PIXELFORMAT_RGB565));  // not a 32-bit RGB mode
  EXPECT_TRUE(AddDisplayMode(modes, 1024, 768, SDL_PIXELFORMAT_ARGB8888));
  EXPECT_TRUE(AddDisplayMode(modes, 1366, 768, SDL_PIXELFORMAT_RGB888));
  ASSERT_EQ(modes.size(), 3u);
  auto it = modes.begin();
  EXPECT_EQ(it->mWidth, 1366);
  ++it;
  EXPECT_EQ(it->mWidth, 1280);
  EXPECT_EQ(it->mHeight, 720);
  ++it;
  EXPECT_EQ(it->mWidth, 1024);
  EXPECT_FLOAT_EQ(it->mAspect, 1024.0f / 768.0f);
}

// Every 32-bit RGB mode is taken as reported, whatever its size: its area orders it (a mode
// without width has area 0, and a second one is dropped), and its aspect is its larger side
// over its smaller.
TEST(TDisplayModes, ModesOfAnySizeAreKeptByTheirArea) {
  TDisplayModeSet modes;
  EXPECT_TRUE(AddDisplayMode(modes, 1024, 768, SDL_PIXELFORMAT_RGB888));
  EXPECT_TRUE(AddDisplayMode(modes, 0, 768, SDL_PIXELFORMAT_RGB888));
  EXPECT_FALSE(AddDisplayMode(modes, 640, 0, SDL_PIXELFORMAT_RGB888));  // area 0 again
  EXPECT_TRUE(AddDisplayMode(modes, 2, -1, SDL_PIXELFORMAT_ARGB8888));  // -2 as unsigned: the largest
  ASSERT_EQ(modes.size(), 3u);
  auto it = modes.begin();
  EXPECT_EQ(it->mWidth, 2);
  EXPECT_EQ(it->mHeight, -1);
  // Larger side 2 over smaller side -1 gives 2 / -1 = -2.
  EXPECT_FLOAT_EQ(it->mAspect, -2.0f);
  ++it;
  EXPECT_EQ(it->mWidth, 1024);
  ++it;
  EXPECT_EQ(it->mWidth, 0);
  EXPECT_EQ(it->mHeight, 768);
  // 768 over a width of 0 divides by zero, giving infinity.
  EXPECT_TRUE(std::isinf(it->mAspect));
}

class TPlatformTest : public TestFolders {};

TEST_F(TPlatformTest, UserFolderFollowsTheNamesAsTheyAreNow) {
  TPlatform* platform = GetPlatform();
  EXPECT_EQ(platform->GetUserFolder(), UserFolder());
  platform->mGameName = "Other";
  // The folder is rebuilt on each call from the current names, so changing mGameName changes the
  // path at once.
  EXPECT_EQ(platform->GetUserFolder(), (mRoot / "data" / "Norwend" / "Other").string());
  platform->mGameName = "Vendira2";
  EXPECT_TRUE(platform->CreateUserSubFolder("shots"));
  EXPECT_TRUE(std::filesystem::is_directory(UserFolder() + "/shots"));
  // A relative name that climbs out of the user folder is refused.
  EXPECT_FALSE(platform->CreateUserSubFolder("../escape"));
  EXPECT_EQ(platform->GetLanguage(), "");
  EXPECT_EQ(platform->GetLanguageCode(), "");
}

TEST_F(TPlatformTest, LinksOtherThanWebPagesAreRefused) {
  const char* refused[] = {"file:///etc/passwd",  "javascript:alert(1)", "/usr/bin/xterm", "ftp://x", "",
                           "https://exa mple.com"};
  for (const char* url : refused) EXPECT_FALSE(GetPlatform()->OpenUrl(url)) << url;
  // Each refusal is logged with the link it names, so the log file already holds this line.
  EXPECT_NE(ReadFileBytes(UserFolder() + "/log.txt").find("refused to open link file:///etc/passwd"),
            std::string::npos);
}

TEST(KeepAwake, OnlyFullScreenWithFocusKeepsTheScreenOn) {
  // The screen saver state lives in SDL, so video must be initialized before KeepAwake can change
  // it.
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  KeepAwake(true, true);
  EXPECT_TRUE(IsKeepingAwake());
  EXPECT_FALSE(SDL_IsScreenSaverEnabled());
  KeepAwake(true, false);
  EXPECT_FALSE(IsKeepingAwake());
  EXPECT_TRUE(SDL_IsScreenSaverEnabled());
  KeepAwake(false, true);
  EXPECT_FALSE(IsKeepingAwake());
  KeepAwake(true, true);
  // Releasing turns the screen saver back on even while both conditions still hold.
  ReleaseKeepAwake();
  EXPECT_TRUE(SDL_IsScreenSaverEnabled());
  SDL_Quit();
}

}  // namespace
