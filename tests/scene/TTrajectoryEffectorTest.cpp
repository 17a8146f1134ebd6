/*
 * Tests a trajectory effector that is loaded from XML and moves a SignalObject along paths read
 * from a file. The fixture writes that file with one straight path named "line", from (0, 0) to
 * (100, 0). Each test loads an effector with attributes such as time, loop, play, hide, trajfile
 * and trajindex, then drives it with Start, Update and Stop. It checks the target's position and
 * visibility. Tests also reach into the effector's mMover to check whether it is running, and that
 * a clone shares the path store but not the walker.
 */
#include "scene/TTrajectoryEffector.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/TestFolders.h"
#include "tests/scene/TEffectorTestSupport.h"

namespace {

class TTrajectoryEffectorTest : public TestFolders {
 protected:
  void SetUp() override {
    TestFolders::SetUp();
    // The path spans x 0 to 100 at y 0, so with time='1' each half second of Update moves the
    // target about 50 along x.
    std::unique_ptr<TTrajectory> line = MakeLineTrajectory(0, 0, 100, 0, 0.0f);
    line->mName = "line";
    WriteText("assets/line.dat", SerializeTrajectories({line.get()}));
  }
};

}  // namespace

TEST_F(TTrajectoryEffectorTest, LoopForeverKeepsRunning) {
  SignalObject object;
  std::unique_ptr<TEffector> effector(
      LoadEffector("<effector type='trajectory' trajfile='line.dat' time='1' loop='-1'/>", &object));
  auto* trajectory = dynamic_cast<TTrajectoryEffector*>(effector.get());
  ASSERT_NE(trajectory, nullptr);
  EXPECT_TRUE(trajectory->mMover.IsRunning());
  // Two half-second steps add up to the whole one-second time, so the target stands at the line's
  // end, x 100.
  for (int i = 0; i < 2; ++i) effector->Update(0.5f);
  EXPECT_NEAR(object.mX, 100.0f, 0.01f);
  // The walker ends once it has gone beyond the path: then the run starts again at once.
  effector->Update(0.5f);
  EXPECT_TRUE(trajectory->mMover.IsRunning());
  EXPECT_NEAR(object.mX, 100.0f, 0.01f);
  // Once the run has restarted, another half second brings the target back to the middle, about x
  // 50.
  effector->Update(0.5f);
  EXPECT_NEAR(object.mX, 50.0f, 1.0f);
  EXPECT_TRUE(object.IsVisible());
}

TEST_F(TTrajectoryEffectorTest, ARunThatEndsHidesTheTargetWhenAsked) {
  for (bool hide : {true, false}) {
    SCOPED_TRACE(hide);
    SignalObject object;
    // The target starts hidden so that Start's effect can be seen: only the hiding effector makes
    // it visible.
    object.SetVisible(false);
    std::unique_ptr<TEffector> effector(
        LoadEffector(std::string("<effector type='trajectory' trajfile='line.dat' time='1' "
                                 "loop='1' play='0' hide='") +
                         (hide ? "1" : "0") + "'/>",
                     &object));
    EXPECT_EQ(EffectorHidesTarget(effector.get()), hide);
    effector->Start();
    EXPECT_EQ(object.IsVisible(),
              hide);  // a hiding effector shows its target when it starts
    object.SetVisible(true);
    effector->Update(0.5f);
    EXPECT_NEAR(object.mX, 50.0f, 1.0f);
    EXPECT_TRUE(object.IsVisible());
    // The steps add up to 0.5 + 0.75 = 1.25, past the one-second time with loop='1'. The run ends
    // at x 100, and the target is hidden only when hide='1'.
    effector->Update(0.75f);
    EXPECT_NEAR(object.mX, 100.0f, 0.01f);
    EXPECT_EQ(object.IsVisible(), !hide);
  }
}

TEST_F(TTrajectoryEffectorTest, StopHoldsTheTargetAndCloneRunsItsOwnMover) {
  SignalObject object;
  std::unique_ptr<TEffector> effector(
      LoadEffector("<effector type='trajectory' trajfile='line.dat' time='2' loop='-1'/>", &object));
  effector->Update(0.5f);
  std::unique_ptr<TEffector> clone(effector->Clone());
  auto* copy = dynamic_cast<TTrajectoryEffector*>(clone.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->mMover.IsRunning());
  EXPECT_EQ(copy->mMover.GetStore().GetCount(), 1u);
  // The same path (nothing changes it), walked by a walker of the copy's own.
  const TTrajectoryMover& mover = dynamic_cast<TTrajectoryEffector*>(effector.get())->mMover;
  EXPECT_TRUE(copy->mMover.SharesStoreWith(mover));
  ASSERT_TRUE(copy->mMover.HasWalker() && mover.HasWalker());
  EXPECT_NE(copy->mMover.mMove.get(), mover.mMove.get());
  // After Stop, an Update must leave x where the stopped walker put it.
  effector->Stop();
  const float x = object.mX;
  effector->Update(0.5f);
  EXPECT_FLOAT_EQ(object.mX, x);
  // A null effector counts as one that does not hide its target.
  EXPECT_FALSE(EffectorHidesTarget(nullptr));
}

TEST_F(TTrajectoryEffectorTest, AMissingPathMovesNothing) {
  SignalObject object;
  // Neither none.dat nor trajindex 2 exists, so four updates must leave the target at (7, 8) and
  // still visible.
  object.SetPosition(7.0f, 8.0f, true);
  std::unique_ptr<TEffector> effector(
      LoadEffector("<effector type='trajectory' trajfile='none.dat' time='1' "
                   "trajindex='2'/>",
                   &object));
  for (int i = 0; i < 4; ++i) effector->Update(0.5f);
  EXPECT_FLOAT_EQ(object.mX, 7.0f);
  EXPECT_FLOAT_EQ(object.mY, 8.0f);
  EXPECT_TRUE(object.IsVisible());
}
