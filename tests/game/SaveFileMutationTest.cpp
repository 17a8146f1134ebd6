// Damaged saves with a valid check value (what a crafted or foreign file looks like): random
// byte changes, cuts and additions to a good file must never crash a loader, read past the
// data or leave a value outside its table.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "game/TMySettings.h"
#include "game/TPaintByNumber.h"
#include "game/TPaintByNumberItem.h"
#include "game/TStageInfo.h"
#include "game/TUserInfo.h"
#include "support/GraphicsTest.h"
#include "support/PalettedPng.h"
#include "tests/game/GameTestData.h"

namespace {

// Each test feeds this many mutated files to its loader, all drawn from one fixed seed, so a
// failing round number is reproducible.
const int kRounds = 400;

// Returns a copy of good, changed one of three ways. With a roll of 0 it cuts to a random length
// from 0 to the full size, so an empty file also comes up. With 1 it appends 1 to 8 random bytes.
// With 2 or 3 it overwrites 1 to 4 bytes, half of them with 0xFF. An empty input leaves the
// overwrite loop with nothing to do.
std::vector<uint8_t> Mutate(const std::vector<uint8_t>& good, std::mt19937& random) {
  std::vector<uint8_t> bytes = good;
  switch (random() % 4) {
    case 0:  // cut
      bytes.resize(random() % (bytes.size() + 1));
      break;
    case 1:  // grow
      for (int i = random() % 8; i >= 0; --i) bytes.push_back(static_cast<uint8_t>(random()));
      break;
    default:  // change a few bytes, counts and lengths most of all
      for (int i = random() % 4; i >= 0 && !bytes.empty(); --i)
        bytes[random() % bytes.size()] = (random() % 2) ? 0xFF : static_cast<uint8_t>(random());
  }
  return bytes;
}

class SaveFileMutationTest : public GraphicsTest {
 protected:
  void TearDown() override {
    // Level tables loaded by a test are emptied before the base teardown, so the next test starts
    // with none.
    ClearLevelTables();
    GraphicsTest::TearDown();
  }
};

TEST_F(SaveFileMutationTest, ProfileLoaderHoldsItsTables) {
  WriteText("assets/stages.xml", StagesXml({3, 2}, 2));
  LoadStages();
  TUserInfo good;
  good.AddFlag("IHelpShown", "TipMoveToPaint");
  good.AddFlag("k", "v");
  good.mModes[0].mLevel = 1;
  good.mModes[1].mStage = 0;
  good.mModes[0].mResults[2].mBestPoints = 100;
  ASSERT_TRUE(good.SaveToFile("user:user1"));
  std::string file = ReadFileBytes(UserFolder() + "/user1");
  // The saved file's first four bytes are left out; WithCheck writes the mutated body with a fresh
  // check value, so each round reaches the parser rather than being refused.
  std::vector<uint8_t> data(file.begin() + 4, file.end());
  std::mt19937 random(12);
  for (int round = 0; round < kRounds; ++round) {
    Bytes mutated;
    mutated.data = Mutate(data, random);
    WriteFileBytes(UserFolder() + "/user1", mutated.WithCheck());
    TUserInfo info;
    info.LoadFromFile("user:user1");
    // Whatever the bytes, the play mode must be one of the two modes.
    ASSERT_TRUE(info.mPlayMode == 0 || info.mPlayMode == 1) << round;
    // A byte, kept as stored.
    ASSERT_LE(info.mDifficultyMode, 255) << round;
    ASSERT_GE(info.mDifficultyMode, 0) << round;
    for (const TModeProgress& mode : info.mModes) {
      // The results kept cannot outnumber the original file's bytes divided by twelve.
      ASSERT_LE(mode.mResults.size(), file.size() / 12) << round;
      // Each mode's stage and table must still name a stage of the loaded catalogue.
      ASSERT_NE(GetStage(mode.mStage, mode.mTable), nullptr) << round;
      ASSERT_GE(mode.mLevel, -1) << round;
    }
  }
}

TEST_F(SaveFileMutationTest, SettingsLoaderHoldsItsList) {
  TMySettings good;
  good.mUsers = {{1, "Anna"}, {2, "Bo"}, {5, ""}};
  good.mCurrentUser = 2;
  good.mLastUserId = 5;
  ASSERT_TRUE(good.SaveSettingsFile());
  std::string file = ReadFileBytes(UserFolder() + "/settings.dat");
  std::vector<uint8_t> data(file.begin() + 4, file.end());
  std::mt19937 random(7);
  for (int round = 0; round < kRounds; ++round) {
    Bytes mutated;
    mutated.data = Mutate(data, random);
    WriteFileBytes(UserFolder() + "/settings.dat", mutated.WithCheck());
    TMySettings settings;
    settings.LoadSettingsFile();
    // The user list cannot outnumber the original file's bytes divided by four.
    ASSERT_LE(settings.mUsers.size(), file.size() / 4) << round;
    // An index outside the list is kept as stored, and names no player.
    int current = settings.GetCurrentUserIndex();
    // A current index outside the list must give an empty key and name, and no profile can load.
    if (current < 0 || current >= settings.GetUserCount()) {
      ASSERT_EQ(settings.GetCurrentUserKey(), "") << round;
      ASSERT_EQ(settings.GetCurrentUserName(), "") << round;
      ASSERT_FALSE(settings.LoadCurrentUserInfo()) << round;
    }
  }
}

TEST_F(SaveFileMutationTest, ProgressLoaderKeepsColoursInThePalette) {
  std::filesystem::create_directories(mWork / "assets/textures/pics");
  std::filesystem::create_directories(UserFolder() + "/1");
  ASSERT_TRUE(WritePalettedPng((mWork / "assets/textures/pics/p.png").string(), 4, 4,
                               {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}},
                               {0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0}));
  Bytes good;
  good.I32(3);
  // A count of 3, then one byte per cell of the 4x4 picture: 0, 1, 2, 255, 1, 2, 0, 255, and so
  // on. Every fourth byte is 255 and the others lie within the three-colour palette.
  for (int i = 0; i < 16; ++i) good.U8(i % 4 == 3 ? 255 : i % 3);
  std::mt19937 random(3);
  for (int round = 0; round < kRounds; ++round) {
    Bytes mutated;
    mutated.data = Mutate(good.data, random);
    // Progress files are written plain, with no check value, unlike the profile and settings
    // files.
    WriteFileBytes(UserFolder() + "/1/p.dat", mutated.Plain());
    TPaintByNumber picture;
    picture.mViewRect = TPaintRect{0, 0, 100, 100};
    picture.Build(4, "textures/pics/p.png", "1");
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) {
        int shown = picture.GetCell(r, c)->mShownColour;
        // Each cell's shown colour is either 255 or an index into the palette.
        ASSERT_TRUE(shown == 255 || (shown >= 0 && shown < picture.mColourCount)) << round;
      }
    // The marks and the drawing both run over the loaded cells, so any colour left outside the
    // palette would be used there as well.
    picture.UpdateCompleteMarks();
    picture.Draw(1.0f);
  }
}

}  // namespace
