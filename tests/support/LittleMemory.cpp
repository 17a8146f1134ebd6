/*
 * Runs a body in a forked child capped at its current address space plus a margin; the parent
 * reports true only for a normal exit with status 0.
 */
#include "support/LittleMemory.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#if defined(__SANITIZE_ADDRESS__)
#define VENDIRA_TEST_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VENDIRA_TEST_ADDRESS_SANITIZER 1
#endif
#endif

#ifndef VENDIRA_TEST_ADDRESS_SANITIZER
namespace {

// The size of this process's address space, in bytes.
long long AddressSpaceNow() {
  std::ifstream statm("/proc/self/statm");
  long long pages = 0;
  // The first field is the total size in pages; a failed read leaves 0.
  statm >> pages;
  return pages * static_cast<long long>(sysconf(_SC_PAGESIZE));
}

}  // namespace
#endif

bool RunWithLittleMemory(const std::function<bool()>& body, long long extraBytes) {
  // Flushed first so buffered output is not written twice after the fork.
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
#ifndef VENDIRA_TEST_ADDRESS_SANITIZER
    const rlim_t cap = static_cast<rlim_t>(AddressSpaceNow() + extraBytes);
    rlimit limit{cap, cap};
    if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(2);
#else
    (void)extraBytes;
#endif
    const bool ok = body();
    std::fflush(nullptr);
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child) return false;
  // A child ended by a signal counts as a failure.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
