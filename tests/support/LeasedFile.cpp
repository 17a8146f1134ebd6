/*
 * LeasedFile starts a child process that takes a write lease on a file and waits until another
 * open of that file breaks the lease; the child then writes the new bytes over the file and lets
 * the lease go, so that open completes and reads them. The child reports through a pipe whether it
 * got the lease, and mWhy keeps the reason when it did not. HideProc takes the calling process
 * into a mount namespace of its own and detaches /proc there.
 */
#include "support/LeasedFile.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

LeasedFile::LeasedFile(const std::string& path, const std::string& newBytes) {
  int told[2];
  if (pipe2(told, O_CLOEXEC) != 0) {
    mWhy = std::string("no pipe: ") + std::strerror(errno);
    return;
  }
  // Flushed first so buffered output is not written twice, once by each process.
  std::fflush(nullptr);
  mHolder = fork();
  if (mHolder == 0) {
    // Only calls that are safe after a fork from here: the test may run threads.
    prctl(PR_SET_PDEATHSIG, SIGKILL);  // a test that ends any way at all ends its holder too
    sigset_t breaking;
    sigemptyset(&breaking);
    sigaddset(&breaking, SIGIO);  // the signal the system sends a holder of a lease to break
    // Blocked so the lease-break signal, whose default action ends the process, waits for
    // sigwaitinfo instead.
    sigprocmask(SIG_BLOCK, &breaking, nullptr);
    const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    int why = fd >= 0 && fcntl(fd, F_SETLEASE, F_WRLCK) == 0 ? 0 : errno;
    if (write(told[1], &why, sizeof(why)) != static_cast<ssize_t>(sizeof(why)) || why != 0) _exit(1);
    siginfo_t info;
    while (sigwaitinfo(&breaking, &info) < 0) {
    }
    const bool written =
        pwrite(fd, newBytes.data(), newBytes.size(), 0) == static_cast<ssize_t>(newBytes.size()) &&
        ftruncate(fd, static_cast<off_t>(newBytes.size())) == 0;
    const bool letGo = fcntl(fd, F_SETLEASE, F_UNLCK) == 0;
    _exit(written && letGo ? 0 : 1);
  }
  close(told[1]);
  int why = 0;
  ssize_t got = 0;
  do {
    got = mHolder > 0 ? read(told[0], &why, sizeof(why)) : -1;
  } while (got < 0 && errno == EINTR);
  close(told[0]);
  if (mHolder < 0) {
    mWhy = std::string("cannot start a holder: ") + std::strerror(errno);
  } else if (got != static_cast<ssize_t>(sizeof(why))) {
    mWhy = "the holder ended without a word";
  } else if (why != 0) {
    std::string enabled;
    std::ifstream("/proc/sys/fs/leases-enable") >> enabled;
    mWhy = "no lease on " + path + ": " + std::strerror(why) + " (leases-enable " + enabled + ")";
  }
}

LeasedFile::~LeasedFile() {
  if (mHolder <= 0) return;
  kill(mHolder, SIGKILL);
  while (waitpid(mHolder, nullptr, 0) < 0 && errno == EINTR) {
  }
}

std::string HideProc() {
  if (unshare(CLONE_NEWNS) != 0)
    return std::string("cannot leave the machine's mounts: ") + std::strerror(errno);
  // Made private so the unmount below stays in the new namespace and does not reach the machine's
  // mounts.
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    return std::string("cannot keep mounts private: ") + std::strerror(errno);
  if (umount2("/proc", MNT_DETACH) != 0) return std::string("cannot unmount /proc: ") + std::strerror(errno);
  if (access("/proc/self/fd", F_OK) == 0) return "/proc is still there";
  return std::string();
}
