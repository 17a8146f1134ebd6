#include "support/MemoryLimit.h"

#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <dirent.h>
#include <malloc.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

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

size_t HeapBytesInUse() {
#ifdef VENDIRA_TEST_ASAN
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
#endif
}

namespace {

// The heap a Budget counts: only under the sanitizer, where no limit on the address space holds.
size_t HeapBytes() {
#ifdef VENDIRA_TEST_ASAN
  return HeapBytesInUse();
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

namespace {

// The CPU time a running child's own thread (the one that runs the body) has spent so far (user
// and system), in clock ticks; -1 where it cannot be read. Threads the body starts (a sound
// engine's, say) go on spending while that one waits: counted in, they would hide it.
long long ChildCpuTicks(pid_t child) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/task/%d/stat", static_cast<int>(child), static_cast<int>(child));
  std::ifstream file(path);
  std::string stat;
  if (!std::getline(file, stat)) return -1;
  // The name in parentheses may hold spaces: the fields are counted from its closing one.
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(stat.substr(close + 1));
  std::string field;
  long long utime = -1, stime = -1;
  // After the name: state (3), ..., utime (14), stime (15).
  for (int index = 3; index <= 15 && (fields >> field); ++index) {
    if (index == 14) utime = std::atoll(field.c_str());
    if (index == 15) stime = std::atoll(field.c_str());
  }
  return utime < 0 || stime < 0 ? -1 : utime + stime;
}

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; }

const int kPastCpuBoundExit = 86;

void EndPastCpuBound(int) { _exit(kPastCpuBoundExit); }

}  // namespace

ChildEnd RunChild(const std::function<bool()>& body, size_t bytes, CpuSeconds cpu, double hangAfterSeconds) {
  // A fork copies only this thread: a lock another thread holds at that moment (the allocator's,
  // say) stays held in the child for ever, and the child hangs at random.
  const int threads = ThreadCount();
  if (threads > 1) {
    std::fprintf(stderr, "RunInChild: %d threads run at the fork; end them first\n", threads);
    return ChildEnd::kRefused;
  }
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) return ChildEnd::kRefused;
  if (child == 0) {
    if (cpu.seconds > 0) {
      // The kernel stops the child once its CPU time reaches the bound in whole seconds (the
      // soft limit's signal ends it at once, the hard one a second later should that signal be
      // held up); the parent judges the exact time it spent.
      std::signal(SIGXCPU, EndPastCpuBound);
      rlimit limit{};
      getrlimit(RLIMIT_CPU, &limit);
      const rlim_t soft = static_cast<rlim_t>(std::ceil(cpu.seconds));
      if (limit.rlim_max == RLIM_INFINITY || soft + 1 <= limit.rlim_max) {
        limit.rlim_cur = soft;
        limit.rlim_max = soft + 1;
        setrlimit(RLIMIT_CPU, &limit);
      }
    }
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
  // Waits for the child, looking in now and then (more rarely as it runs on) whether its own
  // thread still spends CPU time: the wall clock only tells a child stuck for good from one that
  // works.
  const long ticksPerSecond = sysconf(_SC_CLK_TCK);
  long long lastTicks = -1;
  double idle = 0.0, pause = 0.001;
  int status = 0;
  rusage usage{};
  for (;;) {
    const pid_t ended = wait4(child, &status, WNOHANG, &usage);
    if (ended == child) break;
    if (ended < 0 && errno != EINTR) return ChildEnd::kFailed;
    const long long ticks = ChildCpuTicks(child);
    if (ticks != lastTicks || ticks < 0) {
      lastTicks = ticks;
      idle = 0.0;
    } else if (idle >= hangAfterSeconds) {
      kill(child, SIGKILL);
      wait4(child, &status, 0, &usage);
      const double all = ticksPerSecond > 0 ? static_cast<double>(lastTicks) / ticksPerSecond : 0.0;
      std::fprintf(stderr,
                   "RunInChild: the child hung: its own thread spent no CPU time for %.0f s (%.2f s in all); "
                   "stopped\n",
                   hangAfterSeconds, all);
      return ChildEnd::kHung;
    }
    timespec wait{0, static_cast<long>(pause * 1e9)};
    nanosleep(&wait, nullptr);
    idle += pause;
    pause = std::min(pause * 2, 0.05);
  }
  const double spent = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
  const bool stoppedByLimit =
      cpu.seconds > 0 && ((WIFEXITED(status) && WEXITSTATUS(status) == kPastCpuBoundExit) ||
                          (WIFSIGNALED(status) && (WTERMSIG(status) == SIGXCPU ||
                                                   (WTERMSIG(status) == SIGKILL && spent >= cpu.seconds))));
  if (cpu.seconds > 0 && (spent > cpu.seconds || stoppedByLimit)) {
    std::fprintf(stderr, "RunInChild: the child spent %.2f s of CPU time, past its bound of %.2f s%s\n",
                 spent, cpu.seconds, stoppedByLimit ? "; stopped" : "");
    return ChildEnd::kPastCpuBound;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ChildEnd::kPassed : ChildEnd::kFailed;
}

double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9;
}

bool RunInChild(const std::function<bool()>& body, size_t bytes, CpuSeconds cpu) {
  return RunChild(body, bytes, cpu, 120.0) == ChildEnd::kPassed;
}

}  // namespace memorylimit
