#include "scene/TRoomEffects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "app/Random.h"
#include "scene/HopaServices.h"
#include "scene/SceneServices.h"

#include "TObjectTestSupport.h"
#include "TipShellSupport.h"

namespace {
const float kFrame = 1.0f / 60;
}

TEST(RoomEffects, BackHintPulsesAndEndsAfterItsLifetime) {
  TEffectBackHint hint(683, 700, "textures/gui/backarrow", -6.0f);
  const float expected[] = {1.0f, 0.95f, 0.9f, 0.95f, 1.0f};
  EXPECT_NEAR(hint.mPulse.GetValue(), expected[0], 1e-4f);
  for (int second = 1; second <= 4; ++second) {
    for (int i = 0; i < 60; ++i) EXPECT_FALSE(hint.Update(kFrame));
    EXPECT_NEAR(hint.mImage.mScaleX, expected[second], 4e-3f) << second;
  }
  int frames = 0;
  while (!hint.Update(kFrame) && frames < 1000) ++frames;
  EXPECT_NEAR(frames, 119, 2);  // the last two of its six seconds
  EXPECT_TRUE(hint.IsFinished());
  hint.Draw(1.0f);
}

TEST(RoomEffects, BlinkWaitsInvisiblyThenTurnsGrowsAndFades) {
  EffectBlink now(100, 100, 2.0f, "textures/effect/single_particle", 0.0f);
  EXPECT_FALSE(now.Update(kFrame));
  EXPECT_GT(now.mAlphaPulse.GetValue(), 0.0f);  // started in its first frame
  const float startAngle = now.mTurn.GetValue();
  int frames = 1;
  while (!now.Update(kFrame) && frames < 1000) ++frames;
  EXPECT_NEAR(frames, 240, 2);  // two phases of 2 s
  EXPECT_NEAR(now.mTurn.GetValue() - startAngle, 3.1415927f, 0.1f);
  EXPECT_TRUE(now.IsFinished());

  std::srand(7);
  EffectBlink later(100, 100, 2.0f, "textures/effect/single_particle", 5.0f);
  ASSERT_GT(later.mDelay, 0.0f);
  EXPECT_FALSE(later.IsFinished());
  EXPECT_FALSE(later.Update(kFrame));
  EXPECT_EQ(later.mAlphaPulse.GetValue(), 0.0f);  // drawn, but not visible yet
  later.Draw(1.0f);
}

// The count is the area's, signed: a rectangle reversed on both axes has a positive area and
// sparkles, along each side from its start away from its end (the remainder of a random number
// is never negative); reversed on one axis, or without width or height, it stays empty.
TEST(RoomEffects, SparkleFieldSizeFollowsTheSignedArea) {
  const struct {
    int32_t l, t, r, b;
    int64_t items;
  } cases[] = {
      {0, 0, 100, 100, 15},
      {50, 50, 60, 60, 0},
      {0, 0, 0, 500, 0},        // no width
      {0, 0, 500, 0, 0},        // no height
      {260, 340, 200, 300, 3},  // reversed on both axes
      {100, 100, 0, 0, 15},
      {0, 100, 100, 0, -15},  // reversed on one axis: a negative area
      {100, 0, 0, 100, -15},
      {0, 0, 100000, 100000, 15000000},  // area x 100 does not fit 32 bits
      {0, 0, 1017, 3549, 5414},          // 5413.9995, counted in single precision
      // Sides of 2^32 - 1: the area does not fit 64 bits; reversed, the sparkles lie past the
      // int32 end.
      {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 27670114203598848},
      {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN, 27670114203598848},
      {INT32_MAX, 0, INT32_MIN, 1, -6442450},
  };
  SeedRand(5);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.l << "," << c.t << " - " << c.r << "," << c.b);
    TEffectRoomXoHint field(c.l, c.t, c.r, c.b);
    EXPECT_EQ(field.mMaxItems, c.items);
    const int64_t width = std::abs(static_cast<int64_t>(c.r) - c.l);
    const int64_t height = std::abs(static_cast<int64_t>(c.b) - c.t);
    const int frames = 30;  // half a second: no sparkle has finished yet
    for (int frame = 0; frame < frames; ++frame) EXPECT_FALSE(field.Update(kFrame));
    EXPECT_EQ(static_cast<int64_t>(field.mItems.GetCount()),
              std::max<int64_t>(0, std::min<int64_t>(frames, c.items)));
    for (size_t i = 0; i < field.mItems.GetCount(); ++i) {
      auto* sparkle = static_cast<TEffectRoomXoItemHint*>(field.mItems.GetObject(i));
      const int64_t x = static_cast<int64_t>(sparkle->mX) - c.l;
      const int64_t y = static_cast<int64_t>(sparkle->mY) - c.t;
      ASSERT_GE(x, 0);
      ASSERT_LT(x, width);
      ASSERT_GE(y, 0);
      ASSERT_LT(y, height);
    }
    field.Draw(1.0f);
  }
}

TEST(RoomEffects, SparklesStayInTheRectangleAndRiseFiftyToNinetyNine) {
  SeedRand(3);
  TEffectRoomXoHint field(200, 300, 260, 340);  // 60 x 40: 3 sparkles
  ASSERT_EQ(field.mMaxItems, 3);
  for (int frame = 0; frame < 600; ++frame) {
    EXPECT_FALSE(field.Update(kFrame));
    ASSERT_LE(field.mItems.GetCount(), 3u);
    for (size_t i = 0; i < field.mItems.GetCount(); ++i) {
      auto* sparkle = static_cast<TEffectRoomXoItemHint*>(field.mItems.GetObject(i));
      ASSERT_GE(sparkle->mX, 200);
      ASSERT_LT(sparkle->mX, 260);
      ASSERT_GE(sparkle->mY, 300);
      ASSERT_LT(sparkle->mY, 340);
      if (sparkle->mRising) {
        const float rise = sparkle->mRise.mStartY - sparkle->mRise.mEndY;
        ASSERT_GE(rise, 50.0f);
        ASSERT_LE(rise, 99.0f);
      }
    }
    field.Draw(1.0f);
  }
}

// Without the hidden-object profile a tip shows nothing and plays nothing (with one, a key would
// sound "tip").
TEST(RoomEffects, TipWithoutTheHiddenObjectProfileDoesNothing) {
  ASSERT_EQ(GetHopaUserInfo(), nullptr);
  std::vector<std::string> sounds;
  std::vector<std::string> logged;
  SetSceneSoundHook(
      [&sounds](const std::string& kind, const std::string& name) { sounds.push_back(kind + " " + name); });
  SetSceneLogHook([&logged](const std::string& line) { logged.push_back(line); });
  ShowTip("tip_key", 0.0f);
  ShowTip("tip_key", 2.0f);
  ShowTip("", 0.0f);
  SetSceneSoundHook(nullptr);
  SetSceneLogHook(nullptr);
  EXPECT_TRUE(sounds.empty());
  EXPECT_TRUE(logged.empty());
  EXPECT_EQ(GetHopaUserInfo(), nullptr);
}

TEST(RoomEffects, TipsNeedAShellWithTipsSwitchedOn) {
  scenetest::SceneRecorder rec;
  ShowTip("TipOne", 0.0f);  // no profile, no panel
  {
    TipShell shell;
    shell.profile.mTipsEnabled = false;
    ShowTip("TipOne", 0.0f);
    EXPECT_TRUE(shell.panel.mKey.empty());
    SetTipPanel(nullptr);
    shell.profile.mTipsEnabled = true;
    ShowTip("TipOne", 0.0f);
  }
  EXPECT_TRUE(rec.sounds.empty());
}

TEST(RoomEffects, TipShowsFadesInAndHides) {
  scenetest::SceneRecorder rec;
  TipShell shell;
  TTipPanel& panel = shell.panel;
  // An empty tip while idle only marks the panel for hiding.
  ShowTip("", 0.0f);
  EXPECT_TRUE(panel.mHideMarked);
  EXPECT_TRUE(rec.sounds.empty());

  // A tip on a panel off view: its fade restarts, the key and its text are kept, "tip" plays.
  ShowTip("TipOne", 0.0f);
  EXPECT_FALSE(panel.mHideMarked);
  EXPECT_FALSE(panel.mShown);
  EXPECT_EQ(panel.mState, TTipPanel::kIdle);
  EXPECT_TRUE(panel.mAlpha.IsRunning());
  EXPECT_EQ(panel.mAlpha.mTo, 1.0f);
  EXPECT_TRUE(panel.mTextFade.IsFinished());
  EXPECT_TRUE(panel.mDelay.IsFinished());
  EXPECT_EQ(panel.mKey, "TipOne");
  EXPECT_EQ(panel.mText, "TipOne");  // no term table entry: the key stands for itself
  EXPECT_EQ(rec.sounds, std::vector<std::string>{"sound tip"});

  // The shell has shown it; the next tip waits its delay and fades its text in.
  panel.mShown = true;
  panel.mState = TTipPanel::kActive;
  panel.mAlpha.SetValue(0.8f);
  ShowTip("TipTwo", 2.0f);
  EXPECT_TRUE(panel.mDelay.IsRunning());
  EXPECT_EQ(panel.mDelay.mDuration, 2.0f);
  EXPECT_TRUE(panel.mTextFade.IsRunning());
  EXPECT_EQ(panel.mState, TTipPanel::kActive);
  EXPECT_EQ(panel.mKey, "TipTwo");

  // An empty tip hides it: fading out from where its alpha stands.
  panel.mBackArrow.reset(new TEffectBackHint(10, 10, "textures/gui/backarrow", 6.0f));
  ShowTip("", 0.0f);
  EXPECT_EQ(panel.mState, TTipPanel::kHiding);
  EXPECT_TRUE(panel.mKey.empty());
  EXPECT_TRUE(panel.mText.empty());
  EXPECT_TRUE(panel.mDelay.IsFinished());
  EXPECT_TRUE(panel.mTextFade.IsFinished());
  EXPECT_EQ(panel.mBackArrow, nullptr);
  EXPECT_FLOAT_EQ(panel.mAlpha.mFrom, 0.8f);
  EXPECT_EQ(panel.mAlpha.mTo, 0.0f);
  EXPECT_EQ(panel.mAlpha.mDuration, panel.mFadeOutTime);
  EXPECT_EQ(rec.sounds.size(), 2u);

  // Another empty tip while it fades out leaves the fade where it is.
  panel.mAlpha.Update(panel.mFadeOutTime / 2);
  ShowTip("", 0.0f);
  EXPECT_EQ(panel.mState, TTipPanel::kHiding);
  EXPECT_FLOAT_EQ(panel.mAlpha.mFrom, 0.8f);
  EXPECT_FLOAT_EQ(panel.mAlpha.mElapsed, panel.mFadeOutTime / 2);
  EXPECT_FLOAT_EQ(panel.mAlpha.GetValue(), 0.4f);
  EXPECT_FALSE(panel.mHideMarked);

  // A panel off view is not hidden again.
  ResetTipFade();
  HideTip();
  EXPECT_EQ(panel.mState, TTipPanel::kIdle);
  EXPECT_EQ(panel.mAlpha.mTo, 1.0f);
}

// The sparkles' places, rises and delays come from the engine's generator: a seed repeats them.
TEST(RoomEffects, SparklesFollowTheEngineSeed) {
  auto run = [](uint32_t seed) {
    SeedRand(seed);
    TEffectRoomXoHint field(0, 0, 400, 300);
    std::vector<std::pair<int32_t, float>> seen;
    for (int frame = 0; frame < 120; ++frame) {
      field.Update(kFrame);
      for (size_t i = 0; i < field.mItems.GetCount(); ++i) {
        auto* sparkle = static_cast<TEffectRoomXoItemHint*>(field.mItems.GetObject(i));
        seen.emplace_back(sparkle->mX * 1000 + sparkle->mY, sparkle->mRise.mEndY);
      }
    }
    return seen;
  };
  const auto first = run(5);
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(run(5), first);
  EXPECT_NE(run(6), first);
}
