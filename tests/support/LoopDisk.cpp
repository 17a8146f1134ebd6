#include "support/LoopDisk.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <linux/loop.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

namespace loopdisk {
namespace {

std::string Why(const std::string& what) { return what + ": " + std::strerror(errno); }

// What statfs names btrfs and xfs by.
constexpr unsigned long kBtrfsMagic = 0x9123683eUL;
constexpr unsigned long kXfsMagic = 0x58465342UL;

// A program the system keeps in its own folders (mke2fs, mkfs.btrfs, mkfs.xfs): the superuser's PATH may
// not be the one the tests run with. Empty when there is none.
std::string FindProgram(const std::string& program) {
  std::vector<std::string> folders = {"/usr/sbin", "/sbin", "/usr/bin", "/bin"};
  if (const char* path = std::getenv("PATH")) {
    std::stringstream list(path);
    std::string folder;
    while (std::getline(list, folder, ':'))
      if (!folder.empty()) folders.push_back(folder);
  }
  for (const std::string& folder : folders) {
    const std::string candidate = folder + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::string();
}

bool IsBtrfs(const std::string& type) { return type == "btrfs"; }
bool IsXfs(const std::string& type) { return type == "xfs"; }
// tmpfs and ramfs keep their files in memory: no image, no program makes them.
bool IsTmpfs(const std::string& type) { return type == "tmpfs"; }
bool IsRamfs(const std::string& type) { return type == "ramfs"; }
bool InMemory(const std::string& type) { return IsTmpfs(type) || IsRamfs(type); }

// The program that makes a file system of the type, and the package it comes in.
std::string MakerOf(const std::string& type) {
  return IsBtrfs(type) ? "mkfs.btrfs" : IsXfs(type) ? "mkfs.xfs" : "mke2fs";
}
std::string PackageOf(const std::string& type) {
  return IsBtrfs(type) ? "btrfs-progs" : IsXfs(type) ? "xfsprogs" : "e2fsprogs";
}

bool KernelHas(const std::string& type) {
  std::ifstream filesystems("/proc/filesystems");
  std::string line;
  while (std::getline(filesystems, line)) {
    const size_t tab = line.find_last_of(" \t");
    if (line.substr(tab == std::string::npos ? 0 : tab + 1) == type) return true;
  }
  return false;
}

// Runs a program, its output dropped, with `settings` (NAME=value) added to its environment; its
// exit status, or -1 when it could not be run.
int Run(const std::vector<std::string>& arguments, const std::vector<std::string>& settings = {}) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (char** setting = environ; *setting; ++setting) envp.push_back(*setting);
  for (const std::string& setting : settings) envp.push_back(const_cast<char*>(setting.c_str()));
  envp.push_back(nullptr);
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
    }
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Attaches the image to a free loop device that lets go of it when nothing holds it any more
// (the disk unmounted); the device, open, or -1.
int AttachLoop(const std::string& image, std::string* why) {
  const int control = open("/dev/loop-control", O_RDWR | O_CLOEXEC);
  if (control < 0) {
    *why = Why("cannot open /dev/loop-control");
    return -1;
  }
  const int backing = open(image.c_str(), O_RDWR | O_CLOEXEC);
  if (backing < 0) {
    *why = Why("cannot open " + image);
    close(control);
    return -1;
  }
  int device = -1;
  // Another program may take the free device between the asking and the attaching, and a device
  // let go is busy until the kernel has finished with it (while it may already be named free):
  // ask again, a moment later each time.
  for (int attempt = 0; attempt < 250 && device < 0; ++attempt) {
    if (attempt > 0) usleep(20000);
    const int number = ioctl(control, LOOP_CTL_GET_FREE);
    if (number < 0) {
      *why = Why("no free loop device");
      break;
    }
    const std::string name = "/dev/loop" + std::to_string(number);
    int fd = open(name.c_str(), O_RDWR | O_CLOEXEC);
    for (int wait = 0; fd < 0 && errno == ENOENT && wait < 100; ++wait) {
      usleep(10000);  // the device's node may appear a moment after the device
      fd = open(name.c_str(), O_RDWR | O_CLOEXEC);
    }
    if (fd < 0) {
      *why = Why("cannot open " + name);
      break;
    }
    loop_config config{};
    config.fd = static_cast<__u32>(backing);
    config.info.lo_flags = LO_FLAGS_AUTOCLEAR;
    if (ioctl(fd, LOOP_CONFIGURE, &config) == 0) {
      device = fd;
      break;
    }
    int error = errno;
    if (error == EINVAL || error == ENOTTY) {
      // A kernel older than LOOP_CONFIGURE: the two steps it replaced.
      loop_info64 info{};
      info.lo_flags = LO_FLAGS_AUTOCLEAR;
      if (ioctl(fd, LOOP_SET_FD, backing) == 0) {
        if (ioctl(fd, LOOP_SET_STATUS64, &info) == 0) {
          device = fd;
          break;
        }
        error = errno;
        ioctl(fd, LOOP_CLR_FD, 0);
      } else {
        error = errno;
      }
    }
    errno = error;
    *why = Why("cannot attach " + image + " to " + name);
    close(fd);
    if (error != EBUSY) break;
  }
  if (device >= 0) why->clear();  // a device taken at a later attempt: what the first ones met is past
  close(backing);
  close(control);
  return device;
}

// Writes blocks of zeros to the file until the disk has no room for one more; false with errno
// set when something else fails.
bool WriteUntilFull(const std::string& path) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  static const std::vector<char> zeros(256 * kBlockBytes, 0);
  size_t chunk = zeros.size();
  bool ok = true;
  for (;;) {
    const ssize_t n = write(fd, zeros.data(), chunk);
    if (n >= 0) continue;
    if (errno == EINTR) continue;
    if (errno != ENOSPC) {
      ok = false;
      break;
    }
    if (chunk == kBlockBytes) break;
    chunk = kBlockBytes;
  }
  const int error = errno;
  // What the disk took is settled now: a file system that places blocks late has placed them.
  if (fsync(fd) != 0 && ok && errno != ENOSPC) ok = false;
  close(fd);
  if (!ok) errno = error;
  return ok;
}

}  // namespace

std::string WhyNoDisk(const std::string& type) {
  if (geteuid() != 0) return "only the superuser may mount a disk, and the tests do not run as the superuser";
  if (!InMemory(type) && FindProgram(MakerOf(type)).empty())
    return MakerOf(type) + " (" + PackageOf(type) + ") is not installed";
  if (!KernelHas(type)) return "the kernel has no " + type + " file system";
  if (!InMemory(type) && access("/dev/loop-control", R_OK | W_OK) != 0)
    return Why("no loop devices (/dev/loop-control)");
  // A container may hold the superuser back from mounts of its own.
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) return Why("cannot start a process");
  if (child == 0) {
    const bool mine =
        unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    _exit(mine ? 0 : 1);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return "the superuser here may not make mounts of its own (unshare)";
  return std::string();
}

// The disk lives for one test: its syncs need not wait for the machine's own disk to have the
// blocks (they still wait for the file system to place them, which is what a test looks at).
// A file system that takes no such option (xfs has none now) is mounted without it.
const char* QuickOption(const std::string& type) {
  return IsBtrfs(type) ? "nobarrier" : IsXfs(type) ? nullptr : "barrier=0";
}

std::string MountNewDisk(const std::string& type, const std::string& image, unsigned megabytes,
                         const std::string& at, bool wholeSeconds, bool clones) {
  if (unshare(CLONE_NEWNS) != 0) return Why("cannot leave the machine's mounts");
  // Nothing mounted from here on reaches the machine's own mounts.
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    return Why("cannot keep mounts private");
  if (InMemory(type)) {
    if (mkdir(at.c_str(), 0755) != 0 && errno != EEXIST) return Why("cannot make " + at);
    // ramfs takes no size: it grows as long as there is memory.
    const std::string options =
        (IsTmpfs(type) ? "size=" + std::to_string(megabytes) + "m," : "") + "mode=0755";
    if (mount(type.c_str(), at.c_str(), type.c_str(), 0, options.c_str()) != 0)
      return Why("cannot mount " + type + " at " + at);
    return std::string();
  }
  if (IsXfs(type)) megabytes = std::max(megabytes, 16u);  // the least mkfs.xfs makes
  const std::string maker = FindProgram(MakerOf(type));
  if (maker.empty()) return MakerOf(type) + " (" + PackageOf(type) + ") is not installed";
  {
    std::ofstream make(image, std::ios::binary | std::ios::trunc);
    if (!make) return "cannot make " + image;
  }
  if (truncate(image.c_str(), static_cast<off_t>(megabytes) * 1024 * 1024) != 0)
    return Why("cannot size " + image);
  const std::string block = std::to_string(kBlockBytes);
  // btrfs: data and its own records in one pool of blocks (as btrfs makes a small disk), so that
  // a full disk is full for both, as a player's disk filled to the last block is.
  // xfs: mkfs.xfs makes a disk under 300 MB only for a test setup, which it knows by these
  // settings (as the file system's own test suite names them).
  const int made = IsBtrfs(type) ? Run({maker, "-q", "-f", "--mixed", "--sectorsize", block, "--nodesize",
                                        block, "--nodiscard", image})
                   : IsXfs(type) ? Run({maker, "-q", "-f", "-b", "size=" + block, "-m",
                                        std::string("reflink=") + (clones ? "1" : "0"), "-K", image},
                                       {"TEST_DIR=" + at, "TEST_DEV=" + image, "QA_CHECK_FS=0"})
                                 : Run({maker, "-q", "-F", "-t", type, "-b", block, "-m", "0", "-E",
                                        "nodiscard", "-I", wholeSeconds ? "128" : "256", image});
  if (made != 0) return MakerOf(type) + " (" + type + ") " + image + " failed (" + std::to_string(made) + ")";
  if (mkdir(at.c_str(), 0755) != 0 && errno != EEXIST) return Why("cannot make " + at);
  std::string why;
  const int device = AttachLoop(image, &why);
  if (device < 0) return why;
  const std::string name = "/proc/self/fd/" + std::to_string(device);
  char path[64] = {};
  if (readlink(name.c_str(), path, sizeof(path) - 1) < 0) {
    why = Why("cannot name the loop device");
  } else if ((QuickOption(type) == nullptr ||
              mount(path, at.c_str(), type.c_str(), 0, QuickOption(type)) != 0) &&
             mount(path, at.c_str(), type.c_str(), 0, nullptr) != 0) {
    why = Why(std::string("cannot mount ") + path + " (" + type + ") at " + at);
  }
  // The mount holds the device now; without it, closing lets the device go.
  close(device);
  return why;
}

std::string WhyNoOverlay() {
  if (geteuid() != 0)
    return "only the superuser may mount an overlay, and the tests do not run as the superuser";
  if (!KernelHas("overlay")) return "the kernel has no overlay file system";
  return std::string();
}

std::string MountOverlay(const std::string& lower, const std::string& upper, const std::string& work,
                         const std::string& at) {
  if (mkdir(at.c_str(), 0755) != 0 && errno != EEXIST) return Why("cannot make " + at);
  const std::string options = "lowerdir=" + lower + ",upperdir=" + upper + ",workdir=" + work;
  if (mount("overlay", at.c_str(), "overlay", 0, options.c_str()) != 0)
    return Why("cannot mount an overlay (" + options + ") at " + at);
  return std::string();
}

namespace {

// A name as the mount table spells it, read back: some characters are written there as a
// backslash and three octal digits.
std::string Unescaped(const std::string& field) {
  std::string name;
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size()) {
      name += static_cast<char>(std::stoi(field.substr(i + 1, 3), nullptr, 8));
      i += 3;
    } else {
      name += field[i];
    }
  }
  return name;
}

}  // namespace

bool UpperLayerHidden(const std::string& folder) {
  constexpr unsigned long kOverlayMagic = 0x794c7630UL;
  struct statfs named {};
  if (statfs(folder.c_str(), &named) != 0 || static_cast<unsigned long>(named.f_type) != kOverlayMagic)
    return false;
  std::string look = folder + "/upper-layer-look-XXXXXX";
  const int fd = mkstemp(&look[0]);
  if (fd < 0) {
    ADD_FAILURE() << Why("cannot make a file in " + folder);
    return false;
  }
  const std::string mark = "made to be looked for by " + std::to_string(getpid());
  bool seen = false;
  if (write(fd, mark.data(), mark.size()) == static_cast<ssize_t>(mark.size())) {
    std::ifstream info("/proc/self/fdinfo/" + std::to_string(fd));
    std::string mount;
    for (std::string line; std::getline(info, line);)
      if (line.compare(0, 7, "mnt_id:") == 0) mount = std::to_string(std::stol(line.substr(7)));
    std::ifstream table("/proc/self/mountinfo");
    for (std::string line; !mount.empty() && std::getline(table, line);) {
      // Its number, its parent's, the device, the folder it shows, where it is mounted, ...,
      // "-", the file system, the source, the file system's options.
      std::istringstream words(line);
      std::vector<std::string> fields;
      for (std::string word; words >> word;) fields.push_back(word);
      if (fields.size() < 10 || fields[0] != mount) continue;
      const auto dash = std::find(fields.begin() + 6, fields.end(), "-");
      if (fields.end() - dash < 4) break;
      std::string upper;
      std::istringstream options(dash[3]);
      for (std::string option; std::getline(options, option, ',');)
        if (option.compare(0, 9, "upperdir=") == 0) upper = Unescaped(option.substr(9));
      const std::string shown = Unescaped(fields[3]);
      const std::string point = Unescaped(fields[4]);
      char path[4096] = {};
      if (upper.empty() ||
          readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof path - 1) <= 0)
        break;
      std::string inside = std::string(path).substr(point == "/" ? 0 : point.size());
      if (shown != "/") inside = shown + inside;
      std::ifstream found(upper + inside);
      std::string bytes((std::istreambuf_iterator<char>(found)), std::istreambuf_iterator<char>());
      seen = bytes == mark;
      break;
    }
  }
  close(fd);
  unlink(look.c_str());
  return !seen;
}

std::string HideUnderAnOverlay(const std::string& folder, const std::string& layers) {
  if (unshare(CLONE_NEWNS) != 0) return Why("cannot leave the machine's mounts");
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    return Why("cannot keep mounts private");
  const std::string upper = layers + "/upper";
  for (const std::string& made : {layers, upper, layers + "/work"})
    if (mkdir(made.c_str(), 0755) != 0 && errno != EEXIST) return Why("cannot make " + made);
  std::string why = MountOverlay(folder, upper, layers + "/work", folder);
  if (why.empty() && mount("tmpfs", upper.c_str(), "tmpfs", 0, "mode=0755") != 0)
    why = Why("cannot hide " + upper);
  return why;
}

std::string MarkNoCopyOnWrite(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Why("cannot open " + path);
  int flags = 0;
  std::string why;
  if (ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) {
    why = Why("cannot read the flags of " + path);
  } else {
    flags |= FS_NOCOW_FL;
    if (ioctl(fd, FS_IOC_SETFLAGS, &flags) != 0) why = Why("cannot mark " + path + " no copy on write");
  }
  close(fd);
  return why;
}

std::string Reflink(const std::string& from, const std::string& to) {
  unlink(to.c_str());
  const int source = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (source < 0) return Why("cannot open " + from);
  std::string why;
  const int copy = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (copy < 0) {
    why = Why("cannot make " + to);
  } else {
    if (IsMarkedNoCopyOnWrite(from)) why = MarkNoCopyOnWrite(to);
    if (why.empty() && ioctl(copy, FICLONE, source) != 0) why = Why("cannot clone " + from + " to " + to);
    close(copy);
  }
  close(source);
  return why;
}

bool IsMarkedNoCopyOnWrite(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  const bool marked = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_NOCOW_FL) != 0;
  close(fd);
  return marked;
}

unsigned long FreeBlocks(const std::string& at) {
  const int fd = open(at.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    // Blocks freed wait for the journal to close their change before they can be used again.
    syncfs(fd);
    close(fd);
  }
  struct statvfs st {};
  if (statvfs(at.c_str(), &st) != 0) return static_cast<unsigned long>(-1);
  return static_cast<unsigned long>(st.f_bavail * st.f_frsize / kBlockBytes);
}

void RemoveFill(const std::string& at, const std::string& name) {
  for (int i = 0;; ++i) {
    const std::string old = at + "/" + name + std::to_string(i);
    if (unlink(old.c_str()) != 0 && errno == ENOENT) break;
  }
  for (unsigned long i = 0;; ++i) {
    const std::string old = at + "/" + name + "-spare" + std::to_string(i);
    if (unlink(old.c_str()) != 0 && errno == ENOENT) break;
  }
  FreeBlocks(at);
}

namespace {

// Writes one block to a new file, and syncs it where `sync` says; false (and no file) when the
// disk takes no more.
bool WriteBlockFile(const std::string& path, bool sync = true) {
  static const std::string block(kBlockBytes, '\0');
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const bool written = write(fd, block.data(), block.size()) == static_cast<ssize_t>(block.size()) &&
                       (!sync || fsync(fd) == 0);
  const int error = errno;
  close(fd);
  if (!written) unlink(path.c_str());
  errno = error;
  return written;
}

// What statfs names the file system mounted at `at` by; 0 when it cannot say.
unsigned long TypeAt(const std::string& at) {
  struct statfs st {};
  return statfs(at.c_str(), &st) == 0 ? static_cast<unsigned long>(st.f_type) : 0;
}

// Sets room aside for the file (fallocate: no byte written, so a disk of any size fills at once),
// in runs of fewer blocks each time one is refused, until not one block more goes in; false with
// errno set when something else fails.
bool ReserveUntilFull(const std::string& path) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  off_t at = 0;
  bool ok = true;
  for (off_t run = 4096 * static_cast<off_t>(kBlockBytes); run >= static_cast<off_t>(kBlockBytes);) {
    if (fallocate(fd, 0, at, run) == 0) {
      at += run;
    } else if (errno == ENOSPC) {
      run /= 2;
    } else if (errno != EINTR) {
      ok = false;
      break;
    }
  }
  const int error = errno;
  close(fd);
  if (!ok) errno = error;
  return ok;
}

void SyncDisk(const std::string& at) {
  const int fd = open(at.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    syncfs(fd);
    close(fd);
  }
}

}  // namespace

std::string FillLeaving(const std::string& at, unsigned long freeBlocks, const std::string& name) {
  RemoveFill(at, name);
  // The blocks to leave free are taken first, a block a file, and given back once the rest is
  // full: they come back exactly, where the end of a fill is only as exact as the file system.
  const std::string spare = at + "/" + name + "-spare";
  // Synced together, once all are written: each takes its block when written (or the disk has
  // no room for it, and says so then).
  for (unsigned long i = 0; i < freeBlocks; ++i)
    if (!WriteBlockFile(spare + std::to_string(i), false))
      return Why("no room for " + std::to_string(freeBlocks) + " blocks");
  SyncDisk(at);
  const unsigned long type = TypeAt(at);
  if (type == kBtrfsMagic || type == kXfsMagic) {
    // btrfs and xfs name more room free than a file can take (what they keep for their own
    // records), and refuse a large write while they would still take a small one: a big file
    // (on xfs, its room set aside, as fast on a disk of 300 MB as of 16), then files of a block
    // each until none goes in, again after every change is on the disk (which gives back room
    // held for changes not yet made), until a round takes nothing.
    const std::string big = at + "/" + name + "0";
    if (!(type == kXfsMagic ? ReserveUntilFull(big) : WriteUntilFull(big)))
      return Why("cannot fill the disk");
    int files = 1;
    for (int round = 0;; ++round) {
      if (round > 64) return "the disk does not fill";
      int taken = 0;
      while (WriteBlockFile(at + "/" + name + std::to_string(files))) ++files, ++taken;
      if (errno != ENOSPC) return Why("cannot fill the disk");
      SyncDisk(at);
      if (taken == 0) break;
    }
    for (unsigned long i = 0; i < freeBlocks; ++i) unlink((spare + std::to_string(i)).c_str());
    SyncDisk(at);
    return std::string();
  }
  // A big file, then files of a block each for what a big file's last steps left over (a block
  // an index of its blocks would have needed with the last of them).
  for (int i = 0; FreeBlocks(at) > 0; ++i) {
    if (i > 64) return "the disk does not fill: " + std::to_string(FreeBlocks(at)) + " blocks free";
    if (!WriteUntilFull(at + "/" + name + std::to_string(i))) return Why("cannot fill the disk");
  }
  for (unsigned long i = 0; i < freeBlocks; ++i) unlink((spare + std::to_string(i)).c_str());
  const unsigned long left = FreeBlocks(at);
  if (left != freeBlocks)
    return std::to_string(left) + " blocks free where " + std::to_string(freeBlocks) + " were to be left";
  return std::string();
}

void ExpectRunInChild(const std::function<void()>& onTheDisk) {
  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    onTheDisk();
    std::fflush(nullptr);
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the run on the disk failed";
}

std::vector<CopyOnWriteLayout> CopyOnWriteLayouts() {
  return {{"btrfs", "btrfs", Kept::kOnTheDisk, false, false},
          {"overlay_upper_layer", "btrfs", Kept::kUpperLayer, false, false},
          {"overlay_lower_layer", "btrfs", Kept::kLowerLayer, false, false},
          {"no_copy_on_write", "btrfs", Kept::kNoCopyOnWrite, false, true},
          {"no_copy_on_write_reflinked", "btrfs", Kept::kNoCopyOnWrite, true, false},
          {"xfs_reflinked", "xfs", Kept::kOnTheDisk, true, false},
          {"xfs_overlay_lower_layer", "xfs", Kept::kLowerLayer, false, false}};
}

std::string WhyNoLayout(const CopyOnWriteLayout& layout) {
  std::string why = WhyNoDisk(layout.type);
  if (why.empty() && layout.UnderOverlay()) why = WhyNoOverlay();
  return why;
}

}  // namespace loopdisk
