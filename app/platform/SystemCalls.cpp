#include "app/platform/SystemCalls.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <vector>

#if defined(__linux__)
#include <linux/fiemap.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/vfs.h>
#endif

namespace sys {

std::string GetDataHome() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg == '/') return xdg;
  const char* home = std::getenv("HOME");
  if (home && *home == '/') return std::string(home) + "/.local/share";
  return std::string();
}

bool HasGraphicsDeviceNode() {
#if defined(__linux__)
  if (access("/dev/nvidiactl", F_OK) == 0) return true;
  DIR* dri = opendir("/dev/dri");
  if (!dri) return false;
  bool found = false;
  while (const dirent* entry = readdir(dri)) {
    if (std::strncmp(entry->d_name, "renderD", 7) == 0) {
      found = true;
      break;
    }
  }
  closedir(dri);
  return found;
#else
  return true;
#endif
}

std::string GetProgramFolder() {
  char* base = SDL_GetBasePath();
  if (!base) return std::string();
  std::string folder(base);
  SDL_free(base);
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

bool ChangeDirectory(const std::string& path) { return !path.empty() && chdir(path.c_str()) == 0; }

namespace {

// The folder the last part of a path is in ("." for a bare name).
std::string FolderOf(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The owner and group of the folder, where the program is not its owner; false where it is (or
// the folder cannot be looked at).
bool OthersFolder(const std::string& folder, uid_t* owner, gid_t* group) {
  struct stat st;
  if (stat(folder.c_str(), &st) != 0 || st.st_uid == geteuid()) return false;
  *owner = st.st_uid;
  *group = st.st_gid;
  return true;
}

// What the program has just made in a folder someone else owns is given that owner and group,
// where the program may give them: only the superuser may, so a game started by the superuser
// with the player's folders leaves what it makes there the player's, and the player's own game
// can go on updating it. Anyone else's file keeps the ids a new file gets. `fd` is the thing
// made, open; without it (-1), the thing at `path` itself, a link never followed. True where
// they were given.
bool GiveFolderOwner(int fd, const std::string& path) {
  uid_t owner = 0;
  gid_t group = 0;
  if (!OthersFolder(FolderOf(path), &owner, &group)) return false;
  // Not allowed: the program's own ids stand, as for any new file.
  return (fd >= 0 ? fchown(fd, owner, group) : lchown(path.c_str(), owner, group)) == 0;
}

}  // namespace

bool MakeDirectory(const std::string& path) {
  if (path.empty()) {
    errno = ENOENT;
    return false;
  }
  if (mkdir(path.c_str(), 0755) == 0) {
    GiveFolderOwner(-1, path);
    return true;
  }
  if (errno != EEXIST) return false;
  if (IsDirectory(path)) return true;
  errno = ENOTDIR;
  return false;
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

namespace {

// The full path of a folder that exists (links resolved), or empty.
std::string RealFolder(const std::string& folder) {
  char* resolved = realpath(folder.c_str(), nullptr);
  if (!resolved) return std::string();
  std::string real(resolved);
  std::free(resolved);
  return IsDirectory(real) ? real : std::string();
}

// Follows the link at the path through every further link (at most as many as the system
// follows) to what it leads to: a regular file (kLinkToRegularFile) or a name not yet made in a
// folder that exists (kLinkToNewFile), `target` then its full path; kOther for anything else.
PathKind FollowLink(const std::string& path, std::string* target) {
  const int kMaxHops = 40;
  std::string at = path;
  for (int hop = 0; hop <= kMaxHops; ++hop) {
    struct stat st;
    if (lstat(at.c_str(), &st) != 0) {
      if (hop == 0) return PathKind::kNothing;
      // A folder on the way the program may not enter: something may stand there, unseen.
      if (errno == EACCES) return PathKind::kLinkUnreachable;
      // Nothing where the link leads: a file not yet made, when the folder named for it exists.
      if (errno != ENOENT) return PathKind::kOther;
      const size_t slash = at.find_last_of('/');
      const std::string name = slash == std::string::npos ? at : at.substr(slash + 1);
      const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : at.substr(0, slash);
      if (name.empty() || name == "." || name == "..") return PathKind::kOther;
      const std::string real = RealFolder(folder);
      if (real.empty()) return PathKind::kOther;
      *target = (real == "/" ? std::string() : real) + "/" + name;
      return PathKind::kLinkToNewFile;
    }
    if (S_ISREG(st.st_mode)) {
      if (hop == 0) return PathKind::kRegularFile;
      char* resolved = realpath(at.c_str(), nullptr);
      if (!resolved) return PathKind::kOther;
      *target = resolved;
      std::free(resolved);
      return PathKind::kLinkToRegularFile;
    }
    if (!S_ISLNK(st.st_mode)) return PathKind::kOther;
    char text[4096];
    const ssize_t length = readlink(at.c_str(), text, sizeof(text));
    if (length <= 0 || static_cast<size_t>(length) >= sizeof(text)) return PathKind::kOther;
    const std::string next(text, static_cast<size_t>(length));
    if (next[0] == '/') {
      at = next;
    } else {
      const size_t slash = at.find_last_of('/');
      at = (slash == std::string::npos ? std::string() : at.substr(0, slash + 1)) + next;
    }
  }
  return PathKind::kOther;  // a loop, or a chain longer than the system would follow
}

}  // namespace

PathKind GetPathKind(const std::string& path) {
  struct stat st;
  if (path.empty() || lstat(path.c_str(), &st) != 0) return PathKind::kNothing;
  if (S_ISREG(st.st_mode)) return PathKind::kRegularFile;
  if (!S_ISLNK(st.st_mode)) return PathKind::kOther;
  std::string target;
  return FollowLink(path, &target);
}

std::string SaveTarget(const std::string& path, PathKind* kind) {
  std::string target;
  const PathKind found = path.empty() ? PathKind::kNothing : FollowLink(path, &target);
  if (kind) *kind = found;
  return found == PathKind::kLinkToRegularFile || found == PathKind::kLinkToNewFile ? target : path;
}

namespace {

// Opens the path for reading without ever waiting on what stands there (a pipe with no writer,
// a device); blocking again once open. A regular file a lease holder keeps (a file server that
// shares it) refuses such an open (EWOULDBLOCK) until the holder lets go, which the refused open
// has asked it to: it is asked again meanwhile, for longer than the system lets a holder take
// (lease-break-time, 45 s unless set otherwise).
int OpenWithoutWaiting(const std::string& path, int follow) {
  const int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | follow;
  const int kTries = 12000;
  const struct timespec kPause = {0, 10 * 1000 * 1000};
  int fd = open(path.c_str(), flags);
  for (int tries = 0; fd < 0 && (errno == EWOULDBLOCK || errno == EINTR) && tries < kTries; ++tries) {
    nanosleep(&kPause, nullptr);
    fd = open(path.c_str(), flags);
  }
  const int opened = fd < 0 ? -1 : fcntl(fd, F_GETFL);
  if (opened < 0 || fcntl(fd, F_SETFL, opened & ~O_NONBLOCK) != 0) {
    if (fd >= 0) close(fd);
    return -1;
  }
  return fd;
}

// Opens the regular file at the path for reading, `follow` 0 or O_NOFOLLOW. What stands there is
// judged before anything is opened (O_PATH opens nothing), and only a regular file is opened:
// that very file, through its /proc/self/fd entry, never the name again, and as a plain open
// would, so a file another program holds under a lease is waited for until it lets go. A pipe, a
// device, a folder, or a link where links are not followed (ELOOP) is never opened: -1. Where
// /proc is not there, the name is opened again without waiting, and must still be that file.
// `st` receives what the open file is.
int OpenRegularFile(const std::string& path, int follow, struct stat* st) {
#if defined(O_PATH)
  const int at = open(path.c_str(), O_PATH | O_CLOEXEC | follow);
  if (at < 0) return -1;
  struct stat seen {};
  if (fstat(at, &seen) != 0 || !S_ISREG(seen.st_mode)) {
    const int why = S_ISLNK(seen.st_mode) ? ELOOP : errno;
    close(at);
    errno = why;
    return -1;
  }
  char self[32];
  std::snprintf(self, sizeof(self), "/proc/self/fd/%d", at);
  int fd = -1;
  do {
    fd = open(self, O_RDONLY | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0 && errno == ENOENT) fd = OpenWithoutWaiting(path, follow);
  const int why = errno;
  close(at);
  errno = why;
  const bool judged = fd >= 0 && fstat(fd, st) == 0 && st->st_dev == seen.st_dev && st->st_ino == seen.st_ino;
#else
  const int fd = OpenWithoutWaiting(path, follow);
  const bool judged = fd >= 0 && fstat(fd, st) == 0 && S_ISREG(st->st_mode);
#endif
  if (fd < 0) return -1;
  if (!judged) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

std::FILE* OpenRegularFileToRead(const std::string& path) {
  struct stat st;
  const int fd = OpenRegularFile(path, 0, &st);
  if (fd < 0) return nullptr;
  std::FILE* file = fdopen(fd, "rb");
  if (!file) close(fd);
  return file;
}

long long OpenFileSize(std::FILE* file) {
  struct stat st;
  if (!file || fstat(fileno(file), &st) != 0) return -1;
  return static_cast<long long>(st.st_size);
}

bool ReadRegularFile(const std::string& path, size_t maxSize, std::vector<unsigned char>& bytes) {
  bytes.clear();
  struct stat st;
  const int fd = OpenRegularFile(path, O_NOFOLLOW, &st);
  if (fd < 0) return false;
  bool read = st.st_size >= 0 && static_cast<unsigned long long>(st.st_size) <= maxSize;
  if (read) bytes.resize(static_cast<size_t>(st.st_size));
  size_t done = 0;
  while (read && done < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      read = false;  // an error, or the file shrank under us
    else
      done += static_cast<size_t>(n);
  }
  close(fd);
  if (!read) bytes.clear();
  return read;
}

bool FileIdentity::operator==(const FileIdentity& other) const {
  return exists == other.exists && device == other.device && inode == other.inode && size == other.size &&
         changedSeconds == other.changedSeconds && changedNanoseconds == other.changedNanoseconds;
}

namespace {

FileIdentity IdentityOf(const struct stat& st) {
  FileIdentity identity;
  identity.exists = true;
  identity.device = static_cast<unsigned long long>(st.st_dev);
  identity.inode = static_cast<unsigned long long>(st.st_ino);
  identity.size = static_cast<unsigned long long>(st.st_size);
  identity.changedSeconds = static_cast<long long>(st.st_ctim.tv_sec);
  identity.changedNanoseconds = static_cast<long long>(st.st_ctim.tv_nsec);
  return identity;
}

}  // namespace

FileIdentity GetFileIdentity(const std::string& path) {
  struct stat st;
  if (path.empty() || lstat(path.c_str(), &st) != 0) return FileIdentity();
  return IdentityOf(st);
}

FileIdentity GetFileIdentityThroughLinks(const std::string& path) {
  struct stat st;
  if (path.empty() || stat(path.c_str(), &st) != 0) return FileIdentity();
  return IdentityOf(st);
}

bool MayWrite(const std::string& path) {
  return !path.empty() && faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

bool MayRead(const std::string& path) {
  return !path.empty() && faccessat(AT_FDCWD, path.c_str(), R_OK, AT_EACCESS) == 0;
}

bool RemoveFile(const std::string& path) {
  if (std::remove(path.c_str()) == 0) return true;
  struct stat st;
  return lstat(path.c_str(), &st) != 0 && errno == ENOENT;
}

bool WriteFileAtomic(const std::string& path, const void* data, size_t size, std::string* error) {
  return WriteFileAtomicAt(SaveTarget(path), data, size, error);
}

namespace {

// Writes every byte to the open file; false with errno set when a write fails.
bool WriteAll(int fd, const void* data, size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  size_t done = 0;
  while (done < size) {
    const ssize_t n = write(fd, bytes + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// Asks the file system to reserve the `length` bytes of the file at `at`; 0 or the error number.
// It lengthens the file to their end where that is longer; failing part-way, it may have
// lengthened it part of the way. The kernel's own call, never the C library's posix_fallocate:
// where the file system cannot reserve, that one reserves by reading and writing a byte of each
// block, which a file open for writing only refuses (EBADF), and the save would be refused with
// room on the disk.
int ReserveBytes(int fd, off_t at, off_t length) {
  int result = 0;
  do {
#if defined(__linux__)
    result = fallocate(fd, 0, at, length) == 0 ? 0 : errno;
#else
    result = posix_fallocate(fd, at, length);
#endif
  } while (result == EINTR);
  return result;
}

// `value` rounded up to whole blocks, into `aligned`; false when a file offset cannot hold it.
bool AlignUp(off_t value, off_t block, off_t* aligned) {
  const off_t rest = value % block;
  if (rest != 0 && value > std::numeric_limits<off_t>::max() - (block - rest)) return false;
  *aligned = rest == 0 ? value : value + (block - rest);
  return true;
}

// Writes every byte at the offset; false with errno set when a write fails.
bool WriteAllAt(int fd, const void* data, size_t size, off_t at) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  size_t done = 0;
  while (done < size) {
    const ssize_t n = pwrite(fd, bytes + done, size - done, at + static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// The first hole (a run the disk keeps no room for, read as zeros) from `from` on that begins
// before `end`: its start, and its end or `end`, whichever comes first. False when there is
// none, or the file system cannot tell.
bool FindHole(int fd, off_t from, off_t end, off_t* start, off_t* stop) {
#if defined(SEEK_HOLE) && defined(SEEK_DATA)
  if (from >= end) return false;
  const off_t hole = lseek(fd, from, SEEK_HOLE);
  if (hole < 0 || hole >= end) return false;
  off_t data = lseek(fd, hole, SEEK_DATA);
  if (data < 0 || data > end) data = end;  // none after it: the hole runs to the end
  if (data <= hole) return false;
  *start = hole;
  *stop = data;
  return true;
#else
  (void)fd, (void)from, (void)end, (void)start, (void)stop;
  return false;
#endif
}

// Gives every hole in the first `end` bytes its room on the disk by writing zeros over it: it
// reads as zeros already, so the file's bytes stay what they were, however far this gets.
bool FillHoles(int fd, off_t end) {
  static const unsigned char zeros[65536] = {};
  off_t start = 0;
  off_t stop = 0;
  for (off_t from = 0; FindHole(fd, from, end, &start, &stop); from = stop) {
    for (off_t at = start; at < stop;) {
      const size_t chunk = static_cast<size_t>(std::min<off_t>(static_cast<off_t>(sizeof zeros), stop - at));
      if (!WriteAllAt(fd, zeros, chunk, at)) return false;
      at += static_cast<off_t>(chunk);
    }
  }
  return true;
}

// Whether the answer to a reservation says the file system cannot reserve room at all (it
// answers that it does not, or the call is unknown to the kernel), not that the room is not there.
bool CannotReserve(int answer) { return answer == EINVAL || answer == EOPNOTSUPP || answer == ENOSYS; }

// Cuts the file to its own length, read just before: no byte of it and not its length change,
// and the room set aside past its end (by a reservation, made whole or part-way) is given back.
// Read just before, the length is the one another program may have left there; the save's own
// length, read earlier, might no longer be. False with errno set when the cut fails.
bool CutToItsOwnLength(int fd) {
  struct stat now;
  return fstat(fd, &now) == 0 && ftruncate(fd, now.st_size) == 0;
}

// After a step failed, gives back what the save took of the file: what it added past the file's
// end is cut off, back to `before`, the length the file had before, where the file now ends past
// that and no further than `reached`, as far as the save's writes and reservations went; and the
// room set aside past the end goes. Ending anywhere else, its length is another program's: the
// file is cut to its own length (CutToItsOwnLength). Always false, errno that of the failed step.
bool GiveBack(int fd, off_t before, off_t reached) {
  const int failure = errno;
  struct stat now;
  if (fstat(fd, &now) == 0 &&
      ftruncate(fd, now.st_size > before && now.st_size <= reached ? before : now.st_size) == 0) {
    const int synced = fsync(fd);
    (void)synced;  // the step's own failure is what the caller reports
  }
  errno = failure;
  return false;
}

// Takes the room the new bytes need before a byte of the old ones is written over: a full disk
// met half-way would leave the file neither old nor new, and the next start would set it aside.
// Room is needed for every hole in the part written over, and where the file grows, past the
// block its old end is in (`block` bytes long); none for a block the file has, which a file
// system may refuse to set aside again on a full disk (xfs). It is reserved where the file
// system can. Where it cannot (ext3), it is taken by writing: zeros over the holes (they read as
// zeros already), and the new bytes past the old end, synced, so that every block is on the disk
// before an old byte is touched. Where the room cannot be had the file is left as it was: what
// the reservations or the writes added past its end is cut off, and the room set aside there
// given back (GiveBack). A file made longer than the file-size limit allows (ulimit -f), which
// would stop a write there, part made, is refused first.
// False with errno set when the file must not be written.
bool TakeRoom(int fd, const struct stat& st, const void* data, size_t size, off_t block) {
  const off_t oldSize = st.st_size;
  const bool grows = static_cast<unsigned long long>(size) > static_cast<unsigned long long>(oldSize);
  const off_t overwritten = grows ? oldSize : static_cast<off_t>(size);
  const off_t reached = grows ? static_cast<off_t>(size) : oldSize;
  struct rlimit limit {};
  off_t tail = 0;
  if (grows && ((getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
                 static_cast<unsigned long long>(size) > static_cast<unsigned long long>(limit.rlim_cur)) ||
                !AlignUp(oldSize, block, &tail))) {
    errno = EFBIG;
    return false;
  }
  int failure = 0;
  off_t start = 0;
  off_t stop = 0;
  for (off_t from = 0; failure == 0 && FindHole(fd, from, overwritten, &start, &stop); from = stop)
    failure = ReserveBytes(fd, start, stop - start);
  if (failure == 0 && grows && reached > tail) failure = ReserveBytes(fd, tail, reached - tail);
  if (failure == 0) return true;
  if (!CannotReserve(failure)) {
    errno = failure;
    return GiveBack(fd, oldSize, reached);
  }
  const auto* bytes = static_cast<const unsigned char*>(data);
  if (FillHoles(fd, overwritten) &&
      (!grows || WriteAllAt(fd, bytes + oldSize, size - static_cast<size_t>(oldSize), oldSize)) &&
      fsync(fd) == 0)
    return true;
  return GiveBack(fd, oldSize, reached);
}

#if defined(__linux__)

// What statfs names the file systems a save tells apart by.
constexpr unsigned long kExtMagic = 0xEF53UL;  // ext2, ext3 and ext4 alike
constexpr unsigned long kTmpfsMagic = 0x01021994UL;
constexpr unsigned long kXfsMagic = 0x58465342UL;
constexpr unsigned long kBtrfsMagic = 0x9123683eUL;
constexpr unsigned long kOverlayMagic = 0x794c7630UL;

// The block size the file system names; one that is not a power of two is none a file system
// uses: the common one.
off_t BlockOf(const struct statfs& st) {
  const off_t size = static_cast<off_t>(st.f_bsize);
  return size >= 512 && size <= (1 << 20) && (size & (size - 1)) == 0 ? size : 4096;
}

// The whole text of a file the kernel makes (under /proc); false when it cannot be read.
bool ReadKernelText(const std::string& path, std::string* text) {
  text->clear();
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char chunk[4096];
  bool read = true;
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      read = n == 0;
      break;
    }
    text->append(chunk, static_cast<size_t>(n));
  }
  close(fd);
  return read;
}

// The parts of a text between the separators.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  for (size_t from = 0;;) {
    const size_t to = text.find(separator, from);
    parts.push_back(text.substr(from, to == std::string::npos ? std::string::npos : to - from));
    if (to == std::string::npos) return parts;
    from = to + 1;
  }
}

// A name as /proc/self/mountinfo spells it, read back: a blank, tab, newline or backslash (and,
// among a file system's options, a comma) is written there as a backslash and three octal digits.
std::string Unescaped(const std::string& field) {
  std::string name;
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' && field[i + 1] <= '3' &&
        field[i + 2] >= '0' && field[i + 2] <= '7' && field[i + 3] >= '0' && field[i + 3] <= '7') {
      name += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
      i += 3;
    } else {
      name += field[i];
    }
  }
  return name;
}

// The file that holds the bytes of a file open for writing through an overlay (a container's
// folders), opened to be looked at only (O_PATH), or -1 where it cannot be known. It is in the
// overlay's upper layer (opened for writing, a file of the lower one is copied up first), at the
// path it has in the overlay, under the upper folder the overlay was mounted with: the mount the
// file is open on (its number in /proc/self/fdinfo) has a line in /proc/self/mountinfo that says
// where the overlay is mounted, which of its folders the mount shows, and that upper folder. The
// folder is named as the mount named it, in the view of whoever mounted it: a name that does not
// begin at the root, or one that leads elsewhere or nowhere here (a container's overlay, its
// layers in the machine's own folders), is not the upper folder. So the file found is taken for
// the one open only where it is a regular file of the same length and time of change, to the
// nanosecond, as the overlay shows them for the open file (the upper file's own; not its number,
// which for a file copied up is the lower file's).
int OpenUpperFile(int fd, const struct stat& st) {
  std::string text;
  if (!ReadKernelText("/proc/self/fdinfo/" + std::to_string(fd), &text)) return -1;
  std::string mount;
  for (const std::string& line : Split(text, '\n')) {
    const size_t number = line.find_first_not_of(" \t", 7);
    if (line.compare(0, 7, "mnt_id:") == 0 && number != std::string::npos) mount = line.substr(number);
  }
  if (mount.empty() || !ReadKernelText("/proc/self/mountinfo", &text)) return -1;
  for (const std::string& line : Split(text, '\n')) {
    // Its number, its parent's, the device, the folder it shows, where it is mounted, its options,
    // optional fields, "-", the file system, the source, the file system's options.
    const std::vector<std::string> fields = Split(line, ' ');
    if (fields.size() < 10 || fields[0] != mount) continue;
    size_t dash = 6;
    while (dash < fields.size() && fields[dash] != "-") ++dash;
    if (dash + 3 >= fields.size() || fields[dash + 1] != "overlay") return -1;
    std::string upper;
    for (const std::string& option : Split(fields[dash + 3], ','))
      if (option.compare(0, 9, "upperdir=") == 0) upper = Unescaped(option.substr(9));
    const std::string shown = Unescaped(fields[3]);
    const std::string point = Unescaped(fields[4]);
    char link[4096];
    const ssize_t length = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), link, sizeof link);
    if (upper.empty() || upper[0] != '/' || length <= 0 || static_cast<size_t>(length) >= sizeof link)
      return -1;
    std::string path(link, static_cast<size_t>(length));
    // The file's path from where the overlay is mounted, then from the overlay's top.
    if (point != "/") {
      if (path.compare(0, point.size(), point) != 0 || path.size() <= point.size() ||
          path[point.size()] != '/')
        return -1;
      path.erase(0, point.size());
    }
    if (shown != "/") path = shown + path;
    const int real = open((upper + path).c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (real < 0) return -1;
    struct stat found;
    if (fstat(real, &found) == 0 && S_ISREG(found.st_mode) && found.st_size == st.st_size &&
        found.st_mtim.tv_sec == st.st_mtim.tv_sec && found.st_mtim.tv_nsec == st.st_mtim.tv_nsec)
      return real;
    close(real);
    return -1;
  }
  return -1;
}

// What statfs names the file system that holds the open file's bytes, and its block size: under
// an overlay, whose name statfs gives for any file in it, that of its upper layer
// (OpenUpperFile). False where it cannot be told.
bool FileSystemOf(int fd, const struct stat& st, unsigned long* type, off_t* block) {
  struct statfs named {};
  if (fstatfs(fd, &named) != 0) return false;
  *block = BlockOf(named);
  *type = static_cast<unsigned long>(named.f_type);
  if (*type != kOverlayMagic) return true;
  const int upper = OpenUpperFile(fd, st);
  if (upper < 0) return false;
  const bool told = fstatfs(upper, &named) == 0;
  close(upper);
  if (told) *type = static_cast<unsigned long>(named.f_type);
  return told;
}

// The extents that hold the bytes of the open file from `from` to `end`, as the file system maps
// them (FIEMAP), once every change to them is on the disk; false when it does not say.
bool MapExtents(int fd, off_t from, off_t end, std::vector<fiemap_extent>* extents) {
  extents->clear();
  const unsigned kBatch = 64;
  std::vector<unsigned char> buffer(sizeof(fiemap) + kBatch * sizeof(fiemap_extent));
  auto* map = reinterpret_cast<fiemap*>(buffer.data());
  for (__u64 at = static_cast<__u64>(from); at < static_cast<__u64>(end);) {
    std::fill(buffer.begin(), buffer.end(), 0);
    map->fm_start = at;
    map->fm_length = static_cast<__u64>(end) - at;
    map->fm_flags = FIEMAP_FLAG_SYNC;
    map->fm_extent_count = kBatch;
    if (ioctl(fd, FS_IOC_FIEMAP, map) != 0) return false;
    if (map->fm_mapped_extents == 0 || map->fm_mapped_extents > kBatch) break;
    const fiemap_extent* found = map->fm_extents;
    extents->insert(extents->end(), found, found + map->fm_mapped_extents);
    const fiemap_extent& last = found[map->fm_mapped_extents - 1];
    if ((last.fe_flags & FIEMAP_EXTENT_LAST) != 0 || last.fe_length == 0 ||
        last.fe_logical + last.fe_length <= at)
      break;
    at = last.fe_logical + last.fe_length;
  }
  return true;
}

// Whether every block that holds the first `end` bytes of the open file is its own, plainly
// written: the file system's map of them read whole, no extent in it marked as anything else
// (shared with a clone, a snapshot, or the lower file an overlay copied it up from; kept among
// the file system's own records; compressed; not placed yet; set aside and not written).
bool PlainBlocks(int fd, off_t end) {
  std::vector<fiemap_extent> extents;
  if (end > 0 && !MapExtents(fd, 0, end, &extents)) return false;
  for (const fiemap_extent& extent : extents)
    if ((extent.fe_flags & ~static_cast<__u32>(FIEMAP_EXTENT_LAST)) != 0) return false;
  return true;
}

// Whether writing over the first `overwritten` bytes of the open file might put them in new room
// rather than in the blocks that hold them: then writing over a byte needs room as a new byte
// does, and a full disk met half-way would leave the file neither old nor new. It is told
// without writing a byte, by the file system that holds the file's bytes (FileSystemOf: under an
// overlay, its upper layer's) and, where that one can move them, by the blocks themselves:
//   - ext2, ext3, ext4 and tmpfs write every block over where it stands; none is shared or moved;
//   - xfs does too, but for a block the file shares (with a copy made by cloning, or the lower
//     file an overlay copied it up from), which is copied when written;
//   - btrfs writes every block of a file to new room, unless the file is marked to be written over
//     where it stands (no copy on write, chattr +C), and then still a block it shares;
//   - any other file system (bcachefs, a network file system, ...) may move them.
// A file whose blocks cannot be told (its file system cannot be, or its map cannot be read, or
// names a block anything but plainly the file's own) might: a save then writes no old byte over,
// and is whole or refused. `block` is the file system's block size.
bool WritesOverToNewRoom(int fd, const struct stat& st, off_t overwritten, off_t* block) {
  unsigned long type = 0;
  *block = 4096;
  if (!FileSystemOf(fd, st, &type, block)) return true;
  switch (type) {
    case kExtMagic:
    case kTmpfsMagic:
      return false;
    case kXfsMagic:
      return !PlainBlocks(fd, overwritten);
    case kBtrfsMagic: {
      int flags = 0;
      return ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0 || (flags & FS_NOCOW_FL) == 0 ||
             !PlainBlocks(fd, overwritten);
    }
    default:
      return true;
  }
}

#else

bool WritesOverToNewRoom(int, const struct stat&, off_t, off_t* block) {
  *block = 4096;
  return false;
}

#endif

#if defined(__linux__)

// The room asked for beyond the new bytes, in blocks: the file system writes its own records of
// every step to new room too (the cut back of a save refused among them), and a disk that held
// the new bytes but not those could neither finish the save nor cut the file back. A step sets
// aside room for as many as four of its records to change, each up to 16 blocks, where records
// and data share the disk's blocks (as btrfs keeps a small disk).
const off_t kRecordBlocks = 64;

// Writes `count` zeros at the offset; false with errno set when a write fails.
bool WriteZerosAt(int fd, off_t at, off_t count) {
  static const unsigned char zeros[65536] = {};
  while (count > 0) {
    const size_t chunk = static_cast<size_t>(std::min<off_t>(static_cast<off_t>(sizeof zeros), count));
    if (!WriteAllAt(fd, zeros, chunk, at)) return false;
    at += static_cast<off_t>(chunk);
    count -= static_cast<off_t>(chunk);
  }
  return true;
}

// Writes the new bytes over a file whose blocks, written over, would (or might) go to new room,
// never writing over an old byte: the old bytes stay whole until the new ones are on the disk
// whole.
//   1. Room for the new bytes and for the file system's records is asked for past the old end,
//      the file's length left as it is, and given back at once (CutToItsOwnLength): where it is
//      not there, nothing of the file has changed, and the save is refused.
//   2. The new bytes are written past the old end at a whole block, padded with zeros to a whole
//      block, and synced. Where a write fails, what was written past the old end is cut off.
//   3. They are moved to the start of the file by cloning them there (the file system points
//      the start at the blocks just written: no room for the bytes is needed), all of them or
//      none. Where the file system will not clone, they are cut off and the save refused.
//   4. The file is cut to the new bytes' length, and synced.
// Where the system answers that it cannot set room aside, the save is refused too: without the
// room asked for first, a disk filled to its last block would take part of the new bytes and
// then not let the file be cut back.
// A crash before step 3 is done leaves the old bytes followed by (part of) the new; after it,
// the new bytes followed by the rest of their copy; after step 4, the new file.
// False with errno set when the save is refused; the file then holds its old bytes.
bool WriteByClone(int fd, off_t oldSize, const void* data, size_t size, off_t block) {
  const off_t kMaxOffset = std::numeric_limits<off_t>::max();
  off_t length = 0;
  off_t oldEnd = 0;
  if (static_cast<unsigned long long>(size) > static_cast<unsigned long long>(kMaxOffset) ||
      !AlignUp(static_cast<off_t>(size), block, &length) || !AlignUp(oldSize, block, &oldEnd)) {
    errno = EFBIG;
    return false;
  }
  const off_t at = std::max(oldEnd, length);
  const off_t records = kRecordBlocks * block;
  if (at > kMaxOffset - length || at + length > kMaxOffset - records) {
    errno = EFBIG;
    return false;
  }
  int answer = 0;
  do {
    answer = fallocate(fd, FALLOC_FL_KEEP_SIZE, at, length + records) == 0 ? 0 : errno;
  } while (answer == EINTR);
  if (answer != 0) {
    // The length never changed; what was set aside before the room ran out is given back.
    errno = answer;
    return GiveBack(fd, oldSize, oldSize);
  }
  if (!CutToItsOwnLength(fd)) return false;
  const off_t end = at + length;
  if (!WriteAllAt(fd, data, size, at) ||
      !WriteZerosAt(fd, at + static_cast<off_t>(size), length - static_cast<off_t>(size)) || fsync(fd) != 0)
    return GiveBack(fd, oldSize, end);
  if (length > 0) {
    file_clone_range range{};
    range.src_fd = fd;
    range.src_offset = static_cast<__u64>(at);
    range.src_length = static_cast<__u64>(length);
    range.dest_offset = 0;
    if (ioctl(fd, FICLONERANGE, &range) != 0) return GiveBack(fd, oldSize, end);
  }
  return ftruncate(fd, static_cast<off_t>(size)) == 0 && fsync(fd) == 0;
}

// Whether the file system has room for its own records of the steps that follow writing over a
// file where it stands, where it writes those records to new room all the same: btrfs, where the
// file is marked no copy on write (chattr +C, a mark only such file systems know). A disk that
// held the new bytes but not those records would not let the file be cut to their length or
// synced: a save said to be refused would have changed the file, and one that shrinks it would
// leave it neither old nor new. So both steps are first made on the file as it is (cut to its own
// length, synced: CutToItsOwnLength), which changes none of its bytes; where the room is not
// there, the save is refused before a byte is written. A write over the file's bytes takes its
// own records' room before it writes one. False with errno set when the save is refused.
bool RecordsHaveRoom(int fd) {
  int flags = 0;
  if (ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0 || (flags & FS_NOCOW_FL) == 0) return true;
  return CutToItsOwnLength(fd) && fsync(fd) == 0;
}

#else

bool RecordsHaveRoom(int) { return true; }

#endif

// Holds the whole open file until it is closed, once no other open of it holds it (another copy
// of the game saving it in place): two saves in place of one file, each taking its room,
// writing its bytes and cutting the file to its length, never run at once, and the file is one
// of them whole. Only a program that asks is held back. False with errno set where the system
// will not hold it.
bool HoldWholeFile(int fd) {
#if defined(F_OFD_SETLKW)
  struct flock hold {};
  hold.l_type = F_WRLCK;
  hold.l_whence = SEEK_SET;  // from the start, and a length of 0: to any end the file gets
  while (fcntl(fd, F_OFD_SETLKW, &hold) != 0)
    if (errno != EINTR) return false;
#else
  (void)fd;
#endif
  return true;
}

// Writes the regular file at the path in place, as opening it for writing would: its owner,
// group and permissions stay. The room the new bytes need is taken first; the bytes go over the
// old ones and the file is cut to their length after, so a file that does not grow needs no
// new room on the disk, unless it has holes. Where writing over the old bytes might put them in
// new room (WritesOverToNewRoom: a file system that writes every change to new room, blocks the
// file shares, or blocks it cannot tell of), the bytes never go over the old ones: they are
// written past the end and moved into place (WriteByClone). Until a save can no longer be
// refused, nothing is written over a byte of the file, and nothing cut but what the save itself
// wrote. False with errno set when it cannot be opened for writing (or is not a regular file) or
// a step fails; `opened` says whether it was opened (and so may be part written, where a step
// after the room was taken failed).
bool WriteInPlace(const std::string& path, const void* data, size_t size, bool* opened) {
  *opened = false;
  // Opened for reading too where the program may read it: the bytes written past the end are
  // read back from it where they are moved into place.
  const int flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  int fd = open(path.c_str(), O_RDWR | flags);
  if (fd < 0 && errno == EACCES) fd = open(path.c_str(), O_WRONLY | flags);
  if (fd < 0) return false;
  *opened = true;
  struct stat st {};
  bool written = HoldWholeFile(fd) && fstat(fd, &st) == 0;
  if (written && !S_ISREG(st.st_mode)) {
    errno = EINVAL;
    written = false;
  }
  off_t block = 0;
  // The old bytes the new ones go over, where they are written over.
  const off_t overwritten =
      static_cast<unsigned long long>(size) < static_cast<unsigned long long>(st.st_size)
          ? static_cast<off_t>(size)
          : st.st_size;
  if (written && WritesOverToNewRoom(fd, st, overwritten, &block)) {
#if defined(__linux__)
    if ((fcntl(fd, F_GETFL) & O_ACCMODE) != O_RDWR) {
      errno = EACCES;  // the bytes could not be moved into place
      written = false;
    } else {
      written = WriteByClone(fd, st.st_size, data, size, block);
    }
#endif
  } else {
    written = written && RecordsHaveRoom(fd) && TakeRoom(fd, st, data, size, block) &&
              WriteAllAt(fd, data, size, 0) && ftruncate(fd, static_cast<off_t>(size)) == 0 && fsync(fd) == 0;
  }
  const int saved = errno;
  if (close(fd) != 0 && written) return false;
  errno = saved;
  return written;
}

}  // namespace

bool WriteFileAtomicAt(const std::string& path, const void* data, size_t size, std::string* error,
                       bool* inPlace) {
  if (inPlace) *inPlace = false;
  auto fail = [&](const char* what, const std::string& tmp) {
    if (error) *error = std::string(what) + ": " + std::strerror(errno);
    if (!tmp.empty()) unlink(tmp.c_str());
    return false;
  };
  // The file replaced keeps its permission bits: a file the player made private stays private.
  mode_t mode = 0644;
  struct stat old;
  const bool replaces = lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  if (replaces) mode = old.st_mode & 0777;
  std::string tmp = path + ".tmpXXXXXX";
  int fd = mkstemp(&tmp[0]);
  if (fd < 0) {
    // No file can be made beside it (a folder the player may not write): a file the player may
    // write is written where it stands, as opening it for writing would, or not at all.
    const int why = errno;
    bool opened = false;
    if (inPlace && replaces && WriteInPlace(path, data, size, &opened)) {
      *inPlace = true;
      return true;
    }
    // Opening it may need room too (a file under an overlay is first copied up): where the disk
    // has none, that is why the save is refused.
    if (opened || errno == ENOSPC || errno == EDQUOT)
      return fail("cannot create temporary file; writing in place failed", std::string());
    errno = why;
    return fail("cannot create temporary file", std::string());
  }
  // And its owner and group, where the program may give it them: a save run as the superuser
  // leaves the player's file the player's, and the group bits were set for that group, not for
  // the player's own. Where it may not, the new file's owner or group stands. A file that was not
  // there is the folder's owner's, as whatever the program makes there (GiveFolderOwner). Given
  // before a byte is written: a save cut short leaves its temporary file that owner's too.
  // A file of the program's own in a folder someone else owns (one an earlier start as the
  // superuser made there) is the folder's owner's from now on, where the program may give it, as
  // a new one would be: kept the superuser's, the player's own game could never update it.
  struct stat made;
  if (!replaces) {
    GiveFolderOwner(fd, path);
  } else if (old.st_uid == geteuid() && GiveFolderOwner(fd, path)) {
    // Given: the folder owner's ids stand.
  } else if (fstat(fd, &made) == 0 && (made.st_uid != old.st_uid || made.st_gid != old.st_gid)) {
    if (fchown(fd, old.st_uid, old.st_gid) != 0 && made.st_gid != old.st_gid) {
      const int kept = fchown(fd, static_cast<uid_t>(-1), old.st_gid);
      (void)kept;
    }
  }
  if (!WriteAll(fd, data, size)) {
    int saved = errno;
    close(fd);
    errno = saved;
    return fail("write failed", tmp);
  }
  if (fchmod(fd, mode) != 0 || fsync(fd) != 0) {
    int saved = errno;
    close(fd);
    errno = saved;
    return fail("sync failed", tmp);
  }
  if (close(fd) != 0) return fail("close failed", tmp);
  if (rename(tmp.c_str(), path.c_str()) != 0) return fail("rename failed", tmp);
  // Make the rename itself durable.
  std::string folder = path.substr(0, path.find_last_of('/') + 1);
  int dfd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (dfd >= 0) {
    fsync(dfd);
    close(dfd);
  }
  return true;
}

bool RenameFile(const std::string& from, const std::string& to) {
  return !from.empty() && !to.empty() && rename(from.c_str(), to.c_str()) == 0;
}

bool RenameNoReplace(const std::string& from, const std::string& to) {
  if (from.empty() || to.empty()) {
    errno = ENOENT;
    return false;
  }
#if defined(__linux__)
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  // Only a file system that cannot rename without replacing falls through to the look first.
  if (errno != EINVAL && errno != ENOSYS) return false;
#endif
  struct stat st;
  if (lstat(to.c_str(), &st) == 0) {
    errno = EEXIST;
    return false;
  }
  return rename(from.c_str(), to.c_str()) == 0;
}

std::FILE* OpenFreshFile(const std::string& path) {
  const int flags = O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  // Made where nothing stands, so that a file made is known to be this call's own.
  int fd = open(path.c_str(), flags | O_CREAT | O_EXCL, 0644);
  bool made = fd >= 0;
  if (fd < 0 && errno == EEXIST) {
    fd = open(path.c_str(), flags);
    if (fd < 0 && errno == ELOOP) {
      // A link at the name: it goes, and the file is made anew where it was.
      if (unlink(path.c_str()) != 0) return nullptr;
      fd = open(path.c_str(), flags | O_CREAT | O_EXCL, 0644);
      made = fd >= 0;
    }
  }
  if (fd < 0) return nullptr;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ftruncate(fd, 0) != 0) {
    close(fd);
    return nullptr;
  }
  // A file this call made is the folder's owner's, as whatever the program makes there, and so
  // is one of the program's own left there by an earlier start as the superuser; one of anyone
  // else's keeps its owner.
  if (made || st.st_uid == geteuid()) GiveFolderOwner(fd, path);
  std::FILE* file = fdopen(fd, "wb");
  if (!file) close(fd);
  return file;
}

bool OpenLink(const std::string& url) {
  if (url.compare(0, 7, "http://") != 0 && url.compare(0, 8, "https://") != 0) return false;
  for (unsigned char c : url)
    if (c < 0x21 || c == 0x7F) return false;  // no blanks or control characters in a link
  return SDL_OpenURL(url.c_str()) == 0;
}

}  // namespace sys
