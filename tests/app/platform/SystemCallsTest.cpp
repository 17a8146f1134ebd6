#include "app/platform/SystemCalls.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <csignal>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>

#include "support/CallWatch.h"
#include "support/LeasedFile.h"
#include "support/LoopDisk.h"
#include "support/MemoryLimit.h"
#include "support/NoRoomReservation.h"
#include "support/TestFolders.h"

namespace {

namespace fs = std::filesystem;

class SystemCallsTest : public TestFolders {
 protected:
  // Where the tests run as the superuser, files are the player's: these ids, which no system
  // account has. Run as anyone else, the player is that user.
  static constexpr uid_t kPlayerUid = 54321;
  static constexpr gid_t kPlayerGid = 54321;
  static bool AsSuperuser() { return geteuid() == 0; }
  static uid_t PlayerUid() { return AsSuperuser() ? kPlayerUid : geteuid(); }
  static gid_t PlayerGid() { return AsSuperuser() ? kPlayerGid : getegid(); }
  static struct stat Stat(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) st.st_ino = 0;
    return st;
  }
  // Runs the body as the ordinary player: here, unless the tests run as the superuser; then in a
  // child process that becomes the player, the working folder given to the player first. True
  // when the body returned true and no expectation failed.
  bool AsPlayer(const std::function<void()>& body) {
    if (!AsSuperuser()) {
      body();
      return !HasFailure();
    }
    if (lchown(mWork.c_str(), kPlayerUid, kPlayerGid) != 0) return false;
    for (const auto& entry : fs::recursive_directory_iterator(mWork))
      if (lchown(entry.path().c_str(), kPlayerUid, kPlayerGid) != 0) return false;
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
      if (setgroups(0, nullptr) != 0 || setgid(kPlayerGid) != 0 || setuid(kPlayerUid) != 0) _exit(2);
      body();
      std::fflush(nullptr);
      _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
};

// What is moved aside must never replace what stands at the name it goes to (an older damaged
// file kept there, a link of the player's): the rename fails, says the name is taken, and both
// names hold what they held. To a free name it renames, a link as the link itself.
TEST_F(SystemCallsTest, RenameNoReplaceNeverReplacesWhatStandsThere) {
  const std::string from = (mWork / "settings.dat").string();
  const std::string to = (mWork / "settings.dat.damaged").string();
  const std::string outside = (mWork / "outside.txt").string();
  for (const char* what : {"file", "link to a file", "link to nothing", "folder"}) {
    SCOPED_TRACE(what);
    const std::string kind = what;
    fs::remove_all(to);
    WriteFileBytes(from, "damaged");
    WriteFileBytes(outside, "mine");
    if (kind == "file") {
      WriteFileBytes(to, "kept before");
    } else if (kind == "link to a file") {
      fs::create_symlink(outside, to);
    } else if (kind == "link to nothing") {
      fs::create_symlink(mWork / "nowhere", to);
    } else {
      fs::create_directory(to);
    }
    errno = 0;
    EXPECT_FALSE(sys::RenameNoReplace(from, to));
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(ReadFileBytes(from), "damaged");
    EXPECT_EQ(ReadFileBytes(outside), "mine");
    if (kind == "file") {
      EXPECT_EQ(ReadFileBytes(to), "kept before");
    } else if (kind == "link to a file") {
      EXPECT_EQ(fs::read_symlink(to), fs::path(outside));
    } else if (kind == "link to nothing") {
      EXPECT_EQ(fs::read_symlink(to), mWork / "nowhere");
    } else {
      EXPECT_TRUE(fs::is_empty(to));
    }
  }

  fs::remove_all(to);
  ASSERT_TRUE(sys::RenameNoReplace(from, to));
  EXPECT_FALSE(fs::exists(from));
  EXPECT_EQ(ReadFileBytes(to), "damaged");
  const std::string link = (mWork / "link").string();
  fs::create_symlink(outside, link);
  ASSERT_TRUE(sys::RenameNoReplace(link, link + ".damaged"));
  EXPECT_EQ(fs::read_symlink(link + ".damaged"), fs::path(outside));
  EXPECT_EQ(ReadFileBytes(outside), "mine");
}

// A save replaces the file with a new one (written whole, then renamed over it) that keeps the
// file's owner, group and permission bits where the program may set them. Run as the superuser
// (a player's game started with sudo), the player's file stays the player's, so the player can
// still read and save it; run as the player, the file keeps the player's own ids.
TEST_F(SystemCallsTest, ASaveKeepsTheOwnerGroupAndPermissionsOfTheFileItReplaces) {
  const struct {
    const char* what;
    unsigned mode;
    bool othersGroup;  // a group other than the player's own (only the superuser may give it)
  } cases[] = {
      {"private", 0600, false}, {"shared with a group", 0640, true}, {"readable by all", 0644, false}};
  const std::string file = (mWork / "user1").string();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFileBytes(file, "the player's old profile");
    const gid_t group = c.othersGroup && AsSuperuser() ? kPlayerGid + 1 : PlayerGid();
    if (AsSuperuser()) {
      ASSERT_EQ(chown(file.c_str(), kPlayerUid, group), 0);
    }
    ASSERT_EQ(chmod(file.c_str(), c.mode), 0);
    const ino_t before = Stat(file).st_ino;
    const std::string saved = "the profile saved";
    std::string error;
    bool inPlace = true;
    ASSERT_TRUE(sys::WriteFileAtomicAt(file, saved.data(), saved.size(), &error, &inPlace)) << error;
    EXPECT_FALSE(inPlace);
    const struct stat after = Stat(file);
    EXPECT_NE(after.st_ino, before) << "a new file, renamed over the old one";
    EXPECT_EQ(after.st_uid, PlayerUid());
    EXPECT_EQ(after.st_gid, group);
    EXPECT_EQ(after.st_mode & 0777, c.mode);
    EXPECT_EQ(ReadFileBytes(file), saved);
  }
}

// In a folder the player may not write, no temporary file can be made beside a file: one the
// player may write is written in place (every byte, cut to its new length, its owner and
// permissions as they were), and the writer says it was not atomic. A file the player may not
// write, or none at all, is not saved; nor is any file when the caller does not take a save in
// place. In a folder the player may write, every save is a new file renamed over the old.
// Under an overlay whose upper layer cannot be found (a container's folders, its layers named in
// the machine's own folders), a save in place cannot tell how the file's blocks are written: it is
// whole or refused, and refused where the file system cannot clone. So the cases hold where the
// tests run, and, where the superuser may mount, again under such an overlay made here.
TEST_F(SystemCallsTest, WhereNoTemporaryFileCanBeMadeAWritableFileIsWrittenInPlace) {
  const struct {
    const char* what;
    unsigned folderMode;
    int fileMode;  // -1: no file
    bool takesInPlace;
    const char* newBytes;
    bool saved, inPlace;
  } cases[] = {
      {"writable file, shorter save", 0500, 0644, true, "short", true, true},
      {"writable file, longer save", 0500, 0600, true, "a save longer than the old file was", true, true},
      {"writable file, empty save", 0500, 0644, true, "", true, true},
      {"caller takes no save in place", 0500, 0644, false, "short", false, false},
      {"read-only file", 0500, 0444, true, "short", false, false},
      {"no file", 0500, -1, true, "short", false, false},
      {"writable folder", 0700, 0644, true, "short", true, false},
  };
  const std::string folder = (mWork / "save").string();
  const std::string file = folder + "/settings.dat";
  const std::string old = "the old settings, longer than a short save";
  const auto saveEach = [&] {
    fs::create_directories(folder);
    const bool hidden = loopdisk::UpperLayerHidden(folder);
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      ASSERT_EQ(chmod(folder.c_str(), 0700), 0);
      fs::remove(file);
      if (c.fileMode >= 0) {
        WriteFileBytes(file, old);
        ASSERT_EQ(chmod(file.c_str(), static_cast<mode_t>(c.fileMode)), 0);
      }
      ASSERT_EQ(chmod(folder.c_str(), c.folderMode), 0);
      const ino_t before = Stat(file).st_ino;
      // Where the save in place cannot tell, it is whole or refused.
      const bool wholeOrRefused = hidden && c.inPlace;
      EXPECT_TRUE(AsPlayer([&] {
        const std::string bytes = c.newBytes;
        std::string error;
        bool inPlace = !c.inPlace;
        const bool saved = sys::WriteFileAtomicAt(file, bytes.data(), bytes.size(), &error,
                                                  c.takesInPlace ? &inPlace : nullptr);
        if (wholeOrRefused && !saved) {
          EXPECT_EQ(error, "cannot create temporary file; writing in place failed: Operation not supported");
          return;
        }
        EXPECT_EQ(saved, c.saved) << error;
        if (c.takesInPlace) {
          EXPECT_EQ(inPlace, c.inPlace);
        }
        if (!c.saved) {
          EXPECT_EQ(error, "cannot create temporary file: Permission denied");
        }
      })) << "the run as the player failed";
      ASSERT_EQ(chmod(folder.c_str(), 0700), 0);
      EXPECT_EQ(fs::exists(file), c.fileMode >= 0);
      if (c.fileMode < 0) continue;
      const struct stat after = Stat(file);
      const std::string bytes = ReadFileBytes(file);
      const bool saved = wholeOrRefused ? bytes != old : c.saved;
      EXPECT_EQ(bytes, saved ? std::string(c.newBytes) : old);
      EXPECT_EQ(after.st_mode & 0777, static_cast<unsigned>(c.fileMode));
      EXPECT_EQ(after.st_uid, PlayerUid());
      EXPECT_EQ(after.st_ino == before, !saved || c.inPlace) << "written in place, or a new file";
      EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1)
          << "nothing left beside it";
    }
  };
  saveEach();
  if (!AsSuperuser() || !loopdisk::WhyNoOverlay().empty()) return;
  SCOPED_TRACE("under an overlay whose upper layer is hidden");
  loopdisk::ExpectRunInChild([&] {
    ASSERT_EQ(loopdisk::HideUnderAnOverlay(mWork.string(), (mRoot / "layers").string()), "");
    ASSERT_TRUE(loopdisk::UpperLayerHidden(folder));
    saveEach();
  });
}

// A real small disk, full or nearly, holding a player's file in a folder the player may not
// write: the save goes in place, and it is all or nothing. Where the room the new bytes need is
// there, the file holds them; where it is not, the save is refused and the file keeps its old
// bytes and length, whatever the file system: one that reserves room (ext4, xfs, tmpfs), one that
// cannot (ext3, which answers that it does not), and ext4 made to answer as one that cannot, or
// as a kernel without the call. A file with holes (runs the disk keeps no blocks for) needs room
// even to be written over. A refused save writes no byte over the file's own, nor cuts it to
// another length, at any step (the player's process is ended where it would), and keeps no room;
// but where the file system cannot reserve room, the holes are given theirs by writing the zeros
// they read as.
// The file's blocks are written over where they stand: so a save that does not make the file
// longer needs no room. Which file system holds them the save tells without writing to the file:
// under an overlay (a container's folders), whose name statfs gives for every file in it, its
// upper layer's, found where the overlay names it (mounted at a folder with a blank in its name,
// its layers too, or one of its folders mounted elsewhere). Where that cannot be told, the save
// never writes over an old byte: whole or refused, and refused where the file system (ext4) will
// not clone, the file as it was: an overlay whose upper folder's name leads to another file (a
// tmpfs mounted over the folder after the overlay, as a container's names lead into its own
// folders: nothing there, a file of another length or time, a link of the same, a file of the
// same length and time of modification changed at another time; a name relative to some folder,
// which leads to a file of the same length and time from where the game runs); xfs, whose map of
// the file's blocks (which says whether it shares them) cannot be read. On btrfs, where a block
// written over goes to new room, taking such a file for the one open would mix the old bytes
// with the new on a full disk.
enum class Seen {
  kOnTheDisk,
  kThroughAnOverlay,
  kThroughAMountedOverlayFolder,  // the overlay's folder mounted elsewhere too (a bind mount)
  kUpperHidden,                   // a tmpfs over the upper folder's name
  kUpperHiddenBehindAFileOfAnotherLength,
  kUpperHiddenBehindAFileOfAnotherTime,
  kUpperHiddenBehindALink,  // of the file's length (the length of what it names) and time
  kUpperHiddenBehindAFileOfTheSameLengthAndTime,  // changed at another time (touch -d)
  kUpperNamedFromTheGamesFolder,                  // a name relative to the folder the game runs in
};

struct DiskKind {
  const char* name;
  const char* type;
  Seen seen;
  int reservationAnswer;  // what every request to reserve room is answered; 0: the file system's own
  bool mapsRefused;       // the kernel refuses the player's process the map of the file's blocks
  bool wholeOrRefused;    // the save cannot tell its blocks are written over where they stand
};

void PrintTo(const DiskKind& kind, std::ostream* out) { *out << kind.name; }

class InPlaceSaveOnAFullDiskTest : public SystemCallsTest, public ::testing::WithParamInterface<DiskKind> {};

// The bytes of a file of the size: a different letter at every place, so that bytes mixed from
// two saves do not read as either.
std::string Pattern(size_t size, char first) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(first + (i * 7 + i / 26) % 26);
  return bytes;
}

// The answers of a player's save in a test's child process: its exit status.
enum Answer {
  kSaved = 0,
  kSavedAsANewFile = 1,
  kNoRoom = 10,
  kOther = 11,
  kCannotClone = 12,
  kCannotReserve = 13,
  kTooLarge = 14
};

// The player's save of the file, in a process of its own (forked here, its own filters set up by
// `setUp`, which says false where they could not be); how it ended: an Answer (said on the error
// output where it is kOther), 2 where the process could not be set up.
int SaveAsPlayer(const std::string& file, const std::string& bytes, uid_t player, gid_t group,
                 const std::function<bool()>& setUp) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    if (!setUp()) _exit(2);
    if (setgroups(0, nullptr) != 0 || setgid(group) != 0 || setuid(player) != 0) _exit(2);
    std::string error;
    bool inPlace = false;
    if (sys::WriteFileAtomicAt(file, bytes.data(), bytes.size(), &error, &inPlace))
      _exit(inPlace ? kSaved : kSavedAsANewFile);
    const std::string failed = "cannot create temporary file; writing in place failed: ";
    if (error == failed + std::strerror(ENOSPC)) _exit(kNoRoom);
    if (error == failed + std::strerror(EOPNOTSUPP)) _exit(kCannotClone);
    if (error == failed + std::strerror(ENOSYS)) _exit(kCannotReserve);
    if (error == failed + std::strerror(EFBIG) ||
        error == std::string("write failed: ") + std::strerror(EFBIG))
      _exit(kTooLarge);
    std::fprintf(stderr, "save refused: %s\n", error.c_str());
    std::fflush(nullptr);
    _exit(kOther);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child) return -1;
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGSYS) {
    ADD_FAILURE() << "the save wrote over a byte of the file or cut it to another length";
    return -1;
  }
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) {
    ADD_FAILURE() << "the save wrote past the file-size limit";
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_P(InPlaceSaveOnAFullDiskTest, ARefusedSaveLeavesTheOldBytes) {
  const DiskKind& kind = GetParam();
  const std::string why = loopdisk::WhyNoDisk(kind.type);
  if (!why.empty()) GTEST_SKIP() << why;
  constexpr size_t B = loopdisk::kBlockBytes;
  constexpr long kRoom = -1;  // the disk is not filled beyond the ballast
  const struct {
    const char* what;
    size_t oldSize;
    size_t holeAt, holeBlocks;  // a hole of whole blocks in the old file
    size_t newSize;
    long freeBlocks;
    bool saved;  // where the blocks are written over where they stand
  } cases[] = {
      {"shrinking, disk full", 5 * B + 100, 0, 0, 2 * B + 10, 0, true},
      {"same size, disk full", 3 * B + 500, 0, 0, 3 * B + 500, 0, true},
      {"small, same size, disk full", 263, 0, 0, 263, 0, true},
      {"emptied, disk full", 3 * B, 0, 0, 0, 0, true},
      {"growing within its last block, disk full", 3 * B + 100, 0, 0, 3 * B + 3000, 0, true},
      {"growing by less than a block into a new one, disk full", 3 * B + 3000, 0, 0, 4 * B + 1000, 0, false},
      {"growing by many blocks, disk full", 5 * B + 100, 0, 0, 40 * B, 0, false},
      {"growing from nothing, disk full", 0, 0, 0, 100, 0, false},
      {"growing by many blocks, a few blocks free", 5 * B + 100, 0, 0, 40 * B, 3, false},
      {"growing by a block, a few blocks free", 3 * B + 3000, 0, 0, 4 * B + 1000, 3, true},
      {"growing by many blocks, room on the disk", 5 * B + 100, 0, 0, 40 * B, kRoom, true},
      {"with a hole, same size, disk full", 6 * B, 2 * B, 3, 6 * B, 0, false},
      {"with a hole, growing, room for the hole only", 6 * B, 2 * B, 3, 8 * B, 3, false},
      {"with a hole, same size, room for the hole", 6 * B, 2 * B, 3, 6 * B, 3, true},
      {"with a hole, cut short within it, disk full", 6 * B, 2 * B, 3, 3 * B + 100, 0, false},
      {"with a hole, cut short before it, disk full", 6 * B, 2 * B, 3, B + 5, 0, true},
  };
  if (kind.reservationAnswer != 0) {
    std::fflush(nullptr);
    const pid_t trial = fork();
    ASSERT_GE(trial, 0);
    if (trial == 0) _exit(noroom::RefuseRoomReservations(kind.reservationAnswer) ? 0 : 1);
    int status = 0;
    ASSERT_EQ(waitpid(trial, &status, 0), trial);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
      GTEST_SKIP() << "the kernel would not take the filter";
  }
  const bool overlay = kind.seen != Seen::kOnTheDisk;
  if (overlay) {
    const std::string no = loopdisk::WhyNoOverlay();
    if (!no.empty()) GTEST_SKIP() << no;
  }
  const std::string disk = (mRoot / "disk").string();
  const std::string merged = (mRoot / "merged folder").string();
  const std::string upper = disk + "/upper layer";
  const std::string folder = kind.seen == Seen::kOnTheDisk                      ? disk + "/save"
                             : kind.seen == Seen::kThroughAMountedOverlayFolder ? (mRoot / "mounted").string()
                                                                                : merged + "/save";
  const std::string file = folder + "/user1";
  const bool hidden = kind.seen >= Seen::kUpperHidden;
  const std::string decoy = upper + "/save/user1";  // what the upper folder's name leads to, hidden
  // The file system clones: where a save cannot tell, it saves where there is room.
  const bool clones = std::string(kind.type) == "xfs" || std::string(kind.type) == "btrfs";

  const auto onTheDisk = [&] {
    // The disk is this process's own: it goes when the process ends, however it ends.
    // btrfs sets aside room for its own records of a change far beyond what they take: on a disk
    // with room for the largest case only, no file could be made.
    const bool btrfs = std::string(kind.type) == "btrfs";
    ASSERT_EQ(loopdisk::MountNewDisk(kind.type, (mRoot / "disk.img").string(), btrfs ? 32 : 8, disk), "");
    if (overlay) {
      for (const char* layer : {"/lower layer", "/upper layer", "/work layer"})
        ASSERT_EQ(mkdir((disk + layer).c_str(), 0755), 0);
      if (kind.seen == Seen::kUpperNamedFromTheGamesFolder) {
        // Named from the disk's folder, where the overlay is mounted from (and the game runs).
        ASSERT_EQ(chdir(disk.c_str()), 0);
        ASSERT_EQ(loopdisk::MountOverlay("lower layer", "upper layer", "work layer", merged), "");
      } else {
        ASSERT_EQ(loopdisk::MountOverlay(disk + "/lower layer", upper, disk + "/work layer", merged), "");
      }
      ASSERT_EQ(mkdir((merged + "/save").c_str(), 0755), 0);
      if (kind.seen == Seen::kThroughAMountedOverlayFolder) {
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
        ASSERT_EQ(mount((merged + "/save").c_str(), folder.c_str(), nullptr, MS_BIND, nullptr), 0);
      }
      if (hidden) {
        ASSERT_EQ(mount("tmpfs", upper.c_str(), "tmpfs", 0, "mode=0755"), 0);
        ASSERT_EQ(mkdir((upper + "/save").c_str(), 0755), 0);
      }
    } else {
      ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);  // the superuser's: the player may not write it
    }
    // Room for the largest case only (a save that cannot tell asks for room for 64 blocks more
    // than its bytes): each case's own fill is short.
    ASSERT_EQ(loopdisk::FillLeaving(disk, btrfs ? 2048 : 160, "ballast"), "");
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      unlink(file.c_str());
      unlink(decoy.c_str());
      loopdisk::RemoveFill(disk);
      const std::string old = Pattern(c.oldSize, 'a');
      {
        const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0640);
        ASSERT_GE(fd, 0) << std::strerror(errno);
        const size_t holeEnd = c.holeAt + c.holeBlocks * B;
        ASSERT_EQ(pwrite(fd, old.data(), c.holeAt, 0), static_cast<ssize_t>(c.holeAt));
        const size_t rest = c.holeBlocks == 0 ? c.oldSize : c.oldSize - holeEnd;
        const size_t restAt = c.oldSize - rest;
        ASSERT_EQ(pwrite(fd, old.data() + restAt, rest, static_cast<off_t>(restAt)),
                  static_cast<ssize_t>(rest));
        ASSERT_EQ(fchown(fd, kPlayerUid, kPlayerGid), 0);
        close(fd);
      }
      std::string before = old;
      before.replace(c.holeAt, c.holeBlocks * B, c.holeBlocks * B, '\0');
      ASSERT_TRUE(ReadFileBytes(file) == before);
      if (c.holeBlocks > 0) {
        ASSERT_LT(Stat(file).st_blocks * 512, static_cast<off_t>(c.oldSize)) << "the hole takes no room";
      }
      if (hidden && kind.seen != Seen::kUpperHidden) {
        // What the hidden name leads to: the file's length and time, but for one of them.
        const struct stat st = Stat(file);
        struct timespec times[2] = {st.st_mtim, st.st_mtim};
        if (kind.seen == Seen::kUpperHiddenBehindAFileOfAnotherTime)
          times[1].tv_nsec = (st.st_mtim.tv_nsec + 1) % 1000000000;
        if (kind.seen == Seen::kUpperHiddenBehindALink) {
          if (c.oldSize > 0 && c.oldSize < 4096) {
            ASSERT_EQ(symlink(std::string(c.oldSize, 'x').c_str(), decoy.c_str()), 0);
          }
        } else {
          WriteFileBytes(decoy, kind.seen == Seen::kUpperHiddenBehindAFileOfAnotherLength ? old + "x" : old);
        }
        if (fs::is_symlink(decoy) || fs::exists(decoy)) {
          ASSERT_EQ(utimensat(AT_FDCWD, decoy.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
        }
        if (kind.seen == Seen::kUpperHiddenBehindAFileOfTheSameLengthAndTime) {
          // Changed at another time than the file: the clock's next step, where both changed
          // within one (a change of its mode to the same mode changes it again).
          while (Stat(decoy).st_ctim.tv_sec == Stat(file).st_ctim.tv_sec &&
                 Stat(decoy).st_ctim.tv_nsec == Stat(file).st_ctim.tv_nsec)
            ASSERT_EQ(chmod(decoy.c_str(), Stat(decoy).st_mode & 07777), 0);
          ASSERT_EQ(Stat(decoy).st_size, Stat(file).st_size);
          ASSERT_EQ(Stat(decoy).st_mtim.tv_sec, Stat(file).st_mtim.tv_sec);
          ASSERT_EQ(Stat(decoy).st_mtim.tv_nsec, Stat(file).st_mtim.tv_nsec);
        }
      }
      if (c.freeBlocks != kRoom) {
        const std::string unfilled = loopdisk::FillLeaving(disk, static_cast<unsigned long>(c.freeBlocks));
        ASSERT_EQ(unfilled, "");
      }
      const struct stat was = Stat(file);
      const std::string bytes = Pattern(c.newSize, 'A');
      // The map of a file's blocks is asked for only where an old byte would be written over.
      const bool wholeOrRefused =
          kind.wholeOrRefused && (!kind.mapsRefused || std::min(c.oldSize, c.newSize) > 0);
      const bool saved = wholeOrRefused ? c.freeBlocks == kRoom && clones : c.saved;
      // Where the file system reserves, a refused save writes nothing over the file's bytes at any
      // step; where it cannot, it fills the holes of a file with zeros first.
      const bool fillsHoles = c.holeBlocks > 0 && !wholeOrRefused &&
                              (kind.reservationAnswer != 0 || std::string(kind.type) == "ext3");
      const int answer = SaveAsPlayer(file, bytes, kPlayerUid, kPlayerGid, [&] {
        return (kind.reservationAnswer == 0 || noroom::RefuseRoomReservations(kind.reservationAnswer)) &&
               (!kind.mapsRefused || noroom::RefuseFileMaps()) &&
               (saved || fillsHoles || noroom::KillWritesBefore(static_cast<unsigned>(c.oldSize)));
      });
      ASSERT_NE(answer, 2) << "the player's process could not be set up";
      EXPECT_EQ(answer, saved                                     ? kSaved
                        : wholeOrRefused && c.freeBlocks == kRoom ? kCannotClone
                                                                  : kNoRoom)
          << "0: saved in place, 10: refused for want of room, 12: refused, no clones";
      const std::string after = ReadFileBytes(file);
      EXPECT_EQ(after.size(), saved ? c.newSize : c.oldSize);
      EXPECT_TRUE(after == (saved ? bytes : before)) << (saved ? "not the new bytes" : "not the old bytes");
      const struct stat st = Stat(file);
      EXPECT_EQ(st.st_ino, was.st_ino) << "written where it stands";
      if (!saved && c.holeBlocks == 0) {
        EXPECT_LE(st.st_blocks, was.st_blocks) << "a refused save keeps no room";
      }
      EXPECT_EQ(st.st_mode & 0777, 0640u);
      EXPECT_EQ(st.st_uid, kPlayerUid);
      EXPECT_EQ(st.st_gid, kPlayerGid);
      EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1)
          << "nothing left beside it";
    }
  };
  loopdisk::ExpectRunInChild(onTheDisk);
}

INSTANTIATE_TEST_SUITE_P(
    FileSystems, InPlaceSaveOnAFullDiskTest,
    ::testing::Values(
        DiskKind{"ext3", "ext3", Seen::kOnTheDisk, 0, false, false},
        DiskKind{"ext4", "ext4", Seen::kOnTheDisk, 0, false, false},
        DiskKind{"ext4_answering_EOPNOTSUPP", "ext4", Seen::kOnTheDisk, EOPNOTSUPP, false, false},
        DiskKind{"ext4_answering_ENOSYS", "ext4", Seen::kOnTheDisk, ENOSYS, false, false},
        DiskKind{"ext3_answering_ENOSYS", "ext3", Seen::kOnTheDisk, ENOSYS, false, false},
        DiskKind{"tmpfs", "tmpfs", Seen::kOnTheDisk, 0, false, false},
        DiskKind{"xfs", "xfs", Seen::kOnTheDisk, 0, false, false},
        DiskKind{"xfs_without_maps", "xfs", Seen::kOnTheDisk, 0, true, true},
        DiskKind{"ext4_under_an_overlay", "ext4", Seen::kThroughAnOverlay, 0, false, false},
        DiskKind{"ext4_under_an_overlay_folder_mounted_elsewhere", "ext4",
                 Seen::kThroughAMountedOverlayFolder, 0, false, false},
        DiskKind{"ext4_under_an_overlay_upper_hidden", "ext4", Seen::kUpperHidden, 0, false, true},
        DiskKind{"ext4_under_an_overlay_upper_hidden_by_another_length", "ext4",
                 Seen::kUpperHiddenBehindAFileOfAnotherLength, 0, false, true},
        DiskKind{"ext4_under_an_overlay_upper_hidden_by_another_time", "ext4",
                 Seen::kUpperHiddenBehindAFileOfAnotherTime, 0, false, true},
        DiskKind{"ext4_under_an_overlay_upper_hidden_by_a_link", "ext4", Seen::kUpperHiddenBehindALink, 0,
                 false, true},
        DiskKind{"ext4_under_an_overlay_upper_named_relative", "ext4", Seen::kUpperNamedFromTheGamesFolder, 0,
                 false, true},
        DiskKind{"btrfs_under_an_overlay_upper_hidden_by_the_same_length_and_time", "btrfs",
                 Seen::kUpperHiddenBehindAFileOfTheSameLengthAndTime, 0, false, true}),
    [](const ::testing::TestParamInfo<DiskKind>& info) { return std::string(info.param.name); });

// How a file's bytes read after a save that should have left them old or new: where they are
// neither, how many of the first bytes are new and how many after them old.
std::string Described(const std::string& after, const std::string& old, const std::string& bytes) {
  if (after == bytes) return "the new bytes";
  if (after == old) return "the old bytes";
  size_t same = 0;
  while (same < after.size() && same < bytes.size() && after[same] == bytes[same]) ++same;
  size_t kept = 0;
  while (same + kept < after.size() && same + kept < old.size() && after[same + kept] == old[same + kept])
    ++kept;
  return "a mix: " + std::to_string(after.size()) + " bytes, the first " + std::to_string(same) +
         " new, then " + std::to_string(kept) + " old" + (same + kept == after.size() ? "" : ", then others");
}

// A save whose bytes would reach past the file-size limit (ulimit -f) is refused before a byte of
// it is written, whichever way it is made: a new file renamed over the old one (its temporary
// file removed), the file written where it stands (a folder the player may not write), also one
// already longer than the limit that does not grow, where a write at any offset past the limit
// fails, and, on a disk whose blocks go to new room when written (btrfs), the copy written past
// the old end, which reaches past the limit where the new bytes alone would not. Nothing is
// written past the limit: the system's signal for such a write is left to end the player's
// process, and never comes. A save within the limit is written.
TEST_F(SystemCallsTest, ASaveThatWouldWritePastTheFileSizeLimitIsRefusedBeforeAByteIsWritten) {
  if (!AsSuperuser()) GTEST_SKIP() << "the player's saves are run as another user";
  const struct {
    const char* what;
    bool onBtrfs;
    bool folderWritable;  // else the file is written where it stands
    size_t oldSize, newSize;
    rlim_t limit;
    int answer;
  } cases[] = {
      {"a new file, longer than the limit", false, true, 100, 5000, 4096, kTooLarge},
      {"a new file, as long as the limit", false, true, 100, 4096, 4096, kSavedAsANewFile},
      {"in place, growing past the limit", false, false, 3000, 5000, 4096, kTooLarge},
      {"in place, already past the limit, the same length", false, false, 6000, 6000, 4096, kTooLarge},
      {"in place, already past the limit, shorter but past it", false, false, 9000, 5000, 4096, kTooLarge},
      {"in place, already past the limit, cut to it", false, false, 9000, 4096, 4096, kSaved},
      {"in place by a copy past the end, which passes the limit", true, false, 3000, 3000, 6000, kTooLarge},
      {"in place by a copy past the end, within the limit", true, false, 3000, 3000, 8192, kSaved},
  };
  const auto saveEach = [&](bool onBtrfs, const std::string& folder) {
    const std::string file = folder + "/user1";
    for (const auto& c : cases) {
      if (c.onBtrfs != onBtrfs) continue;
      SCOPED_TRACE(c.what);
      ASSERT_EQ(chmod(folder.c_str(), 0700), 0);
      unlink(file.c_str());
      const std::string old = Pattern(c.oldSize, 'a');
      WriteFileBytes(file, old);
      ASSERT_EQ(chown(file.c_str(), kPlayerUid, kPlayerGid), 0);
      ASSERT_EQ(chown(folder.c_str(), kPlayerUid, kPlayerGid), 0);
      ASSERT_EQ(chmod(folder.c_str(), c.folderWritable ? 0700 : 0500), 0);
      const ino_t before = Stat(file).st_ino;
      const std::string bytes = Pattern(c.newSize, 'A');
      const int answer = SaveAsPlayer(file, bytes, kPlayerUid, kPlayerGid, [&] {
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = c.limit;
        return std::signal(SIGXFSZ, SIG_DFL) != SIG_ERR && setrlimit(RLIMIT_FSIZE, &limit) == 0;
      });
      ASSERT_EQ(chmod(folder.c_str(), 0700), 0);
      EXPECT_EQ(answer, c.answer) << "0: saved in place, 1: saved as a new file, 14: refused as too large";
      const bool saved = c.answer != kTooLarge;
      const std::string after = ReadFileBytes(file);
      EXPECT_EQ(after.size(), saved ? c.newSize : c.oldSize);
      EXPECT_TRUE(after == (saved ? bytes : old)) << Described(after, old, bytes);
      if (!c.folderWritable) {
        EXPECT_EQ(Stat(file).st_ino, before) << "written where it stands";
      }
      EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1)
          << "nothing left beside it";
    }
  };
  const std::string folder = (mWork / "save").string();
  fs::create_directories(folder);
  saveEach(false, folder);
  const std::string why = loopdisk::WhyNoDisk("btrfs");
  if (!why.empty()) GTEST_SKIP() << why;
  const std::string disk = (mRoot / "disk").string();
  loopdisk::ExpectRunInChild([&] {
    ASSERT_EQ(loopdisk::MountNewDisk("btrfs", (mRoot / "disk.img").string(), 32, disk), "");
    ASSERT_EQ(mkdir((disk + "/save").c_str(), 0700), 0);
    saveEach(true, disk + "/save");
  });
}

// A file saved in place (a folder the player may not write) that another program holds under a
// lease (a file server sharing it) is opened as a plain open opens it: once that program lets go,
// the save writes it, never refused for it; also where /proc is not there (a bare container).
TEST_F(SystemCallsTest, AFileAnotherProgramHoldsUnderALeaseIsSavedInPlaceOnceItLetsGo) {
  if (!AsSuperuser()) GTEST_SKIP() << "the player's saves are run as another user";
  const std::string folder = (mWork / "save").string();
  const std::string file = folder + "/user1";
  fs::create_directories(folder);  // the superuser's: the player may not write it
  for (const bool withoutProc : {false, true}) {
    SCOPED_TRACE(withoutProc ? "without /proc" : "with /proc");
    WriteFileBytes(file, Pattern(3000, 'a'));
    ASSERT_EQ(chown(file.c_str(), kPlayerUid, kPlayerGid), 0);
    const ino_t before = Stat(file).st_ino;
    const LeasedFile lease(file, "written by the holder as it lets go");
    if (!lease.Why().empty()) GTEST_SKIP() << lease.Why();
    const std::string bytes = Pattern(2000, 'A');
    const int answer = SaveAsPlayer(file, bytes, kPlayerUid, kPlayerGid, [&] {
      const std::string why = withoutProc ? HideProc() : std::string();
      if (!why.empty()) std::fprintf(stderr, "%s\n", why.c_str());
      return why.empty();
    });
    if (answer == 2 && withoutProc) {
      std::printf("not tried without /proc: it could not be hidden\n");
      continue;
    }
    EXPECT_EQ(answer, kSaved) << "0: saved in place";
    EXPECT_TRUE(ReadFileBytes(file) == bytes) << "not the save's bytes";
    EXPECT_EQ(Stat(file).st_ino, before) << "written where it stands";
  }
}

// What takes a saved file's place the moment before it is opened to be saved in place (a folder
// the player may not write) is never written through nor waited on: a pipe, or a link to another
// file. The save is refused at once, saying why, and the file a link leads to is left as it was.
TEST_F(SystemCallsTest, WhatTakesAFilesPlaceAsItIsSavedInPlaceIsRefusedAtOnceSayingWhy) {
  if (!AsSuperuser()) GTEST_SKIP() << "the player's saves are run as another user";
  const struct {
    const char* what;
    bool pipe;  // else a link to another file
    int why;
  } cases[] = {{"a pipe", true, EINVAL}, {"a link to another file", false, ELOOP}};
  const std::string folder = (mWork / "save").string();
  const std::string file = folder + "/user1";
  const std::string other = (mWork / "other").string();
  fs::create_directories(folder);  // the superuser's: the player may not write it
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(file);
    WriteFileBytes(file, "the player's file");
    ASSERT_EQ(chown(file.c_str(), kPlayerUid, kPlayerGid), 0);
    WriteFileBytes(other, "another file");
    ASSERT_EQ(chown(other.c_str(), kPlayerUid, kPlayerGid), 0);
    const auto save = [&] {
      bool taken = false;
      const bool watched = callwatch::Watch([&](const callwatch::Call& call) {
        if (call.pause || call.path != file || taken) return callwatch::Answer::Run();
        taken = true;  // another program, the superuser's, puts its own thing there first
        const std::string made = folder + "/made";
        if (c.pipe ? mkfifo(made.c_str(), 0666) == 0 : symlink(other.c_str(), made.c_str()) == 0)
          rename(made.c_str(), file.c_str());
        return callwatch::Answer::Run();
      });
      if (!watched || !callwatch::OnlyThisThreadBecomes(kPlayerUid, kPlayerGid)) return false;
      std::string error;
      bool inPlace = false;
      const bool saved = sys::WriteFileAtomicAt(file, "new bytes", 9, &error, &inPlace);
      std::fprintf(stderr, "taken: %d; saved: %d; %s\n", taken, saved, error.c_str());
      return taken && !saved &&
             error == std::string("cannot create temporary file; writing in place failed: ") +
                          std::strerror(c.why);
    };
    EXPECT_TRUE(memorylimit::RunChild(save, size_t{256} << 20, memorylimit::CpuSeconds(60), 60.0) ==
                memorylimit::ChildEnd::kPassed);
    EXPECT_EQ(ReadFileBytes(other), "another file");
  }
}

// A real small disk that can clone a file's blocks (btrfs, xfs), full or nearly, holding a
// player's file in a folder the player may not write, the file kept in one of these ways:
//   - on a btrfs disk, written over by btrfs as it writes every change: to new room;
//   - through an overlay whose layers are on the disk (a container's folders, where the file
//     system named is the overlay): a file already in the upper layer, written to new room as on
//     the disk; or one only in the lower layer, copied up into the upper one as the save opens
//     it, its blocks shared with the lower file's (and so copied when written; on xfs too);
//   - on a btrfs disk, marked to be written over where it stands (chattr +C, as a file made in a
//     folder so marked is);
//   - sharing its blocks with a copy made by cloning (cp --reflink), which are copied when
//     written: on xfs, and on btrfs marked no copy on write.
// Where writing over a byte needs room as a new byte does, a save that does not make the file
// longer (or makes it shorter) needs room for all its bytes. The save in place is whole or
// refused: the file afterwards is byte for byte the new one (and the save says it saved) or the
// old one (and the save says it was refused, for want of room), never a mix, nor longer than
// either; a refused save keeps no room either. With room on the disk it saves, a file the file
// system keeps among its own records (a small one) too. Where the file system will not clone, or
// the system answers that it cannot reserve room, nothing is written over: the save is refused
// (without the room asked for first, a disk filled to its last block would take part of the new
// bytes and then not let the file be cut back). A file written over where it stands needs room
// only for its growth and for the file system's own records of the write, not for its bytes: it
// is saved with a few hundred KB free, and wherever clones and reservations are refused.
using loopdisk::CopyOnWriteLayout;
using loopdisk::Kept;

class InPlaceSaveOnACopyOnWriteDiskTest : public SystemCallsTest,
                                          public ::testing::WithParamInterface<CopyOnWriteLayout> {};

TEST_P(InPlaceSaveOnACopyOnWriteDiskTest, IsWholeOrRefused) {
  const CopyOnWriteLayout& layout = GetParam();
  const bool overlay = layout.UnderOverlay();
  const std::string why = loopdisk::WhyNoLayout(layout);
  if (!why.empty()) GTEST_SKIP() << why;
  constexpr size_t KB = 1024;
  constexpr size_t MB = 1024 * KB;
  constexpr long kRoom = -1;  // the disk is not filled
  enum Refused { kNothing, kClones, kReservations };
  // Saved, or refused for want of room; on a disk this full, whether the file system's own
  // records of the write still fit depends on what was written on it before.
  constexpr int kWhole = -1;
  const struct {
    const char* what;
    size_t oldSize, newSize;
    long freeKB;
    Refused refused;  // what the kernel refuses the player's process
    int copied;       // the Answer where written blocks move to new room
    int inPlace;      // and where they are written over where they stand
  } cases[] = {
      {"1 MB, same size, 128 KB free", MB - 100, MB - 100, 128, kNothing, kNoRoom, kWhole},
      {"1 MB, same size, 384 KB free", MB - 100, MB - 100, 384, kNothing, kNoRoom, kSaved},
      {"1 MB, same size, 768 KB free", MB - 100, MB - 100, 768, kNothing, kNoRoom, kSaved},
      {"1 MB, shorter by 100 KB, 128 KB free", MB - 100, MB - 100 * KB, 128, kNothing, kNoRoom, kWhole},
      {"1 MB, shorter by 100 KB, 384 KB free", MB - 100, MB - 100 * KB, 384, kNothing, kNoRoom, kSaved},
      {"1 MB, shorter by 100 KB, 768 KB free", MB - 100, MB - 100 * KB, 768, kNothing, kNoRoom, kSaved},
      {"1 MB, longer by 256 KB, 128 KB free", MB - 100, MB + 256 * KB + 7, 128, kNothing, kNoRoom, kNoRoom},
      {"1 MB, longer by 256 KB, 384 KB free", MB - 100, MB + 256 * KB + 7, 384, kNothing, kNoRoom, kNoRoom},
      {"1 MB, longer by 256 KB, 768 KB free", MB - 100, MB + 256 * KB + 7, 768, kNothing, kNoRoom, kSaved},
      {"64 KB, same size, 32 KB free", 64 * KB, 64 * KB, 32, kNothing, kNoRoom, kNoRoom},
      {"1 MB, shrinking to half, 256 KB free", MB - 100, MB / 2 + 3, 256, kNothing, kNoRoom, kWhole},
      {"1 MB, same size, 2 MB free", MB - 100, MB - 100, 2048, kNothing, kSaved, kSaved},
      {"1 MB, same size, room", MB - 100, MB - 100, kRoom, kNothing, kSaved, kSaved},
      {"1 MB, growing by half, room", MB - 100, MB + MB / 2 + 1, kRoom, kNothing, kSaved, kSaved},
      {"1 MB, shrinking to half, room", MB - 100, MB / 2 + 3, kRoom, kNothing, kSaved, kSaved},
      {"1 MB, emptied, room", MB, 0, kRoom, kNothing, kSaved, kSaved},
      {"small, growing, room", 100, 3000, kRoom, kNothing, kSaved, kSaved},
      {"from nothing, room", 0, 5000, kRoom, kNothing, kSaved, kSaved},
      {"1 MB, same size, room, no clones", MB - 100, MB - 100, kRoom, kClones, kCannotClone, kSaved},
      {"1 MB, same size, room, no reservations", MB - 100, MB - 100, kRoom, kReservations, kCannotReserve,
       kSaved},
  };
  const std::string disk = (mRoot / "disk").string();
  const std::string merged = (mRoot / "merged").string();
  const std::string lower = disk + "/lower";
  const std::string upper = disk + "/upper";
  const std::string work = disk + "/work";
  const std::string folder = (overlay ? merged : disk) + "/save";
  const std::string file = folder + "/user1";
  // Where the old file is written: in the lower layer itself, for a file only there.
  const std::string oldFile = layout.kept == Kept::kLowerLayer ? lower + "/save/user1" : file;

  const auto onTheDisk = [&] {
    // The disk is this process's own: it goes when the process ends, however it ends.
    ASSERT_EQ(loopdisk::MountNewDisk(layout.type, (mRoot / "disk.img").string(), 32, disk), "");
    if (overlay) {
      for (const std::string& made : {lower, lower + "/save", upper, work})
        ASSERT_EQ(mkdir(made.c_str(), 0755), 0);
    } else {
      ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);  // the superuser's: the player may not write it
    }
    if (layout.kept == Kept::kNoCopyOnWrite) {
      ASSERT_EQ(loopdisk::MarkNoCopyOnWrite(folder), "");
    }
    // Room for the largest case only: each case's own fill is short.
    ASSERT_EQ(loopdisk::FillLeaving(disk, 8 * MB / loopdisk::kBlockBytes, "ballast"), "");
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      if (overlay) {
        // A fresh overlay for each case: a lower layer changed under a mounted overlay is not
        // what the overlay shows.
        umount2(merged.c_str(), MNT_DETACH);
        loopdisk::RemoveFill(disk);
        unlink((lower + "/save/user1").c_str());
        fs::remove_all(upper);
        fs::remove_all(work);
        ASSERT_EQ(mkdir(upper.c_str(), 0755), 0);
        ASSERT_EQ(mkdir(work.c_str(), 0755), 0);
      } else {
        unlink(file.c_str());
        loopdisk::RemoveFill(disk);
      }
      const std::string old = Pattern(c.oldSize, 'a');
      if (layout.kept != Kept::kLowerLayer && overlay) {
        ASSERT_EQ(loopdisk::MountOverlay(lower, upper, work, merged), "");
      }
      {
        const int fd = open(oldFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0640);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(write(fd, old.data(), old.size()), static_cast<ssize_t>(old.size()));
        ASSERT_EQ(fchown(fd, kPlayerUid, kPlayerGid), 0);
        ASSERT_EQ(fsync(fd), 0);
        if (layout.kept == Kept::kNoCopyOnWrite) {
          int flags = 0;
          ASSERT_EQ(ioctl(fd, FS_IOC_GETFLAGS, &flags), 0);
          ASSERT_NE(flags & FS_NOCOW_FL, 0) << "the file is made no copy on write, as its folder";
        }
        close(fd);
      }
      if (layout.kept == Kept::kLowerLayer) {
        ASSERT_EQ(loopdisk::MountOverlay(lower, upper, work, merged), "");
        ASSERT_FALSE(fs::exists(upper + "/save/user1")) << "only in the lower layer";
      }
      if (layout.reflinked) {
        ASSERT_EQ(loopdisk::Reflink(oldFile, disk + "/copy"), "");
      }
      if (c.freeKB != kRoom) {
        const unsigned long blocks = static_cast<unsigned long>(c.freeKB) * KB / loopdisk::kBlockBytes;
        ASSERT_EQ(loopdisk::FillLeaving(disk, blocks), "");
      }
      const struct stat before = Stat(file);
      const std::string bytes = Pattern(c.newSize, 'A');
      int answer = layout.writtenOver ? c.inPlace : c.copied;
      const int status = SaveAsPlayer(file, bytes, kPlayerUid, kPlayerGid, [&] {
        return (c.refused != kClones || noroom::RefuseClones()) &&
               (c.refused != kReservations || noroom::RefuseRoomReservations(ENOSYS)) &&
               (answer == kSaved || answer == kWhole ||
                noroom::KillWritesBefore(static_cast<unsigned>(c.oldSize)));
      });
      if (status == 2) {
        ADD_FAILURE() << "the player's process could not be set up (the kernel would not take the filter)";
        continue;
      }
      if (answer == kWhole && (status == kSaved || status == kNoRoom)) answer = status;
      EXPECT_EQ(status, answer)
          << "0: saved in place, 10: refused for want of room, 12: refused, no clones, 13: refused, no "
             "reservations";
      const bool saved = answer == kSaved;
      const std::string after = ReadFileBytes(file);
      EXPECT_EQ(after.size(), saved ? c.newSize : c.oldSize);
      EXPECT_TRUE(after == (saved ? bytes : old)) << Described(after, old, bytes);
      const struct stat st = Stat(file);
      EXPECT_EQ(st.st_ino, before.st_ino) << "written where it stands";
      if (!saved) {
        // xfs, cutting a file that ends in a block it shares (to give back what was set aside past
        // its end), copies that block, and sets aside its usual run of 32 blocks for such copies
        // beside it: room it gives back itself, where room runs short.
        const blkcnt_t copies = std::string(layout.type) == "xfs" ? 32 * loopdisk::kBlockBytes / 512 : 0;
        EXPECT_LE(st.st_blocks, before.st_blocks + copies) << "a refused save keeps no room";
      }
      EXPECT_EQ(st.st_mode & 0777, 0640u);
      EXPECT_EQ(st.st_uid, kPlayerUid);
      EXPECT_EQ(st.st_gid, kPlayerGid);
      EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1)
          << "nothing left beside it";
    }
  };
  loopdisk::ExpectRunInChild(onTheDisk);
}

INSTANTIATE_TEST_SUITE_P(Layouts, InPlaceSaveOnACopyOnWriteDiskTest,
                         ::testing::ValuesIn(loopdisk::CopyOnWriteLayouts()),
                         [](const ::testing::TestParamInfo<CopyOnWriteLayout>& info) {
                           return std::string(info.param.name);
                         });

// A file system the save does not name writes a file's blocks over where they stand: a player's
// file on ramfs (which cannot set room aside: the room is taken by writing the new end first) is
// saved in place as on ext4, with room on the disk, the file shrinking, keeping its length,
// growing or emptied.
TEST_F(SystemCallsTest, OnAFileSystemTheSaveDoesNotNameAFileIsSavedInPlace) {
  const std::string why = loopdisk::WhyNoDisk("ramfs");
  if (!why.empty()) GTEST_SKIP() << why;
  constexpr size_t B = loopdisk::kBlockBytes;
  const struct {
    const char* what;
    size_t oldSize, newSize;
  } cases[] = {
      {"shrinking", 5 * B + 100, 2 * B + 10},
      {"same size", 3 * B + 500, 3 * B + 500},
      {"growing by many blocks", 5 * B + 100, 40 * B},
      {"emptied", 3 * B, 0},
      {"growing from nothing", 0, 100},
  };
  const std::string disk = (mRoot / "disk").string();
  const std::string folder = disk + "/save";
  const std::string file = folder + "/user1";
  loopdisk::ExpectRunInChild([&] {
    ASSERT_EQ(loopdisk::MountNewDisk("ramfs", (mRoot / "disk.img").string(), 8, disk), "");
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);  // the superuser's: the player may not write it
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      WriteFileBytes(file, Pattern(c.oldSize, 'a'));
      ASSERT_EQ(chown(file.c_str(), kPlayerUid, kPlayerGid), 0);
      const ino_t before = Stat(file).st_ino;
      const std::string bytes = Pattern(c.newSize, 'A');
      EXPECT_EQ(SaveAsPlayer(file, bytes, kPlayerUid, kPlayerGid, [] { return true; }), kSaved)
          << "0: saved in place, 12: refused, no clones";
      EXPECT_TRUE(ReadFileBytes(file) == bytes) << "not the new bytes";
      EXPECT_EQ(Stat(file).st_ino, before) << "written where it stands";
    }
  });
}

// Room a file set aside and never wrote (fallocate; it reads as zeros) is its own, as a written
// block is: where the file system writes a file's own blocks over where they stand, it writes that
// room there too, and a save needs none for it. So a player's file of 1 MB holding such room is
// saved in place on xfs made without clones (which could not move a copy into place), and on
// btrfs marked no copy on write with too little room free for a copy of it; on btrfs not so
// marked, where every block written goes to new room, the save is refused there, the file as it
// was.
TEST_F(SystemCallsTest, RoomAFileSetAsideAndNeverWroteIsWrittenOverWhereItStands) {
  constexpr size_t KB = 1024;
  constexpr size_t MB = 1024 * KB;
  constexpr long kRoom = -1;  // the disk is not filled
  const struct {
    const char* what;
    const char* disk;
    bool noCopyOnWrite;  // the file is marked no copy on write (btrfs)
    size_t newSize;
    long freeKB;
    int answer;
  } cases[] = {
      {"same size, room", "xfs", false, MB - 100, kRoom, kSaved},
      {"shorter by 100 KB, room", "xfs", false, MB - 100 * KB, kRoom, kSaved},
      {"longer by 256 KB, room", "xfs", false, MB + 256 * KB + 7, kRoom, kSaved},
      {"no copy on write, same size, 384 KB free", "btrfs", true, MB - 100, 384, kSaved},
      {"no copy on write, shorter by 100 KB, 384 KB free", "btrfs", true, MB - 100 * KB, 384, kSaved},
      {"same size, 384 KB free", "btrfs", false, MB - 100, 384, kNoRoom},
  };
  // The old file: its room set aside whole, then all written but from its 64th KB to its middle.
  const size_t oldSize = MB - 100;
  const size_t unwrittenAt = 64 * KB;
  const size_t unwrittenEnd = MB / 2;
  std::string old = Pattern(oldSize, 'a');
  old.replace(unwrittenAt, unwrittenEnd - unwrittenAt, unwrittenEnd - unwrittenAt, '\0');
  const std::string disk = (mRoot / "disk").string();
  for (const char* type : {"xfs", "btrfs"}) {
    SCOPED_TRACE(type);
    const std::string why = loopdisk::WhyNoDisk(type);
    if (!why.empty()) {
      std::printf("%s: %s\n", type, why.c_str());
      continue;
    }
    loopdisk::ExpectRunInChild([&] {
      // xfs made without clones: a save that could not tell would be refused whatever the room.
      ASSERT_EQ(loopdisk::MountNewDisk(type, (mRoot / "disk.img").string(), 32, disk, false, false), "");
      // The superuser's folders: the player may not write them.
      ASSERT_EQ(mkdir((disk + "/save").c_str(), 0755), 0);
      ASSERT_EQ(mkdir((disk + "/marked").c_str(), 0755), 0);
      if (std::string(type) == "btrfs") {
        ASSERT_EQ(loopdisk::MarkNoCopyOnWrite(disk + "/marked"), "");
      }
      // Room for the largest case only: each case's own fill is short.
      ASSERT_EQ(loopdisk::FillLeaving(disk, 8 * MB / loopdisk::kBlockBytes, "ballast"), "");
      for (const auto& c : cases) {
        if (std::string(c.disk) != type) continue;
        SCOPED_TRACE(c.what);
        const std::string file = disk + (c.noCopyOnWrite ? "/marked" : "/save") + "/user1";
        unlink(file.c_str());
        loopdisk::RemoveFill(disk);
        {
          const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0640);
          ASSERT_GE(fd, 0);
          ASSERT_EQ(fallocate(fd, 0, 0, static_cast<off_t>(oldSize)), 0);
          ASSERT_EQ(pwrite(fd, old.data(), unwrittenAt, 0), static_cast<ssize_t>(unwrittenAt));
          ASSERT_EQ(
              pwrite(fd, old.data() + unwrittenEnd, oldSize - unwrittenEnd, static_cast<off_t>(unwrittenEnd)),
              static_cast<ssize_t>(oldSize - unwrittenEnd));
          ASSERT_EQ(fsync(fd), 0);
          ASSERT_EQ(fchown(fd, kPlayerUid, kPlayerGid), 0);
          EXPECT_EQ(lseek(fd, static_cast<off_t>(unwrittenAt), SEEK_HOLE), static_cast<off_t>(unwrittenAt))
              << "never written";
          close(fd);
        }
        ASSERT_GE(Stat(file).st_blocks * 512, static_cast<blkcnt_t>(oldSize)) << "its room set aside";
        ASSERT_EQ(loopdisk::IsMarkedNoCopyOnWrite(file), c.noCopyOnWrite);
        ASSERT_TRUE(ReadFileBytes(file) == old);
        if (c.freeKB != kRoom) {
          ASSERT_EQ(
              loopdisk::FillLeaving(disk, static_cast<unsigned long>(c.freeKB) * KB / loopdisk::kBlockBytes),
              "");
        }
        const ino_t before = Stat(file).st_ino;
        const std::string bytes = Pattern(c.newSize, 'A');
        EXPECT_EQ(SaveAsPlayer(file, bytes, kPlayerUid, kPlayerGid,
                               [&] { return c.answer == kSaved || noroom::KillWritesBefore(oldSize); }),
                  c.answer)
            << "0: saved in place, 10: refused for want of room, 12: refused, no clones";
        const std::string after = ReadFileBytes(file);
        EXPECT_TRUE(after == (c.answer == kSaved ? bytes : old)) << Described(after, old, bytes);
        EXPECT_EQ(Stat(file).st_ino, before) << "written where it stands";
      }
    });
  }
}

// Another program appending to the player's file while a save in place of it is refused: what it
// appended stays, after the old bytes, and nothing of the save's. It appends just as the save sets
// room aside, the save's first step that changes anything of the file, and the save is then
// refused: on ext4, full, where the file would grow (the room is not there); the same under an
// overlay (a container's folders); and under an overlay whose upper layer cannot be found, with
// room, where the save writes its bytes past the end and the file system (ext4) will not clone
// them into place.
TEST_F(SystemCallsTest, ARefusedSaveInPlaceKeepsWhatAnotherProgramAppendedMeanwhile) {
  const std::string why = loopdisk::WhyNoDisk("ext4");
  if (!why.empty()) GTEST_SKIP() << why;
  constexpr size_t B = loopdisk::kBlockBytes;
  const struct {
    const char* what;
    Seen seen;
    bool full;
    int answer;
  } cases[] = {
      {"on the disk, full", Seen::kOnTheDisk, true, kNoRoom},
      {"under an overlay, full", Seen::kThroughAnOverlay, true, kNoRoom},
      {"under an overlay whose upper layer is hidden, room", Seen::kUpperHidden, false, kCannotClone},
  };
  const std::string old = Pattern(3 * B + 100, 'a');
  const std::string bytes = Pattern(40 * B, 'A');
  // Within the block the old end is in: it needs no room.
  const std::string appended = "appended by another program while the save was made";
  const std::string disk = (mRoot / "disk").string();
  const std::string merged = (mRoot / "merged").string();
  const std::string upper = disk + "/upper";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.seen != Seen::kOnTheDisk && !loopdisk::WhyNoOverlay().empty()) {
      std::printf("%s: %s\n", c.what, loopdisk::WhyNoOverlay().c_str());
      continue;
    }
    const std::string folder = (c.seen == Seen::kOnTheDisk ? disk : merged) + "/save";
    const std::string file = folder + "/user1";
    loopdisk::ExpectRunInChild([&] {
      ASSERT_EQ(loopdisk::MountNewDisk("ext4", (mRoot / "disk.img").string(), 8, disk), "");
      if (c.seen == Seen::kOnTheDisk) {
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);  // the superuser's: the player may not write it
      } else {
        for (const char* layer : {"/lower", "/upper", "/work"})
          ASSERT_EQ(mkdir((disk + layer).c_str(), 0755), 0);
        ASSERT_EQ(loopdisk::MountOverlay(disk + "/lower", upper, disk + "/work", merged), "");
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
        if (c.seen == Seen::kUpperHidden) {
          ASSERT_EQ(mount("tmpfs", upper.c_str(), "tmpfs", 0, "mode=0755"), 0);
        }
      }
      WriteFileBytes(file, old);
      ASSERT_EQ(chown(file.c_str(), kPlayerUid, kPlayerGid), 0);
      ASSERT_EQ(chmod(file.c_str(), 0640), 0);
      if (c.full) {
        ASSERT_EQ(loopdisk::FillLeaving(disk, 0), "");
      }
      bool done = false;
      const int answer = SaveAsPlayer(file, bytes, kPlayerUid, kPlayerGid, [&] {
        return noroom::RunAtEachReservation([&] {
          if (done) return;
          done = true;
          const int fd = open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
          if (fd < 0 || write(fd, appended.data(), appended.size()) != static_cast<ssize_t>(appended.size()))
            std::fprintf(stderr, "the other program could not append: %s\n", std::strerror(errno));
          if (fd >= 0) close(fd);
        });
      });
      EXPECT_EQ(answer, c.answer) << "10: refused for want of room, 12: refused, no clones";
      const std::string after = ReadFileBytes(file);
      EXPECT_TRUE(after == old + appended) << Described(after, old + appended, bytes);
    });
  }
}

// The player's saves of the file in place, `count` of them after a first, in a process of its own
// (forked here): the CPU time they took (the kernel's work for them included), in nanoseconds,
// or -1 where one of them was made where `saved` says it is refused, or the other way round
// (said on the error output).
long long TimeSavesAsPlayer(const std::string& file, const std::string& bytes, uid_t player, gid_t group,
                            int count, bool saved) {
  int out[2];
  if (pipe(out) != 0) return -1;
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    close(out[0]);
    if (setgroups(0, nullptr) != 0 || setgid(group) != 0 || setuid(player) != 0) _exit(2);
    long long spent = 0;
    for (int i = 0; i <= count; ++i) {
      timespec start{}, end{};
      clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &start);
      std::string error;
      bool inPlace = false;
      const bool made = sys::WriteFileAtomicAt(file, bytes.data(), bytes.size(), &error, &inPlace) && inPlace;
      clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &end);
      if (made != saved) {
        std::fprintf(stderr, "save %s: %s\n", made ? "made" : "refused", error.c_str());
        spent = -1;
        break;
      }
      if (i > 0) spent += (end.tv_sec - start.tv_sec) * 1000000000LL + (end.tv_nsec - start.tv_nsec);
    }
    const ssize_t written = write(out[1], &spent, sizeof spent);
    _exit(written == sizeof spent ? 0 : 2);
  }
  close(out[1]);
  long long spent = -1;
  if (read(out[0], &spent, sizeof spent) != sizeof spent) spent = -1;
  close(out[0]);
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return spent;
}

// A save in place under an overlay reads the overlay's line of the mount table (/proc/self/
// mountinfo), and no further: the kernel makes each line as it is read, and there may be
// thousands. It keeps the line for its next save on that mount. Among 4,000 mounts, a player's
// saves of a small file cost the CPU time (the kernel's work included) that the same saves cost
// among the machine's few: where the overlay was mounted after the 4,000 and its upper layer is
// found (the line kept from the first save), and where it was mounted before them and its upper
// layer is hidden (the line read at each save, as far as it only; the saves refused, the file
// system cannot clone).
TEST_F(SystemCallsTest, ASaveInPlaceUnderAnOverlayCostsAboutTheSameAmongThousandsOfMounts) {
  std::string why = loopdisk::WhyNoDisk("tmpfs");
  if (why.empty()) why = loopdisk::WhyNoOverlay();
  if (!why.empty()) GTEST_SKIP() << why;
  constexpr int kMounts = 4000;
  constexpr int kSaves = 200;
  const struct {
    const char* what;
    bool hidden;  // the overlay's upper layer hidden, and the overlay mounted before the others
  } cases[] = {{"upper layer found, the overlay mounted last", false},
               {"upper layer hidden, the overlay mounted first", true}};
  const std::string disk = (mRoot / "disk").string();
  const std::string merged = (mRoot / "merged").string();
  const std::string file = merged + "/save/user1";
  const std::string bytes = Pattern(3000, 'A');
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    loopdisk::ExpectRunInChild([&] {
      ASSERT_EQ(loopdisk::MountNewDisk("tmpfs", (mRoot / "disk.img").string(), 64, disk), "");
      for (const char* made : {"/lower", "/upper", "/work", "/binds", "/binds/all"})
        ASSERT_EQ(mkdir((disk + made).c_str(), 0755), 0);
      const auto mountOverlay = [&] {
        ASSERT_EQ(loopdisk::MountOverlay(disk + "/lower", disk + "/upper", disk + "/work", merged), "");
        if (c.hidden) {
          ASSERT_EQ(mount("tmpfs", (disk + "/upper").c_str(), "tmpfs", 0, "mode=0755"), 0);
        }
      };
      mountOverlay();
      ASSERT_EQ(mkdir((merged + "/save").c_str(), 0755), 0);  // the superuser's: the player may not write it
      WriteFileBytes(file, Pattern(3000, 'a'));
      ASSERT_EQ(chown(file.c_str(), kPlayerUid, kPlayerGid), 0);
      const long long few = TimeSavesAsPlayer(file, bytes, kPlayerUid, kPlayerGid, kSaves, !c.hidden);
      ASSERT_GT(few, 0) << "the saves among a few mounts";
      if (!c.hidden) {
        ASSERT_EQ(umount2(merged.c_str(), 0), 0);
      }
      for (int i = 0; i < kMounts; ++i) {
        const std::string at = disk + "/binds/" + std::to_string(i);
        ASSERT_EQ(mkdir(at.c_str(), 0755), 0);
        ASSERT_EQ(mount((disk + "/binds/all").c_str(), at.c_str(), nullptr, MS_BIND, nullptr), 0);
      }
      if (!c.hidden) mountOverlay();
      const long long many = TimeSavesAsPlayer(file, bytes, kPlayerUid, kPlayerGid, kSaves, !c.hidden);
      ASSERT_GT(many, 0) << "the saves among many mounts";
      std::printf("%s: %d saves %.2f ms among a few mounts, %.2f ms among %d more\n", c.what, kSaves,
                  few / 1e6, many / 1e6, kMounts);
      EXPECT_LT(many, 3 * few) << "CPU time, ns";
    });
  }
}

// The line of the mount table kept from the last save is checked as it is used: where it no
// longer leads to the file (here the folder above the overlay was renamed since, and the line
// says where the overlay was mounted then), it is read again, and the next save is made in place
// as the first was, on a disk whose file system cannot clone (ext4), where a save that cannot
// tell is refused.
TEST_F(SystemCallsTest, AnOverlayWhoseFoldersWereRenamedSinceTheLastSaveIsFoundAgain) {
  std::string why = loopdisk::WhyNoDisk("ext4");
  if (why.empty()) why = loopdisk::WhyNoOverlay();
  if (!why.empty()) GTEST_SKIP() << why;
  const std::string disk = (mRoot / "disk").string();
  const std::string above = (mRoot / "above").string();
  const std::string renamed = (mRoot / "renamed").string();
  const std::string first = Pattern(5000, 'a');
  const std::string second = Pattern(7000, 'A');
  loopdisk::ExpectRunInChild([&] {
    ASSERT_EQ(loopdisk::MountNewDisk("ext4", (mRoot / "disk.img").string(), 8, disk), "");
    for (const std::string& made : {disk + "/lower", disk + "/upper", disk + "/work", above})
      ASSERT_EQ(mkdir(made.c_str(), 0755), 0);
    ASSERT_EQ(loopdisk::MountOverlay(disk + "/lower", disk + "/upper", disk + "/work", above + "/merged"),
              "");
    ASSERT_EQ(mkdir((above + "/merged/save").c_str(), 0755), 0);  // the player may not write it
    WriteFileBytes(above + "/merged/save/user1", Pattern(3000, '0'));
    ASSERT_EQ(chown((above + "/merged/save/user1").c_str(), kPlayerUid, kPlayerGid), 0);
    int saved[2], go[2];
    ASSERT_EQ(pipe(saved), 0);
    ASSERT_EQ(pipe(go), 0);
    std::fflush(nullptr);
    const pid_t player = fork();
    ASSERT_GE(player, 0);
    if (player == 0) {
      if (setgroups(0, nullptr) != 0 || setgid(kPlayerGid) != 0 || setuid(kPlayerUid) != 0) _exit(2);
      // Both saves in one process, the line kept between them.
      int answer = 0;
      for (const std::string& folder : {above, renamed}) {
        const std::string& bytes = folder == above ? first : second;
        std::string error;
        bool inPlace = false;
        if (!sys::WriteFileAtomicAt(folder + "/merged/save/user1", bytes.data(), bytes.size(), &error,
                                    &inPlace) ||
            !inPlace) {
          std::fprintf(stderr, "save refused: %s\n", error.c_str());
          answer = 1;
        }
        char step = 1;
        if (folder == above && (write(saved[1], &step, 1) != 1 || read(go[0], &step, 1) != 1)) _exit(2);
      }
      _exit(answer);
    }
    char step = 0;
    ASSERT_EQ(read(saved[0], &step, 1), 1);
    EXPECT_TRUE(ReadFileBytes(above + "/merged/save/user1") == first);
    ASSERT_EQ(rename(above.c_str(), renamed.c_str()), 0);
    ASSERT_EQ(write(go[1], &step, 1), 1);
    int status = 0;
    ASSERT_EQ(waitpid(player, &status, 0), player);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "both saved in place";
    EXPECT_TRUE(ReadFileBytes(renamed + "/merged/save/user1") == second) << "the second save's bytes";
  });
}

}  // namespace

// Two copies of the game saving one player's file in place at once (a folder the player may not
// write), each its own bytes, of its own length, round after round: after each round the file
// holds one of them whole, never the bytes of one cut to the other's length, nor followed by the
// rest of the other's, nor moved in over them half-way. On real disks whose blocks are written
// over where they stand (ext4), and to new room, by writing past the end and cloning (btrfs).
TEST_F(SystemCallsTest, TwoCopiesOfTheGameSavingOneFileInPlaceAtOnceLeaveOneOfThemWhole) {
  constexpr int kRounds = 100;
  const std::string first = Pattern(40000, 'a');
  const std::string second = Pattern(100000, 'A');
  for (const char* type : {"ext4", "btrfs"}) {
    SCOPED_TRACE(type);
    const std::string why = loopdisk::WhyNoDisk(type);
    if (!why.empty()) {
      std::printf("%s: %s\n", type, why.c_str());
      continue;
    }
    const std::string disk = (mRoot / "disk").string();
    const std::string folder = disk + "/save";
    const std::string file = folder + "/user1";
    const auto onTheDisk = [&] {
      ASSERT_EQ(loopdisk::MountNewDisk(type, (mRoot / "disk.img").string(), 32, disk), "");
      ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);  // the superuser's: the player may not write it
      WriteFileBytes(file, Pattern(5000, '0'));
      ASSERT_EQ(chown(file.c_str(), kPlayerUid, kPlayerGid), 0);
      // Each copy saves its bytes once for every byte it is sent, and answers with one.
      struct Copy {
        int go[2];
        int done[2];
        pid_t pid;
      } copies[2];
      for (int i = 0; i < 2; ++i) {
        Copy& copy = copies[i];
        ASSERT_EQ(pipe(copy.go), 0);
        ASSERT_EQ(pipe(copy.done), 0);
        std::fflush(nullptr);
        copy.pid = fork();
        ASSERT_GE(copy.pid, 0);
        if (copy.pid == 0) {
          // Only the ends this copy reads and writes stay open: it hears the end of the rounds.
          for (int j = 0; j <= i; ++j) {
            close(copies[j].go[1]);
            if (j < i) close(copies[j].done[0]);
          }
          if (setgroups(0, nullptr) != 0 || setgid(kPlayerGid) != 0 || setuid(kPlayerUid) != 0) _exit(2);
          close(copy.done[0]);
          const std::string& bytes = i == 0 ? first : second;
          char round = 0;
          while (read(copy.go[0], &round, 1) == 1) {
            std::string error;
            bool inPlace = false;
            char saved =
                sys::WriteFileAtomicAt(file, bytes.data(), bytes.size(), &error, &inPlace) && inPlace;
            if (!saved) std::fprintf(stderr, "save refused: %s\n", error.c_str());
            if (write(copy.done[1], &saved, 1) != 1) _exit(2);
          }
          _exit(0);
        }
        close(copy.go[0]);
        close(copy.done[1]);
      }
      int mixed = 0;
      for (int round = 0; round < kRounds; ++round) {
        const char go = 1;
        for (const Copy& copy : copies) ASSERT_EQ(write(copy.go[1], &go, 1), 1);
        for (const Copy& copy : copies) {
          char saved = 0;
          ASSERT_EQ(read(copy.done[0], &saved, 1), 1);
          ASSERT_EQ(saved, 1) << "saved in place";
        }
        const std::string after = ReadFileBytes(file);
        if (after != first && after != second) ++mixed;
      }
      EXPECT_EQ(mixed, 0) << "rounds of " << kRounds << " that left the file other than one save whole";
      for (Copy& copy : copies) {
        close(copy.go[1]);
        int status = 0;
        ASSERT_EQ(waitpid(copy.pid, &status, 0), copy.pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        close(copy.done[0]);
      }
    };
    loopdisk::ExpectRunInChild(onTheDisk);
  }
}
