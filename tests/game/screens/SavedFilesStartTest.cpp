// The player's files across real starts and quits of the game on the shipped data: the list of
// players survives its file going missing while its last good copy stays, and files left by a
// save cut short are cleared at start-up, nothing else.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/TFile.h"
#include "app/platform/TPlatform.h"
#include "game/TUserInfo.h"
#include "game/screens/ScreensTestKit.h"

namespace {

namespace fs = std::filesystem;

class SavedFilesStartTest : public ScreensTest {
 protected:
  // The program starts again on the same folders.
  void StartAgain() {
    BecomeNewProcess();
    Start();
  }
  std::vector<std::string> Players() {
    std::vector<std::string> names;
    TSettings* settings = GetSettings();
    for (int i = 0; settings && i < settings->GetUserCount(); ++i) names.push_back(settings->GetUserName(i));
    return names;
  }
  int LogCount(const std::string& line) {
    const std::string log = ReadFileBytes(UserFile("log.txt"));
    int count = 0;
    for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++count;
    return count;
  }
};

TEST_F(SavedFilesStartTest, PlayersSurviveTheirListGoingMissingWhileItsCopyStays) {
  Start();
  GetSettings()->AddUser("Anna");
  GetSettings()->AddUser("Bo");
  Restart();  // at exit the list is saved, and the copy then holds both players
  ASSERT_EQ(Players(), (std::vector<std::string>{"Anna", "Bo"}));
  const std::string good = ReadFileBytes(UserFile("settings.dat"));
  ASSERT_EQ(ReadFileBytes(UserFile("settings.dat.bak")), good);

  // The list is removed (by the player, a cleaner, a sync tool) while the game is not running:
  // the copy stands in, said in the log, and every player stays over two starts.
  Quit();
  ASSERT_TRUE(fs::remove(UserFile("settings.dat")));
  StartAgain();
  EXPECT_EQ(Players(), (std::vector<std::string>{"Anna", "Bo"}));
  EXPECT_EQ(GetSettings()->GetCurrentUserName(), "Bo");
  EXPECT_EQ(LogCount("user:settings.dat is missing; its last good copy user:settings.dat.bak is used"), 1);
  Restart();
  EXPECT_EQ(Players(), (std::vector<std::string>{"Anna", "Bo"}));
  Quit();
  EXPECT_EQ(ReadFileBytes(UserFile("settings.dat")), good);
  EXPECT_EQ(ReadFileBytes(UserFile("settings.dat.bak")), good);

  // Neither is there: no player, and the list written at exit holds none. A copy that is then
  // put back is never overwritten by that empty list.
  ASSERT_TRUE(fs::remove(UserFile("settings.dat")));
  ASSERT_TRUE(fs::remove(UserFile("settings.dat.bak")));
  StartAgain();
  EXPECT_TRUE(Players().empty());
  Quit();
  ASSERT_TRUE(fs::exists(UserFile("settings.dat")));
  WriteFileBytes(UserFile("settings.dat.bak"), good);
  StartAgain();
  EXPECT_TRUE(Players().empty());  // the list on file is good, if empty
  Quit();
  EXPECT_EQ(ReadFileBytes(UserFile("settings.dat.bak")), good);
}

TEST_F(SavedFilesStartTest, FilesOfASaveCutShortAreClearedAtStartAndNothingElse) {
  Start();
  GetSettings()->AddUser("Anna");
  Restart();
  ASSERT_EQ(Players(), (std::vector<std::string>{"Anna"}));
  const std::string user = UserFolder();
  ASSERT_TRUE(fs::is_directory(user + "/1"));
  // What a save killed between writing and renaming leaves, beside the settings, a profile and a
  // player's picture.
  const std::vector<std::string> leftovers = {"settings.dat.tmpAb3xYz", "user1.tmp000000", "1/heart.dat.tmpQwErTy"};
  // Names that only look alike, a folder and a link with the pattern, and a leftover in a folder
  // that is no player's.
  const std::vector<std::string> kept = {
      "settings.dat.tmpAb3xY",  "settings.dat.tmpAb3xYz1", "notes.tmp-abcde", "notes.TMPabcdef",
      "notes.tmpab_def",        "other/x.tmpabcdef",       "1/heart.dat.tmp",  "1/heart.dat"};
  for (const std::string& name : leftovers) WriteFileBytes(user + "/" + name, "half");
  for (const std::string& name : kept) {
    fs::create_directories(fs::path(user + "/" + name).parent_path());
    WriteFileBytes(user + "/" + name, "keep");
  }
  fs::create_directories(user + "/folder.tmpabcdef");
  const std::string outside = mWork.string() + "/outside.txt";
  WriteFileBytes(outside, "mine");
  fs::create_symlink(outside, user + "/link.tmpabcdef");

  Restart();
  EXPECT_EQ(Players(), (std::vector<std::string>{"Anna"}));
  for (const std::string& name : leftovers) EXPECT_FALSE(fs::exists(user + "/" + name)) << name;
  for (const std::string& name : kept) EXPECT_EQ(ReadFileBytes(user + "/" + name), "keep") << name;
  EXPECT_TRUE(fs::is_directory(user + "/folder.tmpabcdef"));
  EXPECT_TRUE(fs::is_symlink(user + "/link.tmpabcdef"));
  EXPECT_EQ(ReadFileBytes(outside), "mine");
  EXPECT_EQ(LogCount("left by a save that did not finish"), 3);
}

}  // namespace
