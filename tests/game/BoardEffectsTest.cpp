// The board's short-lived effects: message images, hint dots and star bursts, driven by a
// scripted sequence of frame times (binary fractions, so the sums are exact).
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <string>

#include "app/Random.h"
#include "game/EffectChange3One.h"
#include "game/EffectGo.h"
#include "game/EffectHint.h"
#include "game/EffectRemover.h"
#include "game/RollingParticle.h"
#include "graphics/MoveObj_t.h"
#include "graphics/Particle.h"
#include "graphics/TTrajectory.h"
#include "support/GraphicsTest.h"

namespace {

const float kStep = 0.125f;

class GoRecorder : public EffectGoListener {
 public:
  void OnEffectGoFinished(EffectGo* effect) override { Note("finished", effect); }
  void OnEffectGoHiding(EffectGo* effect) override { Note("hiding", effect); }
  void Note(const char* what, EffectGo* effect) {
    mLog += std::string(what) + "@" + std::to_string(mUpdates) + "#" + std::to_string(effect->GetTag()) + " ";
  }
  int mUpdates = 0;
  std::string mLog;
};

class BoardEffectsTest : public GraphicsTest {};

TEST_F(BoardEffectsTest, EffectGoFadesInHoldsThenGrowsAndFadesOut) {
  WriteSolidImage("textures/loc/levelcompletetext.png", 10, 10, TestRgba{255, 255, 255, 255});
  GoRecorder recorder;
  EffectGo effect("textures/loc/levelcompletetext", 32, 32, 0.5f, &recorder, 1, 1.5f);
  EXPECT_FLOAT_EQ(effect.GetAlpha(), 0.0f);
  bool finished = false;
  // Update n happens at n x 0.125 s.
  while (!finished && recorder.mUpdates < 40) {
    ++recorder.mUpdates;
    finished = effect.Update(kStep);
    if (recorder.mUpdates == 2) {
      EXPECT_FLOAT_EQ(effect.GetAlpha(), 0.625f);
    }
    if (recorder.mUpdates == 6) {
      EXPECT_EQ(effect.GetPhase(), EffectGo::kHold);
      EXPECT_FLOAT_EQ(effect.GetAlpha(), 1.0f);
      EXPECT_FLOAT_EQ(effect.GetScale(), 1.0f);
    }
    if (recorder.mUpdates == 14) {  // 0.75 s into the fade: grown fully, half faded
      EXPECT_FLOAT_EQ(effect.GetScale(), 1.1f);
      EXPECT_FLOAT_EQ(effect.GetAlpha(), 0.5f);
    }
  }
  // Hiding at 1.0 s, gone 1.5 s later.
  EXPECT_EQ(recorder.mLog, "hiding@8#1 finished@20#1 ");
  EXPECT_TRUE(effect.IsFinished());
  // A finished effect answers true and tells nobody again.
  EXPECT_TRUE(effect.Update(kStep));
  EXPECT_EQ(recorder.mLog, "hiding@8#1 finished@20#1 ");
}

TEST_F(BoardEffectsTest, EffectGoWithLongStayHidesAtTheUpdateAfterArming) {
  GoRecorder recorder;
  EffectGo effect("textures/loc/missing", 0, 0, 1.25f, &recorder, 2, 0.25f);
  for (int i = 0; i < 20 && !effect.IsFinished(); ++i) {
    ++recorder.mUpdates;
    effect.Update(kStep);
  }
  // Armed at 1.25 s (update 10), hiding at the next update; a missing image changes nothing.
  EXPECT_EQ(recorder.mLog, "hiding@11#2 finished@13#2 ");

  EffectGo silent("textures/loc/missing", 0, 0, 0.5f, nullptr, 0, 1.5f);
  int updates = 0;
  while (!silent.Update(kStep) && updates < 100) ++updates;
  EXPECT_EQ(updates, 19);
}

TEST_F(BoardEffectsTest, EffectGoDrawsCentredAtItsOwnAlpha) {
  WriteSolidImage("textures/loc/timeisover.png", 10, 10, TestRgba{255, 255, 255, 255});
  EffectGo effect("textures/loc/timeisover", 32, 32, 0.5f, nullptr, 2, 1.5f);
  mTarget->Clear(0, 0, 0, 255);
  effect.Draw(1.0f);
  EXPECT_EQ(Pixel(32, 32), (TestRgba{0, 0, 0, 255}));  // alpha 0 at first
  for (int i = 0; i < 4; ++i) effect.Update(kStep);
  effect.Draw(0.0f);  // the parent alpha does not count
  EXPECT_EQ(Pixel(27, 27), (TestRgba{255, 255, 255, 255}));
  EXPECT_EQ(Pixel(36, 36), (TestRgba{255, 255, 255, 255}));
  EXPECT_EQ(Pixel(38, 38), (TestRgba{0, 0, 0, 255}));
}

TEST_F(BoardEffectsTest, RollingParticleCirclesClockwiseAndFades) {
  RollingParticle dot(0, 0, 100, 200, 50, 0.0f);
  EXPECT_FALSE(dot.Update(0.0f));
  EXPECT_EQ(dot.mPositionX, 150);
  EXPECT_EQ(dot.mPositionY, 250);
  dot.Update(0.5f);
  const float a = 0.5f;
  EXPECT_EQ(dot.mPositionX, 100 + static_cast<int>(50 * (std::cos(a) - std::sin(a))));
  EXPECT_EQ(dot.mPositionY, 200 + static_cast<int>(50 * (std::cos(a) + std::sin(a))));
  EXPECT_FALSE(dot.Update(1.5f));
  EXPECT_TRUE(dot.Update(0.5f));  // 2.5 s
  EXPECT_TRUE(dot.IsFinished());
}

// A centre at an end of the int range (the hint of an object placed past it) holds the dots there.
TEST_F(BoardEffectsTest, RollingParticleAtTheEndsOfTheIntRangeStaysThere) {
  const struct {
    int centreX, centreY, radius;
    int x, y;
  } cases[] = {{INT32_MAX, INT32_MIN, 50, INT32_MAX, INT32_MIN + 50},
               {INT32_MIN, INT32_MAX, -50, INT32_MIN, INT32_MAX - 50},
               {INT32_MAX, INT32_MAX, 50, INT32_MAX, INT32_MAX},
               {INT32_MIN, INT32_MIN, -50, INT32_MIN, INT32_MIN},
               {100, 200, 50, 150, 250}};
  for (const auto& c : cases) {
    RollingParticle dot(0, 0, c.centreX, c.centreY, c.radius, 0.0f);  // 50 x (1 - 0), 50 x (1 + 0)
    dot.Update(0.0f);
    EXPECT_EQ(dot.mPositionX, c.x) << c.centreX << " " << c.radius;
    EXPECT_EQ(dot.mPositionY, c.y) << c.centreY << " " << c.radius;
  }
}

TEST_F(BoardEffectsTest, EffectHintAddsSixDotsForTwentyUpdatesThenFades) {
  const float kHintStep = 0.0625f;
  EffectHint hint(300, 200, nullptr);
  for (int i = 1; i <= 20; ++i) {
    EXPECT_FALSE(hint.Update(kHintStep));
    EXPECT_EQ(hint.GetParticleCount(), static_cast<size_t>(6 * i));
  }
  // The sixth dot of a batch lies on the first.
  auto* first = static_cast<RollingParticle*>(hint.mParticles.GetObject(114));
  auto* sixth = static_cast<RollingParticle*>(hint.mParticles.GetObject(119));
  EXPECT_EQ(first->mPositionX, sixth->mPositionX);
  EXPECT_EQ(first->mPositionY, sixth->mPositionY);
  // Each dot is updated in the update that adds it, so it has already rolled 1/16 rad.
  EXPECT_EQ(first->mPositionX, 300 + static_cast<int>(50 * (std::cos(kHintStep) - std::sin(kHintStep))));
  auto* second = static_cast<RollingParticle*>(hint.mParticles.GetObject(115));
  EXPECT_NE(first->mPositionX, second->mPositionX);

  // The first batch fades after 2.5 s; the last 2.5 s after the 20th update.
  int more = 0;
  while (!hint.Update(kHintStep) && more < 100) ++more;
  EXPECT_EQ(hint.GetParticleCount(), 0u);
  EXPECT_EQ(more + 1, 39);  // 40 updates of 1/16 s make 2.5 s, the first with the 20th batch
  EXPECT_TRUE(hint.Update(kHintStep));
}

TEST_F(BoardEffectsTest, BurstCyclesStartSmallAndLastTheirDuration) {
  SeedRand(1);
  EffectChange3One burst(10.0f, 10.0f, 1.5f, 2.0f, 0.7f, false);
  burst.mRepeatCount = EffectChange3One::kRepeatForever;
  for (int cycle = 0; cycle < 5; ++cycle) {
    EXPECT_GE(burst.mRing.scale.mFrom, 0.35f);
    EXPECT_LT(burst.mRing.scale.mFrom, 0.40f);
    EXPECT_GE(burst.mRing.scale.mDuration, 1.5f);
    EXPECT_LT(burst.mRing.scale.mDuration, 1.6f);
    EXPECT_FLOAT_EQ(burst.mRing.alpha.mFrom, 0.7f);
    EXPECT_FLOAT_EQ(burst.mRing.alpha.mDuration, 1.5f);
    const std::string ring = burst.mRing.image.GetTextureName();
    EXPECT_TRUE(ring == "textures/rings/ringyellow" || ring == "textures/rings/ringblue" ||
                ring == "textures/rings/ringgreen")
        << ring;
    // The fade ends first; the rest of the growth passes unseen.
    EXPECT_FALSE(burst.Update(1.5f));
    EXPECT_FLOAT_EQ(burst.mRing.alpha.GetValue(), 0.0f);
    EXPECT_EQ(burst.mCycles, cycle);
    EXPECT_FALSE(burst.Update(0.1f));
    EXPECT_EQ(burst.mCycles, cycle + 1);
  }
}

TEST_F(BoardEffectsTest, BurstWithRepeatOneFinishesAfterItsFirstGrowth) {
  EffectChange3One burst(10.0f, 10.0f, 1.0f, 1.5f, 0.7f, true);
  EXPECT_EQ(burst.mRing.image.GetTextureName(), "textures/effect/rings/ringwhite");
  EXPECT_FALSE(burst.Update(0.5f));
  EXPECT_TRUE(burst.Update(0.6f));
  EXPECT_EQ(burst.mCycles, 1);
  EXPECT_TRUE(burst.Update(0.1f));
  EXPECT_EQ(burst.mCycles, 1);
  // The custom ring stays over the restart.
  EXPECT_EQ(burst.mRing.image.GetTextureName(), "textures/effect/rings/ringwhite");
}

TEST_F(BoardEffectsTest, BurstKeepsASetImageAndDrawsItCentredAndScaled) {
  WriteSolidImage("textures/gui/levelcomplete/star.png", 20, 20, TestRgba{200, 100, 0, 255});
  EffectChange3One burst(32.0f, 32.0f, 1.0f, 1.0f, 1.0f, false);
  burst.mRepeatCount = EffectChange3One::kRepeatForever;
  burst.SetImage("textures/gui/levelcomplete/star");
  burst.mRing.scale.SetValue(0.5f);  // 10 x 10 on screen
  mTarget->Clear(0, 0, 0, 255);
  burst.Draw(1.0f);
  EXPECT_EQ(Pixel(32, 32), (TestRgba{200, 100, 0, 255}));  // additive over black
  EXPECT_EQ(Pixel(27, 27), (TestRgba{200, 100, 0, 255}));
  EXPECT_EQ(Pixel(26, 26), (TestRgba{0, 0, 0, 255}));
  EXPECT_EQ(Pixel(38, 38), (TestRgba{0, 0, 0, 255}));
  burst.Update(2.0f);
  EXPECT_EQ(burst.mRing.image.GetTextureName(), "textures/gui/levelcomplete/star");
}

}  // namespace

namespace {

class RemoverRecorder : public EffectRemoverListener {
 public:
  void OnEffectRemoverFinished(EffectRemover* effect, int tag) override {
    (void)effect;
    mLog += "finished@" + std::to_string(mUpdates) + "#" + std::to_string(tag) + " ";
  }
  void OnEffectRemoverTargetReached(EffectRemover* effect, int index, int tag) override {
    (void)effect;
    mLog +=
        "reached" + std::to_string(index) + "@" + std::to_string(mUpdates) + "#" + std::to_string(tag) + " ";
    mArrival = mUpdates;
  }
  int mUpdates = 0;
  int mArrival = -1;
  std::string mLog;
};

// Updates of 1/8 s until the effect finishes (at most limit).
void RunRemover(EffectRemover& effect, RemoverRecorder& recorder, int limit) {
  while (recorder.mUpdates < limit) {
    ++recorder.mUpdates;
    if (effect.Update(kStep)) return;
  }
}

TEST_F(BoardEffectsTest, RemoverReportsArrivalThenFadesItsSparksThenEnds) {
  RemoverRecorder recorder;
  EffectRemover effect(100, 100, {{400, 300}}, &recorder);
  effect.mTag = 9;
  RunRemover(effect, recorder, 200);
  // 1.25 s of travel is ten updates; the mover passes the end in the next.
  ASSERT_GE(recorder.mArrival, 10);
  ASSERT_LE(recorder.mArrival, 11);
  // The last spark, made in the update of the arrival, fades over 34 updates counting that one.
  const int end = recorder.mArrival + 33;
  EXPECT_EQ(recorder.mLog,
            "reached0@" + std::to_string(recorder.mArrival) + "#9 finished@" + std::to_string(end) + "#9 ");
  EXPECT_EQ(effect.GetSparkCount(), 0u);
  EXPECT_TRUE(effect.Update(kStep));
  EXPECT_EQ(recorder.mLog.find("finished", recorder.mLog.find("finished") + 1), std::string::npos);
}

TEST_F(BoardEffectsTest, RemoverPathsBendToAlternateSidesAndAllArriveTogether) {
  RemoverRecorder recorder;
  EffectRemover effect(0, 0, {{120, 0}, {120, 0}, {30, 0}}, &recorder);
  ASSERT_EQ(effect.mMovers.size(), 3u);
  const TTrajectoryPoint& even = effect.mMovers[0].path->mPoints[1];
  const TTrajectoryPoint& odd = effect.mMovers[1].path->mPoints[1];
  EXPECT_EQ(even.x, 60);
  EXPECT_EQ(even.y, 20);  // bend = length / 6
  EXPECT_EQ(odd.y, -20);
  EXPECT_EQ(effect.mMovers[2].path->mPoints[1].y, 5);
  // Every mover makes one spark per update while they travel.
  effect.Update(kStep);
  EXPECT_EQ(effect.GetSparkCount(), 3u);
  RunRemover(effect, recorder, 200);
  EXPECT_NE(recorder.mLog.find("reached0@"), std::string::npos);
  EXPECT_NE(recorder.mLog.find("reached2@"), std::string::npos);
  const std::string at = "@" + std::to_string(recorder.mArrival);
  EXPECT_EQ(recorder.mLog.substr(0, recorder.mLog.find("finished")),
            "reached0" + at + "#0 reached1" + at + "#0 reached2" + at + "#0 ");
}

TEST_F(BoardEffectsTest, RemoverTargetOnTheSourceCountsAsReached) {
  RemoverRecorder recorder;
  EffectRemover effect(50, 50, {{50, 50}}, &recorder);
  RunRemover(effect, recorder, 200);
  EXPECT_EQ(recorder.mLog, "reached0@1#0 finished@34#0 ");
}

TEST_F(BoardEffectsTest, RemoverSparksAreWhiteOrTheirTargetsColour) {
  SeedRand(3);
  EffectRemover effect(0, 0, {{100, 0}, {0, 100}, {100, 100}, {50, 0}, {0, 50}}, nullptr);
  const uint32_t colours[5] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFF00FFu, 0xFF00FFFFu};
  int tinted = 0;
  for (int update = 0; update < 8; ++update) {
    const size_t first = effect.GetSparkCount();
    effect.Update(kStep);
    for (size_t i = 0; i < 5; ++i) {
      const Particle& spark = *effect.mSparks[first + i];
      EXPECT_TRUE(spark.mColor == 0xFFFFFFFFu || spark.mColor == colours[i]) << std::hex << spark.mColor;
      if (spark.mColor != 0xFFFFFFFFu) ++tinted;
      EXPECT_GE(spark.mSpeedY, 0.0f);
      EXPECT_LT(spark.mSpeedY, 0.02f);
      EXPECT_FLOAT_EQ(spark.mLifeStep, 0.03f);
      EXPECT_EQ(spark.mFrameCount, 19);
    }
  }
  EXPECT_GT(tinted, 5);
  EXPECT_LT(tinted, 35);
}

}  // namespace
