// The child runs the cost tests bound (tests/support/MemoryLimit.h): by the CPU time the child
// spends of its own, which a busy machine does not stretch, never by the wall clock.
#include <gtest/gtest.h>

#include <unistd.h>

#include <ctime>
#include <functional>
#include <thread>

#include "support/MemoryLimit.h"

namespace {

double CpuTime() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9;
}

// Spends `seconds` of CPU time (for ever with a negative number).
bool Spin(double seconds) {
  const double start = CpuTime();
  volatile unsigned long turns = 0;
  while (seconds < 0 || CpuTime() - start < seconds) turns = turns + 1;
  return true;
}

}  // namespace

// A child that waits two seconds of wall clock spending nothing passes a bound of half a second of
// CPU time; one that spends more CPU time than its bound fails, whether it ends by itself or runs
// on until it is stopped there; a child stuck without spending any CPU time is stopped as hung,
// told apart from one past its bound, with or without a bound, and whatever a thread it started
// spends meanwhile, while one that works on for longer than that is not hung; a false answer
// fails.
TEST(RunInChildTest, TheChildIsBoundByTheCpuTimeItSpendsAndAHungOneIsToldApart) {
  using memorylimit::ChildEnd;
  using memorylimit::CpuSeconds;
  struct Row {
    const char* what;
    std::function<bool()> body;
    double cpu, hangAfter;
    ChildEnd end;
  };
  const Row rows[] = {
      {"waits 2 s, bound 0.5 s", [] { return sleep(2) == 0; }, 0.5, 10, ChildEnd::kPassed},
      {"spends 0.2 s, bound 2 s", [] { return Spin(0.2); }, 2, 10, ChildEnd::kPassed},
      {"spends 0.6 s, bound 0.3 s", [] { return Spin(0.6); }, 0.3, 10, ChildEnd::kPastCpuBound},
      {"spends on for ever, bound 0.5 s", [] { return Spin(-1); }, 0.5, 10, ChildEnd::kPastCpuBound},
      {"spends 2 s, hung after 1 s of spending nothing, no bound", [] { return Spin(2); }, 0, 1,
       ChildEnd::kPassed},
      {"stuck, bound 5 s", [] { return pause() == 0; }, 5, 1, ChildEnd::kHung},
      {"stuck, no bound", [] { return pause() == 0; }, 0, 1, ChildEnd::kHung},
      // A thread of its own (a sound engine's, say) spends on while the child waits: stopped as
      // hung long before that thread's CPU time reaches the bound.
      {"stuck beside a thread that spends, bound 10 s",
       [] {
         std::thread([] { Spin(-1); }).detach();
         return pause() == 0;
       },
       10, 1, ChildEnd::kHung},
      {"answers false, bound 5 s", [] { return false; }, 5, 10, ChildEnd::kFailed},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(memorylimit::RunChild(row.body, size_t{64} << 20, CpuSeconds(row.cpu), row.hangAfter), row.end);
  }
  EXPECT_TRUE(memorylimit::RunInChild([] { return Spin(0.1); }, size_t{64} << 20, CpuSeconds(5)));
}
