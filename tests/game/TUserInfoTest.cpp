#include "game/TUserInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "game/TDifficultySettings.h"
#include "game/TReward.h"
#include "game/TStageInfo.h"
#include "support/MemoryLimit.h"
#include "support/TestFolders.h"
#include "tests/game/GameTestData.h"

namespace {

class UserInfoTest : public TestFolders {
 protected:
  void SetUp() override {
    TestFolders::SetUp();
    *GetRewardConnector() = TRewardConnector();
  }
  void TearDown() override {
    ClearLevelTables();
    TestFolders::TearDown();
  }
  void Stages(const std::vector<int>& levels, int usual) {
    WriteText("assets/stages.xml", StagesXml(levels, usual));
    LoadStages();
  }
  // Where the first mode record's result count starts in a profile without flags.
  static constexpr size_t kFirstResultCountAt = 4 + 4 * 3 + 4 + 2 + 2 + 2 + 4 + 4 + 5 * 4 + 5;
  std::string ProfilePath() const { return UserFolder() + "/user1"; }
  void WriteProfile(const Bytes& bytes) { WriteFileBytes(ProfilePath(), bytes.WithCheck()); }

  // The layout of a profile: everything but the mode records' result lists is fixed.
  static Bytes Layout(int results0, int results1, uint8_t difficultyMode = 4, uint8_t playMode = 0) {
    Bytes b;
    b.I32(1000).I32(400).I32(500).I32(500).I32(0).U8(0).U8(0).U16(0);
    b.U8(difficultyMode).U8(playMode).I32(0).I32(1000);
    for (int results : {results0, results1}) {
      b.I32(0).I32(-1).I32(0).I32(0).I32(0).U8(0).U8(0).U8(0).U8(0).U8(1).I32(results);
      for (int i = 0; i < results; ++i) b.I32(0).I32(0).I32(0);
    }
    b.I32(30).I32(0).I32(0).I32(2000);
    return b;
  }
};

class FlagRecorder : public TBaseUserInfoListener {
 public:
  void OnUserFlagAdded(const std::string& key, const std::string& value) override {
    mLog += "+" + key + "=" + value;
  }
  void OnUserFlagChanged(const std::string& key, const std::string& value) override {
    mLog += "~" + key + "=" + value;
  }
  std::string mLog;
};

TEST_F(UserInfoTest, NewProfileDefaults) {
  Stages({3, 2}, 4);
  TUserInfo info;
  EXPECT_FLOAT_EQ(info.mMusicVolume, 0.4f);
  EXPECT_FLOAT_EQ(info.mSoundVolume, 0.5f);
  EXPECT_FLOAT_EQ(info.mVoiceVolume, 0.5f);
  EXPECT_FLOAT_EQ(info.mThirdVolume, 0.5f);
  EXPECT_EQ(info.mDifficultyMode, 4);
  EXPECT_EQ(info.mPlayMode, 0);
  EXPECT_FLOAT_EQ(info.mBackShade, 1.0f);
  for (int mode : {0, 1}) {
    EXPECT_EQ(info.mModes[mode].mStage, 0);
    EXPECT_EQ(info.mModes[mode].mLevel, -1);
    EXPECT_TRUE(info.mModes[mode].mStoredFlagOn);
    EXPECT_FALSE(info.mModes[mode].mModeStarted);
  }
  EXPECT_EQ(info.mModes[0].mResults.size(), 5u);
  EXPECT_EQ(info.mModes[1].mResults.size(), 4u);
  EXPECT_EQ(info.mDifficulty->fillcolorrecharge, 30);
}

// The profile record is one for the whole program: a player added or chosen after another
// starts from a new record's values, her difficulty values among them.
TEST_F(UserInfoTest, ResetLeavesNothingOfThePreviousPlayer) {
  Stages({3, 2}, 4);
  TUserInfo info;
  info.mDifficultyMode = 2;
  info.mDifficulty->usetimer = 1;
  info.mDifficulty->secsperonecell = 4.0f;
  info.mDifficulty->fillcolorrecharge = 0;
  info.mDifficulty->maxerrorscount = 3;
  info.mBackShade = 0.25f;
  info.Reset();
  const TBasePaintByNumberSettings fresh;
  EXPECT_EQ(info.mDifficultyMode, 4);
  EXPECT_EQ(info.mDifficulty->usetimer, fresh.usetimer);
  EXPECT_FLOAT_EQ(info.mDifficulty->secsperonecell, fresh.secsperonecell);
  EXPECT_EQ(info.mDifficulty->fillcolorrecharge, fresh.fillcolorrecharge);
  EXPECT_EQ(info.mDifficulty->maxerrorscount, fresh.maxerrorscount);
  EXPECT_FLOAT_EQ(info.mBackShade, 1.0f);
}

TEST_F(UserInfoTest, NewProfileFileMatchesItsLayout) {
  Stages({3, 2}, 4);
  TUserInfo info;
  ASSERT_TRUE(info.SaveToFile("user:user1"));
  std::string bytes = ReadFileBytes(ProfilePath());
  EXPECT_EQ(bytes.size(), 112u + 12u * 9u);
  EXPECT_EQ(bytes, Layout(5, 4).WithCheck());
}

TEST_F(UserInfoTest, EveryFieldRoundTripsAtItsOffset) {
  Stages({2}, 0);
  TUserInfo info;
  info.mMusicVolume = 0.4f;
  info.mVoiceVolume = 0.0015f;
  info.mSoundVolume = 0.25f;
  info.mCollected = 7;
  info.mProfileFlag = 0xAB;
  info.mProfileFlag2 = true;
  info.AddFlag("IHelpShown", "TipMoveToPaint");
  info.AddFlag("k", "");
  info.mDifficultyMode = 3;
  info.mPlayMode = 1;
  info.mStoredNumber = -9;
  info.mBackShade = 0.5f;
  TModeProgress& mode = info.mModes[1];
  mode.mStage = 2;
  mode.mLevel = 5;
  mode.mLevelPoints = 100;
  mode.mTotalPoints = 12345;
  mode.mStoredNumber = 6;
  mode.mStoredFlagA = true;
  mode.mModeStarted = true;
  mode.mLevelInProgress = true;
  mode.mStoredFlagOn = false;
  mode.mResults = {{0, 61, 100, 3}, {0, 0, 0, 0}, {0, 5, 7, 1}};
  info.mDifficulty->usetimer = 1;
  info.mDifficulty->secsperonecell = 3.5f;
  ASSERT_TRUE(info.SaveToFile("user:user1"));

  Bytes expected;
  expected.I32(1000).I32(400).I32(1).I32(250).I32(7).U8(0xAB).U8(1).U16(2);
  expected.Str("IHelpShown").Str("TipMoveToPaint").Str("k").Str("");
  expected.U8(3).U8(1).I32(-9).I32(500);
  expected.I32(0).I32(-1).I32(0).I32(0).I32(0).U8(0).U8(0).U8(0).U8(0).U8(1).I32(2);
  expected.I32(0).I32(0).I32(0).I32(0).I32(0).I32(0);
  expected.I32(2).I32(5).I32(100).I32(12345).I32(6).U8(1).U8(0).U8(1).U8(1).U8(0).I32(3);
  expected.I32(61).I32(100).I32(3).I32(0).I32(0).I32(0).I32(5).I32(7).I32(1);
  expected.I32(30).I32(1).I32(0).I32(3500);
  std::string bytes = ReadFileBytes(ProfilePath());
  EXPECT_EQ(bytes, expected.WithCheck());
  EXPECT_EQ(static_cast<uint8_t>(bytes[8]), 0x90);  // the music volume 0.4 is 400 at offset 8
  EXPECT_EQ(static_cast<uint8_t>(bytes[9]), 0x01);

  TUserInfo back;
  ASSERT_TRUE(back.LoadFromFile("user:user1"));
  EXPECT_FLOAT_EQ(back.mVoiceVolume, 0.001f);
  EXPECT_FLOAT_EQ(back.mSoundVolume, 0.25f);
  EXPECT_EQ(back.mProfileFlag, 0xAB);
  EXPECT_TRUE(back.mProfileFlag2);
  ASSERT_EQ(back.GetFlags().size(), 2u);
  EXPECT_EQ(back.GetFlags()[0].value, "TipMoveToPaint");
  EXPECT_EQ(back.mDifficultyMode, 3);
  EXPECT_EQ(back.mPlayMode, 1);
  EXPECT_FLOAT_EQ(back.mBackShade, 0.5f);
  EXPECT_EQ(back.mModes[1].mTotalPoints, 12345);
  EXPECT_TRUE(back.mModes[1].mStoredFlagA);
  EXPECT_FALSE(back.mModes[1].mStoredFlagOn);
  ASSERT_EQ(back.mModes[1].mResults.size(), 3u);  // the stored count, not the level count
  EXPECT_EQ(back.mModes[1].mResults[2].mBestStars, 1);
  EXPECT_EQ(back.mDifficulty->usetimer, 1);
  EXPECT_FLOAT_EQ(back.mDifficulty->secsperonecell, 3.5f);
}

TEST_F(UserInfoTest, DamagedFilesAreRefusedAndLeaveDefaults) {
  Stages({2}, 0);
  Bytes good = Layout(2, 0);
  struct Case {
    const char* what;
    std::string file;
  };
  std::vector<Case> cases;
  std::string whole = good.WithCheck();
  cases.push_back({"truncated", whole.substr(0, whole.size() - 3)});
  std::string flipped = whole;
  flipped[30] = static_cast<char>(flipped[30] ^ 0x10);
  cases.push_back({"bit flipped", flipped});
  cases.push_back({"shorter than a check value", whole.substr(0, 3)});
  cases.push_back({"empty", std::string()});
  // Valid check values around contents this program never writes.
  Bytes hugeFlags;
  hugeFlags.I32(1000).I32(400).I32(500).I32(500).I32(0).U8(0).U8(0).U16(0xFFFF);
  cases.push_back({"flag count past the end", hugeFlags.WithCheck()});
  Bytes longString;
  longString.I32(1000).I32(400).I32(500).I32(500).I32(0).U8(0).U8(0).U16(1).U16(0xFFF0).U8('a');
  cases.push_back({"string length past the end", longString.WithCheck()});
  Bytes hugeResults;
  hugeResults.I32(1000).I32(400).I32(500).I32(500).I32(0).U8(0).U8(0).U16(0);
  hugeResults.U8(4).U8(0).I32(0).I32(1000);
  hugeResults.I32(0).I32(-1).I32(0).I32(0).I32(0).U8(0).U8(0).U8(0).U8(0).U8(1).I32(0x7FFFFFFF);
  cases.push_back({"result count past the end", hugeResults.WithCheck()});
  cases.push_back({"play mode 2", Layout(2, 0, 4, 2).WithCheck()});
  Bytes shortTail = good;
  shortTail.data.resize(shortTail.data.size() - 4);
  cases.push_back({"ends early with a valid check value", shortTail.WithCheck()});
  // A result count edited under a valid check value, larger than the bytes left before the next
  // record can hold.
  Bytes tooLarge = good;
  tooLarge.data[kFirstResultCountAt] = 3;
  cases.push_back({"result count a little too large", tooLarge.WithCheck()});

  for (const Case& c : cases) {
    WriteFileBytes(ProfilePath(), c.file);
    std::filesystem::remove(ProfilePath() + ".damaged");
    TUserInfo info;
    info.mMusicVolume = 0.9f;  // what the profile held before the load
    bool checkFails = std::string(c.what) == "truncated" || std::string(c.what) == "bit flipped" ||
                      std::string(c.what) == "shorter than a check value" || std::string(c.what) == "empty";
    EXPECT_FALSE(info.LoadFromFile("user:user1")) << c.what;
    // A file that fails its check is not read at all; one that passes it but cannot be ours
    // is treated as absent: the defaults.
    EXPECT_FLOAT_EQ(info.mMusicVolume, checkFails ? 0.9f : 0.4f) << c.what;
    EXPECT_EQ(info.mDifficultyMode, 4) << c.what;
    EXPECT_EQ(info.mPlayMode, 0) << c.what;
    EXPECT_TRUE(info.GetFlags().empty()) << c.what;
    EXPECT_EQ(info.mModes[0].mResults.size(), 2u) << c.what;
    // Kept aside before any save can replace it.
    EXPECT_FALSE(std::filesystem::exists(ProfilePath())) << c.what;
    EXPECT_EQ(ReadFileBytes(ProfilePath() + ".damaged"), c.file) << c.what;
  }
}

// A mode record holds as many results as its count says, whatever the level count: 0 or less
// is a record without results, and nothing more of it is read. Everything else of the profile is
// read as stored, and a level without a stored result reads as unplayed.
TEST_F(UserInfoTest, ResultCountsOtherThanTheLevelCountAreLoadedAsStored) {
  Stages({2}, 3);
  auto profile = [](int results0, int results1) {
    Bytes b;
    b.I32(1000).I32(250).I32(750).I32(125).I32(0).U8(0).U8(0).U16(1).Str("IHelpShown").Str("TipMoveToPaint");
    b.U8(2).U8(1).I32(0).I32(500);
    int points = 100;
    for (int results : {results0, results1}) {
      b.I32(0).I32(1).I32(0).I32(points).I32(0).U8(0).U8(0).U8(1).U8(0).U8(1).I32(results);
      for (int i = 0; i < results; ++i) b.I32(10).I32(50 + i).I32(2);
      points += 100;
    }
    b.I32(45).I32(1).I32(3).I32(3500);
    return b;
  };
  const struct {
    int results0, results1;
  } cases[] = {{0, 0}, {0, 3}, {2, 0}, {1, 5}, {-1, 3}, {2, -7}, {INT32_MIN, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.results0) + " and " + std::to_string(c.results1) + " results");
    const size_t stored0 = static_cast<size_t>(std::max(c.results0, 0));
    const size_t stored1 = static_cast<size_t>(std::max(c.results1, 0));
    WriteProfile(profile(c.results0, c.results1));
    std::filesystem::remove(ProfilePath() + ".damaged");
    TUserInfo info;
    EXPECT_TRUE(info.LoadFromFile("user:user1"));
    EXPECT_FLOAT_EQ(info.mMusicVolume, 0.25f);
    EXPECT_FLOAT_EQ(info.mVoiceVolume, 0.75f);
    EXPECT_FLOAT_EQ(info.mSoundVolume, 0.125f);
    EXPECT_TRUE(info.HasFlagValue("IHelpShown", "TipMoveToPaint"));
    EXPECT_EQ(info.mDifficultyMode, 2);
    EXPECT_EQ(info.mPlayMode, 1);
    EXPECT_FLOAT_EQ(info.mBackShade, 0.5f);
    EXPECT_EQ(info.mModes[0].mTotalPoints, 100);
    EXPECT_EQ(info.mModes[1].mTotalPoints, 200);
    EXPECT_EQ(info.mModes[0].mLevel, 1);
    EXPECT_TRUE(info.mModes[1].mModeStarted);
    EXPECT_EQ(info.mDifficulty->fillcolorrecharge, 45);
    EXPECT_EQ(info.mDifficulty->usetimer, 1);
    EXPECT_EQ(info.mDifficulty->maxerrorscount, 3);
    EXPECT_FLOAT_EQ(info.mDifficulty->secsperonecell, 3.5f);
    EXPECT_EQ(info.mModes[0].mResults.size(), stored0);
    EXPECT_EQ(info.mModes[1].mResults.size(), stored1);
    EXPECT_EQ(info.mModes[1].GetResult(2).mBestPoints, c.results1 > 2 ? 52 : 0);
    EXPECT_FALSE(std::filesystem::exists(ProfilePath() + ".damaged"));
    // Saved again, the results held are counted.
    ASSERT_TRUE(info.SaveToFile("user:user1"));
    EXPECT_EQ(ReadFileBytes(ProfilePath()),
              profile(static_cast<int>(stored0), static_cast<int>(stored1)).WithCheck());
  }
}

// A negative result count with results still after it (a count edited by hand): the record has
// no results, and the fields after the count are read from the bytes that follow it, as every
// profile is read. Bytes are left over, so the load answers false; the file is no damaged one:
// it stays in place and nothing goes back to its defaults.
TEST_F(UserInfoTest, ANegativeResultCountBeforeStoredResultsReadsOnAndAnswersFalse) {
  Stages({2}, 0);
  for (int32_t count : {-1, -7, INT32_MIN}) {
    SCOPED_TRACE(count);
    Bytes edited = Layout(2, 0, 2, 1);
    edited.data[4] = 250;  // music volume 0.25
    edited.data[5] = 0;
    for (size_t i = 0; i < 4; ++i)
      edited.data[kFirstResultCountAt + i] = static_cast<uint8_t>(static_cast<uint32_t>(count) >> (8 * i));
    WriteProfile(edited);
    std::filesystem::remove(ProfilePath() + ".damaged");
    TUserInfo info;
    info.mMusicVolume = 0.9f;
    info.mDifficultyMode = 1;
    info.mPlayMode = 0;
    EXPECT_FALSE(info.LoadFromFile("user:user1"));
    // As stored: neither what the profile held before nor the defaults.
    EXPECT_FLOAT_EQ(info.mMusicVolume, 0.25f);
    EXPECT_EQ(info.mDifficultyMode, 2);
    EXPECT_EQ(info.mPlayMode, 1);
    EXPECT_EQ(info.mModes[0].mLevel, -1);
    EXPECT_TRUE(info.mModes[0].mResults.empty());
    EXPECT_EQ(ReadFileBytes(ProfilePath()), edited.WithCheck());
    EXPECT_FALSE(std::filesystem::exists(ProfilePath() + ".damaged"));
    EXPECT_EQ(ReadFileBytes(UserFolder() + "/log.txt").find("is damaged"), std::string::npos);
  }
}

// The values the profile reads in its own way are kept as read: the difficulty mode is a byte (0
// to 255; a mode outside the four picks no star list and no preset where it is used), and the
// volumes, the shade, the fill recharge and the seconds per cell are as stored, whatever their
// range: the sound manager and the board bring them into range where they apply them. The
// profile loads whole, nothing is set aside, and a save writes every byte back as it was.
TEST_F(UserInfoTest, ValuesFromTheFileAreKeptAsStoredAndSavedBackByteForByte) {
  Stages({2}, 0);
  struct Case {
    uint8_t mode;
    int32_t music, voice, sound, shade, fill, seconds;  // the floats as stored: thousandths
  };
  const Case cases[] = {
      {0, 250, 500, 750, 300, 45, 3000},
      {7, 1000000, -1, 5000, -5000, 5000, 900000},
      {5, INT32_MIN, INT32_MAX, 0, INT32_MAX, -7, -2000},
      {255, 1001, -1000, 2000, 1500, INT32_MIN, INT32_MIN},
      {4, 0, 0, 0, 0, INT32_MAX, INT32_MAX},
  };
  auto asStored = [](int32_t thousandths) { return static_cast<float>(thousandths / 1000.0); };
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + ", fill " + std::to_string(c.fill) + ", seconds " +
                 std::to_string(c.seconds));
    Bytes b;
    b.I32(1000).I32(c.music).I32(c.voice).I32(c.sound).I32(0).U8(0).U8(0).U16(0);
    b.U8(c.mode).U8(0).I32(0).I32(c.shade);
    for (int results : {2, 0}) {
      b.I32(0).I32(-1).I32(0).I32(0).I32(0).U8(0).U8(0).U8(0).U8(0).U8(1).I32(results);
      for (int i = 0; i < results; ++i) b.I32(0).I32(0).I32(0);
    }
    b.I32(c.fill).I32(0).I32(0).I32(c.seconds);
    WriteProfile(b);
    std::filesystem::remove(ProfilePath() + ".damaged");
    TUserInfo info;
    EXPECT_TRUE(info.LoadFromFile("user:user1"));
    EXPECT_EQ(info.mDifficultyMode, c.mode);
    EXPECT_FLOAT_EQ(info.mMusicVolume, asStored(c.music));
    EXPECT_FLOAT_EQ(info.mVoiceVolume, asStored(c.voice));
    EXPECT_FLOAT_EQ(info.mSoundVolume, asStored(c.sound));
    EXPECT_FLOAT_EQ(info.mBackShade, asStored(c.shade));
    EXPECT_EQ(info.mDifficulty->fillcolorrecharge, c.fill);
    EXPECT_FLOAT_EQ(info.mDifficulty->secsperonecell, asStored(c.seconds));
    EXPECT_FALSE(std::filesystem::exists(ProfilePath() + ".damaged"));
    ASSERT_TRUE(info.SaveToFile("user:user1"));
    EXPECT_EQ(ReadFileBytes(ProfilePath()), b.WithCheck());
  }
}

// A save through a link replaces the file it leads to only when that file is a whole profile: one
// with bytes after the profile, under a check value that holds, is the player's, not a profile.
// Its link goes aside, the file stays byte for byte, and the save lands in the game's folder.
TEST_F(UserInfoTest, ASaveWritesThroughALinkOnlyToAWholeProfile) {
  Stages({2}, 0);
  auto Twice = [](Bytes once) {
    Bytes twice = once;
    twice.data.insert(twice.data.end(), once.data.begin(), once.data.end());
    return twice;
  };
  const std::string elsewhere = (mWork / "synced").string();
  std::filesystem::create_directories(elsewhere);
  const struct {
    const char* what;
    Bytes target;
    bool written;
  } cases[] = {
      {"a whole profile", Layout(2, 0), true},
      {"a profile and one byte more", Bytes(Layout(2, 0)).U8(0), false},
      {"a profile and a second one", Twice(Layout(2, 0)), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string target = elsewhere + "/profile";
    const std::string stored = c.target.WithCheck();
    WriteFileBytes(target, stored);
    std::filesystem::remove(ProfilePath());
    std::filesystem::remove(ProfilePath() + ".damaged");
    std::filesystem::create_symlink(target, ProfilePath());
    TUserInfo info;
    info.mDifficultyMode = 2;
    ASSERT_TRUE(info.SaveToFile("user:user1"));
    TUserInfo saved;
    ASSERT_TRUE(saved.LoadFromFile("user:user1"));
    EXPECT_EQ(saved.mDifficultyMode, 2);
    EXPECT_EQ(std::filesystem::is_symlink(ProfilePath()), c.written);
    EXPECT_EQ(ReadFileBytes(target) == stored, !c.written);
    EXPECT_EQ(std::filesystem::is_symlink(ProfilePath() + ".damaged"), !c.written);
  }
}

TEST_F(UserInfoTest, StoredPlaceOutsideTheCatalogueStartsTheModeAfresh) {
  Stages({2, 3}, 1);
  struct Case {
    int stage, level, wantStage, wantLevel;
  };
  const Case cases[] = {{1, 2, 1, 2},   {1, -1, 1, -1}, {0, 1, 0, 1},  {2, 0, 0, -1},
                        {-1, 0, 0, -1}, {1, 3, 1, -1},  {0, -2, 0, -1}};
  for (const Case& c : cases) {
    TUserInfo info;
    info.mModes[0].mStage = c.stage;
    info.mModes[0].mLevel = c.level;
    info.mModes[0].mTotalPoints = 50;
    ASSERT_TRUE(info.SaveToFile("user:user1"));
    TUserInfo back;
    EXPECT_TRUE(back.LoadFromFile("user:user1"));
    EXPECT_EQ(back.mModes[0].mStage, c.wantStage) << c.stage << "," << c.level;
    EXPECT_EQ(back.mModes[0].mLevel, c.wantLevel) << c.stage << "," << c.level;
    EXPECT_EQ(back.mModes[0].mTotalPoints, 50);
  }
}

TEST_F(UserInfoTest, ExtraBytesAreReadButReportFalse) {
  Stages({2}, 0);
  Bytes bytes = Layout(1, 0, 2, 1);
  bytes.U8(0x55);
  WriteProfile(bytes);
  TUserInfo info;
  EXPECT_FALSE(info.LoadFromFile("user:user1"));
  EXPECT_EQ(info.mDifficultyMode, 2);
  EXPECT_EQ(info.mPlayMode, 1);
  EXPECT_EQ(info.mModes[0].mResults.size(), 1u);
  EXPECT_FALSE(info.LoadFromFile("user:user7"));  // no such file
}

TEST_F(UserInfoTest, FlagsAddAndSetWithNotices) {
  TUserInfo info;
  FlagRecorder recorder;
  info.mListener = &recorder;
  info.AddFlag("a", "1");
  info.AddFlag("a", "1");  // already there
  info.AddFlag("a", "2");  // same key, other value: a second flag
  info.SetFlag("a", "3");  // changes the first only
  info.SetFlag("a", "3");
  info.SetFlag("b", "x");  // no such key: added
  EXPECT_EQ(recorder.mLog, "+a=1+a=2~a=3+b=x");
  EXPECT_TRUE(info.HasFlag("a"));
  EXPECT_TRUE(info.HasFlagValue("a", "2"));
  EXPECT_FALSE(info.HasFlagValue("a", "1"));
  EXPECT_FALSE(info.HasFlag("A"));
  info.Clear();
  EXPECT_TRUE(info.GetFlags().empty());
  EXPECT_EQ(info.mListener, &recorder);  // the listener survives a reset
}

// The profile finds its flags through an index; its answers stay the list's own after every
// add, change, load, reset and replacement: a key with several values, a pair held twice (as a
// file may hold it), the first flag of a key the one a change takes, the order the one saved.
TEST_F(UserInfoTest, FlagsAnswerAsTheirListAfterEveryChange) {
  using Flags = std::vector<std::pair<std::string, std::string>>;
  auto profileWith = [](const Flags& flags) {
    Bytes b;
    b.I32(1000).I32(400).I32(500).I32(500).I32(0).U8(0).U8(0).U16(static_cast<int>(flags.size()));
    for (const auto& flag : flags) b.Str(flag.first).Str(flag.second);
    b.U8(4).U8(0).I32(0).I32(1000);
    for (int mode = 0; mode < 2; ++mode) b.I32(0).I32(-1).I32(0).I32(0).I32(0).U8(0).U8(0).U8(0).U8(0).U8(1).I32(0);
    b.I32(30).I32(0).I32(0).I32(2000);
    return b;
  };
  enum Op { kAdd, kSet, kLoad, kReset, kReplace };
  struct Step {
    Op op;
    std::string key, value;
    Flags file;  // what a load reads or a replacement puts
    Flags flags;
    std::string notices;
  } steps[] = {
      {kLoad, "", "", {{"a", "1"}, {"a", "2"}, {"a", "1"}, {"b", ""}}, {{"a", "1"}, {"a", "2"}, {"a", "1"}, {"b", ""}}, ""},
      {kAdd, "a", "1", {}, {{"a", "1"}, {"a", "2"}, {"a", "1"}, {"b", ""}}, ""},
      // The first "a" becomes 2; the third still holds 1.
      {kSet, "a", "2", {}, {{"a", "2"}, {"a", "2"}, {"a", "1"}, {"b", ""}}, "~a=2"},
      {kSet, "a", "3", {}, {{"a", "3"}, {"a", "2"}, {"a", "1"}, {"b", ""}}, "~a=3"},
      {kSet, "a", "3", {}, {{"a", "3"}, {"a", "2"}, {"a", "1"}, {"b", ""}}, ""},
      {kAdd, "a", "2", {}, {{"a", "3"}, {"a", "2"}, {"a", "1"}, {"b", ""}}, ""},
      {kAdd, "A", "3", {}, {{"a", "3"}, {"a", "2"}, {"a", "1"}, {"b", ""}, {"A", "3"}}, "+A=3"},
      {kSet, "c", "", {}, {{"a", "3"}, {"a", "2"}, {"a", "1"}, {"b", ""}, {"A", "3"}, {"c", ""}}, "+c="},
      {kSet, "b", "x", {}, {{"a", "3"}, {"a", "2"}, {"a", "1"}, {"b", "x"}, {"A", "3"}, {"c", ""}}, "~b=x"},
      {kAdd, "b", "", {}, {{"a", "3"}, {"a", "2"}, {"a", "1"}, {"b", "x"}, {"A", "3"}, {"c", ""}, {"b", ""}}, "+b="},
      // Another player's file: nothing of the flags before it is found.
      {kLoad, "", "", {{"c", "9"}}, {{"c", "9"}}, ""},
      {kAdd, "a", "1", {}, {{"c", "9"}, {"a", "1"}}, "+a=1"},
      {kReset, "", "", {}, {}, ""},
      {kSet, "c", "9", {}, {{"c", "9"}}, "+c=9"},
      {kReplace, "", "", {{"x", "1"}, {"x", "1"}}, {{"x", "1"}, {"x", "1"}}, ""},
      {kSet, "x", "2", {}, {{"x", "2"}, {"x", "1"}}, "~x=2"},
      {kAdd, "c", "9", {}, {{"x", "2"}, {"x", "1"}, {"c", "9"}}, "+c=9"},
  };
  TUserInfo info;
  FlagRecorder recorder;
  info.mListener = &recorder;
  const std::string probes[] = {"a", "A", "b", "c", "x", "1", "2", "3", "9", ""};
  int row = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE("step " + std::to_string(row++) + " " + step.key + "=" + step.value);
    recorder.mLog.clear();
    switch (step.op) {
      case kAdd:
        info.AddFlag(step.key, step.value);
        break;
      case kSet:
        info.SetFlag(step.key, step.value);
        break;
      case kLoad:
        WriteProfile(profileWith(step.file));
        ASSERT_TRUE(info.LoadFromFile("user:user1"));
        break;
      case kReset:
        info.Reset();
        break;
      case kReplace: {
        std::vector<TUserFlag> flags;
        for (const auto& flag : step.file) flags.push_back(TUserFlag{flag.first, flag.second});
        info.ReplaceFlags(flags);
        break;
      }
    }
    EXPECT_EQ(recorder.mLog, step.notices);
    Flags held;
    for (const TUserFlag& flag : info.GetFlags()) held.emplace_back(flag.key, flag.value);
    EXPECT_EQ(held, step.flags);
    for (const std::string& key : probes) {
      bool hasKey = false;
      for (const auto& flag : step.flags) hasKey = hasKey || flag.first == key;
      EXPECT_EQ(info.HasFlag(key), hasKey) << key;
      for (const std::string& value : probes) {
        const bool hasPair = std::find(step.flags.begin(), step.flags.end(), std::make_pair(key, value)) !=
                             step.flags.end();
        EXPECT_EQ(info.HasFlagValue(key, value), hasPair) << key << "=" << value;
      }
    }
  }
  // Saved in the list's order, the pair held twice included.
  ASSERT_TRUE(info.SaveToFile("user:user1"));
  EXPECT_EQ(ReadFileBytes(ProfilePath()), profileWith({{"x", "2"}, {"x", "1"}, {"c", "9"}}).WithCheck());
  // A damaged file leaves no flag of its own, nor of the profile before it, to be found.
  Bytes cut = profileWith({{"d", "1"}, {"e", "2"}});
  cut.data.resize(36);
  WriteProfile(cut);
  EXPECT_FALSE(info.LoadFromFile("user:user1"));
  EXPECT_TRUE(info.GetFlags().empty());
  for (const char* key : {"x", "c", "d", "e"}) EXPECT_FALSE(info.HasFlag(key)) << key;
}

// Flags are found, added and changed through the index: adding again and asking after the last
// 200 of 10,000 values of one key, setting again and asking after the last 200 of 10,000 keys set
// anew, and asking after 200 values and keys it lacks, cost in a profile of those 20,000 flags
// about what they cost in one of those 400 flags alone (a walk of the flags per flag or per key
// costs fifty times as much and more in the large one).
TEST_F(UserInfoTest, ManyFlagsAreAddedAndFoundInProportion) {
  auto name = [](int i) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%07d", i);
    return std::string(120, '_') + digits;
  };
  const int kCount = 10000, kAsked = 200, kRounds = 200;
  TUserInfo profiles[2];
  for (int large = 0; large < 2; ++large) {
    const int first = large ? 0 : kCount - kAsked;
    for (int i = first; i < kCount; ++i) profiles[large].AddFlag("IHelpShown", name(i));
    // Each value once more: none is added twice.
    for (int i = first; i < kCount; i += 2) profiles[large].AddFlag("IHelpShown", name(i));
    for (int i = first; i < kCount; ++i) profiles[large].SetFlag(name(i), "1");
  }
  std::vector<std::string> asked, absent;
  for (int i = kCount - kAsked; i < kCount; ++i) asked.push_back(name(i));
  for (int i = kCount; i < kCount + kAsked; ++i) absent.push_back(name(i));
  double cost[2] = {0, 0};
  bool good = true;
  // Each profile twice, alternately: the cheaper of each.
  for (int round = 0; round < 4; ++round) {
    const int large = round % 2 == 0 ? 1 : 0;
    TUserInfo& info = profiles[large];
    const double start = memorylimit::ThreadCpuSeconds();
    for (int r = 0; r < kRounds; ++r) {
      for (int k = 0; k < kAsked; ++k) {
        const std::string& held = asked[size_t(k)];
        const std::string& lacking = absent[size_t(k)];
        info.AddFlag("IHelpShown", held);  // held already: not added twice
        info.SetFlag(held, "1");           // the value it holds
        good = good && info.HasFlagValue("IHelpShown", held) && !info.HasFlagValue("IHelpShown", lacking) &&
               info.HasFlag(held) && !info.HasFlag(lacking) && info.HasFlagValue(held, "1");
      }
    }
    const double spent = memorylimit::ThreadCpuSeconds() - start;
    double& least = cost[large];
    least = round < 2 ? spent : std::min(least, spent);
  }
  EXPECT_TRUE(good);
  EXPECT_EQ(profiles[1].GetFlags().size(), static_cast<size_t>(2 * kCount));
  EXPECT_EQ(profiles[0].GetFlags().size(), static_cast<size_t>(2 * kAsked));
  EXPECT_TRUE(profiles[1].HasFlagValue("IHelpShown", name(0)));
  EXPECT_TRUE(profiles[1].HasFlagValue(name(0), "1"));
  // Three times: far above what a busy machine adds to either side, far below the walks.
  EXPECT_LT(cost[1], cost[0] * 3) << "20,000 flags " << cost[1] << " s, 400 flags " << cost[0] << " s";
}

TEST_F(UserInfoTest, CountersNeverDropBelowZero) {
  TUserInfo info;
  info.mPlayMode = 1;
  info.mModes[1].mTotalPoints = 200;
  info.AddTotalPoints(-500);
  EXPECT_EQ(info.mModes[1].mTotalPoints, 0);
  info.AddTotalPoints(150);
  EXPECT_EQ(info.mModes[1].mTotalPoints, 150);
  EXPECT_EQ(info.mModes[0].mTotalPoints, 0);
  EXPECT_EQ(GetRewardConnector()->mStatTotalPoints, 150);
  info.mModes[1].mTotalPoints = 0x7FFFFFF0;
  info.AddTotalPoints(100);
  EXPECT_EQ(info.mModes[1].mTotalPoints, 0x7FFFFFFF);
  info.AddCollected(3);
  info.AddCollected(-10);
  EXPECT_EQ(info.mCollected, 0);
}

TEST_F(UserInfoTest, AdvanceStageWalksStagesAndWraps) {
  Stages({2, 3}, 0);
  TUserInfo info;
  TModeProgress& mode = info.GetCurrentModeRecord();
  mode.mLevel = 0;
  EXPECT_EQ(info.AdvanceStage(), 1);  // more levels in stage 0
  EXPECT_EQ(mode.mLevel, 0);
  mode.mLevel = 1;
  EXPECT_EQ(info.AdvanceStage(), 0);
  EXPECT_EQ(mode.mStage, 1);
  EXPECT_EQ(mode.mLevel, -1);
  mode.mLevel = 2;
  EXPECT_EQ(info.AdvanceStage(), 2);
  EXPECT_EQ(mode.mStage, 0);
  EXPECT_EQ(mode.mLevel, -1);
  mode.mStage = 7;  // a stored stage past the table changes nothing
  mode.mLevel = 0;
  EXPECT_EQ(info.AdvanceStage(), 1);
  EXPECT_EQ(mode.mStage, 7);
}

TEST_F(UserInfoTest, FirstStageTestsReadOnlyWhatExists) {
  TUserInfo empty;
  EXPECT_FALSE(empty.mModes[0].IsFirstStageDone(0));  // no stage 0 at all
  EXPECT_FALSE(empty.mModes[0].HasFiveFirstStageResults(0));
  Stages({6, 1}, 0);
  TUserInfo info;
  TModeProgress& mode = info.mModes[0];
  mode.mResults.resize(3);  // a profile stored before the catalogue grew
  for (auto& result : mode.mResults) result.mBestPoints = 100;
  EXPECT_FALSE(mode.IsFirstStageDone(0));
  EXPECT_FALSE(mode.HasFiveFirstStageResults(0));
  TLevelBest* best = mode.ResultForWrite(5);
  ASSERT_NE(best, nullptr);
  EXPECT_EQ(mode.mResults.size(), 6u);
  best->mBestPoints = 100;
  EXPECT_FALSE(mode.IsFirstStageDone(0));
  EXPECT_FALSE(mode.HasFiveFirstStageResults(0));
  mode.ResultForWrite(3)->mBestPoints = 1;
  mode.ResultForWrite(4)->mBestPoints = 1;
  EXPECT_TRUE(mode.IsFirstStageDone(0));
  EXPECT_TRUE(mode.HasFiveFirstStageResults(0));
  EXPECT_EQ(mode.ResultForWrite(-1), nullptr);
  EXPECT_EQ(mode.GetResult(99).mBestPoints, 0);
}

}  // namespace
