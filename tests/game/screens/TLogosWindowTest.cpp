/*
 * Tests for the splash window, which is driven through the window manager one update-then-draw
 * frame at a time. Each test writes solid 40×20 test images under "branding/" to decide which
 * splash list the window builds. The tests check that list, the states the window passes through,
 * clicks that skip an image, and the hand-over to the main menu once the last image is gone.
 */
#include "game/screens/TLogosWindow.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "game/screens/TMainMenu.h"
#include "game/screens/ScreenUnitKit.h"

namespace {

class TLogosWindowTest : public ScreenUnitTest {
 protected:
  void SetUp() override {
    ScreenUnitTest::SetUp();
    // Clearing the branding folder after the base SetUp means only images this test writes can be
    // found, so a test that calls no Splash sees an empty list.
    std::filesystem::remove_all(mWork / "assets" / "branding");
  }
  void Splash(const std::string& name) {
    WriteSolidImage("branding/" + name, 40, 20, TestRgba{200, 40, 40, 255});
  }
  TLogosWindow* Open() {
    TLogosWindow* logos = new TLogosWindow();
    Show(logos);
    return logos;
  }
  // One frame as the program runs it: update, then draw.
  void Frame(float seconds) {
    Windows()->Update(seconds);
    Windows()->Draw();
  }
  void Frames(float seconds) {
    // The 1e-4 margin absorbs float drift in t: Frames(1.0f) runs exactly 20 frames of 0.05 s, not
    // a 21st when t accumulates to just under 1.0.
    for (float t = 0.0f; t < seconds - 1e-4f; t += 0.05f) Frame(0.05f);
  }
};

TEST_F(TLogosWindowTest, SplashListStopsAtTheFirstGapAndPrefersJpg) {
  Splash("splash1.png");
  Splash("splash2.png");
  Splash("splash2.jpg");
  // There is no splash3, so splash4.jpg lies past the gap and is left out; splash2 exists in both
  // formats and the jpg wins, giving two entries.
  Splash("splash4.jpg");
  EXPECT_TRUE(HasSplashImage());
  TLogosWindow logos;
  ASSERT_EQ(logos.mSplashes.size(), 2u);
  EXPECT_EQ(logos.mSplashes[0].mName, "branding/splash1.png");
  EXPECT_EQ(logos.mSplashes[1].mName, "branding/splash2.jpg");
  EXPECT_FLOAT_EQ(logos.mSplashes[1].mTime, 2.0f);
  EXPECT_EQ(logos.mWidth, 1366);
  EXPECT_EQ(logos.mHeight, 768);
}

TEST_F(TLogosWindowTest, NoSplashMeansNoLogos) { EXPECT_FALSE(HasSplashImage()); }

TEST_F(TLogosWindowTest, NothingHappensBeforeTheFirstDrawing) {
  Splash("splash1.png");
  TLogosWindow* logos = Open();
  // Ten seconds of updates with no drawing must leave the window waiting with no image chosen.
  for (int i = 0; i < 100; ++i) Windows()->Update(0.1f);
  EXPECT_EQ(logos->mState, TLogosWindow::kBeforeFirst);
  EXPECT_EQ(logos->mIndex, -1);
  // Two full frames, each with a draw, take it to the first image fading in.
  Frame(0.0f);
  Frame(0.01f);
  EXPECT_EQ(logos->mState, TLogosWindow::kFadingIn);
  EXPECT_EQ(logos->mIndex, 0);
}

TEST_F(TLogosWindowTest, ImagesFadeShowGrowFadeAndHandOverToTheMainMenu) {
  Splash("splash1.png");
  Splash("splash2.png");
  TLogosWindow* logos = Open();
  Frame(0.0f);
  Frame(0.0f);
  ASSERT_EQ(logos->mState, TLogosWindow::kFadingIn);
  // Twenty-one frames (1.05 s) carry the fade-in just past its end.
  Frames(1.05f);
  EXPECT_EQ(logos->mState, TLogosWindow::kShowing);
  // The frame that ends the fade-in already counts towards the display time.
  Frames(0.85f);
  // 0.85 s plus the overshoot of the fade-in's last frame is still short of half of the 2-second
  // display; the next 0.1 s crosses that mark.
  EXPECT_FALSE(logos->mScale.IsRunning());
  Frames(0.1f);
  // Halfway through its time the image starts growing to 110 % over the whole display time.
  EXPECT_TRUE(logos->mScale.IsRunning());
  EXPECT_FLOAT_EQ(logos->mScale.mTo, 1.1f);
  Frames(1.0f);
  EXPECT_EQ(logos->mState, TLogosWindow::kFadingOut);
  Frames(1.0f);
  EXPECT_EQ(logos->mState, TLogosWindow::kPause);
  // After the half-second pause the next image, index 1, starts fading in.
  Frames(0.5f);
  EXPECT_EQ(logos->mIndex, 1);
  EXPECT_EQ(logos->mState, TLogosWindow::kFadingIn);
  // The last image: no pause before the menu.
  Frames(1.05f + 2.0f + 1.05f);
  // Settle lets the screen change to the menu finish before the top screen is checked.
  Settle();
  EXPECT_NE(dynamic_cast<TMainMenu*>(TopScreen()), nullptr);
  const std::string log = Log();
  EXPECT_NE(log.find("LogosWindow start constructor"), std::string::npos);
  EXPECT_NE(log.find("logos next -1"), std::string::npos);
  EXPECT_NE(log.find("logos next 0"), std::string::npos);
  EXPECT_NE(log.find("logos next 1"), std::string::npos);
  EXPECT_NE(log.find("add mainmenu"), std::string::npos);
}

TEST_F(TLogosWindowTest, ClickDuringFadeInSkipsAndClickDuringFadeOutDoesNothing) {
  Splash("splash1.png");
  TLogosWindow* logos = Open();
  Frame(0.0f);
  Frame(0.2f);
  ASSERT_EQ(logos->mState, TLogosWindow::kFadingIn);
  // The click lands at the centre of the 1366×768 window.
  Click(683, 384);
  EXPECT_EQ(logos->mState, TLogosWindow::kFadingOut);
  // The skip fades from full alpha over half a second.
  EXPECT_FLOAT_EQ(logos->mImage.mFade.mFrom, 1.0f);
  EXPECT_FLOAT_EQ(logos->mImage.mFade.mDuration, 0.5f);
  Frame(0.1f);
  // A second click during the fade-out must leave the half-second fade as it was.
  Click(683, 384);
  EXPECT_FLOAT_EQ(logos->mImage.mFade.mDuration, 0.5f);
  Frames(0.5f);
  Settle();
  EXPECT_NE(dynamic_cast<TMainMenu*>(TopScreen()), nullptr);
}

TEST_F(TLogosWindowTest, EmptyListGoesStraightToTheMenu) {
  TLogosWindow* logos = Open();
  // With no splash files, two frames are enough to start the hand-over to the menu.
  Frame(0.0f);
  Frame(0.0f);
  (void)logos;
  Settle();
  EXPECT_NE(dynamic_cast<TMainMenu*>(TopScreen()), nullptr);
}

}  // namespace
