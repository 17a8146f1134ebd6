// The player's files across real starts and quits of the game on the shipped data: the list of
// players survives its file going missing while its last good copy stays, a link to the list is
// read and saved through, a folder, pipe or link to neither in a saved file's place goes aside so
// that the saves land, a player's folder gone is made again at the next stroke, a picture with an
// empty file title keeps its progress, a profile without results keeps the player's settings,
// and files left by a save cut short are cleared at start-up, nothing else. Saves keep the
// files' permissions, write through a link only to a file of its kind, and make a file a link
// leads to but that is not made yet.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "app/TBaseBuffer.h"
#include "app/TFile.h"
#include "app/platform/TPlatform.h"
#include "game/TBoardMahjong.h"
#include "game/TMySettings.h"
#include "game/TPaintByNumber.h"
#include "game/TPaintByNumberItem.h"
#include "game/TStageInfo.h"
#include "game/TUserInfo.h"
#include "game/screens/BoardPlaces.h"
#include "game/screens/ScreensTestKit.h"
#include "game/screens/TRoomWindow.h"
#include "support/LoopDisk.h"
#include "support/NoRoomReservation.h"
#include "tests/game/GameTestData.h"
#include "widgets/TUIInfoHolder.h"
#include "widgets/TUIWindowBoxes.h"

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
  static unsigned Mode(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? static_cast<unsigned>(st.st_mode & 0777) : 0u;
  }
  // A file dated a year back: a save makes a new file, dated now (a new file may take the
  // number of the one it replaced, so only its date tells it from the old one).
  static void Backdate(const std::string& path) {
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(24 * 365));
  }
  static bool IsBackdated(const std::string& path) {
    std::error_code error;
    return fs::last_write_time(path, error) < fs::file_time_type::clock::now() - std::chrono::hours(24);
  }
  static ino_t Inode(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
  }
  static uid_t Owner(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_uid : static_cast<uid_t>(-1);
  }
  static gid_t Group(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_gid : static_cast<gid_t>(-1);
  }
  int LogCount(const std::string& line) {
    const std::string log = ReadFileBytes(UserFile("log.txt"));
    int count = 0;
    for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++count;
    return count;
  }

  // Where the tests run as the superuser (as they may on a build machine), the game is run as an
  // ordinary player: these ids, which no system account has, own the working folders.
  static constexpr uid_t kPlayerUid = 54321;
  static constexpr gid_t kPlayerGid = 54321;
  static bool AsSuperuser() { return geteuid() == 0; }
  // The player's own group, as a file the game makes gets it.
  static gid_t PlayerGroup() { return AsSuperuser() ? kPlayerGid : getegid(); }
  static uid_t PlayerUid() { return AsSuperuser() ? kPlayerUid : geteuid(); }
  // No file of the per-user folder is kept aside as damaged.
  void ExpectNothingKeptAside() {
    for (const auto& entry : fs::recursive_directory_iterator(UserFolder()))
      EXPECT_EQ(entry.path().filename().string().find(".damaged"), std::string::npos) << entry.path();
  }
  // Under the superuser, gives every file of the case to the player (a no-op otherwise).
  void GiveFoldersToThePlayer() {
    if (!AsSuperuser()) return;
    ASSERT_EQ(lchown(mRoot.c_str(), kPlayerUid, kPlayerGid), 0);
    for (const auto& entry : fs::recursive_directory_iterator(mRoot))
      ASSERT_EQ(lchown(entry.path().c_str(), kPlayerUid, kPlayerGid), 0) << entry.path();
  }
  // Runs the body as the ordinary player: here, unless the tests run as the superuser; then in a
  // child process that becomes the player, belonging to `groups` too. A failure in the child
  // fails the case.
  void AsPlayer(const std::function<void()>& body, const std::vector<gid_t>& groups = {}) {
    if (!AsSuperuser()) {
      body();
      return;
    }
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (setgroups(groups.size(), groups.data()) != 0 || setgid(kPlayerGid) != 0 ||
          setuid(kPlayerUid) != 0 || geteuid() != kPlayerUid)
        _exit(2);
      body();
      std::fflush(nullptr);
      _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the run as the player failed (2: the ids could not be taken)";
  }

  // A player who has seen every tip, at the first level, saved.
  static void MakePlayer(const std::string& name) {
    TSettings* settings = GetSettings();
    ASSERT_NE(settings, nullptr);
    settings->AddUser(name);
    TUserInfo* profile = GetUserInfo();
    for (TUIBaseBox* box : InterfaceUIInfo.mBoxes)
      if (dynamic_cast<TUITutorial*>(box)) profile->AddFlag("IHelpShown", box->mName);
    profile->GetCurrentModeRecord().mStage = 0;
    profile->GetCurrentModeRecord().mLevel = 0;
    settings->SaveCurrentUserInfo();
  }
  // The level map would open the game screen like this.
  TPaintByNumber* OpenLevel() {
    Windows()->ShowWindow(new TRoomWindow(), true, 1);
    Settle();
    Frames(30);
    TBoardMahjong* board = PeekBoard();
    return board ? &board->mPicture : nullptr;
  }
  // Colour 1 chosen on the board, then two strokes: its first cell and its last.
  void PaintFirstAndLastCellOfColourOne(TPaintByNumber& level) {
    const boardplaces::Point swatch = boardplaces::SwatchCentre(PeekBoard(), 1);
    ClickAt(swatch.x, swatch.y);
    const std::vector<TPaintByNumberItem*> cells = boardplaces::CellsOf(level, 1);
    ASSERT_GE(cells.size(), 2u);
    Stroke(level, {cells.front()});
    Stroke(level, {cells.back()});
  }
  // One stroke: pressed on the first cell, dragged over the others, released on the last.
  void Stroke(TPaintByNumber& picture, const std::vector<TPaintByNumberItem*>& cells) {
    ASSERT_FALSE(cells.empty());
    const boardplaces::Point first = boardplaces::CellCentre(picture, cells.front());
    PushMotion(first.x, first.y);
    Frames(1);
    PushButton(SDL_MOUSEBUTTONDOWN, first.x, first.y);
    Frames(1);
    for (const TPaintByNumberItem* cell : cells) {
      const boardplaces::Point at = boardplaces::CellCentre(picture, cell);
      PushMotion(at.x + 2, at.y + 1, SDL_BUTTON_LMASK);
      Frames(1);
    }
    const boardplaces::Point last = boardplaces::CellCentre(picture, cells.back());
    PushButton(SDL_MOUSEBUTTONUP, last.x, last.y);
    Frames(1);
  }
  // The cells that show their own colour, row by row.
  static std::vector<std::pair<int, int>> PaintedCells(TPaintByNumber& picture) {
    std::vector<std::pair<int, int>> painted;
    for (auto& row : picture.mRows)
      for (TPaintByNumberItem* cell : row)
        if (cell->IsVisible() && cell->IsCorrect()) painted.emplace_back(cell->mRow, cell->mColumn);
    return painted;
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
  EXPECT_EQ(
      LogCount("user:settings.dat is not a regular file; its last good copy user:settings.dat.bak is used"),
      1);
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

// What is no profile in a player's profile's place goes aside at the start (a link itself, never
// what it points to): a pipe, a link to a folder, into a folder that is not there or round a loop
// as not a regular file, a link to a file that is no profile as a damaged profile. The player plays on from
// the defaults, and the profile saved at exit lands whole as a file of its own.
TEST_F(SavedFilesStartTest, WhatIsNoProfileInAProfilesPlaceGoesAsideAndTheProfileIsSavedAgain) {
  Start();
  GetSettings()->AddUser("Anna");
  Restart();
  Quit();
  const std::string profile = UserFile("user1");
  ASSERT_TRUE(fs::is_regular_file(profile));
  const std::string outside = mWork.string() + "/outside";
  const std::string folder = mWork.string() + "/folder";
  const struct {
    const char* what;
    const char* logged;
  } cases[] = {
      {"link to a file", "user:user1 is damaged; kept as user:user1.damaged"},
      {"link to a folder", "user:user1 is not a regular file; moved aside as user:user1.damaged"},
      {"link into a missing folder", "user:user1 is not a regular file; moved aside as user:user1.damaged"},
      {"link loop", "user:user1 is not a regular file; moved aside as user:user1.damaged"},
      {"pipe", "user:user1 is not a regular file; moved aside as user:user1.damaged"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string what = c.what;
    fs::remove(profile);
    fs::remove(profile + ".damaged");
    fs::remove_all(folder);
    fs::create_directory(folder);
    WriteFileBytes(outside, "someone else's");
    if (what == "link to a file")
      fs::create_symlink(outside, profile);
    else if (what == "link to a folder")
      fs::create_symlink(folder, profile);
    else if (what == "link into a missing folder")
      fs::create_symlink(mWork.string() + "/nowhere/user1", profile);
    else if (what == "link loop")
      fs::create_symlink(profile, profile);
    else
      ASSERT_EQ(mkfifo(profile.c_str(), 0644), 0);
    StartAgain();
    EXPECT_EQ(Players(), (std::vector<std::string>{"Anna"}));
    EXPECT_EQ(LogCount(c.logged), 1);
    Quit();
    EXPECT_EQ(LogCount("save failed"), 0);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(profile)));
    TBufferBin saved;
    const std::string bytes = ReadFileBytes(profile);
    EXPECT_TRUE(saved.FromFileBytes(std::vector<uint8_t>(bytes.begin(), bytes.end()), true, 0));  // whole
    const fs::file_status aside = fs::symlink_status(profile + ".damaged");
    EXPECT_TRUE(what == "pipe" ? fs::is_fifo(aside) : fs::is_symlink(aside));
    EXPECT_EQ(ReadFileBytes(outside), "someone else's");
    EXPECT_TRUE(fs::is_empty(folder));
  }
}

// The list of players kept elsewhere (a synced or versioned folder) behind a link, with no last
// good copy: it is read as the file it leads to and saved into that file, the link staying a
// link, so no player drops off the list.
TEST_F(SavedFilesStartTest, ALinkedListOfPlayersIsReadAndSavedThroughTheLink) {
  Start();
  GetSettings()->AddUser("Anna");
  GetSettings()->AddUser("Bo");
  Quit();
  const std::string synced = mWork.string() + "/synced";
  const std::string target = synced + "/vendira-players";
  fs::create_directory(synced);
  fs::rename(UserFile("settings.dat"), target);
  ASSERT_TRUE(fs::remove(UserFile("settings.dat.bak")));
  fs::create_symlink(target, UserFile("settings.dat"));

  StartAgain();
  EXPECT_EQ(Players(), (std::vector<std::string>{"Anna", "Bo"}));
  EXPECT_EQ(LogCount("settings.dat"), 0);  // nothing said of it: neither damaged nor moved
  GetSettings()->AddUser("Cy");
  Restart();
  EXPECT_EQ(Players(), (std::vector<std::string>{"Anna", "Bo", "Cy"}));
  Restart();
  EXPECT_EQ(Players(), (std::vector<std::string>{"Anna", "Bo", "Cy"}));
  EXPECT_EQ(GetSettings()->GetCurrentUserName(), "Cy");
  Quit();
  EXPECT_TRUE(fs::is_symlink(UserFile("settings.dat")));
  EXPECT_EQ(fs::read_symlink(UserFile("settings.dat")).string(), target);
  for (const std::string& where : {UserFolder(), synced})
    for (const auto& entry : fs::directory_iterator(where)) {
      const std::string name = entry.path().filename().string();
      EXPECT_EQ(name.find(".damaged"), std::string::npos) << entry.path();
      EXPECT_EQ(name.find(".tmp"), std::string::npos) << entry.path();
    }

  // The target holds the whole list: started from it alone, as a file of its own, the game lists
  // all three.
  ASSERT_TRUE(fs::remove(UserFile("settings.dat")));
  ASSERT_TRUE(fs::remove(UserFile("settings.dat.bak")));
  ASSERT_TRUE(fs::copy_file(target, UserFile("settings.dat")));
  StartAgain();
  EXPECT_EQ(Players(), (std::vector<std::string>{"Anna", "Bo", "Cy"}));
}

// A listed player's progress folder removed (by the player, or a cleaner) while the game is not
// running: the first stroke's save makes it again, with the rights a new player's folder gets,
// and the painting is there at the next start.
TEST_F(SavedFilesStartTest, APlayersFolderGoneIsMadeAgainAndThePaintingStays) {
  Start();
  MakePlayer("Anna");
  Quit();
  ASSERT_TRUE(fs::is_directory(UserFile("1")));
  fs::remove_all(UserFile("1"));

  StartAgain();
  TPaintByNumber* picture = OpenLevel();
  ASSERT_NE(picture, nullptr);
  const std::vector<TPaintByNumberItem*> cells = boardplaces::CellsOf(*picture, 0);
  Stroke(*picture, cells);
  const std::vector<std::pair<int, int>> painted = PaintedCells(*picture);
  ASSERT_EQ(painted.size(), cells.size());
  EXPECT_TRUE(fs::is_regular_file(UserFile("1/heart.dat")));
  EXPECT_EQ(LogCount("save failed"), 0);
  ASSERT_TRUE(GetPlatform()->CreateUserSubFolder("new"));  // as a new player's folder is made
  EXPECT_EQ(fs::status(UserFile("1")).permissions(), fs::status(UserFile("new")).permissions());

  Restart();
  picture = OpenLevel();
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(PaintedCells(*picture), painted);
}

// A level picture whose file title is empty ("levels/.png") keeps its progress like any other,
// in the player's folder as ".dat": the strokes are there at the next start.
TEST_F(SavedFilesStartTest, APictureWithAnEmptyFileTitleKeepsItsStrokesAcrossARestart) {
  Start();
  MakePlayer("Anna");
  Quit();
  const fs::path pics = mWork / "assets/textures/pics";
  fs::create_directories(pics / "levels");
  fs::copy_file(pics / "heart.png", pics / "levels/.png");
  const fs::path stages = mWork / "assets/stages.xml";
  std::string catalogue = ReadFileBytes(stages.string());
  const size_t at = catalogue.find("filename=\"heart.png\"");
  ASSERT_NE(at, std::string::npos);
  catalogue.replace(at, std::string("filename=\"heart.png\"").size(), "filename=\"levels/.png\"");
  WriteFileBytes(stages.string(), catalogue);

  StartAgain();
  TPaintByNumber* picture = OpenLevel();
  ASSERT_NE(picture, nullptr);
  ASSERT_GT(picture->GetRowCount(), 0);
  const std::vector<TPaintByNumberItem*> cells = boardplaces::CellsOf(*picture, 0);
  Stroke(*picture, cells);
  const std::vector<std::pair<int, int>> painted = PaintedCells(*picture);
  ASSERT_EQ(painted.size(), cells.size());
  EXPECT_TRUE(fs::is_regular_file(UserFile("1/.dat")));

  Restart();
  picture = OpenLevel();
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(PaintedCells(*picture), painted);
  EXPECT_EQ(LogCount("progress not kept"), 0);
  EXPECT_EQ(LogCount("save failed"), 0);
}

// A profile as the file layout allows it with no results in the first mode's record (a count
// of 0, as a profile saved before the levels existed has): the player's volumes, tips, points,
// difficulty and shade are kept, nothing is set aside, and a level of that mode is played and
// its result saved, the levels before it reading as unplayed.
TEST_F(SavedFilesStartTest, AProfileWithoutResultsKeepsThePlayersSettingsAndALevelSavesItsResult) {
  Start();
  GetSettings()->AddUser("Anna");
  const int usualLevels = CountLevels(1);
  ASSERT_GT(CountLevels(0), 1);
  Quit();

  Bytes profile;
  profile.I32(1000).I32(250).I32(300).I32(350).I32(0).U8(0).U8(0).U16(static_cast<int>(std::size(kAllTips)));
  for (const char* tip : kAllTips) profile.Str("IHelpShown").Str(tip);
  profile.U8(3).U8(0).I32(0).I32(600);  // custom difficulty, play mode 0, shade 0.6
  // Mode 0: stage 0, level 1 (the second picture), 1234 points, started; no results.
  profile.I32(0).I32(1).I32(0).I32(1234).I32(0).U8(0).U8(0).U8(1).U8(0).U8(1).I32(0);
  // Mode 1: 77 points, a result for each of its levels.
  profile.I32(0).I32(-1).I32(0).I32(77).I32(0).U8(0).U8(0).U8(0).U8(0).U8(1).I32(usualLevels);
  for (int i = 0; i < usualLevels; ++i) profile.I32(0).I32(0).I32(0);
  profile.I32(45).I32(0).I32(0).I32(3500);  // fill recharge, no timer, no error limit, seconds
  WriteFileBytes(UserFile("user1"), profile.WithCheck());

  StartAgain();
  TUserInfo* info = GetUserInfo();
  EXPECT_FLOAT_EQ(info->mMusicVolume, 0.25f);
  EXPECT_FLOAT_EQ(info->mVoiceVolume, 0.3f);
  EXPECT_FLOAT_EQ(info->mSoundVolume, 0.35f);
  for (const char* tip : kAllTips) EXPECT_TRUE(info->HasFlagValue("IHelpShown", tip)) << tip;
  EXPECT_EQ(info->mModes[0].mTotalPoints, 1234);
  EXPECT_TRUE(info->mModes[0].mModeStarted);
  EXPECT_TRUE(info->mModes[0].mResults.empty());
  EXPECT_EQ(info->mModes[1].mTotalPoints, 77);
  EXPECT_EQ(info->mDifficultyMode, 3);
  EXPECT_EQ(info->mDifficulty->fillcolorrecharge, 45);
  EXPECT_FLOAT_EQ(info->mDifficulty->secsperonecell, 3.5f);
  EXPECT_FLOAT_EQ(info->mBackShade, 0.6f);
  EXPECT_FALSE(fs::exists(UserFile("user1.damaged")));
  EXPECT_EQ(LogCount("is damaged"), 0);

  TPaintByNumber* picture = OpenLevel();
  ASSERT_NE(picture, nullptr);
  TBoardMahjong* board = PeekBoard();
  ASSERT_EQ(board->mState, TBoardMahjong::kStatePlaying);
  ASSERT_EQ(board->mLevelIndex, 1);
  for (int colour = 0; colour < picture->mColourCount; ++colour) {
    const boardplaces::Point swatch = boardplaces::SwatchCentre(board, colour);
    ClickAt(swatch.x, swatch.y);
    ASSERT_EQ(picture->mSelectedColour, colour);
    Stroke(*picture, boardplaces::CellsOf(*picture, colour));
  }
  ASSERT_TRUE(picture->IsComplete());
  Frames(500);  // the message, then the level's end

  TUserInfo saved;
  ASSERT_TRUE(saved.LoadFromFile("user:user1"));
  const TModeProgress& mode = saved.mModes[0];
  EXPECT_GT(mode.GetResult(1).mBestPoints, 0);
  EXPECT_GT(mode.GetResult(1).mBestStars, 0);
  EXPECT_EQ(mode.GetResult(0).mBestPoints, 0);
  EXPECT_GT(mode.mTotalPoints, 1234);
  EXPECT_FLOAT_EQ(saved.mMusicVolume, 0.25f);
  EXPECT_EQ(saved.mDifficultyMode, 3);
  EXPECT_EQ(saved.GetFlags().size(), std::size(kAllTips));
}

// A file of the player's stands where a player's folder should be: no stroke can be saved, the
// log says so once, not at every stroke, and play goes on; the file stays.
TEST_F(SavedFilesStartTest, APlayersFolderThatCannotBeMadeIsLoggedOnceAndPlayGoesOn) {
  Start();
  MakePlayer("Anna");
  Quit();
  fs::remove_all(UserFile("1"));
  WriteFileBytes(UserFile("1"), "mine");

  StartAgain();
  TPaintByNumber* picture = OpenLevel();
  ASSERT_NE(picture, nullptr);
  const std::vector<TPaintByNumberItem*> cells = boardplaces::CellsOf(*picture, 0);
  ASSERT_GE(cells.size(), 2u);
  Stroke(*picture, {cells.front()});
  Stroke(*picture, {cells.back()});
  EXPECT_EQ(PaintedCells(*picture).size(), 2u);
  EXPECT_EQ(LogCount("save failed user:1/heart.dat: cannot make folder user:1: Not a directory"), 1);
  EXPECT_EQ(LogCount("save failed"), 1);
  Quit();
  EXPECT_EQ(ReadFileBytes(UserFile("1")), "mine");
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
                                              "user1.tmp000000", "1/heart.dat.tmpQwErTy",
                                              // the progress of a picture with an empty file title
                                              "1/.dat.tmpZx81Qa"};
  // Names that only look alike, a folder and a link with the pattern, and a leftover in a folder
  // that is no player's.
  const std::vector<std::string> kept = {
      "settings.dat.tmpAb3xY", "settings.dat.tmpAb3xYz1", "notes.tmp-abcde", "notes.TMPabcdef",
      "notes.tmpab_def", "other/x.tmpabcdef", "1/heart.dat.tmp", "1/heart.dat",
      // The saver's pattern on names the game never saves, and in folders no player has.
      "notes.txt.tmpABCDEF", "user01.tmpABCDEF", "1/notes.txt.tmpABCDEF", "00/heart.dat.tmpABCDEF",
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
  EXPECT_EQ(LogCount("left by a save that did not finish"), 5);
}

// The player keeps the list of players and the painting in a synced folder, behind links, and
// made them and the profile private: every save replaces the files and keeps them private,
// through the links too, which stay links. A new player's files are made as they always were.
TEST_F(SavedFilesStartTest, SavesKeepThePermissionsOfTheFilesTheyReplace) {
  Start();
  MakePlayer("Anna");
  TPaintByNumber* picture = OpenLevel();
  ASSERT_NE(picture, nullptr);
  Stroke(*picture, boardplaces::CellsOf(*picture, 0));
  Quit();
  const std::string synced = mWork.string() + "/synced";
  fs::create_directory(synced);
  const struct {
    const char* name;
    const char* keptAt;  // the file a link leads to, or empty for the file itself
  } files[] = {{"settings.dat", "players"}, {"user1", ""}, {"1/heart.dat", "heart-progress"}};
  std::vector<std::string> real;
  for (const auto& f : files) {
    std::string path = UserFile(f.name);
    if (*f.keptAt) {
      const std::string target = synced + "/" + f.keptAt;
      fs::rename(path, target);
      fs::create_symlink(target, path);
      path = target;
    }
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    real.push_back(path);
    Backdate(path);
  }

  StartAgain();
  picture = OpenLevel();
  ASSERT_NE(picture, nullptr);
  const std::vector<TPaintByNumberItem*> cells = boardplaces::CellsOf(*picture, 1);
  ASSERT_FALSE(cells.empty());
  Stroke(*picture, cells);
  Quit();
  for (size_t i = 0; i < real.size(); ++i) {
    SCOPED_TRACE(files[i].name);
    EXPECT_FALSE(IsBackdated(real[i])) << "saved anew";
    EXPECT_EQ(Mode(real[i]), 0600);
    EXPECT_EQ(fs::is_symlink(UserFile(files[i].name)), *files[i].keptAt != '\0');
  }
  EXPECT_EQ(LogCount("save failed"), 0);

  // A new player's profile and painting: readable by everyone, writable by the player, as ever.
  StartAgain();
  MakePlayer("Bo");
  picture = OpenLevel();
  ASSERT_NE(picture, nullptr);
  Stroke(*picture, boardplaces::CellsOf(*picture, 0));
  Quit();
  EXPECT_EQ(Mode(UserFile("user2")), 0644);
  EXPECT_EQ(Mode(UserFile("2/heart.dat")), 0644);
  EXPECT_EQ(Mode(synced + "/players"), 0600);
}

// While the game runs, the player's own text files are linked in place of the painting, the
// profile, the list of players and its last good copy, all of which the game has read. No save
// writes into a text file: each link goes aside whole, each text file stays byte for byte, and
// every save lands in the game's folder, so the painting and the players are there at the next
// start.
TEST_F(SavedFilesStartTest, ASaveNeverWritesThroughALinkToAFileOfAnotherKind) {
  Start();
  MakePlayer("Anna");
  Restart();
  TPaintByNumber* picture = OpenLevel();
  ASSERT_NE(picture, nullptr);
  const std::string notes = mWork.string() + "/notes";
  fs::create_directory(notes);
  const std::vector<std::string> names = {"1/heart.dat", "user1", "settings.dat", "settings.dat.bak"};
  ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(UserFile("settings.dat.bak"))));
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string text = notes + "/" + std::to_string(i) + ".txt";
    WriteFileBytes(text, "my own notes, number " + std::to_string(i) + "\n");
    fs::remove(UserFile(names[i]));
    fs::create_symlink(text, UserFile(names[i]));
  }

  const std::vector<TPaintByNumberItem*> cells = boardplaces::CellsOf(*picture, 0);
  Stroke(*picture, cells);
  const std::vector<std::pair<int, int>> painted = PaintedCells(*picture);
  ASSERT_EQ(painted.size(), cells.size());
  Quit();  // saves the profile and the list, which keeps its last good copy
  StartAgain();
  Quit();  // the list is saved again: its last good copy is written this time
  for (size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i]);
    const std::string text = notes + "/" + std::to_string(i) + ".txt";
    EXPECT_EQ(ReadFileBytes(text), "my own notes, number " + std::to_string(i) + "\n");
    EXPECT_TRUE(fs::is_symlink(UserFile(names[i] + ".damaged")));
    std::error_code error;
    EXPECT_EQ(fs::read_symlink(UserFile(names[i] + ".damaged"), error).string(), text);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(UserFile(names[i]))));
    if (names[i] != "1/heart.dat") {
      TBufferBin saved;
      const std::string bytes = ReadFileBytes(UserFile(names[i]));
      EXPECT_TRUE(saved.FromFileBytes(std::vector<uint8_t>(bytes.begin(), bytes.end()), true, 0));
    }
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(notes), fs::directory_iterator()), 4);
  EXPECT_EQ(LogCount("save failed"), 0);

  StartAgain();
  EXPECT_EQ(Players(), (std::vector<std::string>{"Anna"}));
  EXPECT_TRUE(GetUserInfo()->HasFlag("IHelpShown"));
  picture = OpenLevel();
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(PaintedCells(*picture), painted);
}

// A save killed before its rename, through a link, leaves its temporary file beside the file the
// link leads to. The next start removes it there, as in the game's own folder, and nothing else
// of the player's folder: not a file of another name, not one that only looks alike. A picture's
// progress is told from another file only by its picture: its leftover goes at the first stroke's
// save through the link.
TEST_F(SavedFilesStartTest, FilesOfASaveCutShortBesideALinksTargetAreClearedAtStart) {
  Start();
  MakePlayer("Anna");
  TPaintByNumber* picture = OpenLevel();
  ASSERT_NE(picture, nullptr);
  Stroke(*picture, boardplaces::CellsOf(*picture, 0));
  Quit();
  const std::string synced = mWork.string() + "/synced";
  fs::create_directory(synced);
  fs::rename(UserFile("settings.dat"), synced + "/players");
  fs::create_symlink(synced + "/players", UserFile("settings.dat"));
  fs::rename(UserFile("1/heart.dat"), synced + "/heart-progress");
  fs::create_symlink(synced + "/heart-progress", UserFile("1/heart.dat"));
  fs::rename(UserFile("user1"), synced + "/profile");
  fs::create_symlink(synced + "/profile", UserFile("user1"));
  // A list of players whose first save was cut short: the file it leads to was never made.
  fs::remove(UserFile("settings.dat.bak"));
  fs::create_symlink(synced + "/players-copy", UserFile("settings.dat.bak"));
  const std::vector<std::string> leftovers = {"players.tmpAb3xYz", "profile.tmp000000",
                                              "players-copy.tmpZZ9zz9"};
  const std::vector<std::string> kept = {
      "players.tmpAb3xY", "players.tmpAb3xYz1", "players.tmpab_def", "notes.txt", "notes.txt.tmpABCDEF",
      // The pattern of the links' own names, not of the files they lead to.
      "settings.dat.tmpABCDEF", "user1.tmpABCDEF", "heart.dat.tmpABCDEF"};
  for (const std::string& name : leftovers) WriteFileBytes(synced + "/" + name, "half");
  for (const std::string& name : kept) WriteFileBytes(synced + "/" + name, "keep");
  WriteFileBytes(synced + "/heart-progress.tmpQwErTy", "half");
  fs::create_directory(synced + "/profile.tmpabcdef");

  StartAgain();
  EXPECT_EQ(Players(), (std::vector<std::string>{"Anna"}));
  for (const std::string& name : leftovers) EXPECT_FALSE(fs::exists(synced + "/" + name)) << name;
  for (const std::string& name : kept) EXPECT_EQ(ReadFileBytes(synced + "/" + name), "keep") << name;
  EXPECT_TRUE(fs::is_directory(synced + "/profile.tmpabcdef"));
  EXPECT_EQ(LogCount("left by a save that did not finish"), 3);
  EXPECT_EQ(LogCount("removed " + synced + "/players.tmpAb3xYz, left by a save that did not finish"), 1);
  EXPECT_TRUE(fs::exists(synced + "/heart-progress.tmpQwErTy"));

  picture = OpenLevel();
  ASSERT_NE(picture, nullptr);
  Stroke(*picture, boardplaces::CellsOf(*picture, 1));
  EXPECT_FALSE(fs::exists(synced + "/heart-progress.tmpQwErTy"));
  EXPECT_EQ(LogCount("removed " + synced + "/heart-progress.tmpQwErTy, left by a save that did not finish"),
            1);
  EXPECT_TRUE(fs::is_symlink(UserFile("1/heart.dat")));
  for (const std::string& name : kept) EXPECT_EQ(ReadFileBytes(synced + "/" + name), "keep") << name;
}

// The list of players and a profile kept in a synced folder on a new machine: links to files the
// folder does not hold yet. The saves make them whole there, through the links, which stay
// links; the game then starts from them.
TEST_F(SavedFilesStartTest, ALinkToAFileNotYetMadeIsWrittenThrough) {
  Start();
  MakePlayer("Anna");
  Quit();
  const std::string synced = mWork.string() + "/synced";
  fs::create_directory(synced);
  for (const char* name : {"settings.dat", "user1"}) {
    fs::remove(UserFile(name));
    fs::create_symlink(synced + "/" + name, UserFile(name));
  }

  StartAgain();  // the list from its last good copy, the profile from the defaults
  EXPECT_EQ(Players(), (std::vector<std::string>{"Anna"}));
  Quit();
  for (const char* name : {"settings.dat", "user1"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(fs::is_symlink(UserFile(name)));
    EXPECT_EQ(fs::read_symlink(UserFile(name)).string(), synced + "/" + name);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(synced + "/" + name)));
    TBufferBin saved;
    const std::string bytes = ReadFileBytes(synced + "/" + name);
    EXPECT_TRUE(saved.FromFileBytes(std::vector<uint8_t>(bytes.begin(), bytes.end()), true, 0));  // whole
    EXPECT_FALSE(fs::exists(fs::symlink_status(UserFile(std::string(name) + ".damaged"))));
  }
  EXPECT_EQ(LogCount("save failed"), 0);

  // Started from the files in the synced folder alone.
  fs::remove(UserFile("settings.dat.bak"));
  StartAgain();
  EXPECT_EQ(Players(), (std::vector<std::string>{"Anna"}));
}

// The player's own files behind links in the saved files' places: a disk image led by zero bytes
// (longer than the picture's progress) at the painting's, put there before the start or while
// the level is open; a profile at the list's and the list at the profile's, while the game runs.
// Each file reads as its save's kind only in part (its first bytes fit, or its check value
// holds): each link goes aside, each file stays byte for byte, and every save lands in the
// game's folder.
TEST_F(SavedFilesStartTest, ALinkToAFileOnlyLikeTheSavesKindGoesAsideAndTheFileStays) {
  Start();
  MakePlayer("Anna");
  TPaintByNumber* picture = OpenLevel();
  ASSERT_NE(picture, nullptr);
  const size_t progressBytes = 4 + static_cast<size_t>(picture->GetRowCount()) * picture->GetColumnCount();
  ASSERT_GT(progressBytes, 4u);
  Quit();
  const std::string synced = mWork.string() + "/synced";
  fs::create_directory(synced);
  const struct {
    const char* what;
    bool whilePlaying;
    size_t imageBytes;
  } cases[] = {
      {"before the start, one byte longer", false, progressBytes + 1},
      {"while the level is open, 192 KiB", true, 192u << 10},
  };
  const std::vector<std::string> names = {"1/heart.dat", "settings.dat", "user1"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string image(c.imageBytes, '\0');
    image.replace(progressBytes, 1, "C");
    WriteFileBytes(synced + "/disk.iso", image);
    ASSERT_TRUE(fs::copy_file(UserFile("user1"), synced + "/profile", fs::copy_options::overwrite_existing));
    ASSERT_TRUE(
        fs::copy_file(UserFile("settings.dat"), synced + "/players", fs::copy_options::overwrite_existing));
    const std::vector<std::string> targets = {synced + "/disk.iso", synced + "/profile", synced + "/players"};
    std::vector<std::string> before;
    for (const std::string& target : targets) before.push_back(ReadFileBytes(target));
    for (const std::string& name : names) fs::remove(UserFile(name + ".damaged"));
    // Before the start only the painting's: the list and the profile are read at the start.
    auto link = [&](size_t count) {
      for (size_t i = 0; i < count; ++i) {
        fs::remove(UserFile(names[i]));
        fs::create_symlink(targets[i], UserFile(names[i]));
      }
    };
    const size_t linked = c.whilePlaying ? names.size() : 1;
    if (!c.whilePlaying) link(linked);
    StartAgain();
    picture = OpenLevel();
    ASSERT_NE(picture, nullptr);
    if (c.whilePlaying) link(linked);
    // A colour of its own in each case: the painting grows.
    const int colour = c.whilePlaying ? 2 : 1;
    ASSERT_GT(picture->mColourCount, colour);
    TBoardMahjong* board = PeekBoard();
    const boardplaces::Point swatch = boardplaces::SwatchCentre(board, colour);
    ClickAt(swatch.x, swatch.y);
    ASSERT_EQ(picture->mSelectedColour, colour);
    Stroke(*picture, boardplaces::CellsOf(*picture, colour));
    const std::vector<std::pair<int, int>> painted = PaintedCells(*picture);
    Quit();

    for (size_t i = 0; i < linked; ++i) {
      SCOPED_TRACE(names[i]);
      EXPECT_EQ(ReadFileBytes(targets[i]), before[i]);
      std::error_code error;
      EXPECT_EQ(fs::read_symlink(UserFile(names[i] + ".damaged"), error).string(), targets[i]);
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(UserFile(names[i]))));
      EXPECT_EQ(LogCount("user:" + names[i] +
                         " leads to a file that is not one of its kind; moved aside as user:" + names[i] +
                         ".damaged, that file untouched"),
                1);
    }
    EXPECT_EQ(LogCount("save failed"), 0);
    const std::string list = ReadFileBytes(UserFile("settings.dat"));
    EXPECT_TRUE(TMySettings::IsListOfPlayers(std::vector<uint8_t>(list.begin(), list.end())));
    const std::string profile = ReadFileBytes(UserFile("user1"));
    EXPECT_TRUE(TUserInfo().IsProfileFile(std::vector<uint8_t>(profile.begin(), profile.end())));
    EXPECT_EQ(ReadFileBytes(UserFile("1/heart.dat")).size(), progressBytes);

    // The painting is there at the next start, read from the game's own folder.
    StartAgain();
    picture = OpenLevel();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(PaintedCells(*picture), painted);
    Quit();
  }
}

// Links at names the game saves, or only looks as if it saved, to files of the player's, and
// beside those files, files named as a save cut short would leave them. Only beside a file a
// save could have written (a whole list, a listed player's whole profile) do they go at the
// start; every other file of the player's stays.
TEST_F(SavedFilesStartTest, LeftoversGoOnlyBesideAFileASaveCouldHaveWritten) {
  Start();
  MakePlayer("Anna");
  Quit();
  const std::string docs = mWork.string() + "/docs";
  fs::create_directory(docs);
  fs::create_directory(UserFile("7"));  // a folder no listed player has
  WriteFileBytes(docs + "/notes.txt", std::string(64, '\0'));
  WriteFileBytes(docs + "/diary.txt", "dear diary");
  ASSERT_TRUE(fs::copy_file(UserFile("user1"), docs + "/.profile"));  // a whole profile, of no player 9
  ASSERT_TRUE(fs::copy_file(UserFile("user1"), docs + "/anna"));
  ASSERT_TRUE(fs::copy_file(UserFile("user1"), docs + "/not-a-list"));  // a profile at the list's copy
  fs::rename(UserFile("settings.dat"), docs + "/players");
  const struct {
    const char* name;
    const char* target;
    const char* leftover;
    bool goes;
  } cases[] = {
      {"1/heart.dat", "notes.txt", "notes.txt.tmpAbc123", false},
      {"7/old.dat", "diary.txt", "diary.txt.tmp000000", false},
      {"user9", ".profile", ".profile.tmpq1w2e3", false},
      {"settings.dat.bak", "not-a-list", "not-a-list.tmpAAAAAA", false},
      {"settings.dat", "players", "players.tmpAb3xYz", true},
      {"user1", "anna", "anna.tmpZZ9zz9", true},
  };
  for (const auto& c : cases) {
    fs::remove(UserFile(c.name));
    fs::create_symlink(docs + "/" + c.target, UserFile(c.name));
    WriteFileBytes(docs + "/" + c.leftover, "half, or the player's own");
  }

  StartAgain();
  EXPECT_EQ(Players(), (std::vector<std::string>{"Anna"}));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(fs::exists(docs + "/" + c.leftover), !c.goes);
    EXPECT_EQ(LogCount("removed " + docs + "/" + c.leftover), c.goes ? 1 : 0);
  }
  EXPECT_EQ(ReadFileBytes(docs + "/notes.txt"), std::string(64, '\0'));
  EXPECT_EQ(ReadFileBytes(docs + "/diary.txt"), "dear diary");
}

// The player made the list of players, the profile and the painting (behind a link) read-only.
// Played by an ordinary player, no save replaces them: each stays byte for byte, the same file,
// and the log says so once for each, not at every save. The superuser writes them, as opening
// them for writing would let it.
TEST_F(SavedFilesStartTest, AFileItsOwnerMadeReadOnlyIsLeftAsItIs) {
  Start();
  MakePlayer("Anna");
  TPaintByNumber* picture = OpenLevel();
  ASSERT_NE(picture, nullptr);
  Stroke(*picture, boardplaces::CellsOf(*picture, 0));
  Quit();
  const std::string synced = mWork.string() + "/synced";
  fs::create_directory(synced);
  fs::rename(UserFile("1/heart.dat"), synced + "/heart-progress");
  fs::create_symlink(synced + "/heart-progress", UserFile("1/heart.dat"));
  const struct {
    const char* name;
    std::string file;
  } files[] = {{"settings.dat", UserFile("settings.dat")},
               {"user1", UserFile("user1")},
               {"1/heart.dat", synced + "/heart-progress"}};
  std::vector<std::string> bytes;
  std::vector<ino_t> inodes;
  GiveFoldersToThePlayer();
  for (const auto& f : files) {
    fs::permissions(f.file, fs::perms::owner_read);
    bytes.push_back(ReadFileBytes(f.file));
    inodes.push_back(Inode(f.file));
    Backdate(f.file);
  }

  AsPlayer([&] {
    StartAgain();
    TPaintByNumber* level = OpenLevel();
    ASSERT_NE(level, nullptr);
    PaintFirstAndLastCellOfColourOne(*level);
    GetSettings()->SaveSettingsFile();
    GetSettings()->SaveCurrentUserInfo();
    Quit();
  });
  for (size_t i = 0; i < std::size(files); ++i) {
    SCOPED_TRACE(files[i].name);
    EXPECT_EQ(ReadFileBytes(files[i].file), bytes[i]);
    EXPECT_EQ(Inode(files[i].file), inodes[i]);
    EXPECT_TRUE(IsBackdated(files[i].file)) << "the same file, never written";
    EXPECT_EQ(Mode(files[i].file), 0400u);
    EXPECT_EQ(LogCount(std::string("save failed user:") + files[i].name + ": the file may not be written"),
              1);
  }
  EXPECT_TRUE(fs::is_symlink(UserFile("1/heart.dat")));
  EXPECT_EQ(LogCount("save failed"), 3);

  if (AsSuperuser()) {
    StartAgain();
    Quit();
    for (const char* name : {"settings.dat", "user1"}) {
      SCOPED_TRACE(name);
      EXPECT_FALSE(IsBackdated(UserFile(name)));
      EXPECT_EQ(Mode(UserFile(name)), 0400u);
    }
    EXPECT_EQ(LogCount("save failed"), 0);
  }
}

// The player shares a profile and the painting with a group of players (0640, group "games"),
// and keeps the list in a group the player is not in: each save keeps the group of the file it
// replaces where the player may give it (a group the player belongs to); the other file takes
// the player's own group, as a new file would.
TEST_F(SavedFilesStartTest, ASaveKeepsTheGroupOfTheFileItReplaces) {
  gid_t games = 54322;
  const gid_t other = 54323;
  if (!AsSuperuser()) {
    // An ordinary user sets up only a group of its own other than its first.
    std::vector<gid_t> groups(static_cast<size_t>(std::max(0, getgroups(0, nullptr))));
    groups.resize(
        static_cast<size_t>(std::max(0, getgroups(static_cast<int>(groups.size()), groups.data()))));
    games = static_cast<gid_t>(-1);
    for (gid_t g : groups)
      if (g != getegid()) games = g;
    if (games == static_cast<gid_t>(-1)) GTEST_SKIP() << "the user belongs to no second group to give a file";
  }
  Start();
  MakePlayer("Anna");
  TPaintByNumber* picture = OpenLevel();
  ASSERT_NE(picture, nullptr);
  Stroke(*picture, boardplaces::CellsOf(*picture, 0));
  Quit();
  GiveFoldersToThePlayer();
  struct Case {
    const char* name;
    gid_t group;
    gid_t kept;
  };
  std::vector<Case> cases = {{"user1", games, games}, {"1/heart.dat", games, games}};
  if (AsSuperuser()) cases.push_back({"settings.dat", other, PlayerGroup()});
  for (const Case& c : cases) {
    ASSERT_EQ(lchown(UserFile(c.name).c_str(), static_cast<uid_t>(-1), c.group), 0) << c.name;
    fs::permissions(UserFile(c.name), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    Backdate(UserFile(c.name));
  }

  AsPlayer(
      [&] {
        StartAgain();
        TPaintByNumber* level = OpenLevel();
        ASSERT_NE(level, nullptr);
        TBoardMahjong* board = PeekBoard();
        const boardplaces::Point swatch = boardplaces::SwatchCentre(board, 1);
        ClickAt(swatch.x, swatch.y);
        Stroke(*level, boardplaces::CellsOf(*level, 1));
        Quit();
      },
      {games});
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_FALSE(IsBackdated(UserFile(cases[i].name))) << "saved anew";
    EXPECT_EQ(Group(UserFile(cases[i].name)), cases[i].kept);
    EXPECT_EQ(Mode(UserFile(cases[i].name)), 0640u);
  }
  EXPECT_EQ(LogCount("save failed"), 0);
}

// Started once as the superuser with the player's home (as sudo keeping HOME starts it), the game
// saves the player's private files: each stays the player's, with its group and permissions, and
// holds what that run saved. At the player's next start the list, the profile and the painting
// are read as ever: nothing is taken for damaged or moved aside. Run as an ordinary user, the
// same run keeps that user's own files its own.
TEST_F(SavedFilesStartTest, ASaveAsTheSuperuserLeavesThePlayersFilesThePlayers) {
  Start();
  MakePlayer("Anna");
  TPaintByNumber* picture = OpenLevel();
  ASSERT_NE(picture, nullptr);
  Stroke(*picture, boardplaces::CellsOf(*picture, 0));
  Quit();
  const char* const files[] = {"settings.dat", "settings.dat.bak", "user1", "1/heart.dat"};
  for (const char* name : files) {
    ASSERT_TRUE(fs::exists(UserFile(name))) << name;
    fs::permissions(UserFile(name), fs::perms::owner_read | fs::perms::owner_write);
    Backdate(UserFile(name));
  }
  GiveFoldersToThePlayer();

  // The run as the superuser (as the test's own user, when that is not the superuser).
  StartAgain();
  picture = OpenLevel();
  ASSERT_NE(picture, nullptr);
  const boardplaces::Point swatch = boardplaces::SwatchCentre(PeekBoard(), 1);
  ClickAt(swatch.x, swatch.y);
  const std::vector<TPaintByNumberItem*> cells = boardplaces::CellsOf(*picture, 1);
  ASSERT_FALSE(cells.empty());
  Stroke(*picture, cells);
  const std::vector<std::pair<int, int>> painted = PaintedCells(*picture);
  Quit();
  for (const char* name : files) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(IsBackdated(UserFile(name))) << "saved anew";
    EXPECT_EQ(Owner(UserFile(name)), PlayerUid());
    EXPECT_EQ(Group(UserFile(name)), PlayerGroup());
    EXPECT_EQ(Mode(UserFile(name)), 0600u);
  }
  fs::remove(UserFile("log.txt"));  // the superuser's; the player's run makes its own

  AsPlayer([&] {
    StartAgain();
    EXPECT_EQ(Players(), std::vector<std::string>{"Anna"});
    EXPECT_TRUE(GetUserInfo()->HasFlag("IHelpShown")) << "the player's own profile";
    TPaintByNumber* level = OpenLevel();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(PaintedCells(*level), painted) << "the painting as the superuser's run left it";
    Quit();
    EXPECT_FALSE(ReadFileBytes(UserFile("log.txt")).empty()) << "this run's log";
    EXPECT_EQ(LogCount("damaged"), 0);
    EXPECT_EQ(LogCount("cannot be read"), 0);
    EXPECT_EQ(LogCount("save failed"), 0);
  });
  ExpectNothingKeptAside();
}

// Started as the superuser with the player's folders (as sudo keeping HOME starts it), the game
// makes files and folders among them: its own folders in the player's data folder, each player's
// folder, the log, the list of players and its last good copy, the profiles, a picture's
// progress, a file saved in place of a damaged one (which is kept aside as it was). Each is the
// player's, with the player's group (the owner and group of the folder it is made in), so the
// player's own later starts update every one of them: the list's last good copy follows the list.
TEST_F(SavedFilesStartTest, AStartAsTheSuperuserMakesEveryFileAndFolderThePlayers) {
  if (!AsSuperuser()) GTEST_SKIP() << "only the superuser may start the game with another user's folders";
  // The player's data folder, with nothing of the game's in it yet.
  const fs::path data = mRoot / "data";
  fs::remove_all(data / "Norwend");
  ASSERT_EQ(lchown(mRoot.c_str(), kPlayerUid, kPlayerGid), 0);
  ASSERT_EQ(lchown(data.c_str(), kPlayerUid, kPlayerGid), 0);

  StartAgain();
  MakePlayer("Anna");
  TPaintByNumber* picture = OpenLevel();
  ASSERT_NE(picture, nullptr);
  PaintFirstAndLastCellOfColourOne(*picture);
  Quit();
  // The player's profile damaged: it is kept aside, and a new one saved in its place.
  WriteFileBytes(UserFile("user1"), "damaged");
  ASSERT_EQ(lchown(UserFile("user1").c_str(), kPlayerUid, kPlayerGid), 0);
  StartAgain();
  ASSERT_TRUE(GetSettings()->SaveCurrentUserInfo());
  GetSettings()->AddUser("Bo");
  Quit();

  for (const char* name :
       {"log.txt", "settings.dat", "settings.dat.bak", "user1", "user1.damaged", "user2", "1", "2"})
    EXPECT_TRUE(fs::exists(UserFile(name))) << name;
  EXPECT_FALSE(fs::is_empty(UserFile("1"))) << "the painting's progress";
  int made = 0;
  for (const auto& entry : fs::recursive_directory_iterator(data)) {
    SCOPED_TRACE(entry.path().string());
    struct stat st {};
    ASSERT_EQ(lstat(entry.path().c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, kPlayerUid);
    EXPECT_EQ(st.st_gid, kPlayerGid);
    ++made;
  }
  EXPECT_GE(made, 11) << "the game's folders, the per-user folder and every file above";

  AsPlayer([&] {
    StartAgain();
    EXPECT_EQ(Players(), (std::vector<std::string>{"Anna", "Bo"}));
    GetSettings()->AddUser("Cy");
    Quit();
    EXPECT_EQ(LogCount("save failed"), 0) << ReadFileBytes(UserFile("log.txt"));
  });
  const std::string list = ReadFileBytes(UserFile("settings.dat"));
  EXPECT_NE(list.find("Cy"), std::string::npos);
  EXPECT_TRUE(ReadFileBytes(UserFile("settings.dat.bak")) == list) << "the last good copy follows the list";
}

// A start as the superuser makes the game's files in the player's folder the player's at once.
// An earlier version's start as the superuser left them the superuser's: the next start as the
// superuser gives each file it writes there to the player, so the player's own game updates the
// list, its last good copy and the log again. A file of anyone else's keeps its owner.
TEST_F(SavedFilesStartTest, AStartAsTheSuperuserGivesThePlayerTheFilesAnEarlierOneLeftItsOwn) {
  if (!AsSuperuser()) GTEST_SKIP() << "only the superuser may start the game with another user's folders";
  const fs::path data = mRoot / "data";
  fs::remove_all(data / "Norwend");
  ASSERT_EQ(lchown(mRoot.c_str(), kPlayerUid, kPlayerGid), 0);
  ASSERT_EQ(lchown(data.c_str(), kPlayerUid, kPlayerGid), 0);
  StartAgain();
  MakePlayer("Anna");
  GetSettings()->AddUser("Bo");
  // What this start has made in the player's folder is the player's at once: the list's last
  // good copy, made as the list is saved the second time, and the profile (each saved again
  // later, by this start or the next, would be handed back, and hide that it was not).
  for (const char* name : {"settings.dat", "settings.dat.bak", "user1", "log.txt"}) {
    SCOPED_TRACE(name);
    struct stat st {};
    ASSERT_EQ(lstat(UserFile(name).c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, kPlayerUid);
    EXPECT_EQ(st.st_gid, kPlayerGid);
  }
  Quit();
  // What the earlier version left: the list, its copy and the log the superuser's, one profile
  // another user's.
  constexpr uid_t kOtherUid = 54329;
  for (const char* name : {"settings.dat", "settings.dat.bak", "log.txt"})
    ASSERT_EQ(lchown(UserFile(name).c_str(), 0, 0), 0) << name;
  ASSERT_EQ(lchown(UserFile("user2").c_str(), kOtherUid, kPlayerGid), 0);

  StartAgain();
  GetSettings()->AddUser("Cy");
  Quit();
  for (const char* name : {"settings.dat", "settings.dat.bak", "log.txt"}) {
    SCOPED_TRACE(name);
    struct stat st {};
    ASSERT_EQ(lstat(UserFile(name).c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, kPlayerUid);
    EXPECT_EQ(st.st_gid, kPlayerGid);
  }
  struct stat other {};
  ASSERT_EQ(lstat(UserFile("user2").c_str(), &other), 0);
  EXPECT_EQ(other.st_uid, kOtherUid) << "another user's file keeps its owner";

  WriteFileBytes(UserFile("log.txt"), "the superuser's start\n");
  AsPlayer([&] {
    StartAgain();
    EXPECT_EQ(Players(), (std::vector<std::string>{"Anna", "Bo", "Cy"}));
    GetSettings()->AddUser("Di");
    Quit();
    EXPECT_EQ(LogCount("save failed"), 0) << ReadFileBytes(UserFile("log.txt"));
  });
  const std::string log = ReadFileBytes(UserFile("log.txt"));
  EXPECT_FALSE(log.empty());
  EXPECT_EQ(log.find("the superuser's start"), std::string::npos) << "the player's start writes the log";
  const std::string list = ReadFileBytes(UserFile("settings.dat"));
  EXPECT_NE(list.find("Di"), std::string::npos);
  EXPECT_TRUE(ReadFileBytes(UserFile("settings.dat.bak")) == list) << "the last good copy follows the list";
}

// Files the player may not read (kept from the player by their owner, or behind a link into a
// folder the player may not enter) are not damaged: each is logged as unreadable, played
// without (the list's last good copy read in its place, a default profile, a fresh picture),
// left where it is, the same file byte for byte, and never replaced: its save is refused, said
// once.
TEST_F(SavedFilesStartTest, AFileThePlayerMayNotReadIsPlayedWithoutAndLeftWhereItIs) {
  Start();
  MakePlayer("Anna");
  TPaintByNumber* picture = OpenLevel();
  ASSERT_NE(picture, nullptr);
  Stroke(*picture, boardplaces::CellsOf(*picture, 0));
  Quit();
  ASSERT_TRUE(fs::exists(UserFile("settings.dat.bak")));
  const fs::path kept = mRoot / "kept";
  fs::copy(UserFolder(), kept, fs::copy_options::recursive);
  const std::string closed = mWork.string() + "/closed";

  const struct {
    const char* name;  // the file the player may not read
    unsigned mode;     // its permissions, or with `behindLink` those of the folder it is kept in
    bool behindLink;
    bool listGone;  // settings.dat removed as well
    std::vector<std::string> players;
    bool ownProfile;  // the profile played is the player's own
    bool painting;    // the painting is read
  } cases[] = {
      {"settings.dat", 0000, false, false, {"Anna"}, true, true},
      {"settings.dat.bak", 0000, false, true, {}, false, false},
      {"user1", 0000, false, false, {"Anna"}, false, true},
      {"user1", 0200, false, false, {"Anna"}, false, true},
      {"user1", 0000, true, false, {"Anna"}, false, true},
      {"1/heart.dat", 0200, false, false, {"Anna"}, true, false},
      {"1/heart.dat", 0000, true, false, {"Anna"}, true, false},
  };
  for (const auto& c : cases) {
    char mode[8];
    std::snprintf(mode, sizeof(mode), "%04o", c.mode);
    SCOPED_TRACE(std::string(c.name) + (c.behindLink ? " behind a link, its folder " : " ") + mode);
    std::error_code error;
    fs::permissions(closed, fs::perms::owner_all, error);
    fs::remove_all(closed);
    fs::remove_all(UserFolder());
    fs::copy(kept, UserFolder(), fs::copy_options::recursive);
    if (c.listGone) fs::remove(UserFile("settings.dat"));
    std::string file = UserFile(c.name);
    if (c.behindLink) {
      fs::create_directory(closed);
      const std::string target = closed + "/" + fs::path(c.name).filename().string();
      fs::rename(file, target);
      fs::create_symlink(target, file);
      file = target;
    }
    const std::string bytes = ReadFileBytes(file);
    const ino_t inode = Inode(file);
    ASSERT_FALSE(bytes.empty());
    Backdate(file);
    GiveFoldersToThePlayer();
    fs::permissions(c.behindLink ? closed : file, static_cast<fs::perms>(c.mode));

    AsPlayer([&] {
      StartAgain();
      EXPECT_EQ(Players(), c.players);
      if (!c.players.empty()) {
        EXPECT_EQ(GetUserInfo()->HasFlag("IHelpShown"), c.ownProfile);
        TPaintByNumber* level = OpenLevel();
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(PaintedCells(*level).empty(), !c.painting);
        PaintFirstAndLastCellOfColourOne(*level);
        GetSettings()->SaveSettingsFile();
        GetSettings()->SaveCurrentUserInfo();
      }
      Quit();
      const std::string name = std::string("user:") + c.name;
      EXPECT_EQ(LogCount(name + " cannot be read"), 1);
      const int refused = LogCount("save failed " + name + ": the file may not be read (Permission denied)");
      EXPECT_EQ(refused, c.players.empty() ? 0 : 1);
      EXPECT_EQ(LogCount("save failed"), refused);
      EXPECT_EQ(LogCount("damaged"), 0);
    });
    if (!c.behindLink) {
      EXPECT_EQ(Mode(file), c.mode);
    }
    fs::permissions(c.behindLink ? closed : file, fs::perms::owner_all, error);
    EXPECT_EQ(ReadFileBytes(file), bytes);
    EXPECT_EQ(Inode(file), inode);
    EXPECT_TRUE(IsBackdated(file)) << "the same file, never written";
    EXPECT_EQ(fs::is_symlink(UserFile(c.name)), c.behindLink);
    ExpectNothingKeptAside();
  }
}

// The player's folders are read-only (0500) and the files in them the player's own, writable: no
// file can be made beside them, so each save writes its file in place, as opening it for writing
// would, and the log says once for each file that its save was not atomic. What the player
// painted and chose is there at the next start. With the folders writable again, the saves are
// atomic again, and nothing is said.
// Under an overlay whose upper layer cannot be found (a container's folders, its layers named in
// the machine's own folders), a save in place cannot tell how the file's blocks are written: each
// is whole or refused (and logged), refused where the file system cannot clone, and the next start
// finds what was saved. So the saves in place hold where the tests run, and, where the superuser
// may mount, again under such an overlay made here.
TEST_F(SavedFilesStartTest, AWritableFileInAFolderThePlayerMayNotWriteIsSavedInPlace) {
  Start();
  MakePlayer("Anna");
  TPaintByNumber* picture = OpenLevel();
  ASSERT_NE(picture, nullptr);
  Stroke(*picture, boardplaces::CellsOf(*picture, 0));
  Quit();
  const char* const files[] = {"settings.dat", "settings.dat.bak", "user1", "1/heart.dat"};
  std::vector<ino_t> inodes;
  for (const char* name : files) {
    ASSERT_TRUE(fs::exists(UserFile(name))) << name;
    inodes.push_back(Inode(UserFile(name)));
    Backdate(UserFile(name));
  }
  const auto saveInPlace = [&] {
    const bool hidden = loopdisk::UpperLayerHidden(UserFolder());
    GiveFoldersToThePlayer();
    const fs::perms readOnly = fs::perms::owner_read | fs::perms::owner_exec;
    fs::permissions(UserFolder(), readOnly);
    fs::permissions(UserFile("1"), readOnly);
    AsPlayer([&] {
      StartAgain();
      TPaintByNumber* level = OpenLevel();
      ASSERT_NE(level, nullptr);
      const std::vector<std::pair<int, int>> before = PaintedCells(*level);
      PaintFirstAndLastCellOfColourOne(*level);
      const std::vector<std::pair<int, int>> painted = PaintedCells(*level);
      GetUserInfo()->AddFlag("chosen", "in place");
      GetSettings()->SaveCurrentUserInfo();
      Quit();
      std::map<std::string, bool> saved;
      int refused = 0;
      for (const char* name : files) {
        const int made = LogCount(std::string("saved user:") + name + " in place, not atomically");
        const int failed =
            LogCount(std::string("save failed user:") + name +
                     ": cannot create temporary file; writing in place failed: Operation not supported");
        EXPECT_EQ(made, hidden ? failed == 0 : 1) << name;
        EXPECT_EQ(failed > 0, hidden && made == 0) << name;
        saved[name] = made == 1;
        refused += failed;
      }
      EXPECT_EQ(LogCount("save failed"), refused);

      StartAgain();
      EXPECT_EQ(GetUserInfo()->HasFlagValue("chosen", "in place"), saved["user1"]);
      level = OpenLevel();
      ASSERT_NE(level, nullptr);
      EXPECT_EQ(PaintedCells(*level), saved["1/heart.dat"] ? painted : before);
      Quit();
    });
    for (size_t i = 0; i < std::size(files); ++i) {
      SCOPED_TRACE(files[i]);
      if (!hidden) {
        EXPECT_FALSE(IsBackdated(UserFile(files[i]))) << "written";
      }
      EXPECT_EQ(Inode(UserFile(files[i])), inodes[i]) << "in place";
      EXPECT_EQ(Owner(UserFile(files[i])), PlayerUid());
      EXPECT_EQ(Mode(UserFile(files[i])), 0644u);
    }
    fs::permissions(UserFolder(), fs::perms::owner_all);
    fs::permissions(UserFile("1"), fs::perms::owner_all);
  };
  if (AsSuperuser() && loopdisk::WhyNoOverlay().empty()) {
    SCOPED_TRACE("under an overlay whose upper layer is hidden");
    // What the player's game writes there goes to the hidden layer: the folders here stay as
    // they were, for the saves where the tests run.
    loopdisk::ExpectRunInChild([&] {
      ASSERT_EQ(loopdisk::HideUnderAnOverlay((mRoot / "data").string(), (mRoot / "layers").string()), "");
      ASSERT_TRUE(loopdisk::UpperLayerHidden(UserFolder()));
      saveInPlace();
    });
    for (const char* name : files) EXPECT_TRUE(IsBackdated(UserFile(name))) << name << ": left as it was";
  }
  saveInPlace();

  for (const char* name : files) Backdate(UserFile(name));
  AsPlayer([&] {
    StartAgain();
    TPaintByNumber* level = OpenLevel();
    ASSERT_NE(level, nullptr);
    Stroke(*level, boardplaces::CellsOf(*level, 0));
    Quit();
    EXPECT_EQ(LogCount("in place"), 0);
    EXPECT_EQ(LogCount("save failed"), 0);
  });
  for (const char* name : files) EXPECT_FALSE(IsBackdated(UserFile(name))) << name << ": saved anew";
}

// The same on a disk that cannot reserve room (the kernel answers that it does not, as on ext3,
// or knows no such call): a profile of more than a block, in a read-only folder, that grows is
// still written in place, every byte the game writes for it, and nothing is refused.
TEST_F(SavedFilesStartTest, AGrowingProfileIsSavedInPlaceOnADiskThatCannotReserveRoom) {
  Start();
  MakePlayer("Anna");
  for (int i = 0; fs::file_size(UserFile("user1")) <= 4096; ++i) {
    GetUserInfo()->AddFlag("note" + std::to_string(i), std::string(40, 'n'));
    ASSERT_TRUE(GetSettings()->SaveCurrentUserInfo());
  }
  Quit();
  const std::string kept = (mRoot / "kept").string();
  fs::copy(UserFolder(), kept, fs::copy_options::recursive);
  for (const int answer : {EOPNOTSUPP, ENOSYS}) {
    SCOPED_TRACE(answer == ENOSYS ? "no such call" : "the file system does not reserve");
    std::error_code error;
    fs::permissions(UserFolder(), fs::perms::owner_all, error);
    fs::remove_all(UserFolder());
    fs::copy(kept, UserFolder(), fs::copy_options::recursive);
    const uintmax_t oldSize = fs::file_size(UserFile("user1"));
    const ino_t inode = Inode(UserFile("user1"));
    fs::create_directory(UserFile("copy"));
    GiveFoldersToThePlayer();
    fs::permissions(UserFolder(), fs::perms::owner_read | fs::perms::owner_exec);

    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (!noroom::RefuseRoomReservations(answer)) _exit(2);
      AsPlayer([&] {
        StartAgain();
        for (int i = 0; i < 100; ++i) GetUserInfo()->AddFlag("chosen" + std::to_string(i), "in place");
        EXPECT_TRUE(GetSettings()->SaveCurrentUserInfo());
        // What the game writes for the profile, saved where a temporary file can be made.
        EXPECT_TRUE(GetUserInfo()->SaveToFile("user:copy/user1"));
        Quit();
        EXPECT_EQ(LogCount("saved user:user1 in place, not atomically"), 1);
        EXPECT_EQ(LogCount("save failed"), 0) << ReadFileBytes(UserFile("log.txt"));
      });
      std::fflush(nullptr);
      _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    fs::permissions(UserFolder(), fs::perms::owner_all);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 2) GTEST_SKIP() << "the kernel would not take the filter";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::string saved = ReadFileBytes(UserFile("user1"));
    EXPECT_GT(saved.size(), oldSize);
    EXPECT_TRUE(saved == ReadFileBytes(UserFile("copy/user1"))) << "the profile holds other bytes";
    EXPECT_EQ(Inode(UserFile("user1")), inode) << "written where it stands";
  }
}

// A real full disk that cannot reserve room (ext3), the player's folder read-only on it: a save
// that makes the profile longer than the disk has room for is refused and logged, the profile
// keeps its old bytes, and the next start reads the player's profile as it was, nothing taken
// for damaged. A few blocks stay free for the log, fewer than the profile needs to grow.
TEST_F(SavedFilesStartTest, AProfileSaveRefusedOnAFullDiskLeavesTheOldProfile) {
  const std::string why = loopdisk::WhyNoDisk("ext3");
  if (!why.empty()) GTEST_SKIP() << why;
  Start();
  MakePlayer("Anna");
  for (int i = 0; fs::file_size(UserFile("user1")) <= 4096; ++i) {
    GetUserInfo()->AddFlag("note" + std::to_string(i), std::string(40, 'n'));
    ASSERT_TRUE(GetSettings()->SaveCurrentUserInfo());
  }
  Quit();
  const std::string old = ReadFileBytes(UserFile("user1"));
  const std::string data = (mRoot / "data").string();
  const std::string kept = (mRoot / "kept").string();
  fs::copy(data, kept, fs::copy_options::recursive);

  const auto onTheDisk = [&] {
    // The disk is this process's own, over the folder the per-user folder is in: it goes when
    // the process ends, however it ends, and the folder is as it was.
    ASSERT_EQ(loopdisk::MountNewDisk("ext3", (mRoot / "disk.img").string(), 8, data), "");
    fs::copy(kept, data, fs::copy_options::recursive);
    ASSERT_TRUE(old == ReadFileBytes(UserFile("user1")));
    GiveFoldersToThePlayer();
    fs::permissions(UserFolder(), fs::perms::owner_read | fs::perms::owner_exec);
    ASSERT_EQ(loopdisk::FillLeaving(data, 4), "");
    AsPlayer([&] {
      StartAgain();
      for (int i = 0; i < 1000; ++i)
        GetUserInfo()->AddFlag("chosen" + std::to_string(i), std::string(40, 'c'));
      EXPECT_FALSE(GetSettings()->SaveCurrentUserInfo());
      Quit();
      // Refused here and again at quitting; nothing else failed.
      const int refused = LogCount(
          "save failed user:user1: cannot create temporary file; writing in place failed: No space left on "
          "device");
      EXPECT_EQ(refused, 2) << ReadFileBytes(UserFile("log.txt"));
      EXPECT_EQ(LogCount("save failed"), refused);

      StartAgain();
      EXPECT_TRUE(GetUserInfo()->HasFlag("note0"));
      EXPECT_FALSE(GetUserInfo()->HasFlag("chosen0"));
      Quit();
      EXPECT_EQ(LogCount("load failed"), 0) << ReadFileBytes(UserFile("log.txt"));
      EXPECT_EQ(LogCount("damaged"), 0);
    });
    EXPECT_TRUE(old == ReadFileBytes(UserFile("user1"))) << "the profile holds other bytes";
    ExpectNothingKeptAside();
  };
  loopdisk::ExpectRunInChild(onTheDisk);
}

// A file-size limit (ulimit -f) never ends the game: under a limit of 1 KiB (which the start-up's
// log passes), of 4 KiB (below the list of many players), and below a profile's size, the game
// starts, plays and quits normally. A save the limit would cut short is refused, the file left as
// it was, byte for byte, whether a new file would replace it or, in a folder the player may not
// write, it would be written where it stands (here one already longer than the limit); nothing is
// written past the limit, and no temporary file is left.
TEST_F(SavedFilesStartTest, UnderAFileSizeLimitTheGameRunsAndQuitsAndNoFileIsCutShort) {
  Start();
  for (int i = 1; i <= 150; ++i) GetSettings()->AddUser("A player of the test, number " + std::to_string(i));
  MakePlayer("Anna");
  for (int i = 0; i < 150; ++i) GetUserInfo()->AddFlag("note" + std::to_string(i), std::string(40, 'n'));
  ASSERT_TRUE(GetSettings()->SaveCurrentUserInfo());
  Quit();
  const uintmax_t profile = fs::file_size(UserFile("user151"));
  ASSERT_GT(fs::file_size(UserFile("settings.dat")), 4096u);
  ASSERT_GT(profile, 4096u);
  const std::string kept = (mRoot / "kept").string();
  fs::copy(UserFolder(), kept, fs::copy_options::recursive);
  const struct {
    const char* what;
    uintmax_t limit;
    bool inPlace;
  } cases[] = {
      {"1 KiB", 1024, false},
      {"4 KiB", 4096, false},
      {"below the profile's size", profile - 1, false},
      {"below the profile's size, in place", profile - 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::error_code error;
    fs::permissions(UserFolder(), fs::perms::owner_all, error);
    fs::remove_all(UserFolder());
    fs::copy(kept, UserFolder(), fs::copy_options::recursive);
    fs::remove(UserFile("log.txt"));
    GiveFoldersToThePlayer();
    if (c.inPlace) fs::permissions(UserFolder(), fs::perms::owner_read | fs::perms::owner_exec);
    const testing::TestResult& result = *testing::UnitTest::GetInstance()->current_test_info()->result();
    const int partsBefore = result.total_part_count();
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // A new process, the signal as the system leaves it, until the game's platform starts.
      std::signal(SIGXFSZ, SIG_DFL);
      DeleteLog(false);
      DeletePlatform(false);
      if (AsSuperuser() && (setgroups(0, nullptr) != 0 || setgid(kPlayerGid) != 0 || setuid(kPlayerUid) != 0))
        _exit(2);
      rlimit limit{};
      getrlimit(RLIMIT_FSIZE, &limit);
      limit.rlim_cur = static_cast<rlim_t>(c.limit);
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(2);
      StartAgain();
      GetUserInfo()->SetFlag("note0", std::string(40, 'm'));  // new bytes, the same length
      GetSettings()->SaveCurrentUserInfo();
      Frames(10);
      Quit();
      std::fflush(nullptr);
      _exit(result.total_part_count() > partsBefore ? 1 : 0);  // a failure of this case's own
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    fs::permissions(UserFolder(), fs::perms::owner_all);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << (WIFSIGNALED(status) ? "ended by signal " + std::to_string(WTERMSIG(status))
                                : "exit " + std::to_string(WEXITSTATUS(status)));
    for (const auto& entry : fs::recursive_directory_iterator(UserFolder())) {
      if (!entry.is_regular_file()) continue;
      const std::string name = fs::relative(entry.path(), UserFolder()).string();
      EXPECT_TRUE(fs::exists(fs::path(kept) / name) || name == "log.txt")
          << name << ": left beside the files";
      const std::string bytes = ReadFileBytes(entry.path().string());
      if (bytes.size() > c.limit || name == "user151") {
        EXPECT_TRUE(bytes == ReadFileBytes((fs::path(kept) / name).string())) << name << ": not as it was";
      }
      EXPECT_LE(bytes.size(), std::max<uintmax_t>(c.limit, fs::file_size(fs::path(kept) / name, error)))
          << name << ": written past the limit";
    }
  }
}

// A real nearly full disk that can clone a file's blocks (btrfs, xfs), the player's folder
// read-only on it, the folder kept in one of these ways:
//   - on a btrfs disk: btrfs writes every change to new room;
//   - through an overlay whose layers are on the disk (a container's folders, where the file
//     system named is the overlay): the files already in the upper layer, written to new room as
//     on the disk; or only in the lower layer (the folders the container started with), each
//     copied up into the upper one as the game opens it for writing, its blocks shared with the
//     lower file's, and so copied when written (on xfs too);
//   - on a btrfs disk, its files marked to be written over where they stand (chattr +C, as the
//     files made in a folder so marked are);
//   - the profile sharing its blocks with a copy made by cloning (cp --reflink), which are copied
//     when written: on xfs, and on btrfs marked no copy on write.
// Where a written block goes to new room, a save of the profile that keeps its length needs room
// for all of it: with a few hundred KB free, a 1 MB profile's save is refused and logged, here
// and at quitting, and the profile keeps its old bytes, never some of the new ones: the next start
// reads the player's profile as it was, nothing taken for damaged. With room, the same save
// lands, and the next start reads the new profile. Where the blocks are written over where they
// stand, the save needs no new room for its bytes, and lands on the nearly full disk too.
using loopdisk::CopyOnWriteLayout;
using loopdisk::Kept;

// Where a file's bytes differ from the old ones: from its first differing byte to its last.
std::string DifferingBytes(const std::string& after, const std::string& old) {
  size_t first = 0;
  while (first < after.size() && first < old.size() && after[first] == old[first]) ++first;
  size_t last = std::max(after.size(), old.size());
  while (last > first && last <= after.size() && last <= old.size() && after[last - 1] == old[last - 1])
    --last;
  return "the profile holds other bytes: " + std::to_string(after.size()) +
         " bytes, differing from the old ones from byte " + std::to_string(first) + " to byte " +
         std::to_string(last);
}

class ProfileSaveOnACopyOnWriteDiskTest : public SavedFilesStartTest,
                                          public ::testing::WithParamInterface<CopyOnWriteLayout> {};

TEST_P(ProfileSaveOnACopyOnWriteDiskTest, IsWholeOrRefused) {
  const CopyOnWriteLayout& layout = GetParam();
  const bool overlay = layout.UnderOverlay();
  const std::string why = loopdisk::WhyNoLayout(layout);
  if (!why.empty()) GTEST_SKIP() << why;
  const struct {
    const char* what;
    long freeKB;  // -1: the disk is not filled
    bool savedCopied, savedInPlace;
  } cases[] = {{"384 KB free", 384, false, true},
               {"768 KB free", 768, false, true},
               {"room on the disk", -1, true, true}};
  Start();
  MakePlayer("Anna");
  for (int i = 0; i < 20000; ++i) GetUserInfo()->AddFlag("note" + std::to_string(i), std::string(40, 'n'));
  ASSERT_TRUE(GetSettings()->SaveCurrentUserInfo());
  Quit();
  const std::string old = ReadFileBytes(UserFile("user1"));
  ASSERT_GE(old.size(), 1000000u);
  const std::string data = (mRoot / "data").string();
  const std::string kept = (mRoot / "kept").string();
  fs::copy(data, kept, fs::copy_options::recursive);
  // Where the disk is: the data folder itself, or the folder that holds the overlay's layers.
  const std::string disk = overlay ? (mRoot / "disk").string() : data;
  const std::string lower = disk + "/lower";
  const std::string upper = disk + "/upper";
  const std::string work = disk + "/work";
  // The per-user folder's place in the lower layer.
  const std::string lowerFolder = lower + UserFolder().substr(data.size());
  const fs::perms readOnly = fs::perms::owner_read | fs::perms::owner_exec;

  const auto onTheDisk = [&] {
    // The disk, and the overlay over the data folder, are this process's own: they go when the
    // process ends, however it ends, and the folder is as it was.
    ASSERT_EQ(loopdisk::MountNewDisk(layout.type, (mRoot / "disk.img").string(), 32, disk), "");
    if (layout.kept == Kept::kNoCopyOnWrite) {
      ASSERT_EQ(loopdisk::MarkNoCopyOnWrite(disk), "");
    }
    if (overlay) {
      for (const std::string& made : {lower, upper, work}) ASSERT_TRUE(fs::create_directory(made));
    }
    if (layout.kept == Kept::kLowerLayer) {
      fs::copy(kept, lower, fs::copy_options::recursive);
    } else {
      if (overlay) {
        ASSERT_EQ(loopdisk::MountOverlay(lower, upper, work, data), "");
      }
      fs::copy(kept, data, fs::copy_options::recursive);
      GiveFoldersToThePlayer();
      fs::permissions(UserFolder(), readOnly);
    }
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      loopdisk::RemoveFill(disk);
      if (layout.kept == Kept::kLowerLayer) {
        // A fresh overlay for each case, nothing copied up yet: a lower layer changed under a
        // mounted overlay is not what the overlay shows.
        umount2(data.c_str(), MNT_DETACH);
        fs::remove_all(upper);
        fs::remove_all(work);
        for (const std::string& made : {upper, work}) ASSERT_TRUE(fs::create_directory(made));
        fs::permissions(lowerFolder, fs::perms::owner_all);
        WriteFileBytes(lowerFolder + "/user1", old);
        GiveFoldersToThePlayer();
        fs::permissions(lowerFolder, readOnly);
        ASSERT_EQ(loopdisk::MountOverlay(lower, upper, work, data), "");
        // The game has started in this container before: its log is copied up (a start rewrites
        // it), the profile not (not saved since).
        const int log = open(UserFile("log.txt").c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(log, 0);
        close(log);
        ASSERT_TRUE(fs::exists(upper + UserFile("log.txt").substr(data.size())));
        ASSERT_FALSE(fs::exists(upper + UserFile("user1").substr(data.size()))) << "only in the lower layer";
      } else {
        // The superuser may write in the read-only folder: the old profile, where it stands.
        std::ofstream profile(UserFile("user1"), std::ios::binary | std::ios::trunc);
        profile.write(old.data(), static_cast<std::streamsize>(old.size()));
      }
      ASSERT_TRUE(old == ReadFileBytes(UserFile("user1")));
      if (layout.kept == Kept::kNoCopyOnWrite) {
        ASSERT_TRUE(loopdisk::IsMarkedNoCopyOnWrite(UserFile("user1"))) << "made so, as its folder";
      }
      if (layout.reflinked) {
        ASSERT_EQ(loopdisk::Reflink(UserFile("user1"), disk + "/copy of user1"), "");
      }
      const ino_t inode = Inode(UserFile("user1"));
      if (c.freeKB >= 0) {
        const unsigned long blocks = static_cast<unsigned long>(c.freeKB) * 1024 / loopdisk::kBlockBytes;
        ASSERT_EQ(loopdisk::FillLeaving(disk, blocks), "");
      }
      const bool saved = layout.writtenOver ? c.savedInPlace : c.savedCopied;
      AsPlayer([&] {
        StartAgain();
        ASSERT_TRUE(GetUserInfo()->HasFlagValue("note0", std::string(40, 'n')));
        GetUserInfo()->SetFlag("note0", std::string(40, 'c'));  // the same length
        EXPECT_EQ(GetSettings()->SaveCurrentUserInfo(), saved);
        Quit();
        // Refused here and again at quitting.
        const int refused = LogCount(
            "save failed user:user1: cannot create temporary file; writing in place failed: No space left on "
            "device");
        EXPECT_EQ(refused, saved ? 0 : 2) << ReadFileBytes(UserFile("log.txt"));
        EXPECT_EQ(LogCount("save failed user:user1"), refused);

        StartAgain();
        EXPECT_TRUE(GetUserInfo()->HasFlagValue("note0", std::string(40, saved ? 'c' : 'n')));
        EXPECT_TRUE(GetUserInfo()->HasFlag("note19999"));
        Quit();
        EXPECT_EQ(LogCount("load failed"), 0) << ReadFileBytes(UserFile("log.txt"));
        EXPECT_EQ(LogCount("damaged"), 0);
      });
      const std::string after = ReadFileBytes(UserFile("user1"));
      EXPECT_EQ(after.size(), old.size());
      EXPECT_EQ(after == old, !saved) << (saved ? "the old profile" : DifferingBytes(after, old));
      EXPECT_EQ(Inode(UserFile("user1")), inode) << "written where it stands";
      ExpectNothingKeptAside();
    }
  };
  loopdisk::ExpectRunInChild(onTheDisk);
}

INSTANTIATE_TEST_SUITE_P(Layouts, ProfileSaveOnACopyOnWriteDiskTest,
                         ::testing::ValuesIn(loopdisk::CopyOnWriteLayouts()),
                         [](const ::testing::TestParamInfo<CopyOnWriteLayout>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
