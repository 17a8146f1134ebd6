// The player's files across real starts and quits of the game on the shipped data: the list of
// players survives its file going missing while its last good copy stays.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/platform/TPlatform.h"
#include "game/TUserInfo.h"
#include "game/screens/ScreensTestKit.h"

namespace {

namespace fs = std::filesystem;

class SavedFilesStartTest : public ScreensTest {
 protected:
  // The program quits, saving as it does at exit.
  void Quit() {
    ShutdownApplication(false);
    mStarted = false;
  }
  // The program starts again on the same folders.
  void StartAgain() {
    SetShuttingDown(false);
    SetEngineServices(nullptr);
    SetSettingsFactory(nullptr);
    ResetFrameLoopState();
    ResetDisplayState();
    // A new process: nothing of the profile stays in memory, the folders are found again.
    GetUserInfo()->Reset();
    TPlatform* platform = GetPlatform();
    platform->mGameName = "Vendira2";
    platform->mMakerName = "Norwend";
    platform->CreateUserFolders();
    RegisterGameServices();
    Start();
  }
  void Restart() {
    Quit();
    StartAgain();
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

}  // namespace
