#include "app/platform/SystemCalls.h"

#include "app/platform/InPlaceSave.h"

#include <SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <vector>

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

// Opens the path with `flags` (the access, and O_NOFOLLOW or 0), as a plain open would. Where
// the access asked for is reading and writing and the program may only write the file (EACCES),
// it is opened for writing only.
int OpenAs(const char* path, int flags) {
  int fd = -1;
  do {
    fd = open(path, flags | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0 && errno == EACCES && (flags & O_ACCMODE) == O_RDWR)
    return OpenAs(path, (flags & ~O_ACCMODE) | O_WRONLY);
  return fd;
}

// Opens the path with `flags` (as OpenAs) without ever waiting on what stands there (a pipe with
// no writer, a device); blocking again once open. A regular file a lease holder keeps (a file
// server that shares it) refuses such an open (EWOULDBLOCK) until the holder lets go, which the
// refused open has asked it to: it is asked again meanwhile, `*tries` times at most, each after a
// pause of 10 ms.
int OpenWithoutWaiting(const std::string& path, int flags, int* tries) {
  const struct timespec kPause = {0, 10 * 1000 * 1000};
  int fd = OpenAs(path.c_str(), flags | O_NONBLOCK);
  for (; fd < 0 && errno == EWOULDBLOCK && *tries > 0; --*tries) {
    nanosleep(&kPause, nullptr);
    fd = OpenAs(path.c_str(), flags | O_NONBLOCK);
  }
  const int opened = fd < 0 ? -1 : fcntl(fd, F_GETFL);
  if (opened < 0 || fcntl(fd, F_SETFL, opened & ~O_NONBLOCK) != 0) {
    if (fd >= 0) close(fd);
    return -1;
  }
  return fd;
}

// Opens the regular file at the path, `flags` the access (O_RDONLY, or O_RDWR: for writing only
// where the program may not read it) and O_NOFOLLOW or 0. What stands there is judged before
// anything is opened (O_PATH opens nothing), and only a regular file is opened: that very file,
// through its /proc/self/fd entry, never the name again, and as a plain open would, so a file
// another program holds under a lease is waited for until it lets go. A pipe, a device, a folder
// (EINVAL), or a link where links are not followed (ELOOP) is never opened: -1. `st` receives what
// the open file is.
// Where /proc is not there, the name is opened again without waiting, and must still be that
// file. Where it leads to another (something took the name between the two opens: a file renamed
// over it, a pipe), that is judged afresh, as a plain open of the name would find it; a name taken
// again at every look is given up on after a few looks (EAGAIN). A file held under a lease is
// asked for again for 120 s in all, longer than the system lets a holder take (lease-break-time,
// 45 s unless set otherwise).
int OpenRegularFile(const std::string& path, int flags, struct stat* st) {
  const int follow = flags & O_NOFOLLOW;
  int tries = 12000;
#if defined(O_PATH)
  const int kLooks = 8;
  for (int look = 0; look < kLooks; ++look) {
    const int at = open(path.c_str(), O_PATH | O_CLOEXEC | follow);
    if (at < 0) return -1;
    struct stat seen {};
    if (fstat(at, &seen) != 0 || !S_ISREG(seen.st_mode)) {
      const int why = S_ISLNK(seen.st_mode) ? ELOOP : seen.st_mode != 0 ? EINVAL : errno;
      close(at);
      errno = why;
      return -1;
    }
    char self[32];
    std::snprintf(self, sizeof(self), "/proc/self/fd/%d", at);
    int fd = OpenAs(self, flags & ~O_NOFOLLOW);
    const bool byName = fd < 0 && errno == ENOENT;
    if (byName) fd = OpenWithoutWaiting(path, flags, &tries);
    const int why = errno;
    close(at);
    if (fd < 0) {
      errno = why;
      return -1;
    }
    if (fstat(fd, st) == 0 && st->st_dev == seen.st_dev && st->st_ino == seen.st_ino) return fd;
    close(fd);
    if (!byName) {
      errno = EINVAL;
      return -1;
    }
  }
  errno = EAGAIN;
  return -1;
#else
  const int fd = OpenWithoutWaiting(path, flags, &tries);
  if (fd < 0) return -1;
  if (fstat(fd, st) != 0 || !S_ISREG(st->st_mode)) {
    close(fd);
    errno = EINVAL;
    return -1;
  }
  return fd;
#endif
}

}  // namespace

int OpenRegularFileToWrite(const std::string& path) {
  struct stat st;
  return OpenRegularFile(path, O_RDWR | O_NOFOLLOW, &st);
}

std::FILE* OpenRegularFileToRead(const std::string& path) {
  struct stat st;
  const int fd = OpenRegularFile(path, O_RDONLY, &st);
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
  const int fd = OpenRegularFile(path, O_RDONLY | O_NOFOLLOW, &st);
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

namespace {

// The write past the limit fails (EFBIG) with the signal caught: nothing more is done for it.
void OnFileSizeLimit(int) {}

}  // namespace

void KeepRunningAtFileSizeLimit() {
  // Caught rather than ignored: a program the game starts (a browser for a link) gets the signal
  // as it would from anywhere else, where an ignored one would stay ignored.
  struct sigaction caught {};
  caught.sa_handler = OnFileSizeLimit;
  sigemptyset(&caught.sa_mask);
  caught.sa_flags = SA_RESTART;
  sigaction(SIGXFSZ, &caught, nullptr);
}

bool FitsFileSizeLimit(unsigned long long end) {
  struct rlimit limit {};
  if (getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
      end <= static_cast<unsigned long long>(limit.rlim_cur))
    return true;
  errno = EFBIG;
  return false;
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
    // Where the file itself could not be opened for another reason than the folder's (its open
    // needs room too, as a file under an overlay that is first copied up; something that is not a
    // regular file took its place), that is why the save is refused.
    if (opened || errno != why)
      return fail("cannot create temporary file; writing in place failed", std::string());
    errno = why;
    return fail("cannot create temporary file", std::string());
  }
  // A write past the file-size limit would stop part-way: refused before a byte is written.
  if (!FitsFileSizeLimit(size)) {
    close(fd);
    errno = EFBIG;
    return fail("write failed", tmp);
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
