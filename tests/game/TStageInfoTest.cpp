/*
 * Checks how LoadStages reads the stages XML in the test folder into global stage tables: table 0
 * comes from <stages> and table 1 from <stagesusual>. It also fills frame, background,
 * tileset-rule, mosaic-layout and secret side tables. The tests then check how GetStage,
 * GetMosaicLevel, CountLevels and GetGlobalLevelIndex answer on those tables. ParseStarSlots and
 * LoadMosaicLayouts are also called directly. The tables are global and outlive a test, so
 * TearDown empties them before the base fixture's teardown.
 */
#include "game/TStageInfo.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "app/sound/TSoundManager.h"
#include "game/TLevelInfo.h"
#include "game/TMosaicLayoutInfo.h"
#include "support/TestFolders.h"

namespace {

class StagesTest : public TestFolders {
 protected:
  void TearDown() override {
    ClearLevelTables();
    TestFolders::TearDown();
  }
  // Writes the XML as assets/stages.xml and then loads it, so each test's tables come from the
  // text it passes.
  void LoadFrom(const std::string& xml) {
    WriteText("assets/stages.xml", xml);
    LoadStages();
  }
};

// One catalogue that touches most attributes: the first stage mixes level types, the second has a
// star string with an empty part, both tilesets entries share game type 1, and the two secrets
// entries are what secretidx indexes.
const char* kStages =
    "<root>"
    " <frames><frame x='1' y='2' xback='3' yback='4' frame='f.png' id='a' back='b.png'/><frame/></frames>"
    " <stages folder='pictures/'>"
    "  <stage mapimage='m1' soundlist='' frame='fr'>"
    "   <level filename='  a.png' laytype='2+3' tileset='A' maxerrors='3' previewtype='0' secretidx='1'"
    "          stars='complete;0hint,3error' secrettileset='own' framepocket='mine'/>"
    "   <level type='mahjong' filename='b.png' stars='90time'/>"
    "   <level type='xo' filename='x.png'/>"
    "   <level type='chess' filename='c.png'/>"
    "   <level type='click'/>"
    "  </stage>"
    "  <stage><level filename='d.png' stars='a;b;c;d;;f'/></stage>"
    "  <back back='bk' hero='h'/>"
    "  <tilesets gametype='1' canchange='true' needreshuffle='0' tilesets='A, B'/>"
    "  <tilesets gametype='1' tilesets='C'/>"
    " </stages>"
    " <stagesusual folder='usual'>"
    "  <stage><level filename='e.png' secretidx='0'/></stage>"
    " </stagesusual>"
    " <mosaicinfo id='only'/>"
    " <mosaicinfo id='full' crossvert='cv' hintfont='big' collnumbersheight='40' drawnumberhints='1' "
    "hintx='3'/>"
    " <secrets>"
    "  <level secrettileset='S1,S2' secrets='x' secretpoints='1,2;3,4' framepocket='fp0' info='i0'/>"
    "  <level secrets='y,z' framepocket='fp1' info='i1'/>"
    " </secrets>"
    "</root>";

TEST_F(StagesTest, LevelsReadTheirKeysAndDefaults) {
  LoadFrom(kStages);
  // Only <stage> elements count as stages; <back> and <tilesets> inside <stages> go to side
  // tables.
  ASSERT_EQ(GetStageTable(0).size(), 2u);
  TStageInfo* stage = GetStage(0, 0);
  ASSERT_NE(stage, nullptr);
  EXPECT_EQ(stage->mMapImage, "m1");
  EXPECT_EQ(stage->mFrame, "fr");
  // An unknown level type makes no record; "xo" and "click" keep only kind and path.
  ASSERT_EQ(stage->mLevels.size(), 4u);
  EXPECT_EQ(stage->mLevels[2]->mKind, TLevelInfo::kKindXo);
  EXPECT_EQ(stage->mLevels[2]->mPath, "pictures/x.png");
  EXPECT_EQ(stage->mLevels[3]->mKind, TLevelInfo::kKindClick);
  EXPECT_EQ(stage->mLevels[3]->mPath, "pictures/");

  // The filename's leading spaces are dropped and the folder is prefixed. The title is the file
  // name without its extension. laytype '2+3' reads as the sum 5, and mTime is 20 when no time is
  // given.
  TLevelInfoMosaic* a = GetMosaicLevel(0, 0, 0);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->mKind, TLevelInfo::kKindMosaic);
  EXPECT_EQ(a->mPath, "pictures/a.png");
  EXPECT_EQ(a->mTitle, "a");
  EXPECT_EQ(a->mLayType, 5);
  EXPECT_EQ(a->mTileset, "A");
  EXPECT_EQ(a->mMaxErrors, 3);
  EXPECT_EQ(a->mPreviewType, 0);
  EXPECT_FLOAT_EQ(a->mTime, 20.0f);
  EXPECT_EQ(a->mHiddenCells, 1);
  EXPECT_EQ(a->mBackIdx, -1);
  // Slots split on ';' and values within a slot on ','; with only two slots given, the third and
  // fourth copy the first.
  const std::vector<std::vector<std::string>> stars = {
      {"complete"}, {"0hint", "3error"}, {"complete"}, {"complete"}};
  EXPECT_EQ(a->mStars, stars);

  // A mahjong level is still found as a mosaic level, and its single slot fills all four. Without
  // previewtype and secretidx the level reads 1 and -1.
  TLevelInfoMosaic* b = GetMosaicLevel(0, 1, 0);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->mStars, std::vector<std::vector<std::string>>(4, {"90time"}));
  EXPECT_EQ(b->mPreviewType, 1);
  EXPECT_EQ(b->mSecretIdx, -1);
  EXPECT_EQ(GetMosaicLevel(0, 2, 0), nullptr);  // not a picture level
  // Level, stage or table indices outside the tables answer null, as a negative stage does.
  EXPECT_EQ(GetMosaicLevel(0, 9, 0), nullptr);
  EXPECT_EQ(GetMosaicLevel(5, 0, 0), nullptr);
  EXPECT_EQ(GetStage(-1, 0), nullptr);

  // Five non-empty parts give five slots (the empty part is dropped).
  TLevelInfoMosaic* d = GetMosaicLevel(1, 0, 0);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->mStars.size(), 5u);
  EXPECT_EQ(d->mStars[4], std::vector<std::string>{"f"});

  // The usual table's folder is joined without a separator and never receives secrets.
  TLevelInfoMosaic* e = GetMosaicLevel(0, 0, 1);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->mPath, "usuale.png");
  EXPECT_TRUE(e->mSecrets.empty());
  EXPECT_TRUE(e->mSecretInfo.empty());
}

// An empty or blank string gives four empty slots and one slot fills all four. An empty part is
// skipped, so 'a;;b' gives a, b, then the first slot again.
TEST_F(StagesTest, StarSlotsFillUpFromTheFirst) {
  std::vector<std::vector<std::string>> slots;
  ParseStarSlots("", slots);
  EXPECT_EQ(slots, std::vector<std::vector<std::string>>(4));
  ParseStarSlots(" ; ;", slots);
  EXPECT_EQ(slots, std::vector<std::vector<std::string>>(4));
  ParseStarSlots("a,b", slots);
  EXPECT_EQ(slots, std::vector<std::vector<std::string>>(4, {"a", "b"}));
  ParseStarSlots("a;;b", slots);
  EXPECT_EQ(slots, (std::vector<std::vector<std::string>>{{"a"}, {"b"}, {"a"}, {"a"}}));
}

// secretidx='1' picks the second <secrets> entry, and its values take the place of the level's own
// secrettileset and framepocket. That entry has no secrettileset or secretpoints, so those come
// out empty instead of keeping the level's.
TEST_F(StagesTest, SecretsReplaceTheLevelsOwnValues) {
  LoadFrom(kStages);
  TLevelInfoMosaic* a = GetMosaicLevel(0, 0, 0);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->mSecrets, (std::vector<std::string>{"y", "z"}));
  EXPECT_TRUE(a->mSecretTilesets.empty());
  EXPECT_TRUE(a->mSecretPoints.empty());
  EXPECT_EQ(a->mFramePocket, "fp1");
  EXPECT_EQ(a->mSecretInfo, std::vector<std::string>{"i1"});
  // Secret points are x,y pairs split on ';', e.g. '1,2;3,4' gives (1,2) and (3,4); the tileset
  // list splits on ','.
  const std::vector<TLevelSecret>& secrets = GetLevelSecrets();
  ASSERT_EQ(secrets.size(), 2u);
  EXPECT_EQ(secrets[0].mSecretPoints, (std::vector<std::pair<int, int>>{{1, 2}, {3, 4}}));
  EXPECT_EQ(secrets[0].mSecretTilesets, (std::vector<std::string>{"S1", "S2"}));
}

TEST_F(StagesTest, SideTablesAndLayouts) {
  LoadFrom(kStages);
  // The bare second <frame/> still makes an entry, with an empty id.
  ASSERT_EQ(GetLevelFrames().size(), 2u);
  EXPECT_EQ(GetLevelFrames()[0].x, 1);
  EXPECT_EQ(GetLevelFrames()[0].yback, 4);
  EXPECT_EQ(GetLevelFrames()[0].frame, "f.png");
  // The back image takes the back texture at xback/yback, and the frame image takes the frame
  // texture at x/y.
  EXPECT_EQ(GetLevelFrames()[0].backImage.GetTextureName(), "b.png");
  EXPECT_FLOAT_EQ(GetLevelFrames()[0].backImage.GetX(), 3.0f);
  EXPECT_EQ(GetLevelFrames()[0].frameImage.GetTextureName(), "f.png");
  EXPECT_FLOAT_EQ(GetLevelFrames()[0].frameImage.GetY(), 2.0f);
  EXPECT_EQ(GetLevelFrames()[1].id, "");
  ASSERT_EQ(GetBackInfos().size(), 1u);
  EXPECT_EQ(GetBackInfos()[0].hero, "h");
  // 'true' and '0' read as booleans. 'A, B' splits on commas with spaces trimmed, and the first
  // rule of a game type is the one found.
  const TTilesetRule* rule = FindTilesetRule(1);
  ASSERT_NE(rule, nullptr);
  EXPECT_TRUE(rule->canchange);
  EXPECT_FALSE(rule->needreshuffle);
  EXPECT_EQ(rule->tilesets, (std::vector<std::string>{"A", "B"}));  // the first of that game type
  EXPECT_EQ(FindTilesetRule(0), nullptr);

  // The 'only' entry shows the default each missing attribute takes, and 'full' shows given
  // attributes replacing them.
  std::vector<TMosaicLayoutInfo>& layouts = GetMosaicLayouts();
  ASSERT_EQ(layouts.size(), 2u);
  EXPECT_EQ(layouts[0].id, "only");
  EXPECT_EQ(layouts[0].crossvert, "textures/tilesets/numbercrossvert");
  EXPECT_EQ(layouts[0].basenumberslines, "textures/tilesets/basenumberslines");
  EXPECT_EQ(layouts[0].colbackline, "textures/gui/gamescreen/colbackline");
  EXPECT_EQ(layouts[0].hintfont, "defaultnumbers");
  EXPECT_EQ(layouts[0].collnumbersheight, 0);
  EXPECT_FALSE(layouts[0].drawnumberhints);
  EXPECT_EQ(layouts[0].hintx, 10);
  EXPECT_EQ(layouts[0].hinty, 22);
  EXPECT_EQ(layouts[1].crossvert, "cv");
  EXPECT_EQ(layouts[1].hintfont, "big");
  EXPECT_EQ(layouts[1].collnumbersheight, 40);
  EXPECT_TRUE(layouts[1].drawnumberhints);
  EXPECT_EQ(layouts[1].hintx, 3);
}

TEST_F(StagesTest, ASecondLayoutLoadShrinksTheTableAndKeepsReadValues) {
  LoadFrom(kStages);
  // A second load replaces the two-entry table with one entry, which still gets the default
  // crossvert.
  TiXmlDocument document;
  document.Parse("<root><mosaicinfo id='x'/></root>");
  LoadMosaicLayouts(document.RootElement());
  std::vector<TMosaicLayoutInfo>& layouts = GetMosaicLayouts();
  ASSERT_EQ(layouts.size(), 1u);
  EXPECT_EQ(layouts[0].id, "x");
  EXPECT_EQ(layouts[0].crossvert, "textures/tilesets/numbercrossvert");
}

TEST_F(StagesTest, LevelCountsAndRunningNumbers) {
  LoadFrom(
      "<root><stages>"
      "<stage><level/><level/><level/><level/><level/></stage>"
      "<stage><level/><level/><level/><level/><level/><level/><level/></stage>"
      "</stages></root>");
  // Table 0 holds 5 + 7 = 12 levels. A global index counts the earlier stages' levels first: stage
  // 1, level 2 is 5 + 2 = 7. A stage past the end gives the total, 12.
  EXPECT_EQ(CountLevels(0), 12);
  EXPECT_EQ(CountLevels(1), 0);
  EXPECT_EQ(GetGlobalLevelIndex(0, 3, 0), 3);
  EXPECT_EQ(GetGlobalLevelIndex(1, 2, 0), 7);
  EXPECT_EQ(GetGlobalLevelIndex(9, 0, 0), 12);
  EXPECT_EQ(GetGlobalLevelIndex(0, 0, 1), 0);
}

TEST_F(StagesTest, StagePlaylistLivesAsLongAsTheTables) {
  LoadFrom(
      "<root><stages><stage soundlist='stage1'><sound id='a' name='sounds/a'/><level/></stage>"
      "<stage soundlist=''><level/></stage></stages></root>");
  // The stage's soundlist registers a playlist of its <sound> children, and ClearLevelTables
  // removes it. The manager itself is deleted at the end, since it outlives the tables.
  TSoundManager* sound = GetSoundManager();
  ASSERT_NE(sound, nullptr);
  EXPECT_TRUE(sound->GetSoundPlayList("stage1"));
  EXPECT_EQ(sound->GetSoundPlayLists().count(""), 0u);  // an empty name registers nothing
  ClearLevelTables();
  EXPECT_FALSE(sound->GetSoundPlayList("stage1"));
  DeleteSoundManager();
}

TEST_F(StagesTest, MissingOrMalformedFileLeavesEveryTableEmpty) {
  // No file has been written yet, so the stages file is missing; the second load has unclosed
  // elements and fails to parse.
  LoadStages();
  EXPECT_TRUE(GetStageTable(0).empty());
  LoadFrom("<root><stages><stage><level></stages>");
  EXPECT_TRUE(GetStageTable(0).empty());
  EXPECT_TRUE(GetStageTable(1).empty());
  EXPECT_TRUE(GetLevelFrames().empty());
  EXPECT_EQ(CountLevels(0), 0);
}

}  // namespace
