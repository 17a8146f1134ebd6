#include "app/platform/SystemCalls.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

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
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::create_directories(folder);
    ASSERT_EQ(chmod(folder.c_str(), 0700), 0);
    fs::remove(file);
    if (c.fileMode >= 0) {
      WriteFileBytes(file, old);
      ASSERT_EQ(chmod(file.c_str(), static_cast<mode_t>(c.fileMode)), 0);
    }
    ASSERT_EQ(chmod(folder.c_str(), c.folderMode), 0);
    const ino_t before = Stat(file).st_ino;
    EXPECT_TRUE(AsPlayer([&] {
      const std::string bytes = c.newBytes;
      std::string error;
      bool inPlace = !c.inPlace;
      EXPECT_EQ(sys::WriteFileAtomicAt(file, bytes.data(), bytes.size(), &error,
                                       c.takesInPlace ? &inPlace : nullptr),
                c.saved)
          << error;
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
    EXPECT_EQ(ReadFileBytes(file), c.saved ? std::string(c.newBytes) : old);
    EXPECT_EQ(after.st_mode & 0777, static_cast<unsigned>(c.fileMode));
    EXPECT_EQ(after.st_uid, PlayerUid());
    EXPECT_EQ(after.st_ino == before, !c.saved || c.inPlace) << "written in place, or a new file";
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1)
        << "nothing left beside it";
  }
}

}  // namespace
