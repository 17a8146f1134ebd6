#include "scene/TShakeEffector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "app/Random.h"
#include "tests/scene/TEffectorTestSupport.h"

namespace {

// A 40 x 20 object of the draw type, stored at (200, 100).
void Place(SignalObject& object, int drawType) {
  object.mDrawType = drawType;
  object.SetWidth(40);
  object.SetHeight(20);
  object.SetPosition(200.0f, 100.0f, true);
}

}  // namespace

// Each update longer than a segment ends exactly one segment, so five updates
// make one cycle.
TEST(TShakeEffectorTest, CentredObjectShakesNearRestAndReturnsToIt) {
  SeedRand(1);
  SignalObject object;
  Place(object, 1);
  std::unique_ptr<TEffector> shake(LoadEffector("<effector type='shake'/>", &object));
  shake->Start();
  for (int cycle = 0; cycle < 3; ++cycle) {
    for (int segment = 0; segment < 5; ++segment) {
      shake->Update(1.0f);
      EXPECT_LE(std::fabs(object.mX - 200.0f), 16.0f);
      EXPECT_LE(std::fabs(object.mY - 100.0f), 16.0f);
    }
    EXPECT_FLOAT_EQ(object.mX, 200.0f);
    EXPECT_FLOAT_EQ(object.mY, 100.0f);
  }
}

TEST(TShakeEffectorTest, FirstCycleFollowsTheFourPointsAroundRest) {
  SeedRand(1);
  SignalObject object;
  Place(object, 1);  // drawn at (180, 90)
  TShakeEffector shake;
  shake.SetTarget(&object);
  shake.Start();
  ASSERT_EQ(shake.mMover.mSegments.size(), 5u);
  EXPECT_EQ(shake.mRestX, 180);
  EXPECT_EQ(shake.mRestY, 90);
  // The first point lies 10 units along 180 degrees: (180 + 10, 90), truncated.
  EXPECT_NEAR(shake.mMover.mSegments[0].mEndX, 190.0f, 1.0f);
  EXPECT_NEAR(shake.mMover.mSegments[0].mEndY, 90.0f, 1.0f);
  // The second along 90 degrees, with a drawn amplitude of 10 to 15 units.
  EXPECT_NEAR(shake.mMover.mSegments[1].mEndX, 180.0f, 1.0f);
  EXPECT_GE(90.0f - shake.mMover.mSegments[1].mEndY, 10.0f);
  EXPECT_LE(90.0f - shake.mMover.mSegments[1].mEndY, 15.0f);
  for (const TLineMoverSegment& s : shake.mMover.mSegments) {
    EXPECT_GE(s.mTime, 0.2f);
    EXPECT_LE(s.mTime, 0.3f);
  }
  EXPECT_FLOAT_EQ(shake.mMover.mSegments[4].mEndX, 180.0f);
  EXPECT_FLOAT_EQ(shake.mMover.mSegments[4].mEndY, 90.0f);
}

// Objects that are not centred (and objects with texture offsets) must return
// to where they were, cycle after cycle, not drift by half their size each
// cycle.
TEST(TShakeEffectorTest, EveryDrawTypeComesBackToItsStoredPosition) {
  for (int drawType : {0, 1, 2, 4, 5}) {
    SCOPED_TRACE(drawType);
    SeedRand(1);
    SignalObject object;
    Place(object, drawType);
    object.mTcx = 6;
    object.mScaleX = 1.5f;
    std::unique_ptr<TEffector> shake(LoadEffector("<effector type='shake'/>", &object));
    shake->Start();
    for (int cycle = 0; cycle < 4; ++cycle) {
      for (int segment = 0; segment < 5; ++segment) {
        shake->Update(1.0f);
        EXPECT_LE(std::fabs(object.mX - 200.0f), 16.0f);
        EXPECT_LE(std::fabs(object.mY - 100.0f), 16.0f);
      }
      EXPECT_FLOAT_EQ(object.mX, 200.0f);
      EXPECT_FLOAT_EQ(object.mY, 100.0f);
    }
  }
}

TEST(TShakeEffectorTest, StopReturnsToRestInAFifthOfASecondAndStays) {
  SeedRand(2);
  SignalObject object;
  Place(object, 0);
  std::unique_ptr<TEffector> shake(LoadEffector("<effector type='shake'/>", &object));
  shake->Start();
  shake->Update(0.1f);
  shake->Update(0.15f);
  EXPECT_FALSE(object.mX == 200.0f && object.mY == 100.0f);
  shake->Stop();
  shake->Update(0.1f);
  shake->Update(0.1f);
  EXPECT_FLOAT_EQ(object.mX, 200.0f);
  EXPECT_FLOAT_EQ(object.mY, 100.0f);
  for (int i = 0; i < 20; ++i) shake->Update(0.1f);
  EXPECT_FLOAT_EQ(object.mX, 200.0f);
  EXPECT_FLOAT_EQ(object.mY, 100.0f);
}

TEST(TShakeEffectorTest, WithoutATargetItRestsAtOriginAndMovesNothing) {
  TShakeEffector shake;
  shake.Start();
  EXPECT_EQ(shake.mRestX, 0);
  EXPECT_EQ(shake.mRestY, 0);
  for (int i = 0; i < 10; ++i) shake.Update(0.1f);
  shake.Stop();
  shake.Update(0.5f);
  std::unique_ptr<TEffector> clone(shake.Clone());
  EXPECT_NE(dynamic_cast<TShakeEffector*>(clone.get()), nullptr);
}
