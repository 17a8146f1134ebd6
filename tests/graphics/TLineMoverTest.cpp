/*
 * Tests TLineMover, which moves a point along straight segments and pauses after the move. Start
 * sets up a single move and StartPath a list of segments after a start delay. The tests expect
 * Update to return false while running and when stopped, and true on the finishing step, which
 * also calls the listener's OnLineMoverDone once. Restart, SetPosition and a 54-byte SaveState
 * record read back by LoadState are also covered.
 */
#include "graphics/TLineMover.h"

#include <gtest/gtest.h>

#include "app/TBaseBuffer.h"

namespace {

// Counts done calls and keeps the mover of the last one.
struct DoneCounter : TLineMoverListener {
  void OnLineMoverDone(TLineMover* m) override {
    ++calls;
    last = m;
  }
  int calls = 0;
  TLineMover* last = nullptr;
};

TEST(TLineMover, SingleMoveWithPause) {
  TLineMover m;
  DoneCounter done;
  m.mListener = &done;
  EXPECT_FALSE(m.Update(1.0f));  // not running
  // From (0, 0) to (10, 20) over 1 s with a 1 s pause; the final false leaves mSegments empty.
  m.Start(0, 0, 10, 20, 1.0f, 1.0f, 0, false);
  EXPECT_TRUE(m.mSegments.empty());
  EXPECT_FALSE(m.Update(0.5f));
  EXPECT_FLOAT_EQ(m.mCurrentX, 5.0f);
  EXPECT_FLOAT_EQ(m.mCurrentY, 10.0f);
  // The pause counts the whole arriving step, so 0.5 + 0.25 + 0.25 s reaches its 1 s.
  EXPECT_FALSE(m.Update(0.5f));  // arrives; the pause takes the same step
  EXPECT_FLOAT_EQ(m.mCurrentX, 10.0f);
  EXPECT_FALSE(m.Update(0.25f));
  EXPECT_EQ(done.calls, 0);
  EXPECT_TRUE(m.Update(0.25f));
  EXPECT_TRUE(m.mFinished);
  EXPECT_FALSE(m.mRunning);
  EXPECT_EQ(done.calls, 1);
  EXPECT_EQ(done.last, &m);
  EXPECT_FALSE(m.Update(1.0f));
  EXPECT_EQ(done.calls, 1);
}

TEST(TLineMover, TwoSegmentPathStopsAfterTheSecond) {
  TLineMover m;
  DoneCounter done;
  m.mListener = &done;
  // Two segments of 1 s each, the first without a pause and the second with 1 s, and no start
  // delay.
  m.StartPath({{0, 0, 10, 0, 1.0f, 0.0f}, {10, 0, 10, 10, 1.0f, 1.0f}}, 0.0f);
  EXPECT_FALSE(m.Update(0.5f));
  EXPECT_FLOAT_EQ(m.mCurrentX, 5.0f);
  EXPECT_FALSE(m.Update(0.5f));  // first segment over; the second starts at once
  EXPECT_EQ(m.mSegmentIndex, 1);
  EXPECT_FLOAT_EQ(m.mCurrentX, 10.0f);
  EXPECT_FLOAT_EQ(m.mCurrentY, 0.0f);
  EXPECT_FALSE(m.Update(0.5f));
  EXPECT_FLOAT_EQ(m.mCurrentY, 5.0f);
  EXPECT_FALSE(m.Update(0.5f));  // at the end of the second; the pause begins
  EXPECT_FLOAT_EQ(m.mCurrentY, 10.0f);
  EXPECT_FALSE(m.Update(0.25f));
  EXPECT_EQ(done.calls, 0);
  EXPECT_TRUE(m.Update(0.25f));
  EXPECT_EQ(done.calls, 1);
  // When done the index returns to 0 but the point stays at the end of the path.
  EXPECT_EQ(m.mSegmentIndex, 0);
  EXPECT_FLOAT_EQ(m.mCurrentY, 10.0f);

  m.Restart();
  EXPECT_TRUE(m.mRunning);
  EXPECT_FLOAT_EQ(m.mCurrentX, 0.0f);
  EXPECT_FALSE(m.Update(0.5f));
  EXPECT_FLOAT_EQ(m.mCurrentX, 5.0f);
}

// Stepping 0.25 twice brings the 0.5 s delay to exactly 0 with no movement; the third step moves
// 0.25 of 4 units, giving x = 1.
TEST(TLineMover, StartDelayLandingOnZeroStillWaits) {
  TLineMover m;
  m.StartPath({{0, 0, 4, 0, 1.0f, 0.0f}}, 0.5f);
  EXPECT_FALSE(m.Update(0.25f));
  EXPECT_FALSE(m.Update(0.25f));  // exactly 0: still waiting
  EXPECT_FLOAT_EQ(m.mCurrentX, 0.0f);
  EXPECT_FALSE(m.Update(0.25f));
  EXPECT_FLOAT_EQ(m.mCurrentX, 1.0f);
}

TEST(TLineMover, RecordAppendsAndRestartWithoutPathRepeatsTheMove) {
  TLineMover m;
  // With the final true the move is appended to mSegments, and the 3 given becomes mSegmentIndex.
  m.Start(0, 0, 2, 0, 1.0f, 0.0f, 3, true);
  ASSERT_EQ(m.mSegments.size(), 1u);
  EXPECT_EQ(m.mSegmentIndex, 3);
  // With no segments Restart repeats the single move from Start.
  m.mSegments.clear();
  while (!m.Update(0.5f)) {
  }
  m.Restart();
  EXPECT_FALSE(m.mFinished);
  EXPECT_FALSE(m.Update(0.5f));
  EXPECT_FLOAT_EQ(m.mCurrentX, 1.0f);

  // SetPosition stops the mover, puts both the current and end point at (7, 8) and leaves mMove
  // finished.
  m.SetPosition(7, 8);
  EXPECT_FALSE(m.mRunning);
  EXPECT_FLOAT_EQ(m.mCurrentX, 7.0f);
  EXPECT_FLOAT_EQ(m.mEndY, 8.0f);
  EXPECT_TRUE(m.mMove.IsFinished());
}

TEST(TLineMover, SaveRecordIs54BytesAndRoundTrips) {
  TLineMover m;
  m.Start(1.5f, -2, 10, 20, 2.0f, 0.0f, 0, false);
  m.Update(0.5f);
  TBaseBuffer buffer;
  m.SaveState(buffer);
  ASSERT_EQ(buffer.Data().size(), 54u);
  // After the animator's 24 bytes: current x = 1.5 + 8.5 x 0.25 = 3.625 -> 3625.
  const auto& d = buffer.Data();
  EXPECT_EQ(d[24] | (d[25] << 8), 3625);
  EXPECT_EQ(d[32], 0);  // finished
  EXPECT_EQ(d[33], 1);  // running
  TLineMover n;
  n.LoadState(buffer);
  EXPECT_FLOAT_EQ(n.mCurrentX, 3.625f);
  EXPECT_FLOAT_EQ(n.mStartY, -2.0f);
  EXPECT_FLOAT_EQ(n.mTime, 2.0f);
  EXPECT_TRUE(n.mRunning);
  // Saving the loaded mover again must give the same 54 bytes.
  TBaseBuffer again;
  n.SaveState(again);
  EXPECT_EQ(again.Data(), buffer.Data());
}

}  // namespace
