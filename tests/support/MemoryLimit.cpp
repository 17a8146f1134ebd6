#include "support/MemoryLimit.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <dirent.h>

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

// Threads of this process, or 0 where it cannot tell.
int ThreadCount() {
  DIR* tasks = opendir("/proc/self/task");
  if (!tasks) return 0;
  int count = 0;
  while (const dirent* entry = readdir(tasks)) {
    if (entry->d_name[0] != '.') ++count;
  }
  closedir(tasks);
  return count;
}

}  // namespace

Budget::Budget(size_t bytes) : mBytes(bytes), mHeapAtStart(HeapBytes()) { LimitAddressSpaceGrowth(bytes); }

bool Budget::Kept() const {
  const size_t heap = HeapBytes();
  return heap < mHeapAtStart || heap - mHeapAtStart <= mBytes;
}

bool RunInChild(const std::function<bool()>& body, size_t bytes, unsigned seconds) {
  // A fork copies only this thread: a lock another thread holds at that moment (the allocator's,
  // say) stays held in the child for ever, and the child hangs at random.
  const int threads = ThreadCount();
  if (threads > 1) {
    std::fprintf(stderr, "RunInChild: %d threads run at the fork; end them first\n", threads);
    return false;
  }
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    if (seconds > 0) alarm(seconds);  // its signal ends the child
    const Budget budget(bytes);
    bool ok = false;
    // A load that runs out throws: the child ends there, and never goes on into the test program.
    try {
      ok = body() && budget.Kept();
    } catch (...) {
      ok = false;
    }
    std::fflush(nullptr);
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace memorylimit
