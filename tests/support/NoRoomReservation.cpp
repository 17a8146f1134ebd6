#include "support/NoRoomReservation.h"

#include <linux/audit.h>
#include <linux/fiemap.h>
#include <linux/filter.h>
#include <linux/fs.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace noroom {

namespace {

// Installs a filter that answers the system call `nr` with `answer`, or, when `request` is not 0,
// only an ioctl whose request (its low half) is `request`; everything else runs as it was.
bool RefuseCall(unsigned nr, unsigned request, int answer) {
#if defined(__x86_64__)
  const unsigned arch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
  const unsigned arch = AUDIT_ARCH_AARCH64;
#else
  return false;
#endif
  const unsigned refusal = SECCOMP_RET_ERRNO | (static_cast<unsigned>(answer) & SECCOMP_RET_DATA);
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, arch, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, nr, 0, 3),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[1])),  // an ioctl's request
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, request, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, refusal),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  // Without a request, the call is refused whatever its arguments.
  if (request == 0) filter[5] = BPF_STMT(BPF_RET | BPF_K, refusal);
  sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

}  // namespace

bool RefuseRoomReservations(int answer) { return RefuseCall(__NR_fallocate, 0, answer); }

bool RefuseClones() { return RefuseCall(__NR_ioctl, static_cast<unsigned>(FICLONERANGE), EOPNOTSUPP); }

bool RefuseFileMaps() { return RefuseCall(__NR_ioctl, static_cast<unsigned>(FS_IOC_FIEMAP), EOPNOTSUPP); }

bool KillWritesBefore(unsigned size) {
#if defined(__x86_64__)
  const unsigned arch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
  const unsigned arch = AUDIT_ARCH_AARCH64;
#else
  return false;
#endif
  // An argument's low and high 32 bits (little-endian).
  const auto low = [](int i) { return static_cast<unsigned>(offsetof(seccomp_data, args) + 8 * i); };
  const auto high = [&](int i) { return low(i) + 4; };
  const unsigned kill = SECCOMP_RET_KILL_PROCESS;
  const unsigned allow = SECCOMP_RET_ALLOW;
  // Each jump counts the instructions it skips; the targets are named beside them.
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),  // 0
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, arch, 0, 18),                  // 1: else allow
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),    // 2
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_write, 5, 0),             // 3: to 9
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_writev, 4, 0),            // 4: to 9
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_pwrite64, 5, 0),          // 5: to 11
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_pwritev, 4, 0),           // 6: to 11
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_pwritev2, 11, 0),         // 7: kill
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_ftruncate, 6, 11),        // 8: to 15, else allow
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, low(0)),                        // 9: the file
      BPF_JUMP(BPF_JMP | BPF_JGT | BPF_K, STDERR_FILENO, 8, 9),          // 10: kill, else allow
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, high(3)),                       // 11: the offset
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, 0, 0, 7),                      // 12: else allow
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, low(3)),                        // 13
      BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, size, 5, 4),                   // 14: allow, else kill
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, high(1)),                       // 15: the length
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, 0, 0, 2),                      // 16: else kill
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, low(1)),                        // 17
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, size, 1, 0),                   // 18: allow, else kill
      BPF_STMT(BPF_RET | BPF_K, kill),                                   // 19
      BPF_STMT(BPF_RET | BPF_K, allow),                                  // 20
  };
  sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

bool RunAtEachReservation(const std::function<void()>& meanwhile) {
#if defined(__x86_64__)
  const unsigned arch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
  const unsigned arch = AUDIT_ARCH_AARCH64;
#else
  return false;
#endif
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, arch, 0, 3),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_fallocate, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_USER_NOTIF),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return false;
  // The requests come to this descriptor, and wait there until they are answered.
  const long listener =
      syscall(__NR_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_NEW_LISTENER, &program);
  if (listener < 0) return false;
  const int requests = static_cast<int>(listener);
  const pid_t caller = getpid();
  const pid_t other = fork();
  if (other < 0) return false;
  if (other > 0) {
    close(requests);
    return true;
  }
  // The other program: it ends with the process it answers (which it cannot wait for: under the
  // same filter, it keeps the filter in use itself), watched through a descriptor of that process.
  const long ended = syscall(__NR_pidfd_open, caller, 0);
  if (ended < 0 || getppid() != caller) _exit(0);
  for (;;) {
    pollfd ready[] = {{requests, POLLIN, 0}, {static_cast<int>(ended), POLLIN, 0}};
    if (poll(ready, 2, -1) < 0) continue;
    if ((ready[0].revents & POLLIN) == 0 || ready[1].revents != 0) _exit(0);
    seccomp_notif request{};
    if (ioctl(requests, SECCOMP_IOCTL_NOTIF_RECV, &request) != 0) continue;
    meanwhile();
    seccomp_notif_resp answer{};
    answer.id = request.id;
    answer.flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
    ioctl(requests, SECCOMP_IOCTL_NOTIF_SEND, &answer);
  }
}

}  // namespace noroom
