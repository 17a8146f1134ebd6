#include "app/FramePacer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "EngineFixture.h"
#include "app/FrameLoop.h"
#include "app/FrameSignature.h"

namespace {

struct PacerStep {
  uint64_t nowUs;
  int refreshHz;
  uint64_t wait;
};

struct PacerCase {
  const char* name;
  std::vector<PacerStep> steps;
};

class FramePacingTest : public EngineTest {};

}  // namespace

TEST(FramePacerTest, FramesThatEndEarlyWaitOutTheRefreshPeriod) {
  const std::vector<PacerCase> cases = {
      {"a present that returns at once waits out each 60 Hz frame",
       {{1000, 60, 0}, {3000, 60, 14666}, {18666, 60, 15666}, {34832, 60, 16166}}},
      {"an unknown rate counts as 60 Hz", {{0, 0, 0}, {1000, 0, 15666}, {16666, -5, 16666}}},
      {"a faster display gives shorter frames", {{0, 144, 0}, {1000, 144, 5944}}},
      {"v-synced frames, on the beat or a little before it, never wait",
       {{0, 60, 0}, {16666, 60, 0}, {33000, 60, 0}, {49800, 60, 0}, {66400, 60, 0}}},
      {"a late frame waits for nothing and the next is due a period after it",
       {{0, 60, 0}, {50000, 60, 0}, {51000, 60, 15666}}},
      {"a clock that went back starts afresh", {{100000, 60, 0}, {20000, 60, 0}, {21000, 60, 15666}}},
  };
  for (const PacerCase& c : cases) {
    SCOPED_TRACE(c.name);
    TFramePacer pacer;
    for (const PacerStep& step : c.steps)
      EXPECT_EQ(pacer.WaitAfterFrame(step.nowUs, step.refreshHz), step.wait);
  }
  TFramePacer pacer;
  pacer.WaitAfterFrame(0, 60);
  pacer.Reset();
  EXPECT_EQ(pacer.WaitAfterFrame(1000, 60), 0u) << "after a reset the next frame is a first frame";
}

// The dummy driver's present returns at once, as the software renderer's does on a display
// without v-sync.
TEST_F(FramePacingTest, TheLoopWaitsOnTheRealClockButNeverUnderTheManualOne) {
  Start();
  for (int i = 0; i < 20; ++i) {
    AdvanceManualTicks(16);
    RunFrameLoop();
  }
  EXPECT_EQ(GetFrameWaitTotalUs(), 0u);
  EXPECT_EQ(GetIdleWaitTotalUs(), 0u);

  UseManualClock(false);
  SetLastTick(GetTicks());
  auto start = std::chrono::steady_clock::now();
  // Frames that draw (the screen marked dirty, as an expose does), six at least and on until one
  // ends early enough to wait: a frame waits only when it ends more than an eighth of a period
  // before its due time, which on a busy machine not every frame does, but one of hundreds does.
  int frames = 0;
  for (; frames < 6 || (GetFrameWaitTotalUs() == 0 && frames < 1000); ++frames) {
    MarkScreenDirty();
    RunFrameLoop();
  }
  auto elapsed = std::chrono::steady_clock::now() - start;
  // Frames a period apart, less the eighth a frame may end early by, however slow the machine:
  // five periods' worth over six frames.
  EXPECT_GT(GetFrameWaitTotalUs(), 0u) << frames << " frames";
  EXPECT_GE(std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count(),
            static_cast<long long>(frames - 1) * 1000000 / 60 * 7 / 8);

  // Turns with nothing to draw sleep about a period each instead of spinning.
  const uint64_t drawn = GetFramesDrawn();
  start = std::chrono::steady_clock::now();
  for (int i = 0; i < 6; ++i) RunFrameLoop();
  elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(GetFramesDrawn(), drawn);
  EXPECT_GT(GetIdleWaitTotalUs(), 0u);
  EXPECT_GE(std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count(), 5 * 1000000 / 60 * 7 / 8);
}
