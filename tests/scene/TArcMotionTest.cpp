#include "scene/TArcMotion.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/TBaseBuffer.h"

namespace {

TEST(TArcMotionTest, ForwardSweepCrossesZero) {
  TArcMotion arc;
  arc.Init(0, 0, 100, 100, 1.0f, true, true, 1, 350.0f, 10.0f);
  arc.Update(0.5f);
  EXPECT_NEAR(arc.mAngle, 0.0f, 1e-3f);
  EXPECT_FALSE(arc.mFinished);
  arc.Update(0.5f);
  EXPECT_NEAR(arc.mAngle, 10.0f, 1e-3f);
  EXPECT_TRUE(arc.mFinished);
  // Backwards the other way round: 10 -> 350 shrinking through 0.
  arc.Init(0, 0, 100, 100, 1.0f, false, true, 1, 10.0f, 350.0f);
  arc.Update(0.25f);
  EXPECT_NEAR(arc.mAngle, 5.0f, 1e-3f);
}

TEST(TArcMotionTest, PointsOnACircleAndAnEllipse) {
  TArcMotion circle;
  circle.Init(0, 0, 100, 100, 4.0f, true, true, 1, 0.0f, 360.0f - 1e-3f);
  for (int i = 0; i < 8; ++i) {
    circle.Update(0.25f);
    float dx = static_cast<float>(circle.mPointX - circle.mCentreX);
    float dy = static_cast<float>(circle.mPointY - circle.mCentreY);
    EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), 50.0f, 1.5f);
  }
  // Angle 0 lies left of the centre on the long axis, 90 above it on the short one.
  TArcMotion ellipse;
  ellipse.Init(0, 0, 200, 100, 1.0f, true, true, 1, 0.0f, 90.0f);
  EXPECT_NEAR(ellipse.RadiusAt(0.0f), 100.0f, 1e-3f);
  EXPECT_NEAR(ellipse.RadiusAt(90.0f), 50.0f, 1e-3f);
  ellipse.Update(1.0f);
  EXPECT_EQ(ellipse.mPointX, 100);
  EXPECT_EQ(ellipse.mPointY, 0);
}

TEST(TArcMotionTest, FlatRectanglesHaveAFiniteRadius) {
  TArcMotion point;
  point.Init(10, 10, 0, 0, 1.0f, true, true, 1, 0.0f, 90.0f);
  EXPECT_EQ(point.RadiusAt(45.0f), 0.0f);
  TArcMotion line;
  line.Init(0, 0, 100, 0, 1.0f, true, true, 1, 0.0f, 180.0f);
  EXPECT_EQ(line.RadiusAt(0.0f), 50.0f);
  EXPECT_EQ(line.RadiusAt(180.0f), 50.0f);
  for (int i = 0; i < 4; ++i) {
    point.Update(0.25f);
    line.Update(0.25f);
  }
  EXPECT_EQ(point.mPointX, 10);
  EXPECT_EQ(point.mPointY, 10);
  EXPECT_EQ(line.mPointX, 100);  // angle 180: right end of the line
  EXPECT_EQ(line.mPointY, 0);
}

TEST(TArcMotionTest, TimeZeroFinishesAtOnceWithoutMoving) {
  TArcMotion arc;
  arc.Init(0, 0, 100, 100, 0.0f, true, true, 1, 30.0f, 60.0f);
  EXPECT_TRUE(arc.Update(0.1f));
  EXPECT_TRUE(arc.mFinished);
  EXPECT_EQ(arc.mAngle, 30.0f);
  EXPECT_EQ(arc.mPointX, 0);
  TArcMotion idle;
  idle.Init(0, 0, 100, 100, 1.0f, true, false, 1, 0.0f, 90.0f);
  EXPECT_TRUE(idle.Update(0.1f));  // never started
}

TEST(TArcMotionTest, RepeatCountsRunsInAll) {
  struct Case {
    int repeat;
    int passes;  // runs before it finishes; 0: still running after 10
  } cases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 3}, {5, 5}, {-1, 0}};
  for (const Case& c : cases) {
    TArcMotion arc;
    arc.Init(0, 0, 100, 100, 1.0f, true, true, c.repeat, 0.0f, 90.0f);
    int runs = 0;
    for (int i = 0; i < 10 && !arc.mFinished; ++i) {
      while (!arc.Update(0.5f)) {
      }
      ++runs;
    }
    if (c.passes == 0) {
      EXPECT_FALSE(arc.mFinished) << "repeat " << c.repeat;
    } else {
      EXPECT_TRUE(arc.mFinished) << "repeat " << c.repeat;
      EXPECT_EQ(runs, c.passes) << "repeat " << c.repeat;
    }
  }
}

TEST(TArcMotionTest, SavedStateIsTenBytes) {
  TArcMotion arc;
  arc.Init(0, 0, 100, 100, 2.0f, true, true, 1, 0.0f, 180.0f);
  arc.Update(0.5f);
  TBufferBin buffer;
  arc.SaveState(buffer);
  EXPECT_EQ(buffer.Data(), (std::vector<uint8_t>{0xC8, 0xAF, 0, 0, 0xF4, 0x01, 0, 0, 1, 0}));
  TArcMotion copy;
  copy.Init(0, 0, 100, 100, 2.0f, true, false, 1, 0.0f, 180.0f);
  ASSERT_TRUE(copy.RestoreState(buffer));
  EXPECT_EQ(copy.mAngle, 45.0f);
  EXPECT_EQ(copy.mElapsed, 0.5f);
  EXPECT_TRUE(copy.mRunning);
  TBufferBin shortBuffer;
  shortBuffer.WriteInt32(1);
  EXPECT_FALSE(copy.RestoreState(shortBuffer));
  EXPECT_EQ(copy.mAngle, 45.0f);
}

}  // namespace
