#include "scene/TRoomEffects.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "app/Random.h"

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

TEST(RoomEffects, SparkleFieldSizeFollowsTheArea) {
  const struct {
    int32_t l, t, r, b, items;
  } cases[] = {
      {0, 0, 100, 100, 15},
      {50, 50, 60, 60, 0},
      {0, 0, 0, 500, 0},
      {10, 10, 0, 0, 0},
      {0, 0, 100000, 100000, 15000000},  // area x 100 does not fit 32 bits
  };
  for (const auto& c : cases) {
    TEffectRoomXoHint field(c.l, c.t, c.r, c.b);
    EXPECT_EQ(field.mMaxItems, c.items) << c.r << "x" << c.b;
    // No room: no position is drawn (no division by a zero width).
    if (c.items == 0) {
      EXPECT_FALSE(field.Update(kFrame));
      EXPECT_EQ(field.mItems.GetCount(), 0u);
    }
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
  ShowTip("tip_key", 0.0f);  // no hidden-object profile: nothing happens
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
