#include "scene/TGhostCatchEffects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "graphics/Particle.h"
#include "graphics/TTrajectory.h"

TEST(GhostCatchEffects, BurstBetweenEqualPointsEndsAtItsFirstUpdate) {
  TEffectCatchGhostFull burst(300, 200, 300, 200);
  ASSERT_EQ(burst.mTrails.size(), 6u);
  for (TEffectCatchGhost* trail : burst.mTrails) {
    EXPECT_TRUE(trail->IsFinished());
    EXPECT_EQ(trail->GetTrajectory(), nullptr);  // no line, so no path about its normal
  }
  burst.Draw(1.0f);
  EXPECT_TRUE(burst.Update(1.0f / 60));
  EXPECT_TRUE(burst.mTrails.empty());
}

TEST(GhostCatchEffects, TrailsBulgeToBothSidesAndDropOneSparkleAnUpdate) {
  TEffectCatchGhostFull burst(100, 100, 500, 100);
  ASSERT_EQ(burst.mTrails.size(), 6u);
  const int32_t offsets[] = {10, 30, 50, 10, 30, 50};
  bool sides[6] = {};
  for (size_t i = 0; i < 6; ++i) {
    const TTrajectory* path = burst.mTrails[i]->GetTrajectory();
    ASSERT_NE(path, nullptr);
    ASSERT_EQ(path->mPoints.size(), 3u);
    const float bulge = static_cast<float>(path->mPoints[1].y) - (100.0f + static_cast<float>(offsets[i]));
    EXPECT_NEAR(std::fabs(bulge), 400.0f, 1.0f) << i;
    sides[i] = bulge > 0;
  }

  // The first three curve to one side, the last three to the other.
  EXPECT_TRUE(sides[0] == sides[1] && sides[1] == sides[2] && sides[3] == sides[4] && sides[4] == sides[5]);
  EXPECT_NE(sides[0], sides[3]);

  TEffectCatchGhost& trail = *burst.mTrails[0];
  std::vector<std::pair<float, float>> dropped;
  int updates = 0;
  while (!trail.mArrived && updates < 200) {
    trail.Update(1.0f / 60);
    ++updates;
    if (trail.mArrived) break;
    // One new sparkle each update; the oldest leave after 34 updates.
    ASSERT_FALSE(trail.GetSparkles().empty());
    ASSERT_EQ(trail.GetSparkles().back()->mUpdateCount, 0) << updates;
    ASSERT_EQ(trail.GetSparkles().size(), std::min<size_t>(static_cast<size_t>(updates), 34)) << updates;
    dropped.push_back({trail.GetSparkles().back()->mPX, trail.GetSparkles().back()->mPY});
  }
  // It travels for about a second of updates, then its sparkles fade out where they were dropped.
  EXPECT_GE(updates, 59);
  EXPECT_LE(updates, 62);
  for (size_t i = 0; i < trail.GetSparkles().size(); ++i) {
    const Particle* s = trail.GetSparkles()[trail.GetSparkles().size() - 1 - i];
    EXPECT_EQ(s->mPX, dropped[dropped.size() - 1 - i].first);
    EXPECT_EQ(s->mPY, dropped[dropped.size() - 1 - i].second);
  }
  int fade = 0;
  while (!trail.Update(1.0f / 60) && fade < 100) ++fade;
  EXPECT_LE(fade, 34);  // the last sparkle lives 34 updates

  int frames = 0;
  while (!burst.Update(1.0f / 60) && frames < 500) ++frames;
  EXPECT_LT(frames, 100);
  EXPECT_TRUE(burst.mTrails.empty());
}

// However far apart or far out the two points lie, each trail's point passes its path's end on
// the first step past one second, and the burst ends once the sparkles dropped on the way fade.
TEST(GhostCatchEffects, BurstsBetweenFarPointsEndAsNearOnesDo) {
  struct Row {
    int32_t fromX, fromY, toX, toY;
  } rows[] = {{100, 100, 100, 350},
              {2000000000, -2000000000, 2000000000, -1999999750},
              {-2000000000, -2000000000, 2000000000, 2000000000},
              {0, 0, 1, 0}};
  for (const Row& row : rows) {
    TEffectCatchGhostFull burst(row.fromX, row.fromY, row.toX, row.toY);
    int updates = 1;
    while (!burst.Update(0.5f) && updates < 1000) ++updates;
    EXPECT_EQ(updates, 36) << row.fromX << "," << row.fromY << " to " << row.toX << "," << row.toY;
  }
}
