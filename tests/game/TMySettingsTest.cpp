#include "game/TMySettings.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/DisplayState.h"
#include "app/platform/TPlatform.h"
#include "app/sound/TSoundManager.h"
#include "game/TUserInfo.h"
#include "support/LeasedFile.h"
#include "support/MemoryLimit.h"
#include "support/TestFolders.h"
#include "tests/game/GameTestData.h"

namespace {

namespace fs = std::filesystem;

class SettingsTest : public TestFolders {
 protected:
  void SetUp() override {
    TestFolders::SetUp();
    GetUserInfo()->Reset();
  }
  void TearDown() override {
    DeleteSoundManager();
    TestFolders::TearDown();
  }
  std::string SettingsPath() const { return UserFolder() + "/settings.dat"; }
  std::string UserPath(const std::string& name) const { return UserFolder() + "/" + name; }
  // The fixed part of the file before the users.
  static Bytes Head(int current, int lastId, int count, bool fullscreen = true) {
    Bytes b;
    b.I32(1000)
        .U8(0)
        .U8(0)
        .I32(3)
        .U8(fullscreen ? 1 : 0)
        .U8(0)
        .U8(1)
        .U16(current & 0xFFFF)
        .U16(lastId)
        .U16(count);
    return b;
  }
};

TEST_F(SettingsTest, FirstStartHasNoUsersAndSavesAnEmptyList) {
  TMySettings settings;
  EXPECT_FALSE(settings.LoadSettingsFile());
  EXPECT_EQ(settings.GetCurrentUserIndex(), -1);
  EXPECT_EQ(settings.GetCurrentUserKey(), "");
  EXPECT_EQ(settings.GetCurrentUserName(), "");
  EXPECT_TRUE(settings.IsFullscreen());
  EXPECT_TRUE(settings.IsCustomCursor());
  EXPECT_FALSE(settings.IsWidescreenOff());
  EXPECT_FALSE(settings.LoadCurrentUserInfo());
  EXPECT_FALSE(settings.SaveCurrentUserInfo());
  ASSERT_TRUE(settings.SaveSettingsFile());
  std::string bytes = ReadFileBytes(SettingsPath());
  EXPECT_EQ(bytes, Head(-1, 0, 0).WithCheck());
  ASSERT_EQ(bytes.size(), 23u);
  EXPECT_EQ(bytes.substr(17), std::string("\xFF\xFF\0\0\0\0", 6));
}

TEST_F(SettingsTest, AddingUsersMakesTheirFilesAndFolders) {
  TMySettings settings;
  settings.AddUser("Anna");
  settings.AddUser("Bo");
  EXPECT_EQ(settings.GetUserCount(), 2);
  EXPECT_EQ(settings.GetCurrentUserIndex(), 1);
  EXPECT_EQ(settings.GetCurrentUserKey(), "2");
  EXPECT_EQ(settings.GetCurrentUserName(), "Bo");
  EXPECT_EQ(settings.GetUserName(0), "Anna");
  EXPECT_EQ(settings.GetUserName(2), "");
  EXPECT_EQ(settings.GetUserName(-1), "");
  EXPECT_TRUE(fs::is_directory(UserPath("1")));
  EXPECT_TRUE(fs::is_directory(UserPath("2")));
  EXPECT_TRUE(fs::is_regular_file(UserPath("user1")));
  EXPECT_TRUE(fs::is_regular_file(UserPath("user2")));
  Bytes expected = Head(1, 2, 2);
  expected.U16(1).Str("Anna").U16(2).Str("Bo");
  EXPECT_EQ(ReadFileBytes(SettingsPath()), expected.WithCheck());

  TMySettings reread;
  ASSERT_TRUE(reread.LoadSettingsFile());
  EXPECT_EQ(reread.GetUserCount(), 2);
  EXPECT_EQ(reread.GetCurrentUserIndex(), 1);
  EXPECT_EQ(reread.mLastUserId, 2);
  EXPECT_EQ(reread.GetUserName(0), "Anna");
}

TEST_F(SettingsTest, DeletingUsersKeepsTheCurrentOneAndNeverReusesIds) {
  TMySettings settings;
  settings.AddUser("a");
  settings.AddUser("b");
  WriteFileBytes(UserPath("user1_main"), "x");
  WriteFileBytes(UserPath("user1_bonus"), "x");
  settings.DeleteUser(0);  // before the current user: the same user stays current
  EXPECT_EQ(settings.GetCurrentUserIndex(), 0);
  EXPECT_EQ(settings.GetCurrentUserName(), "b");
  EXPECT_FALSE(fs::exists(UserPath("user1")));
  EXPECT_FALSE(fs::exists(UserPath("user1_main")));
  EXPECT_FALSE(fs::exists(UserPath("user1_bonus")));
  EXPECT_TRUE(fs::exists(UserPath("user2")));
  EXPECT_TRUE(fs::is_directory(UserPath("1")));  // the progress folder stays
  settings.DeleteUser(5);
  settings.DeleteUser(-1);
  EXPECT_EQ(settings.GetUserCount(), 1);
  settings.DeleteUser(0);  // the current user
  EXPECT_EQ(settings.GetCurrentUserIndex(), -1);
  EXPECT_EQ(settings.GetUserCount(), 0);
  settings.AddUser("c");
  EXPECT_EQ(settings.GetCurrentUserKey(), "3");
  EXPECT_EQ(ReadFileBytes(SettingsPath()), (Head(0, 3, 1).U16(3).Str("c").WithCheck()));
}

TEST_F(SettingsTest, NamesCompareWithoutLetterCaseAndRenameTheCurrentUser) {
  TMySettings settings;
  EXPECT_FALSE(settings.IsUserNameUsed("x"));
  settings.SetCurrentUserName("nobody");  // no current user: nothing happens
  EXPECT_FALSE(fs::exists(SettingsPath()));
  settings.AddUser("Alice");
  EXPECT_TRUE(settings.IsUserNameUsed("aLICE"));
  EXPECT_FALSE(settings.IsUserNameUsed("Alic"));
  settings.SetCurrentUserName("Eve");
  EXPECT_EQ(settings.GetUserName(0), "Eve");
  TMySettings reread;
  ASSERT_TRUE(reread.LoadSettingsFile());
  EXPECT_EQ(reread.GetUserName(0), "Eve");
}

TEST_F(SettingsTest, SelectingAUserSwitchesProfiles) {
  TMySettings settings;
  settings.AddUser("a");
  GetUserInfo()->mMusicVolume = 0.1f;
  ASSERT_TRUE(settings.SaveCurrentUserInfo());
  settings.AddUser("b");  // a new user starts from the defaults
  EXPECT_FLOAT_EQ(GetUserInfo()->mMusicVolume, 0.4f);
  EXPECT_TRUE(settings.SelectUser(0));
  EXPECT_FLOAT_EQ(GetUserInfo()->mMusicVolume, 0.1f);
  ASSERT_NE(GetSoundManager(), nullptr);
  EXPECT_FLOAT_EQ(GetSoundManager()->mMusicVolume, 0.1f);  // the player's volumes apply at once
  EXPECT_FALSE(settings.SelectUser(2));
  EXPECT_EQ(settings.GetCurrentUserIndex(), 0);
  // A missing profile file leaves the defaults.
  fs::remove(UserPath("user2"));
  EXPECT_TRUE(settings.SelectUser(1));
  EXPECT_FLOAT_EQ(GetUserInfo()->mMusicVolume, 0.4f);
  EXPECT_FALSE(settings.LoadCurrentUserInfo());
}

TEST_F(SettingsTest, ResettingProgressSavesTheProfile) {
  TMySettings settings;
  settings.AddUser("a");
  settings.mStoredMode = 1;
  GetUserInfo()->mModes[0].mTotalPoints = 77;
  settings.ResetCurrentUserProgress();
  EXPECT_EQ(settings.mStoredMode, 3);
  EXPECT_EQ(GetUserInfo()->mModes[0].mTotalPoints, 0);
  TUserInfo read;
  read.mModes[0].mTotalPoints = 5;
  ASSERT_TRUE(read.LoadFromFile("user:user1"));
  EXPECT_EQ(read.mModes[0].mTotalPoints, 0);
}

// Each damaged file in turn is kept under the first free name: one kept before is never replaced.
TEST_F(SettingsTest, DamagedSettingsFilesChangeNothingAndEachIsKept) {
  Bytes good = Head(0, 1, 1, false);
  good.U16(1).Str("a");
  std::string whole = good.WithCheck();
  std::string flipped = whole;
  flipped[20] = static_cast<char>(flipped[20] ^ 1);
  Bytes hugeCount = Head(0, 1, 0x7FFF);
  hugeCount.U16(1).Str("a");
  Bytes longName = Head(0, 1, 1);
  longName.U16(1).U16(500).U8('a');
  Bytes noUsers = Head(-1, 0, 0);
  noUsers.data.resize(noUsers.data.size() - 1);
  const std::pair<const char*, std::string> cases[] = {
      {"bit flipped", flipped},
      {"truncated", whole.substr(0, whole.size() - 1)},
      {"check value only", Bytes().WithCheck()},
      {"user count past the end", hugeCount.WithCheck()},
      {"name past the end", longName.WithCheck()},
      {"ends early", noUsers.WithCheck()},
  };
  auto keptAs = [this](int n) { return SettingsPath() + ".damaged" + (n == 1 ? "" : std::to_string(n)); };
  int kept = 0;
  for (const auto& c : cases) {
    WriteFileBytes(SettingsPath(), c.second);
    TMySettings settings;
    EXPECT_FALSE(settings.LoadSettingsFile()) << c.first;
    // Kept aside, never destroyed: a save afterwards cannot replace it.
    EXPECT_FALSE(fs::exists(SettingsPath())) << c.first;
    EXPECT_EQ(ReadFileBytes(keptAs(++kept)), c.second) << c.first;
    EXPECT_TRUE(settings.IsFullscreen()) << c.first;
    EXPECT_EQ(settings.GetUserCount(), 0) << c.first;
    EXPECT_EQ(settings.GetCurrentUserIndex(), -1) << c.first;
  }
  kept = 0;
  for (const auto& c : cases) EXPECT_EQ(ReadFileBytes(keptAs(++kept)), c.second) << c.first;
  EXPECT_FALSE(fs::exists(keptAs(kept + 1)));
  WriteFileBytes(SettingsPath(), whole);
  TMySettings settings;
  EXPECT_TRUE(settings.LoadSettingsFile());
  EXPECT_FALSE(settings.IsFullscreen());
  EXPECT_EQ(settings.GetUserCount(), 1);
}

// A user count of 0 or less lists no players and reads nothing more: every setting before it
// stands as stored, whatever bytes follow the count, and the file is not taken for damaged.
TEST_F(SettingsTest, UserCountsOfZeroOrLessListNoPlayersAndKeepEverySetting) {
  // Every setting away from its default: stored flags on, mode 7, windowed, wide screen off,
  // the system cursor, current player 0, last id 9.
  auto file = [](int current, int count) {
    Bytes b;
    b.I32(1000).U8(1).U8(1).I32(7).U8(0).U8(1).U8(0).U16(current).U16(9).U16(count);
    return b;
  };
  const struct {
    const char* what;
    int count;
    bool playerFollows;
  } cases[] = {
      {"0", 0, false},
      {"-1", -1, false},
      {"-1 before a player's record", -1, true},
      {"-2 before a player's record", -2, true},
      {"-32768 before a player's record", -32768, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& entry : fs::directory_iterator(UserFolder()))
      if (entry.path().filename() != "log.txt") fs::remove_all(entry.path());
    Bytes stored = file(0, c.count);
    if (c.playerFollows) stored.U16(1).Str("Anna");
    WriteFileBytes(SettingsPath(), stored.WithCheck());

    TMySettings settings;
    EXPECT_TRUE(settings.LoadSettingsFile());
    EXPECT_EQ(settings.GetUserCount(), 0);
    EXPECT_EQ(settings.GetCurrentUserIndex(), 0);  // kept: player 0 of none, so none is current
    EXPECT_EQ(settings.GetCurrentUserKey(), "");
    EXPECT_FALSE(settings.IsFullscreen());
    EXPECT_TRUE(settings.IsWidescreenOff());
    EXPECT_FALSE(settings.IsCustomCursor());
    EXPECT_TRUE(settings.mStoredFlag1);
    EXPECT_TRUE(settings.mStoredFlag2);
    EXPECT_EQ(settings.mStoredMode, 7);
    EXPECT_EQ(settings.mLastUserId, 9);
    EXPECT_EQ(ReadFileBytes(SettingsPath()), stored.WithCheck());
    EXPECT_FALSE(fs::exists(SettingsPath() + ".damaged"));

    // Saved again, the settings are written as read, with an empty list.
    ASSERT_TRUE(settings.SaveSettingsFile());
    EXPECT_EQ(ReadFileBytes(SettingsPath()), file(0, 0).WithCheck());
  }
}

TEST_F(SettingsTest, ADamagedFileFallsBackToTheLastGoodCopy) {
  {
    TMySettings settings;
    settings.AddUser("Anna");
    settings.AddUser("Bo");
    ASSERT_TRUE(settings.SaveSettingsFile());  // as at exit: the copy now holds both players
  }
  const std::string good = ReadFileBytes(SettingsPath());
  EXPECT_EQ(ReadFileBytes(SettingsPath() + ".bak"), good);
  std::string flipped = good;
  flipped[25] = static_cast<char>(flipped[25] ^ 0x04);  // one bit of a name
  WriteFileBytes(SettingsPath(), flipped);

  TMySettings settings;
  ASSERT_TRUE(settings.LoadSettingsFile());
  ASSERT_EQ(settings.GetUserCount(), 2);
  EXPECT_EQ(settings.GetUserName(0), "Anna");
  EXPECT_EQ(settings.GetUserName(1), "Bo");
  EXPECT_EQ(settings.GetCurrentUserKey(), "2");
  EXPECT_EQ(ReadFileBytes(SettingsPath() + ".damaged"), flipped);
  ASSERT_TRUE(settings.SaveSettingsFile());  // exit: the players are still listed
  EXPECT_EQ(ReadFileBytes(SettingsPath()), good);
  EXPECT_EQ(ReadFileBytes(SettingsPath() + ".damaged"), flipped);

  // With no good copy left either, nothing is read and nothing is destroyed.
  WriteFileBytes(SettingsPath(), flipped);
  WriteFileBytes(SettingsPath() + ".bak", flipped.substr(0, 10));
  TMySettings none;
  EXPECT_FALSE(none.LoadSettingsFile());
  EXPECT_EQ(none.GetUserCount(), 0);
  EXPECT_EQ(ReadFileBytes(SettingsPath() + ".damaged"), flipped);
  EXPECT_EQ(ReadFileBytes(SettingsPath() + ".bak.damaged"), flipped.substr(0, 10));
}

// A damaged settings file or profile with every name aside (".damaged" .. ".damaged100") taken
// stays where it is, and no save replaces it until a name is free or the file is no longer the
// damaged one (the player put a good copy there).
TEST_F(SettingsTest, ADamagedFileThatCannotBeKeptAsideIsNeverSavedOver) {
  const std::string damaged = (Head(0, 1, 1).U16(1).Str("Old")).WithCheck().replace(20, 1, "?");
  const struct {
    const char* what;
    const char* file;
    bool (*load)();
    bool (*save)();
  } cases[] = {
      {"settings", "settings.dat",
       [] {
         TMySettings settings;
         return settings.LoadSettingsFile();
       },
       [] {
         TMySettings settings;
         settings.mUsers = {TUserRecord{1, "New"}};
         return settings.SaveSettingsFile();
       }},
      {"profile", "user1", [] { return TUserInfo().LoadFromFile("user:user1"); },
       [] { return TUserInfo().SaveToFile("user:user1"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& entry : fs::directory_iterator(UserFolder()))
      if (entry.path().filename() != "log.txt") fs::remove_all(entry.path());
    const std::string path = UserPath(c.file);
    WriteFileBytes(path + ".damaged", "older 1");
    for (int n = 2; n <= 100; ++n) WriteFileBytes(path + ".damaged" + std::to_string(n), "older");
    WriteFileBytes(path, damaged);

    EXPECT_FALSE(c.load());
    EXPECT_EQ(ReadFileBytes(path), damaged);
    EXPECT_FALSE(c.save());
    EXPECT_FALSE(c.save());
    EXPECT_EQ(ReadFileBytes(path), damaged);
    EXPECT_EQ(ReadFileBytes(path + ".damaged"), "older 1");
    EXPECT_FALSE(fs::exists(path + ".damaged101"));
    const std::string log = ReadFileBytes(UserPath("log.txt"));
    EXPECT_NE(log.find("user:" + std::string(c.file) + " is damaged and could not be kept aside"),
              std::string::npos);
    EXPECT_NE(log.find("save failed user:" + std::string(c.file) +
                       ": a damaged file that could not be kept aside stands in its place"),
              std::string::npos);

    // A name comes free: the damaged file goes there, and the save lands.
    fs::remove(path + ".damaged57");
    EXPECT_TRUE(c.save());
    EXPECT_EQ(ReadFileBytes(path + ".damaged57"), damaged);
    EXPECT_TRUE(c.load());

    // The player puts a good copy in place of a damaged file that could not be kept aside: it is
    // no longer the damaged file, and saves replace it as any other.
    const std::string good = ReadFileBytes(path);
    WriteFileBytes(path, damaged);
    EXPECT_FALSE(c.load());
    EXPECT_FALSE(c.save());
    WriteFileBytes(path, good);
    EXPECT_TRUE(c.save());
    EXPECT_TRUE(c.load());
  }
}

TEST_F(SettingsTest, ANewPlayerNeverTakesTheIdOfFilesOnDisk) {
  // Both settings files damaged: the list is lost, the players' files are not. A new player
  // must not be given an id whose profile or progress folder is there.
  const std::string flipped = (Head(0, 1, 1).U16(1).Str("Old")).WithCheck().replace(20, 1, "?");
  GetUserInfo()->mModes[0].mTotalPoints = 4321;
  ASSERT_TRUE(GetUserInfo()->SaveToFile("user:user1"));
  const std::string oldProfile = ReadFileBytes(UserPath("user1"));
  GetUserInfo()->Reset();
  const struct {
    const char* what;
    std::vector<std::string> files, folders;
    const char* newKey;
  } cases[] = {
      {"profile", {"user1"}, {}, "2"},
      {"main file only", {"user1_main"}, {}, "2"},
      {"bonus file only", {"user1_bonus"}, {}, "2"},
      {"progress folder only", {}, {"1"}, "2"},
      {"a run of them", {"user1", "user2_main", "user4_bonus"}, {"3"}, "5"},
  };
  for (const auto& c : cases) {
    for (const auto& entry : fs::directory_iterator(UserFolder())) fs::remove_all(entry.path());
    for (const std::string& file : c.files)
      WriteFileBytes(UserPath(file), file == "user1" ? oldProfile : std::string("x"));
    for (const std::string& folder : c.folders) fs::create_directory(UserPath(folder));
    WriteFileBytes(SettingsPath(), flipped);
    WriteFileBytes(SettingsPath() + ".bak", flipped.substr(0, 12));

    TMySettings settings;
    EXPECT_FALSE(settings.LoadSettingsFile()) << c.what;
    EXPECT_EQ(settings.GetUserCount(), 0) << c.what;
    settings.AddUser("New");
    EXPECT_EQ(settings.GetCurrentUserKey(), c.newKey) << c.what;
    for (const std::string& file : c.files)
      EXPECT_EQ(ReadFileBytes(UserPath(file)), file == "user1" ? oldProfile : std::string("x"))
          << c.what << ": " << file;
    TMySettings reread;
    ASSERT_TRUE(reread.LoadSettingsFile()) << c.what;
    EXPECT_EQ(reread.GetCurrentUserKey(), c.newKey) << c.what;
  }
  TUserInfo old;
  ASSERT_TRUE(old.LoadFromFile("user:user1"));
  EXPECT_EQ(old.mModes[0].mTotalPoints, 4321);

  // Ids are 16-bit on file: after 32767 comes -32768, still not one with files: here
  // user-32768 and -32767/ are on disk.
  WriteFileBytes(UserPath("user-32768"), "x");
  fs::create_directory(UserPath("-32767"));
  TMySettings settings;
  settings.mLastUserId = 0x7FFF;
  settings.mUsers = {TUserRecord{2, "listed"}};
  settings.AddUser("Late");
  EXPECT_EQ(settings.GetCurrentUserKey(), "-32766");
  EXPECT_EQ(ReadFileBytes(UserPath("user-32768")), "x");
}

// The last id is kept as stored (signed 16 bits), below the listed ids or not; a new player
// gets the last id + 1, the id after 32767 being -32768 as the file holds it, passing over ids
// listed or with files on disk. The new player's files and the file agree after a restart.
TEST_F(SettingsTest, ANewPlayerGetsTheStoredLastIdPlusOne) {
  const struct {
    int lastId;
    std::vector<int> listed;
    std::vector<std::string> onDisk;
    int newId;
  } cases[] = {
      {3, {7}, {}, 4},
      {0, {}, {}, 1},
      {-5, {}, {}, -4},
      {-1, {1}, {}, 0},
      {-32768, {}, {}, -32767},
      {32767, {}, {}, -32768},
      {32767, {-32768, 5}, {}, -32767},
      {32766, {32767}, {}, -32768},
      {5, {}, {"user6", "7"}, 8},
      {32767, {-32768}, {"user-32767_main", "-32766"}, -32765},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lastId);
    for (const auto& entry : fs::directory_iterator(UserFolder()))
      if (entry.path().filename() != "log.txt") fs::remove_all(entry.path());
    for (const std::string& name : c.onDisk) {
      if (name.rfind("user", 0) == 0)
        WriteFileBytes(UserPath(name), "x");
      else
        fs::create_directory(UserPath(name));
    }
    Bytes bytes = Head(-1, c.lastId & 0xFFFF, static_cast<int>(c.listed.size()));
    for (int id : c.listed) bytes.U16(id & 0xFFFF).Str("p" + std::to_string(id));
    WriteFileBytes(SettingsPath(), bytes.WithCheck());

    TMySettings settings;
    ASSERT_TRUE(settings.LoadSettingsFile());
    EXPECT_EQ(settings.mLastUserId, c.lastId);
    ASSERT_TRUE(settings.SaveSettingsFile());
    EXPECT_EQ(ReadFileBytes(SettingsPath()), bytes.WithCheck());  // written back as read
    settings.AddUser("New");
    const std::string key = std::to_string(c.newId);
    EXPECT_EQ(settings.GetCurrentUserKey(), key);
    EXPECT_EQ(settings.mLastUserId, c.newId);
    EXPECT_TRUE(fs::is_directory(UserPath(key)));
    EXPECT_TRUE(fs::exists(UserPath("user" + key)));
    for (const std::string& name : c.onDisk) {
      if (name.rfind("user", 0) == 0) {
        EXPECT_EQ(ReadFileBytes(UserPath(name)), "x");
      }
    }

    TMySettings reread;
    ASSERT_TRUE(reread.LoadSettingsFile());
    EXPECT_EQ(reread.mLastUserId, c.newId);
    ASSERT_EQ(reread.GetUserCount(), static_cast<int>(c.listed.size()) + 1);
    EXPECT_EQ(reread.mUsers.back().id, c.newId);
    EXPECT_EQ(reread.GetCurrentUserKey(), key);
  }
}

TEST_F(SettingsTest, PlayerIdsFromTheFileAreMadeUnique) {
  // Hand-edited with a valid check value: the last id is below the listed ones, and id 2 is
  // listed twice.
  Bytes bytes = Head(0, 1, 2);
  bytes.U16(2).Str("Anna").U16(2).Str("Bo");
  WriteFileBytes(SettingsPath(), bytes.WithCheck());
  GetUserInfo()->mMusicVolume = 0.1f;
  ASSERT_TRUE(GetUserInfo()->SaveToFile("user:user2"));
  const std::string annasProfile = ReadFileBytes(UserPath("user2"));

  TMySettings settings;
  ASSERT_TRUE(settings.LoadSettingsFile());
  EXPECT_EQ(settings.GetCurrentUserKey(), "2");
  EXPECT_EQ(settings.mUsers[1].id, 3);
  EXPECT_TRUE(fs::is_directory(UserPath("3")));
  settings.AddUser("Cy");  // a new player never takes a listed id
  EXPECT_EQ(settings.GetCurrentUserKey(), "4");
  EXPECT_EQ(ReadFileBytes(UserPath("user2")), annasProfile);
  settings.DeleteUser(1);
  EXPECT_EQ(ReadFileBytes(UserPath("user2")), annasProfile);

  // Two listed players on one id: deleting one keeps the files the other uses.
  settings.mUsers = {TUserRecord{5, "x"}, TUserRecord{5, "y"}};
  WriteFileBytes(UserPath("user5"), "x");
  settings.DeleteUser(0);
  EXPECT_TRUE(fs::exists(UserPath("user5")));
  settings.DeleteUser(0);
  EXPECT_FALSE(fs::exists(UserPath("user5")));
}

// The current-user index is kept as stored, inside the list or not: outside it no player is
// current, and settings.dat is written back with the same index.
TEST_F(SettingsTest, CurrentUserIndexIsKeptAsStored) {
  const struct {
    int stored;
    const char* key;  // of the current player; empty: none
  } cases[] = {{1, "7"}, {-1, ""}, {2, ""}, {4, ""}, {-5, ""}, {32767, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    Bytes bytes = Head(c.stored, 7, 2);
    bytes.U16(3).Str("a").U16(7).Str("b");
    WriteFileBytes(SettingsPath(), bytes.WithCheck());
    TMySettings settings;
    ASSERT_TRUE(settings.LoadSettingsFile());
    ASSERT_EQ(settings.GetUserCount(), 2);
    EXPECT_EQ(settings.GetCurrentUserIndex(), c.stored);
    EXPECT_EQ(settings.GetCurrentUserKey(), c.key);
    settings.SetCurrentUserName("renamed");  // outside the list: nothing happens
    ASSERT_TRUE(settings.SaveSettingsFile());
    if (*c.key == '\0') {
      EXPECT_EQ(ReadFileBytes(SettingsPath()), bytes.WithCheck());
    }
    TMySettings reread;
    ASSERT_TRUE(reread.LoadSettingsFile());
    EXPECT_EQ(reread.GetCurrentUserIndex(), c.stored);
  }
}

// The list of players in a file another program holds under a lease (a file server sharing the
// player's folder): the game lists the players that program wrote before it let go, never none,
// read from the file itself or through a link the player made; and a save through that link keeps
// the link and lands in the file it leads to, the list held never moved aside.
TEST_F(SettingsTest, AListOfPlayersAnotherProgramHoldsIsReadOnceItLetsGo) {
  const std::string before = (Head(0, 1, 1).U16(1).Str("Old")).WithCheck();
  const std::string held = (Head(1, 3, 2).U16(2).Str("Held").U16(3).Str("Too")).WithCheck();
  const std::string synced = UserPath("synced-players");
  // In a child that may not hang; what the player gets, and true when it is what it should be.
  const auto listed = [](const std::vector<std::string>& players) {
    TMySettings settings;
    const bool loaded = settings.LoadSettingsFile();
    std::vector<std::string> names;
    for (int i = 0; i < settings.GetUserCount(); ++i) names.push_back(settings.GetUserName(i));
    for (const std::string& name : names) std::fprintf(stderr, "listed %s\n", name.c_str());
    return loaded && names == players;
  };
  struct Case {
    const char* what;
    bool linked;
    std::function<bool()> run;
    std::vector<std::string> players;  // listed at the next start
  };
  const Case cases[] = {
      {"read",
       false,
       [&] {
         return listed({"Held", "Too"});
       },
       {"Held", "Too"}},
      {"read through a link",
       true,
       [&] {
         return listed({"Held", "Too"});
       },
       {"Held", "Too"}},
      {"saved through a link",
       true,
       [] {
         TMySettings settings;
         settings.mUsers = {TUserRecord{4, "New"}};
         return settings.SaveSettingsFile();
       },
       {"New"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& entry : fs::directory_iterator(UserFolder()))
      if (entry.path().filename() != "log.txt") fs::remove_all(entry.path());
    const std::string file = c.linked ? synced : SettingsPath();
    WriteFileBytes(file, before);
    if (c.linked) fs::create_symlink(synced, SettingsPath());
    {
      const LeasedFile lease(file, held);
      if (!lease.Why().empty()) GTEST_SKIP() << lease.Why();
      EXPECT_TRUE(memorylimit::RunChild(c.run, size_t{1} << 30, memorylimit::CpuSeconds(30), 5.0) ==
                  memorylimit::ChildEnd::kPassed);
    }
    EXPECT_EQ(fs::is_symlink(SettingsPath()), c.linked);
    EXPECT_FALSE(fs::exists(fs::symlink_status(SettingsPath() + ".damaged")));
    TMySettings next;
    EXPECT_TRUE(next.LoadSettingsFile());
    std::vector<std::string> names;
    for (int i = 0; i < next.GetUserCount(); ++i) names.push_back(next.GetUserName(i));
    EXPECT_EQ(names, c.players);
  }
}

TEST(CreateGameSettingsTest, NameChoosesTheKind) {
  std::unique_ptr<TSettings> mine(CreateGameSettings("mysettings"));
  std::unique_ptr<TSettings> other(CreateGameSettings("other"));
  EXPECT_NE(dynamic_cast<TMySettings*>(mine.get()), nullptr);
  ASSERT_NE(dynamic_cast<TDummySettings*>(other.get()), nullptr);
  EXPECT_EQ(other->GetCurrentUserName(), "cheater");
  EXPECT_EQ(other->GetUserCount(), 1);
}

// The game's settings switch the window through the platform, then fit the design to the size
// the window really got: drawing and the pointer follow the window, not the size asked for.
TEST_F(SettingsTest, SwitchingTheWindowFitsTheDesignToTheSizeItGot) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("test", 0, 0, 640, 480, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  GetPlatform()->mWindow = window;
  TDisplayState& d = GetDisplayState();
  const TDisplayState before = d;

  TMySettings mine;
  d.mScaleX = d.mScaleY = 0.5f;
  mine.ApplyDisplayMode();  // the design size, in a window
  EXPECT_FLOAT_EQ(d.mScaleX, 1.0f);
  EXPECT_FLOAT_EQ(d.mScaleY, 1.0f);

  TDummySettings dummy;
  d.mRealResolutionWidth = 1024;
  d.mRealResolutionHeight = 768;
  d.mScaleX = d.mScaleY = 0.5f;
  dummy.InitGameToSettings();  // 1024 x 768: the design stretched over it, each axis its own scale
  EXPECT_FLOAT_EQ(d.mScaleX, 1024.0f / 1366.0f);
  EXPECT_FLOAT_EQ(d.mScaleY, 1.0f);

  d = before;
  GetPlatform()->mWindow = nullptr;
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Full screen through the game's settings: the toggle switches the window from its present
// state and computes the display for it; the stored flag follows the window (so the next start
// opens as the player left it). The game's other settings keep the base class's: nothing.
TEST_F(SettingsTest, TheGamesSettingsSwitchFullScreenAndTheStandInLeavesTheWindow) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("test", 0, 0, 640, 480, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  GetPlatform()->mWindow = window;
  TDisplayState& d = GetDisplayState();
  const TDisplayState before = d;

  TMySettings mine;
  mine.UpdateDisplay(false, true);  // a window at the windowed size
  ASSERT_FALSE(IsWindowFullscreen());
  EXPECT_FALSE(mine.IsFullscreen());
  EXPECT_NEAR(d.mScaleX, static_cast<float>(d.mWindowedResolutionWidth) / 1366.0f, 1e-6);
  EXPECT_TRUE(mine.ToggleFullscreen());
  EXPECT_TRUE(IsWindowFullscreen());
  EXPECT_TRUE(mine.IsFullscreen());
  EXPECT_TRUE(mine.ToggleFullscreen());
  EXPECT_FALSE(IsWindowFullscreen());
  EXPECT_FALSE(mine.IsFullscreen());
  ASSERT_TRUE(mine.SaveSettingsFile());
  TMySettings reread;
  ASSERT_TRUE(reread.LoadSettingsFile());
  EXPECT_FALSE(reread.IsFullscreen());
  SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN);
  EXPECT_TRUE(mine.SyncFullscreenFlag());
  EXPECT_TRUE(mine.IsFullscreen());
  SDL_SetWindowFullscreen(window, 0);

  TDummySettings dummy;
  d.mScaleX = 0.25f;
  d.mScaleY = 0.5f;
  EXPECT_TRUE(dummy.ToggleFullscreen());
  EXPECT_TRUE(dummy.SyncFullscreenFlag());
  dummy.UpdateDisplay(true, true);
  EXPECT_FALSE(IsWindowFullscreen());
  EXPECT_FLOAT_EQ(d.mScaleX, 0.25f);
  EXPECT_FLOAT_EQ(d.mScaleY, 0.5f);

  d = before;
  GetPlatform()->mWindow = nullptr;
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
