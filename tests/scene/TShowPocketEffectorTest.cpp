/*
 * Checks that TShowPocketEffector moves and scales its DrawObject target from start to end values
 * over its run, tells a done listener when it finishes, and copies its settings in Clone. The
 * target is set with SetTarget and the fields are filled before Start; Update then drives the
 * target. Stop jumps straight to the end values. An effector without a target does nothing.
 */
#include "scene/TShowPocketEffector.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/scene/TEffectorTestSupport.h"

namespace {

// Listener that only counts how often the effector reports it is done.
class DoneCounter : public TShowPocketEffectorListener {
 public:
  void OnShowPocketEffectorListenerDone(TShowPocketEffector* effector) override {
    (void)effector;
    ++mCalls;
  }
  int mCalls = 0;
};

}  // namespace

// Opening mode (the default mode): the scale grows to 1 while the position follows the pivot
// halfway between start and end, (400+683)/2 = 541.5 and (300+384)/2 = 342.
TEST(TShowPocketEffectorTest, OpeningGrowsToFullScaleAtTheOrigin) {
  DrawObject pocket;
  DoneCounter done;
  TShowPocketEffector effector;
  effector.SetTarget(&pocket);
  effector.mStartX = 400.0f;
  effector.mStartY = 300.0f;
  effector.mEndX = 683.0f;
  effector.mEndY = 384.0f;
  effector.mDoneListener = &done;
  effector.Start();
  EXPECT_FALSE(effector.mDone);
  effector.Update(0.15f);
  // Halfway through the run (0.15 of 0.3 s) the scale reads 0.6, so the position is (1 - 0.6) *
  // pivot.
  EXPECT_NEAR(pocket.mScaleX, 0.6f, 1e-5f);
  // The point halfway between start and end keeps its place while the pocket scales.
  EXPECT_NEAR(pocket.mX, (1.0f - 0.6f) * 541.5f, 1e-3f);
  EXPECT_NEAR(pocket.mY, (1.0f - 0.6f) * 342.0f, 1e-3f);
  EXPECT_EQ(done.mCalls, 0);
  // The second 0.15 s ends the run: the scale is 1, the position is 0 and the listener is called
  // once.
  effector.Update(0.15f);
  EXPECT_FLOAT_EQ(pocket.mScaleX, 1.0f);
  EXPECT_FLOAT_EQ(pocket.mScaleY, 1.0f);
  EXPECT_FLOAT_EQ(pocket.mX, 0.0f);
  EXPECT_FLOAT_EQ(pocket.mY, 0.0f);
  EXPECT_TRUE(effector.mDone);
  EXPECT_EQ(done.mCalls, 1);
  effector.Update(0.1f);
  EXPECT_EQ(done.mCalls, 2);  // told at every update until stopped or started again
}

// Mode 1 shrinks the scale from 1 to 0.2 around a pivot of (100, 50), because start and end are
// the same point.
TEST(TShowPocketEffectorTest, ClosingShrinksAndStopJumpsToTheEnd) {
  DrawObject pocket;
  DoneCounter done;
  TShowPocketEffector effector;
  effector.SetTarget(&pocket);
  effector.mMode = 1;
  effector.mStartScaleX = effector.mStartScaleY = 1.0f;
  effector.mEndScaleX = effector.mEndScaleY = 0.2f;
  effector.mStartX = effector.mEndX = 100.0f;
  effector.mStartY = effector.mEndY = 50.0f;
  effector.mDoneListener = &done;
  effector.Start();
  effector.Update(0.3f);
  EXPECT_FLOAT_EQ(pocket.mScaleX, 0.2f);
  // The position is (1 - 0.2) * pivot: 0.8 * 100 = 80 and 0.8 * 50 = 40.
  EXPECT_FLOAT_EQ(pocket.mX, 80.0f);
  EXPECT_FLOAT_EQ(pocket.mY, 40.0f);
  // Restarting and stopping partway still leaves the scale at its end value of 0.2 and marks the
  // effector done.
  effector.Start();
  effector.Update(0.1f);
  effector.Stop();
  EXPECT_TRUE(effector.mDone);
  EXPECT_FLOAT_EQ(effector.mScaleX.GetValue(), 0.2f);
  EXPECT_EQ(done.mCalls, 1);  // the stop itself tells nobody
  effector.Update(0.1f);
  EXPECT_EQ(done.mCalls, 1);  // nor do the updates after it
  EXPECT_FLOAT_EQ(pocket.mScaleY, 0.2f);
  // The clone keeps the mode, the same listener pointer and the done flag.
  std::unique_ptr<TEffector> clone(effector.Clone());
  auto* copy = dynamic_cast<TShowPocketEffector*>(clone.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->mMode, 1);
  EXPECT_EQ(copy->mDoneListener, &done);
  EXPECT_TRUE(copy->mDone);

  // Without a target, Start and Update change nothing, so mDone stays false.
  TShowPocketEffector idle;
  idle.Start();
  idle.Update(1.0f);  // nothing without a target
  EXPECT_FALSE(idle.mDone);
}
