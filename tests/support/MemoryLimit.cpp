#include "support/MemoryLimit.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#if defined(__SANITIZE_ADDRESS__)
#define VENDIRA_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VENDIRA_TEST_ASAN 1
#endif
#endif

#ifdef VENDIRA_TEST_ASAN
#include <sanitizer/allocator_interface.h>
#endif

namespace memorylimit {
namespace {

size_t HeapBytes() {
#ifdef VENDIRA_TEST_ASAN
  return __sanitizer_get_current_allocated_bytes();
#else
  return 0;
#endif
}

// Lets the address space grow by `bytes` beyond what this process maps now.
void LimitAddressSpaceGrowth(size_t bytes) {
#ifdef VENDIRA_TEST_ASAN
  (void)bytes;
#else
  std::ifstream statm("/proc/self/statm");
  size_t pages = 0;
  statm >> pages;
  const size_t mapped = pages * static_cast<size_t>(sysconf(_SC_PAGESIZE));
  rlimit limit{};
  getrlimit(RLIMIT_AS, &limit);
  const rlim_t wanted = static_cast<rlim_t>(mapped + bytes);
  if (limit.rlim_max == RLIM_INFINITY || wanted < limit.rlim_max) limit.rlim_cur = wanted;
  setrlimit(RLIMIT_AS, &limit);
#endif
}

}  // namespace

Budget::Budget(size_t bytes) : mBytes(bytes), mHeapAtStart(HeapBytes()) { LimitAddressSpaceGrowth(bytes); }

bool Budget::Kept() const {
  const size_t heap = HeapBytes();
  return heap < mHeapAtStart || heap - mHeapAtStart <= mBytes;
}

bool RunInChild(const std::function<bool()>& body, size_t bytes, unsigned seconds) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    if (seconds > 0) alarm(seconds);  // its signal ends the child
    const Budget budget(bytes);
    const bool ok = body() && budget.Kept();
    std::fflush(nullptr);
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace memorylimit
