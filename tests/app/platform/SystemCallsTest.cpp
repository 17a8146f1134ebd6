#include "app/platform/SystemCalls.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "support/TestFolders.h"

namespace {

namespace fs = std::filesystem;

class SystemCallsTest : public TestFolders {};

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

}  // namespace
