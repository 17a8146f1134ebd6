#include "graphics/MoveObj_t.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

const float kPi = 3.1415927f;

// A path through the points with the given segment lengths (the last point's length is 0).
TTrajectory Path(std::vector<std::pair<int, int>> points, std::vector<float> lengths) {
  TTrajectory t;
  for (size_t i = 0; i < points.size(); ++i) {
    TTrajectoryPoint p;
    p.x = points[i].first;
    p.y = points[i].second;
    p.length = i < lengths.size() ? lengths[i] : 0.0f;
    t.mPoints.push_back(p);
  }
  t.mCount = static_cast<uint32_t>(t.mPoints.size());
  t.ComputeLength();
  return t;
}

struct DoneCounter : TMoveObjListener {
  int calls = 0;
  void OnMoveObjDone(MoveObj_t*) override { ++calls; }
};

}  // namespace

TEST(MoveObjTest, FollowsThePathAtItsSpeedAndReportsTheEndAtEveryLaterStep) {
  TTrajectory path = Path({{0, 0}, {50, 0}, {100, 0}}, {50, 50});
  MoveObj_t mover(&path, path.mLength);
  EXPECT_FLOAT_EQ(mover.mSpeed, 100.0f);
  DoneCounter done;
  mover.mListener = &done;
  mover.Restart();
  EXPECT_FALSE(mover.Update(0.25f));
  EXPECT_NEAR(mover.GetX(), 25.0f, 1e-3);  // t = 0.5 of the first segment
  mover.Update(0.5f);
  EXPECT_NEAR(mover.GetX(), 75.0f, 1e-3);  // t = 0.5 of the second
  EXPECT_TRUE(mover.IsMoving());
  EXPECT_TRUE(mover.Update(0.35f));
  EXPECT_NEAR(mover.GetX(), 100.0f, 1e-3);
  EXPECT_EQ(done.calls, 1);
  mover.Update(0.1f);
  EXPECT_EQ(done.calls, 2);
  EXPECT_FALSE(mover.IsMoving());

  mover.Restart();
  EXPECT_FALSE(mover.IsFinished());
  EXPECT_FLOAT_EQ(mover.GetX(), 0.0f);
  mover.Update(0.25f);
  EXPECT_NEAR(mover.GetX(), 25.0f, 1e-3);
}

TEST(MoveObjTest, AngleFollowsTheDirectionPlusThePointAngles) {
  struct Case {
    std::vector<std::pair<int, int>> points;
    float expected;
  };
  const Case cases[] = {
      {{{0, 0}, {0, 50}, {0, 100}}, kPi},             // down the screen
      {{{0, 0}, {50, 0}, {100, 0}}, 3.0f * kPi / 2},  // to the right
  };
  for (const Case& c : cases) {
    TTrajectory path = Path(c.points, {50, 50});
    for (TTrajectoryPoint& p : path.mPoints) p.angle = 0.25f;
    MoveObj_t mover(&path, 100.0f);
    mover.mKeepAngle = false;
    mover.Restart();
    mover.Update(0.3f);
    EXPECT_NEAR(mover.GetAngle(), c.expected + 0.25f, 1e-4);
  }
  TTrajectory path = Path({{0, 0}, {50, 0}}, {50});
  MoveObj_t kept(&path, 100.0f);  // keep-angle by default
  kept.Update(0.1f);
  EXPECT_FLOAT_EQ(kept.GetAngle(), 0.0f);
}

TEST(MoveObjTest, ScaleRunsBetweenThePointsTimesTheFactor) {
  for (float factor : {1.0f, 0.5f}) {
    TTrajectory path = Path({{0, 0}, {100, 0}}, {100});
    path.mPoints[0].scale = 1.0f;
    path.mPoints[1].scale = 2.0f;
    path.mPoints[0].scaleFactor = factor;
    MoveObj_t mover(&path, 100.0f);
    mover.Update(0.5f);
    EXPECT_NEAR(mover.GetScaleX(), factor == 1.0f ? 1.5f : 1.25f, 1e-4);
    EXPECT_FLOAT_EQ(mover.GetScaleY(), mover.GetScaleX());
  }
}

TEST(MoveObjTest, FollowerWithoutTrajectoryDoesNothing) {
  MoveObj_t mover;
  DoneCounter done;
  mover.mListener = &done;
  mover.Restart();
  EXPECT_FALSE(mover.Update(5.0f));
  EXPECT_EQ(done.calls, 0);
  EXPECT_FLOAT_EQ(mover.GetX(), 0.0f);
}

TEST(MoveObjTest, OnePointTrajectoryRestsOnItsPoint) {
  TTrajectory dot = Path({{7, 9}}, {});
  MoveObj_t mover(&dot, 10.0f);
  EXPECT_TRUE(mover.mSpline && mover.mSpline->x.empty());
  EXPECT_TRUE(mover.Update(0.5f));  // the total is 0: the end at once
  EXPECT_FLOAT_EQ(mover.GetX(), 7.0f);
  EXPECT_FLOAT_EQ(mover.GetY(), 9.0f);
}

TEST(MoveObjTest, ZeroLengthSegmentsNeverGiveNaN) {
  // Equal points (every length 0), and a zero-length first segment reached at distance 0.
  TTrajectory still = Path({{5, 5}, {5, 5}, {5, 5}}, {0, 0});
  TTrajectory stutter = Path({{0, 0}, {0, 0}, {40, 0}}, {0, 40});
  for (TTrajectory* path : {&still, &stutter}) {
    MoveObj_t mover(path, 0.0f);
    mover.mKeepAngle = false;
    for (int i = 0; i < 3; ++i) mover.Update(0.1f);
    EXPECT_FALSE(std::isnan(mover.GetX()));
    EXPECT_FALSE(std::isnan(mover.GetY()));
    EXPECT_FALSE(std::isnan(mover.GetAngle()));
    EXPECT_FALSE(std::isnan(mover.GetScaleX()));
  }
  MoveObj_t moving(&stutter, 20.0f);
  moving.Update(1.0f);
  EXPECT_GT(moving.GetX(), 0.0f);  // halfway along the second segment's curve
  EXPECT_LT(moving.GetX(), 40.0f);
}

// Each segment's length is taken off the distance as the path gives it, a negative one too; only
// a length of 0 is passed over (the fraction into it would divide by 0). Points 100 apart on a
// straight line, so x = 100 x segment + 100 x t, with t = 1 - |distance left| / length.
TEST(MoveObjTest, EveryLengthButZeroIsTakenOffAsThePathGivesIt) {
  struct Case {
    const char* what;
    std::vector<float> lengths;
    float distance;  // speed x 1 s
    float x;
  };
  const Case cases[] = {
      {"negative first segment", {-50, 100}, 25, 175},
      {"negative middle segment", {50, -30, 100}, 60, 240},
      {"at the start, past a negative first segment", {-50, 100}, 0, 150},
      {"coming to rest on a negative segment", {-50, 100}, -60, 120},
      {"zero-length first segment", {0, 100}, 25, 125},
      {"positive segments", {100, 100}, 150, 150},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::pair<int, int>> points;
    for (size_t i = 0; i <= c.lengths.size(); ++i) points.emplace_back(static_cast<int>(100 * i), 0);
    TTrajectory path = Path(points, c.lengths);
    MoveObj_t mover(&path, c.distance);
    mover.Restart();
    mover.Update(1.0f);
    EXPECT_NEAR(mover.GetX(), c.x, 1e-3);
    EXPECT_FLOAT_EQ(mover.GetY(), 0.0f);
  }
}
