/*
 * Tests the shadow fader. Start raises the shadow's alpha to cover the screen, reports the middle,
 * uncovers, waits, then reports done and goes idle. RunFader numbers the updates through the
 * listener's step, so each recorded event names the update it happened in. The last fixture runs a
 * real screen switch through the window manager's fader and samples the pixel at 5, 5 every frame.
 */
#include <gtest/gtest.h>

#include "WindowTestKit.h"
#include "support/GraphicsTest.h"
#include "widgets/TFaderShadow.h"

namespace {

class RecordingFaderListener : public TFaderListener {
 public:
  void OnFaderStart(TFader*) override { events += "start "; }
  // step is read when the notice arrives, so "middle@4" means the notice came during RunFader's
  // fourth update.
  void OnFaderMiddle(TFader*) override { events += "middle@" + std::to_string(step) + " "; }
  void OnFaderDone(TFader*) override { events += "done@" + std::to_string(step) + " "; }
  std::string events;
  int step = 0;
};

// Runs the fader for n updates of dt seconds, numbering the updates from 1.
void RunFader(TFaderShadow& fader, RecordingFaderListener& listener, int n, float dt) {
  for (int i = 0; i < n; ++i) {
    ++listener.step;
    fader.Update(dt);
  }
}

class TFaderShadowTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    WriteSolidImage("textures/gui/sh1.png", kWidth, kHeight, TestRgba{0, 0, 0, 255});
  }
};

TEST_F(TFaderShadowTest, DefaultTimingMiddleAfterHalfASecondDoneSevenTenthsLater) {
  TFaderShadow fader;
  RecordingFaderListener listener;
  fader.mListener = &listener;
  EXPECT_EQ(fader.mState, TFaderShadow::kIdle);
  fader.Start();
  RunFader(fader, listener, 10, 0.125f);
  // 4 x 0.125 = 0.5 s to cover; 6 x 0.125 = 0.75 s is the first step past 0.5 + 0.2 s.
  EXPECT_EQ(listener.events, "start middle@4 done@10 ");
  EXPECT_EQ(fader.mState, TFaderShadow::kIdle);
  EXPECT_EQ(fader.mAlpha.GetValue(), 0.0f);
}

TEST_F(TFaderShadowTest, TimingVariants) {
  struct Case {
    const char* what;
    float wait, total, dt;
    const char* expected;
  };
  // With total 1 s and no wait, 0.5 s to cover and 0.5 s to uncover in quarter steps give middle
  // at 2 and done at 4. Each phase takes at least one update, so a 2 s step gives middle at 1 and
  // done at 3. With total 2 s, each half takes 1 s: the middle comes at 2 x 0.5, and 1 + 1 + 0.2 =
  // 2.2 s is first reached at step 5.
  const Case cases[] = {
      {"no wait: done when the uncover ends", 0.0f, 1.0f, 0.25f, "start middle@2 done@4 "},
      {"a long step covers at once", 0.2f, 1.0f, 2.0f, "start middle@1 done@3 "},
      {"total 2 s", 0.2f, 2.0f, 0.5f, "start middle@2 done@5 "},
  };
  for (const Case& c : cases) {
    TFaderShadow fader;
    RecordingFaderListener listener;
    fader.mListener = &listener;
    fader.mWaitTime = c.wait;
    fader.mTotalTime = c.total;
    fader.Start();
    RunFader(fader, listener, 8, c.dt);
    EXPECT_EQ(listener.events, c.expected) << c.what;
  }
}

TEST_F(TFaderShadowTest, HoldStaysCoveredAndNeverReportsTheMiddle) {
  TFaderShadow fader;
  RecordingFaderListener listener;
  fader.mListener = &listener;
  fader.mHold = true;
  // One 0.1 s update reaches 0.35, half of the 0.7 target, and later updates stop at 0.7. With
  // mHold set, the state stays covering and no middle is ever sent.
  fader.FadeTo(0.0f, 0.7f, -0.2f);
  RunFader(fader, listener, 1, 0.1f);
  EXPECT_NEAR(fader.mAlpha.GetValue(), 0.35f, 1e-6);
  RunFader(fader, listener, 10, 0.1f);
  EXPECT_FLOAT_EQ(fader.mAlpha.GetValue(), 0.7f);
  EXPECT_EQ(fader.mState, TFaderShadow::kCovering);
  EXPECT_EQ(listener.events, "start ");
}

TEST_F(TFaderShadowTest, WithoutAListenerRunsSilentlyAndRestarts) {
  TFaderShadow fader;
  fader.Start();
  fader.Update(0.5f);
  EXPECT_EQ(fader.mState, TFaderShadow::kUncovering);
  fader.Start();  // a running transition starts over
  EXPECT_EQ(fader.mState, TFaderShadow::kCovering);
  EXPECT_EQ(fader.mAlpha.GetValue(), 0.0f);
  // From the restart, these updates add up to 1.2 s: the default 0.5 s cover, 0.5 s uncover and
  // 0.2 s wait.
  fader.Update(0.5f);
  fader.Update(0.5f);
  fader.Update(0.2f);
  EXPECT_EQ(fader.mState, TFaderShadow::kIdle);
}

TEST_F(TFaderShadowTest, DrawsTheShadowWithItsAlpha) {
  TFaderShadow fader;
  ASSERT_EQ(fader.mShadow.GetWidth(), kWidth);
  mTarget->Clear(255, 255, 255, 255);
  fader.Draw();  // idle at alpha 0: nothing shows
  EXPECT_EQ(Pixel(10, 10), (TestRgba{255, 255, 255, 255}));
  fader.Start();
  // 0.25 s is half the default 0.5 s cover, so the black shadow over white reads near 128; after
  // another 0.25 s it is opaque.
  fader.Update(0.25f);
  fader.Draw();
  TestRgba half = Pixel(10, 10);
  EXPECT_NEAR(half.r, 128, 2);
  fader.Update(0.25f);
  fader.Draw();
  EXPECT_EQ(Pixel(63, 63), (TestRgba{0, 0, 0, 255}));
}

TEST_F(TFaderShadowTest, MissingImageDrawsNothing) {
  // The image is removed before the fader is built, so the shadow has nothing to draw.
  std::filesystem::remove(mWork / "assets/textures/gui/sh1.png");
  TFaderShadow fader;
  mTarget->Clear(255, 255, 255, 255);
  fader.Start();
  fader.Update(0.5f);
  fader.Draw();
  EXPECT_EQ(mTarget->CountNot(TestRgba{255, 255, 255, 255}), 0);
}

// A screen switch through the manager with the real fader and the default timing.
class FadedScreenSwitchTest : public TFaderShadowTest {
 protected:
  void TearDown() override {
    delete TMyWindowManager::InstanceIfExists();  // the fader's texture goes before the renderer
    TFaderShadowTest::TearDown();
  }
  Journal journal;
};

TEST_F(FadedScreenSwitchTest, ScreensSwapAtFullCoverAndTheFaderStopsDrawingWhenDone) {
  TMyWindowManager* manager = TMyWindowManager::Instance();
  manager->AddFader(new TFaderShadow());
  TestWindow* first = new TestWindow(&journal, "first", 0, 0, kWidth, kHeight);
  first->mRenderer = mTarget->Get();
  first->mColor = SDL_Color{255, 0, 0, 255};
  first->mDeleteOnClose = true;
  TestWindow* second = new TestWindow(&journal, "second", 0, 0, kWidth, kHeight);
  second->mRenderer = mTarget->Get();
  second->mColor = SDL_Color{0, 0, 255, 255};
  manager->ShowWindow(first, false, 0);
  manager->ShowWindow(second, true, 1);
  // Each frame updates first, then clears to black and draws everything, and returns the pixel at
  // 5, 5.
  auto frame = [&](float dt) {
    manager->Update(dt);
    mTarget->Clear(0, 0, 0, 255);
    manager->Draw();
    return Pixel(5, 5);
  };
  TestRgba p = frame(0.25f);  // half covered, the old screen under it
  EXPECT_NEAR(p.r, 128, 2);
  EXPECT_EQ(p.b, 0);
  journal.Clear();
  p = frame(0.25f);  // covered: the switch happens in this update
  EXPECT_EQ(journal.Joined(), "first.update first.hide second.show first.dtor second.draw(0,0)");
  EXPECT_EQ(p, (TestRgba{0, 0, 0, 255}));
  EXPECT_EQ(manager->GetMainStack(), std::vector<TMyWindow*>{second});
  p = frame(0.25f);  // uncovering over the new screen
  EXPECT_NEAR(p.b, 128, 2);
  // At 1.0 s the uncover ends and the 0.2 s wait begins, so the fader still runs at 1.0 and 1.125
  // s and stops at 1.25 s, leaving the blue screen unshaded.
  frame(0.25f);
  EXPECT_NE(manager->GetRunningFader(), nullptr);  // still waiting
  frame(0.125f);
  EXPECT_NE(manager->GetRunningFader(), nullptr);
  p = frame(0.125f);
  EXPECT_EQ(manager->GetRunningFader(), nullptr);
  EXPECT_EQ(p, (TestRgba{0, 0, 255, 255}));
}

}  // namespace
