// Running a piece of a test in little memory: in a child process (a gtest EXPECT_EXIT), the
// address space may grow by a budget and no more, so a load that sizes its tables by numbers in
// a file runs out and the child dies where a load that holds what the file spells out ends well.
//
//   EXPECT_EXIT(
//       {
//         const memorylimit::Budget budget(256 << 20);
//         bool ok = Load(room) == 0 && Run("wait 1") == 0;
//         std::_Exit(ok && budget.Kept() ? 0 : 1);
//       },
//       ::testing::ExitedWithCode(0), "");
//
// AddressSanitizer maps terabytes of shadow memory at start, so a limit on the address space
// would stop it at once: under it the limit is left off and Kept() compares the heap the
// sanitizer counts with the budget instead (what the piece still holds, not its peak).
#pragma once

#include <cstddef>
#include <functional>

namespace memorylimit {

class Budget {
 public:
  // Limits this process's address space to what it maps now and `bytes` more (for the rest of
  // its life: meant for a child process).
  explicit Budget(size_t bytes);
  // False when the heap grew past the budget since construction (counted under the sanitizer
  // only; elsewhere the limit itself has stopped any growth past it).
  bool Kept() const;

 private:
  size_t mBytes;
  size_t mHeapAtStart;
};

// A bound on the CPU time a child spends of its own (user and system, all its threads): what its
// work costs, which a slow or busy machine stretches in wall-clock time but not here. 0: none.
struct CpuSeconds {
  explicit CpuSeconds(double s) : seconds(s) {}
  double seconds;
};

// Runs `body` in a forked child under a Budget of `bytes`; true when the child ran to its end,
// `body` returned true (without throwing) and the budget was kept. With a CpuSeconds bound, the child must also end
// within that much CPU time of its own: one past it is stopped (by the next whole second of it at
// the latest), and the answer is false
// ("RunInChild: the child spent 9.1 s of CPU time, past its bound of 6 s" on stderr). The wall
// clock bounds nothing, but a child whose own thread (the one that runs `body`) spends no CPU time
// at all for two minutes (stuck on a lock or a pipe, say, whatever threads it started do
// meanwhile) is stopped as hung, and says so ("RunInChild: the child hung: ..."). The child shares
// nothing with the test afterwards but the files it wrote. Refused (false, with a line on stderr)
// while other threads run: the child could wait for ever on a lock one of them held at the fork.
bool RunInChild(const std::function<bool()>& body, size_t bytes = size_t{256} << 20,
                CpuSeconds cpu = CpuSeconds(0));

// The bytes the heap holds now (allocated and not yet freed): what a piece of a test keeps, told
// apart from what it only used on the way.
size_t HeapBytesInUse();

// The CPU time the calling thread has spent, in seconds: the cost of a piece of a test that runs
// in the test's own process.
double ThreadCpuSeconds();

// How a child run by RunInChild ended, for tests of RunInChild itself. hangAfterSeconds: how long
// a child's own thread may spend no CPU time before the child is stopped as hung.
enum class ChildEnd { kPassed, kFailed, kPastCpuBound, kHung, kRefused };
ChildEnd RunChild(const std::function<bool()>& body, size_t bytes, CpuSeconds cpu, double hangAfterSeconds);

}  // namespace memorylimit
