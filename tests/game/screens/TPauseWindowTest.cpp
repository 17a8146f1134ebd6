// The pause window through the real frame loop: focus changes open and close it, the keys that
// close it, and its disabled controls.
#include "game/screens/TPauseWindow.h"

#include <gtest/gtest.h>

#include "ScreensTestKit.h"

namespace {

// A screen that counts its updates, to see whether it runs.
class CountingScreen : public TMyWindow {
 public:
  CountingScreen() { SetRect(0, 0, 1366, 768); }
  // Counting each Update lets tests tell whether the frame loop still runs this screen under the
  // pause window.
  bool Update(float seconds) override {
    ++mUpdates;
    return TMyWindow::Update(seconds);
  }
  int mUpdates = 0;
};

class PauseWindowTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    Start();
    mScreen = new CountingScreen();
    Windows()->ShowWindow(mScreen, false, 0);
    Frames(2);
  }
  TPauseWindow* OnlyPauseWindow() {
    // Fails the test unless exactly one pause window exists, and returns null when there is none,
    // so callers assert on the result.
    std::vector<TMyWindow*> found = WindowsWithId(TPauseWindow::kId);
    EXPECT_EQ(found.size(), 1u);
    return found.empty() ? nullptr : dynamic_cast<TPauseWindow*>(found[0]);
  }

  CountingScreen* mScreen = nullptr;
};

TEST_F(PauseWindowTest, TwoFocusLossesOpenOnePauseWindowAndRegainingClosesItAndResumes) {
  // Two focus losses in a row must still open only one pause window.
  PushFocus(false);
  PushFocus(false);
  Frames(1);
  TPauseWindow* pause = OnlyPauseWindow();
  ASSERT_NE(pause, nullptr);
  EXPECT_TRUE(mScreen->IsPaused());
  const int updates = mScreen->mUpdates;
  Frames(10);
  // An unchanged count across ten frames shows the screen under the pause window is not updated.
  EXPECT_EQ(mScreen->mUpdates, updates) << "the game runs under the pause window";

  PushFocus(true);
  Frames(1);
  EXPECT_TRUE(WindowsWithId(TPauseWindow::kId).empty());
  EXPECT_FALSE(mScreen->IsPaused());
  Frames(5);
  EXPECT_GT(mScreen->mUpdates, updates);
}

TEST_F(PauseWindowTest, SecondFocusLossDoesNotFreezeThePauseWindow) {
  PushFocus(false);
  Frames(1);
  PushFocus(false);  // the windows are paused again, the pause window with them
  // Forty frames give the fade-in time to finish, provided the second pause left the pause window
  // itself running.
  Frames(40);
  TPauseWindow* pause = OnlyPauseWindow();
  ASSERT_NE(pause, nullptr);
  EXPECT_FALSE(pause->IsPaused());
  EXPECT_FLOAT_EQ(pause->mAlpha, 1.0f) << "its fade-in stopped half way";
}

// Escape never arrives as typed text: only its key can close the window.
TEST_F(PauseWindowTest, EscapeKeyClosesThePauseWindow) {
  GetEngineServices()->OpenPauseWindow();
  Frames(2);
  ASSERT_EQ(WindowsWithId(TPauseWindow::kId).size(), 1u);
  PushKey(SDLK_ESCAPE);
  Frames(3);
  EXPECT_TRUE(WindowsWithId(TPauseWindow::kId).empty());
}

TEST_F(PauseWindowTest, SpaceClosesItOtherInputDoesNot) {
  struct Case {
    const char* name;
    // A plain function pointer holds each press, so the lambdas in the table must capture nothing.
    void (*press)();
    bool closes;
  };
  const Case cases[] = {
      {"space typed", [] { PushText(" "); }, true},
      {"another letter", [] { PushText("a"); }, false},
      {"another key", [] { PushKey(SDLK_RETURN); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GetEngineServices()->OpenPauseWindow();
    Frames(2);
    ASSERT_EQ(WindowsWithId(TPauseWindow::kId).size(), 1u);
    c.press();
    Frames(3);
    EXPECT_EQ(WindowsWithId(TPauseWindow::kId).empty(), c.closes);
    // Each case ends by closing the window, whether or not its input did, so the next case opens a
    // fresh one.
    GetEngineServices()->CloseAndDeleteWindow(TPauseWindow::kId);
  }
}

TEST_F(PauseWindowTest, ItsControlsShowButTakeNoClicks) {
  GetEngineServices()->OpenPauseWindow();
  Frames(30);
  TPauseWindow* pause = OnlyPauseWindow();
  ASSERT_NE(pause, nullptr);
  TMyWindow* resume = pause->FindChildByName("resume");
  ASSERT_NE(resume, nullptr);
  EXPECT_TRUE(resume->mShown);
  EXPECT_TRUE(resume->mDisabled);
  // The resume control is shown but disabled, so the click leaves the one pause window open.
  Click(resume);
  Frames(5);
  EXPECT_EQ(WindowsWithId(TPauseWindow::kId).size(), 1u);
}

}  // namespace
