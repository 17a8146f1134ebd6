#include "support/CallWatch.h"

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <thread>
#include <vector>

namespace callwatch {

namespace {

// The judge of the process's watch, kept for the rest of its life.
std::function<Answer(const Call&)>* gJudge = nullptr;

// What the watched thread asked, read from its own memory (this thread shares it).
Call CallOf(const seccomp_data& data) {
  Call call;
  const auto text = [](__u64 address) { return std::string(reinterpret_cast<const char*>(address)); };
  if (data.nr == __NR_openat) {
    call.path = text(data.args[1]);
    call.flags = static_cast<int>(data.args[2]);
#if defined(__NR_open)
  } else if (static_cast<long>(data.nr) == __NR_open) {
    call.path = text(data.args[0]);
    call.flags = static_cast<int>(data.args[1]);
#endif
  } else {
    call.pause = true;
    const auto* length =
        reinterpret_cast<const timespec*>(data.nr == __NR_clock_nanosleep ? data.args[2] : data.args[0]);
    if (length)
      call.seconds = static_cast<double>(length->tv_sec) + static_cast<double>(length->tv_nsec) / 1e9;
  }
  return call;
}

// Answers the watched calls, once it is told where they come (the listener's number, or -1).
void Serve(int told) {
  int listener = -1;
  const bool heard = read(told, &listener, sizeof listener) == static_cast<ssize_t>(sizeof listener);
  close(told);
  if (!heard || listener < 0) return;
  for (;;) {
    seccomp_notif request{};
    if (ioctl(listener, SECCOMP_IOCTL_NOTIF_RECV, &request) != 0) {
      if (errno == EINTR || errno == ENOENT) continue;
      return;
    }
    const Answer answer = (*gJudge)(CallOf(request.data));
    seccomp_notif_resp response{};
    response.id = request.id;
    if (answer.run)
      response.flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
    else
      response.error = -answer.error;
    // Refused only where the call was given up meanwhile (its thread interrupted).
    const int sent = ioctl(listener, SECCOMP_IOCTL_NOTIF_SEND, &response);
    (void)sent;
  }
}

}  // namespace

bool Watch(const std::function<Answer(const Call&)>& judge) {
#if defined(__x86_64__)
  const unsigned arch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
  const unsigned arch = AUDIT_ARCH_AARCH64;
#else
  return false;
#endif
  if (gJudge) return false;
  const std::vector<unsigned> watched = {
    __NR_openat,
#if defined(__NR_open)
    __NR_open,
#endif
    __NR_nanosleep,
    __NR_clock_nanosleep,
  };
  const unsigned n = static_cast<unsigned>(watched.size());
  // The arch and the call's number; each watched number jumps to the last instruction (notify),
  // anything else reaches the one before it (allow).
  std::vector<sock_filter> filter = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, arch, 0, static_cast<unsigned char>(n + 1)),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
  };
  for (unsigned i = 0; i < n; ++i)
    filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, watched[i], static_cast<unsigned char>(n - i), 0));
  filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_USER_NOTIF));
  sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};

  int tell[2];
  if (pipe2(tell, O_CLOEXEC) != 0) return false;
  gJudge = new std::function<Answer(const Call&)>(judge);
  // Started before the watch: its own calls are never watched.
  std::thread(Serve, tell[0]).detach();
  int listener = -1;
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0)
    listener = static_cast<int>(
        syscall(__NR_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_NEW_LISTENER, &program));
  const bool told = write(tell[1], &listener, sizeof listener) == static_cast<ssize_t>(sizeof listener);
  close(tell[1]);
  return told && listener >= 0;
}

bool OnlyThisThreadBecomes(uid_t user, gid_t group) {
  // The system calls themselves: the C library's would give every thread of the process the ids.
  return syscall(SYS_setgroups, 0, nullptr) == 0 && syscall(SYS_setresgid, group, group, group) == 0 &&
         syscall(SYS_setresuid, user, user, user) == 0;
}

}  // namespace callwatch
