// The game's own sample data loads through the real loaders and holds together: every level
// picture builds, every star key names a rule, every tileset a level names exists.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/XmlHelpers.h"
#include "game/TColorSets.h"
#include "game/TDifficultySettings.h"
#include "game/TLevelInfo.h"
#include "game/TMosaicStar.h"
#include "game/TPaintByNumber.h"
#include "game/TReward.h"
#include "game/TStageInfo.h"
#include "game/TTileset.h"
#include "support/GraphicsTest.h"

namespace {

class SampleDataTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    ASSERT_TRUE(CopySampleAssets());
  }
  void TearDown() override {
    ClearRewards();
    DestroyTilesetList();
    ClearLevelTables();
    DeleteDifficultySettings();
    DeleteColorSets();
    ReleaseXmlDocument();
    GraphicsTest::TearDown();
  }
};

TEST_F(SampleDataTest, SettingsGiveFourPresetsAndColourSets) {
  LoadDifficultyRanges(LoadXmlDocument("settings.xml"));
  LoadColorSets(LoadXmlDocument("settings.xml"));
  const TDifficultySettings* store = GetDifficultySettings();
  EXPECT_EQ(store->presets.size(), 4u);
  EXPECT_LT(store->fillcolorrechargemin, store->fillcolorrechargemax);
  EXPECT_LT(store->errorsmin, store->errorsmax);
  EXPECT_FALSE(GetColorSets()->mBaseColors.empty());
  EXPECT_FALSE(GetColorSets()->mNamedColors.empty());
}

TEST_F(SampleDataTest, EveryLevelBuildsAndNamesKnownRulesAndTilesets) {
  RegisterStarRules();
  LoadStages();
  LoadTilesetList("tilesets/tilesets.xml");
  ASSERT_GE(GetTilesets().size(), 2u);
  int levels = 0;
  for (int usual : {0, 1}) {
    ASSERT_FALSE(GetStageTable(usual).empty());
    for (size_t s = 0; s < GetStageTable(usual).size(); ++s) {
      const TStageInfo* stage = GetStageTable(usual)[s];
      EXPECT_LE(stage->mLevels.size(), 8u);  // the level map shows eight per stage
      for (size_t l = 0; l < stage->mLevels.size(); ++l) {
        TLevelInfoMosaic* level = GetMosaicLevel(static_cast<int>(s), static_cast<int>(l), usual);
        ASSERT_NE(level, nullptr);
        ++levels;
        EXPECT_NE(FindTileset(level->mTileset), nullptr) << level->mTileset;
        ASSERT_GE(level->mStars.size(), 4u);
        for (const auto& slot : level->mStars)
          for (const std::string& key : slot)
            EXPECT_NE(FindStarRule(key), nullptr) << level->mPath << " " << key;
        TPaintByNumber picture;
        picture.mViewRect = TPaintRect{0, 0, 800, 600};
        picture.Build(26, "textures/" + level->mPath, "");
        EXPECT_TRUE(picture.HasCells()) << level->mPath;
        EXPECT_GT(picture.mColourCount, 1) << level->mPath;
        EXPECT_LE(picture.mColourCount, 30) << level->mPath;  // the colour table's glyph rows
      }
    }
  }
  EXPECT_EQ(levels, CountLevels(0) + CountLevels(1));
  DestroyTilesetList();
}

TEST_F(SampleDataTest, RewardsLoad) {
  LoadRewards("rewards.xml");
  EXPECT_FALSE(GetRewards().empty());
}

}  // namespace
