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

// Runs `body` in a forked child under a Budget of `bytes`; true when the child ran to its end,
// `body` returned true (without throwing) and the budget was kept. With `seconds`, the child is
// also stopped (and the answer is false) once it has run that long. The child shares nothing
// with the test afterwards but the files it wrote. Refused (false, with a line on stderr) while
// other threads run: the child could wait for ever on a lock one of them held at the fork.
bool RunInChild(const std::function<bool()>& body, size_t bytes = size_t{256} << 20, unsigned seconds = 0);

}  // namespace memorylimit
