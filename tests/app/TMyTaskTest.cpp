/*
 * Tests TMyTask scheduling on a manual clock, which ClockTest starts at tick 5000 and turns off
 * after each test. CountingTask counts its Execute calls, so a test can see how many runs one Run
 * call made and where mNextDue ended up.
 */
#include "app/TMyTask.h"

#include <gtest/gtest.h>

#include <vector>

#include "RecordingServices.h"
#include "app/platform/Clock.h"

namespace {

class CountingTask : public TMyTask {
 public:
  bool Execute() override {
    ++runs;
    return true;
  }
  int runs = 0;
};

class ClockTest : public ::testing::Test {
 protected:
  void SetUp() override { UseManualClock(true, 5000); }
  void TearDown() override { UseManualClock(false); }
};

struct CatchUpCase {
  const char* name;
  uint32_t late;
  int runs;
};

}  // namespace

TEST_F(ClockTest, CatchUpRunsUntilTheDueTickPassesNowAndResyncsAfterASecond) {
  // With period 16 and 40 ms late, the task runs at due ticks 5000, 5016 and 5032 and stops at
  // 5048, which is past 5040. At 1000 ms late the 63 due ticks from 5000 to 5992 all run, and one
  // more millisecond makes it skip the catch-up and run once.
  const std::vector<CatchUpCase> cases = {
      {"40 ms late", 40, 3},
      {"exactly 1000 ms late is not resynchronised", 1000, 63},
      {"1001 ms late starts afresh", 1001, 1},
  };
  for (const CatchUpCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetManualTicks(5000);
    CountingTask task;
    task.mPeriod = 16;
    task.mMode = 0;
    task.mCatchUp = 1;
    AdvanceManualTicks(c.late);
    ASSERT_TRUE(task.IsDue());
    task.Run();
    EXPECT_EQ(task.runs, c.runs);
    EXPECT_FALSE(task.IsDue());
  }
}

TEST_F(ClockTest, ModeOneRunsOnceAndSchedulesFromNow) {
  CountingTask task;
  task.mPeriod = 16;
  task.mMode = 1;
  AdvanceManualTicks(50);
  task.Run();
  EXPECT_EQ(task.runs, 1);
  // Mode 1 ignores the old due tick, so the next one is now (5050) plus the period.
  EXPECT_EQ(task.mNextDue, 5050u + 16u);
}

TEST_F(ClockTest, NeverDueAndSignedDueComparison) {
  CountingTask task;
  task.mNextDue = TMyTask::kNever;
  EXPECT_FALSE(task.IsDue());
  // Across the clock's wrap the due test is a signed difference.
  SetManualTicks(5);
  // 5 minus 0xFFFFFFF0, taken as a signed 32-bit difference, is 21, so this due tick counts as
  // past.
  task.mNextDue = 0xFFFFFFF0u;
  EXPECT_TRUE(task.IsDue());
}

TEST_F(ClockTest, TaskWithoutPeriodRunsOnceInsteadOfForever) {
  CountingTask task;  // period 0, mode 0
  task.mCatchUp = 1;
  // With period 0, catching up would never move the due tick past now, so the test expects a
  // single run.
  AdvanceManualTicks(100);
  task.Run();
  EXPECT_EQ(task.runs, 1);
}

TEST_F(ClockTest, FirstAppTaskStepMeasuresFromTheTasksCreation) {
  RecordingServices services;
  SetEngineServices(&services);
  // The 16 and 20 tick steps arrive as 0.016 s and 0.020 s, so the first step is measured from
  // tick 5000 and not from the clock's start.
  TMyAppTask task;  // created at tick 5000, long after the clock started
  AdvanceManualTicks(16);
  task.Run();
  AdvanceManualTicks(20);
  task.Run();
  SetEngineServices(nullptr);
  ASSERT_EQ(services.windowDts.size(), 2u);
  EXPECT_FLOAT_EQ(services.windowDts[0], 0.016f);
  EXPECT_FLOAT_EQ(services.windowDts[1], 0.020f);
}
