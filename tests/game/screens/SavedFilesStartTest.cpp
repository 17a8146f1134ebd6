// The player's files across real starts and quits of the game on the shipped data: the list of
// players survives its file going missing while its last good copy stays, a folder, link or
// pipe in a saved file's place goes aside so that the saves land, and files left by a save cut
// short are cleared at start-up, nothing else.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/TBaseBuffer.h"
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

// A folder in place of the list (made by a tool, or a mistaken copy): the last good copy stands
// in, the folder goes aside whole, and the list saved at exit lands, so a player made in that
// run is there at the next two starts.
TEST_F(SavedFilesStartTest, AFolderInPlaceOfTheListGoesAsideAndANewPlayerStays) {
  Start();
  GetSettings()->AddUser("Anna");
  Restart();
  Quit();
  ASSERT_TRUE(fs::remove(UserFile("settings.dat")));
  fs::create_directory(UserFile("settings.dat"));
  WriteFileBytes(UserFile("settings.dat/mine.txt"), "mine");

  StartAgain();
  EXPECT_EQ(Players(), (std::vector<std::string>{"Anna"}));
  EXPECT_EQ(LogCount("user:settings.dat is not a regular file; its last good copy user:settings.dat.bak is used"), 1);
  EXPECT_EQ(LogCount("user:settings.dat is not a regular file; moved aside as user:settings.dat.damaged"), 1);
  GetSettings()->AddUser("Bo");
  Restart();
  EXPECT_EQ(Players(), (std::vector<std::string>{"Anna", "Bo"}));
  EXPECT_EQ(GetSettings()->GetCurrentUserName(), "Bo");
  Restart();
  EXPECT_EQ(Players(), (std::vector<std::string>{"Anna", "Bo"}));
  EXPECT_EQ(LogCount("is not a regular file"), 0);
  EXPECT_EQ(LogCount("save failed"), 0);
  Quit();
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(UserFile("settings.dat"))));
  EXPECT_EQ(ReadFileBytes(UserFile("settings.dat.damaged/mine.txt")), "mine");
}

// A link or a pipe in place of a player's profile: it goes aside at the start (the link itself,
// never what it points to), the player plays on from the defaults, and the profile saved at
// exit lands whole as a file of its own.
TEST_F(SavedFilesStartTest, ALinkOrPipeInPlaceOfAProfileGoesAsideAndTheProfileIsSavedAgain) {
  Start();
  GetSettings()->AddUser("Anna");
  Restart();
  Quit();
  const std::string profile = UserFile("user1");
  ASSERT_TRUE(fs::is_regular_file(profile));
  const std::string outside = mWork.string() + "/outside";
  for (const bool link : {true, false}) {
    SCOPED_TRACE(link ? "link" : "pipe");
    fs::remove(profile);
    fs::remove(profile + ".damaged");
    WriteFileBytes(outside, "someone else's");
    if (link)
      fs::create_symlink(outside, profile);
    else
      ASSERT_EQ(mkfifo(profile.c_str(), 0644), 0);
    StartAgain();
    EXPECT_EQ(Players(), (std::vector<std::string>{"Anna"}));
    EXPECT_EQ(LogCount("user:user1 is not a regular file; moved aside as user:user1.damaged"), 1);
    Quit();
    EXPECT_EQ(LogCount("save failed"), 0);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(profile)));
    TBufferBin saved;
    const std::string bytes = ReadFileBytes(profile);
    EXPECT_TRUE(saved.FromFileBytes(std::vector<uint8_t>(bytes.begin(), bytes.end()), true, 0));  // whole
    const fs::file_status aside = fs::symlink_status(profile + ".damaged");
    EXPECT_TRUE(link ? fs::is_symlink(aside) : fs::is_fifo(aside));
    EXPECT_EQ(ReadFileBytes(outside), "someone else's");
  }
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
  const std::vector<std::string> leftovers = {"settings.dat.tmpAb3xYz", "settings.dat.bak.tmpXXXXXX",
                                              "user1.tmp000000", "1/heart.dat.tmpQwErTy"};
  // Names that only look alike, a folder and a link with the pattern, and a leftover in a folder
  // that is no player's.
  const std::vector<std::string> kept = {
      "settings.dat.tmpAb3xY",  "settings.dat.tmpAb3xYz1", "notes.tmp-abcde", "notes.TMPabcdef",
      "notes.tmpab_def",        "other/x.tmpabcdef",       "1/heart.dat.tmp",  "1/heart.dat",
      // The saver's pattern on names the game never saves, and in folders no player has.
      "notes.txt.tmpABCDEF",    "user01.tmpABCDEF",        "1/notes.txt.tmpABCDEF", "00/heart.dat.tmpABCDEF",
      "01/heart.dat.tmpABCDEF"};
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
  EXPECT_TRUE(fs::is_directory(user + "/00"));
  EXPECT_EQ(LogCount("left by a save that did not finish"), 4);
}

}  // namespace
