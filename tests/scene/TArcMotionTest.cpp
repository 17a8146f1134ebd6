#include "scene/TArcMotion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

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

// The angle each frame saves, as the save file holds it: the sweep's move, less 360 when it is
// 360 or more, plus 360 when below 0. Only a frame that moves a whole turn or more, or an angle
// whose thousandths would not fit the saved 32 bits, is taken round by whole turns.
TEST(TArcMotionTest, SavedAngleTakesOneStepUnlessAWholeTurnOrTheSavedBitsForbidIt) {
  struct Row {
    const char* what;
    float start, end;
    bool forward;
    float time;
    int frames;
    int32_t saved;  // thousandths after the last frame; 0: the angle is checked on the turn instead
    bool inTurn;    // the angle lies in [0, 360) after every frame
  } rows[] = {
      // 1000.1667 less 360: the next frame brings it into the turn.
      {"a start past two turns, first frame", 1000.0f, 1100.0f, true, 10.0f, 1, 640166, false},
      {"a start past two turns, second frame", 1000.0f, 1100.0f, true, 10.0f, 2, 280333, false},
      {"a start below a turn backwards", -1000.0f, -1100.0f, false, 10.0f, 1, -640166, false},
      // Its thousandths fit: the single step stands (2,146,640.25 x 1000 in single precision).
      {"a start just inside the saved bits", 2147000.0f, 2147100.0f, true, 10.0f, 1, 2146640256, false},
      // 500 degrees a frame, backwards.
      {"a whole turn and more a frame", 0.0f, 60.0f, false, 0.01f, 12, 0, true},
      // Its thousandths would not fit 32 bits.
      {"a start past the saved bits", 3000000.0f, 3000100.0f, true, 10.0f, 1, 0, true},
      {"a start below the saved bits", -3000000.0f, -3000100.0f, false, 10.0f, 1, 0, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    TArcMotion arc;
    arc.Init(0, 0, 200, 100, row.time, row.forward, true, -1, row.start, row.end);
    // The angle by the sweep alone, turns and all: the arc stands where it puts it.
    double sweep = row.forward ? row.end - row.start : row.start - row.end;
    if (sweep < 0.0) sweep += 360.0;
    double unreduced = row.start;
    for (int frame = 0; frame < row.frames; ++frame) {
      arc.Update(1.0f / 60.0f);
      unreduced += (row.forward ? 1.0 : -1.0) * sweep / 60.0 / row.time;
      if (!row.inTurn) continue;
      EXPECT_GE(arc.mAngle, 0.0f) << frame;
      EXPECT_LT(arc.mAngle, 360.0f) << frame;
      double off = std::fmod(static_cast<double>(arc.mAngle) - unreduced, 360.0);
      if (off < 0.0) off += 360.0;
      EXPECT_NEAR(std::min(off, 360.0 - off), 0.0, 0.1) << frame;
    }
    TBufferBin buffer;
    arc.SaveState(buffer);
    ASSERT_EQ(buffer.Data().size(), 10u);
    const std::vector<uint8_t>& bytes = buffer.Data();
    const int32_t saved =
        static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                             static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24);
    if (row.saved != 0) {
      EXPECT_EQ(saved, row.saved);
    }
    // What is saved reads back as the angle the arc stands at.
    TArcMotion copy;
    copy.Init(0, 0, 200, 100, row.time, row.forward, false, -1, row.start, row.end);
    ASSERT_TRUE(copy.RestoreState(buffer));
    EXPECT_NEAR(copy.mAngle, arc.mAngle, std::max(1e-3, std::fabs(static_cast<double>(arc.mAngle)) * 1e-6));
    TBufferBin again;
    copy.SaveState(again);
    EXPECT_EQ(again.Data(), bytes);
  }
}

}  // namespace
