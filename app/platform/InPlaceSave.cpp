#include "app/platform/InPlaceSave.h"

#include "app/platform/SystemCalls.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <string>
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

namespace {

// Asks the file system to set aside room for the `length` bytes of the file at `at`, its length
// left as it is (past the end too); 0 or the error number. Where the system cannot set room aside
// without lengthening the file, the answer is that it cannot reserve (EOPNOTSUPP), and the room
// is taken by writing. The kernel's own call, never the C library's posix_fallocate: where the
// file system cannot reserve, that one reserves by reading and writing a byte of each block,
// which a file open for writing only refuses (EBADF), and the save would be refused with room on
// the disk.
int ReserveBytes(int fd, off_t at, off_t length) {
#if defined(__linux__)
  int result = 0;
  do {
    result = fallocate(fd, FALLOC_FL_KEEP_SIZE, at, length) == 0 ? 0 : errno;
  } while (result == EINTR);
  return result;
#else
  (void)fd, (void)at, (void)length;
  return EOPNOTSUPP;
#endif
}

// `value` rounded up to whole blocks, into `aligned`; false when a file offset cannot hold it.
bool AlignUp(off_t value, off_t block, off_t* aligned) {
  const off_t rest = value % block;
  if (rest != 0 && value > std::numeric_limits<off_t>::max() - (block - rest)) return false;
  *aligned = rest == 0 ? value : value + (block - rest);
  return true;
}

// Writes every byte at the offset; false with errno set when a write fails. `end`, where given,
// receives the end of what was written: `at` where nothing was.
bool WriteAllAt(int fd, const void* data, size_t size, off_t at, off_t* end = nullptr) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  size_t done = 0;
  bool written = true;
  while (done < size) {
    const ssize_t n = pwrite(fd, bytes + done, size - done, at + static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      written = false;
      break;
    }
    done += static_cast<size_t>(n);
  }
  if (end) *end = at + static_cast<off_t>(done);
  return written;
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

// Cuts the file to its own length, read just before, into `length` where given: no byte of it and
// not its length change, and the room set aside past its end (by a reservation, made whole or
// part-way) is given back. A length another program gave it (appending) is the one cut to. False
// with errno set when the cut fails.
bool CutToItsOwnLength(int fd, off_t* length = nullptr) {
  struct stat now;
  if (fstat(fd, &now) != 0 || ftruncate(fd, now.st_size) != 0) return false;
  if (length) *length = now.st_size;
  return true;
}

// After a step failed, gives back what the save wrote past the file's end: the file is cut back
// to `from`, the length it had just before those writes, where it ends exactly at `to`, where
// they left it. Ending anywhere else, another program has changed its length since: it is cut to
// its own length, which cuts no byte and gives back the room set aside past its end. Always
// false, errno that of the failed step.
bool GiveBack(int fd, off_t from, off_t to) {
  const int failure = errno;
  struct stat now;
  if (fstat(fd, &now) == 0 && ftruncate(fd, now.st_size == to ? from : now.st_size) == 0) {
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
// system can, the file's length left as it is. Where the room cannot be had, nothing of the file
// has changed: the room set aside before it ran out is given back (GiveBack). Where the
// file system cannot reserve (ext3), the room is taken by writing: zeros over the holes (they
// read as zeros already), and the new bytes past the old end, synced, so that every block is on
// the disk before an old byte is touched; where that fails, what was written past the end is cut
// off (GiveBack).
// False with errno set when the file must not be written.
bool TakeRoom(int fd, const struct stat& st, const void* data, size_t size, off_t block) {
  const off_t oldSize = st.st_size;
  const bool grows = static_cast<unsigned long long>(size) > static_cast<unsigned long long>(oldSize);
  const off_t overwritten = grows ? oldSize : static_cast<off_t>(size);
  const off_t reached = grows ? static_cast<off_t>(size) : oldSize;
  off_t tail = 0;
  if (grows && !AlignUp(oldSize, block, &tail)) {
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
    return GiveBack(fd, oldSize, oldSize);  // nothing was written: no byte is cut
  }
  const auto* bytes = static_cast<const unsigned char*>(data);
  off_t end = oldSize;
  if (FillHoles(fd, overwritten) &&
      (!grows || WriteAllAt(fd, bytes + oldSize, size - static_cast<size_t>(oldSize), oldSize, &end)) &&
      fsync(fd) == 0)
    return true;
  return GiveBack(fd, oldSize, end);
}

#if defined(__linux__)

// What statfs names the file systems a save tells apart by.
constexpr unsigned long kXfsMagic = 0x58465342UL;
constexpr unsigned long kBtrfsMagic = 0x9123683eUL;
constexpr unsigned long kBcachefsMagic = 0xca451a4eUL;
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

// The line of /proc/self/mountinfo that begins with the mount's number, read no further than it:
// the kernel makes the text as it is read, a line for every mount, and there may be thousands.
// False where there is none.
bool ReadMountLine(const std::string& mount, std::string* line) {
  const int fd = open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const std::string start = mount + " ";
  std::string text;
  char chunk[4096];
  bool found = false;
  for (;;) {
    size_t from = 0;
    for (size_t to = 0; !found && (to = text.find('\n', from)) != std::string::npos; from = to + 1) {
      if (text.compare(from, start.size(), start) == 0) {
        *line = text.substr(from, to - from);
        found = true;
      }
    }
    if (found) break;
    text.erase(0, from);  // the part of a line not read whole yet stays
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(chunk, static_cast<size_t>(n));
  }
  close(fd);
  return found;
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

// What a line of /proc/self/mountinfo says of an overlay's mount: its number, where it is mounted,
// which of the overlay's folders it shows, and the upper folder the overlay was mounted with.
struct OverlayMount {
  std::string number, point, shown, upper;
};

// Reads the line of an overlay's mount; false where it is another file system's, or names no
// upper folder from the root.
bool ReadOverlayMount(const std::string& line, OverlayMount* mount) {
  // Its number, its parent's, the device, the folder it shows, where it is mounted, its options,
  // optional fields, "-", the file system, the source, the file system's options.
  const std::vector<std::string> fields = Split(line, ' ');
  if (fields.size() < 10) return false;
  size_t dash = 6;
  while (dash < fields.size() && fields[dash] != "-") ++dash;
  if (dash + 3 >= fields.size() || fields[dash + 1] != "overlay") return false;
  mount->number = fields[0];
  mount->shown = Unescaped(fields[3]);
  mount->point = Unescaped(fields[4]);
  mount->upper.clear();
  for (const std::string& option : Split(fields[dash + 3], ','))
    if (option.compare(0, 9, "upperdir=") == 0) mount->upper = Unescaped(option.substr(9));
  return !mount->upper.empty() && mount->upper[0] == '/';
}

// The file at the open file's path in the overlay under the mount's upper folder, opened to be
// looked at only (O_PATH), where it is the open file's own: a regular file of the same length,
// time of modification and time of change, to the nanosecond, as the overlay shows them for the
// open file (the upper file's own; not its number, which for a file copied up is the lower
// file's). The time of change is the kernel's own, set at every change and by no writer (a
// writer may set the time of modification, touch -d). Else -1.
int OpenUpperFileOf(int fd, const struct stat& st, const OverlayMount& mount) {
  char link[4096];
  const ssize_t length = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), link, sizeof link);
  if (length <= 0 || static_cast<size_t>(length) >= sizeof link) return -1;
  std::string path(link, static_cast<size_t>(length));
  // The file's path from where the overlay is mounted, then from the overlay's top.
  if (mount.point != "/") {
    if (path.compare(0, mount.point.size(), mount.point) != 0 || path.size() <= mount.point.size() ||
        path[mount.point.size()] != '/')
      return -1;
    path.erase(0, mount.point.size());
  }
  if (mount.shown != "/") path = mount.shown + path;
  const int real = open((mount.upper + path).c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (real < 0) return -1;
  struct stat found;
  if (fstat(real, &found) == 0 && S_ISREG(found.st_mode) && found.st_size == st.st_size &&
      found.st_mtim.tv_sec == st.st_mtim.tv_sec && found.st_mtim.tv_nsec == st.st_mtim.tv_nsec &&
      found.st_ctim.tv_sec == st.st_ctim.tv_sec && found.st_ctim.tv_nsec == st.st_ctim.tv_nsec)
    return real;
  close(real);
  return -1;
}

// The file that holds the bytes of a file open for writing through an overlay (a container's
// folders), opened to be looked at only (O_PATH), or -1 where it cannot be known. It is in the
// overlay's upper layer (opened for writing, a file of the lower one is copied up first), at the
// path it has in the overlay, under the upper folder the overlay was mounted with: the mount the
// file is open on (its number in /proc/self/fdinfo) has a line in /proc/self/mountinfo that says
// where the overlay is mounted, which of its folders the mount shows, and that upper folder. The
// folder is named as the mount named it, in the view of whoever mounted it: a name that does not
// begin at the root, or one that leads elsewhere or nowhere here (a container's overlay, its
// layers in the machine's own folders), is not the upper folder; so the file found is taken only
// where it is the open file's own (OpenUpperFileOf). The line last read is kept, and tried first
// at the next save on that mount: what it leads to is checked all the same, and where it no longer
// leads to the file (the mounts changed since, or the folders above them were renamed), the line
// is read again.
int OpenUpperFile(int fd, const struct stat& st) {
  static thread_local OverlayMount kept;
  std::string text;
  if (!ReadKernelText("/proc/self/fdinfo/" + std::to_string(fd), &text)) return -1;
  std::string number;
  for (const std::string& line : Split(text, '\n')) {
    const size_t at = line.find_first_not_of(" \t", 7);
    if (line.compare(0, 7, "mnt_id:") == 0 && at != std::string::npos) number = line.substr(at);
  }
  if (number.empty()) return -1;
  if (kept.number == number) {
    const int real = OpenUpperFileOf(fd, st, kept);
    if (real >= 0) return real;
  }
  std::string line;
  OverlayMount mount;
  if (!ReadMountLine(number, &line) || !ReadOverlayMount(line, &mount)) return -1;
  kept = mount;
  return OpenUpperFileOf(fd, st, mount);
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

// Whether every block that holds the first `end` bytes of the open file is its own: the file
// system's map of them read whole, no extent in it marked as anything but written or set aside
// and not written yet (a file's own room, reserved and read as zeros, is written where it stands
// as a written block is): none shared with a clone, a snapshot, or the lower file an overlay
// copied it up from; kept among the file system's own records; compressed; not placed yet.
bool OwnBlocks(int fd, off_t end) {
  std::vector<fiemap_extent> extents;
  if (end > 0 && !MapExtents(fd, 0, end, &extents)) return false;
  const __u32 own = FIEMAP_EXTENT_LAST | FIEMAP_EXTENT_UNWRITTEN;
  for (const fiemap_extent& extent : extents)
    if ((extent.fe_flags & ~own) != 0) return false;
  return true;
}

// Whether writing over the first `overwritten` bytes of the open file might put them in new room
// rather than in the blocks that hold them: then writing over a byte needs room as a new byte
// does, and a full disk met half-way would leave the file neither old nor new. It is told
// without writing a byte, by the file system that holds the file's bytes (FileSystemOf: under an
// overlay, its upper layer's) and, where that one can move them, by the blocks themselves:
//   - btrfs and bcachefs write every block of a file to new room; btrfs not where the file is
//     marked to be written over where it stands (no copy on write, chattr +C), and then still a
//     block it shares;
//   - xfs writes a block over where it stands, but for a block the file shares (with a copy made
//     by cloning, or the lower file an overlay copied it up from), which is copied when written;
//   - every other file system (ext2, ext3, ext4, tmpfs, ramfs, vfat, ...) is taken to write them
//     over where they stand.
// Where the file system cannot be told (an overlay whose upper layer cannot be found), or the
// map of the blocks of a file on xfs or btrfs cannot be read, or names a block anything but the
// file's own, they might: a save then writes no old byte over, and is whole or refused. `block`
// is the file system's block size.
bool WritesOverToNewRoom(int fd, const struct stat& st, off_t overwritten, off_t* block) {
  unsigned long type = 0;
  *block = 4096;
  if (!FileSystemOf(fd, st, &type, block)) return true;
  switch (type) {
    case kXfsMagic:
      return !OwnBlocks(fd, overwritten);
    case kBtrfsMagic: {
      int flags = 0;
      return ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0 || (flags & FS_NOCOW_FL) == 0 ||
             !OwnBlocks(fd, overwritten);
    }
    case kBcachefsMagic:
      return true;
    default:
      return false;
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

// Writes `count` zeros at the offset; false with errno set when a write fails. `end` receives the
// end of what was written.
bool WriteZerosAt(int fd, off_t at, off_t count, off_t* end) {
  static const unsigned char zeros[65536] = {};
  *end = at;
  while (count > 0) {
    const size_t chunk = static_cast<size_t>(std::min<off_t>(static_cast<off_t>(sizeof zeros), count));
    if (!WriteAllAt(fd, zeros, chunk, *end, end)) return false;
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
//      block, and synced. Where a write fails, what was written past the end is cut off, back to
//      the length the file had just before (GiveBack).
//   3. They are moved to the start of the file by cloning them there (the file system points
//      the start at the blocks just written: no room for the bytes is needed), all of them or
//      none. Where the file system will not clone, they are cut off the same way and the save
//      refused.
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
  // The copy past the old end is written under the file-size limit too, or not at all.
  if (!FitsFileSizeLimit(static_cast<unsigned long long>(at + length))) return false;
  const int answer = ReserveBytes(fd, at, length + records);
  if (answer != 0) {
    // The length never changed; what was set aside before the room ran out is given back.
    errno = answer;
    return GiveBack(fd, oldSize, oldSize);
  }
  off_t before = 0;
  if (!CutToItsOwnLength(fd, &before)) return false;
  off_t end = at;
  if (!WriteAllAt(fd, data, size, at, &end) ||
      !WriteZerosAt(fd, end, length - static_cast<off_t>(size), &end) || fsync(fd) != 0)
    return GiveBack(fd, before, end);
  if (length > 0) {
    file_clone_range range{};
    range.src_fd = fd;
    range.src_offset = static_cast<__u64>(at);
    range.src_length = static_cast<__u64>(length);
    range.dest_offset = 0;
    if (ioctl(fd, FICLONERANGE, &range) != 0) return GiveBack(fd, before, end);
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
// of them whole. Only a program that asks is held back. A lock that another program holds on the
// file (a backup or sync tool reading it takes one, a read lock too, for as long as it likes) is
// waited for a few seconds at most: the save is then refused, and the game goes on. False with
// errno set (EAGAIN, where the file stayed held) where the file is not held.
bool HoldWholeFile(int fd) {
#if defined(F_OFD_SETLK)
  // Asked again every 10 ms, 500 times: another copy of the game holds the file for one save,
  // which takes a small part of that even on a busy machine.
  const int kTries = 500;
  const struct timespec kPause = {0, 10 * 1000 * 1000};
  struct flock hold {};
  hold.l_type = F_WRLCK;
  hold.l_whence = SEEK_SET;  // from the start, and a length of 0: to any end the file gets
  for (int tries = 0; fcntl(fd, F_OFD_SETLK, &hold) != 0; ++tries) {
    if ((errno != EAGAIN && errno != EACCES && errno != EINTR) || tries >= kTries) return false;
    nanosleep(&kPause, nullptr);
  }
#else
  (void)fd;
#endif
  return true;
}

}  // namespace

bool WriteInPlace(const std::string& path, const void* data, size_t size, bool* opened) {
  *opened = false;
  // Opened for reading too where the program may read it: the bytes written past the end are
  // read back from it where they are moved into place.
  const int fd = OpenRegularFileToWrite(path);
  if (fd < 0) return false;
  *opened = true;
  struct stat st {};
  bool written = HoldWholeFile(fd) && fstat(fd, &st) == 0;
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
    // Every byte written below the file-size limit (ulimit -f), whether the file grows or already
    // reaches past it: a write past the limit would stop there, the file part new.
    written = written && FitsFileSizeLimit(size) && RecordsHaveRoom(fd) &&
              TakeRoom(fd, st, data, size, block) && WriteAllAt(fd, data, size, 0) &&
              ftruncate(fd, static_cast<off_t>(size)) == 0 && fsync(fd) == 0;
  }
  const int saved = errno;
  if (close(fd) != 0 && written) return false;
  errno = saved;
  return written;
}

}  // namespace sys
