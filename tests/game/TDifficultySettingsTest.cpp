/*
 * Checks the difficulty and colour-set loaders: ranges and presets read from XML with their
 * defaults, preset lookup by any index, the binary layout of one preset record, and colour sets
 * keyed by id. The loaders fill global stores, reached through GetDifficultySettings and
 * GetColorSets, so the fixture clears both after each test and hands out root elements of a
 * document it owns.
 */
#include "game/TDifficultySettings.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <type_traits>

#include "app/TBaseBuffer.h"
#include "game/TColorSets.h"

namespace {

// The record's virtual operations are Read, Load and Save only: its destructor is not virtual,
// and nothing may derive from it.
static_assert(!std::has_virtual_destructor<TBasePaintByNumberSettings>::value,
              "the difficulty record has no virtual destructor");
static_assert(std::is_final<TBasePaintByNumberSettings>::value, "nothing derives from the difficulty record");
static_assert(std::is_polymorphic<TBasePaintByNumberSettings>::value, "Read, Load and Save stay virtual");

class SettingsXmlTest : public ::testing::Test {
 protected:
  // Both stores outlive a test, so without this a later test would see presets or colours loaded
  // by an earlier one.
  void TearDown() override {
    DeleteDifficultySettings();
    DeleteColorSets();
  }
  // The root element belongs to mDocument, so it is valid only while the fixture lives; after a
  // parse error a failure is recorded but the root is still returned.
  TiXmlElement* Parse(const char* text) {
    mDocument.Parse(text);
    EXPECT_FALSE(mDocument.Error()) << mDocument.ErrorDesc();
    return mDocument.RootElement();
  }
  TiXmlDocument mDocument;
};

TEST_F(SettingsXmlTest, RangesAndPresetsReadWithTheirDefaults) {
  LoadDifficultyRanges(
      Parse("<settings errorsmin='2' errorsmax='10+5' secsperonecellmax=''>"
            "  <settings usetimer='1' fillcolorrecharge='45' maxerrorscount='3' secsperonecell='1.5'/>"
            "  <settings/>"
            "  <other usetimer='1'/>"
            "  <settings maxerrorscount='5'/>"
            "</settings>"));
  const TDifficultySettings* store = GetDifficultySettings();
  EXPECT_EQ(store->fillcolorrechargemin, 30);
  EXPECT_EQ(store->fillcolorrechargemax, 120);
  EXPECT_EQ(store->errorsmin, 2);
  // The value '10+5' is read as 15, so the attribute text is evaluated rather than parsed as a
  // plain integer.
  EXPECT_EQ(store->errorsmax, 15);
  EXPECT_EQ(store->secsperonecellmin, 2);
  EXPECT_EQ(store->secsperonecellmax, 10);  // an empty attribute takes the default
  // Three presets from four children: the empty <settings/> counts and takes every default, while
  // <other> is skipped.
  ASSERT_EQ(store->presets.size(), 3u);
  EXPECT_EQ(store->presets[0].usetimer, 1);
  EXPECT_EQ(store->presets[0].fillcolorrecharge, 45);
  EXPECT_EQ(store->presets[0].maxerrorscount, 3);
  EXPECT_FLOAT_EQ(store->presets[0].secsperonecell, 1.5f);
  EXPECT_EQ(store->presets[1].usetimer, 0);
  EXPECT_EQ(store->presets[1].fillcolorrecharge, 30);
  EXPECT_EQ(store->presets[1].maxerrorscount, 0);
  EXPECT_FLOAT_EQ(store->presets[1].secsperonecell, 2.0f);
  EXPECT_EQ(store->presets[2].maxerrorscount, 5);
}

TEST_F(SettingsXmlTest, MissingPresetReadsAsANewRecord) {
  LoadDifficultyRanges(Parse("<settings><settings usetimer='1'/></settings>"));
  const TDifficultySettings* store = GetDifficultySettings();
  EXPECT_EQ(store->GetPreset(0).usetimer, 1);
  // Negative and past-the-end indices alike give a record with the preset defaults instead of
  // failing.
  for (int index : {-1, 1, 3, 1000}) {
    const TBasePaintByNumberSettings& preset = store->GetPreset(index);
    EXPECT_EQ(preset.usetimer, 0);
    EXPECT_EQ(preset.fillcolorrecharge, 30);
    EXPECT_EQ(preset.maxerrorscount, 0);
    EXPECT_FLOAT_EQ(preset.secsperonecell, 2.0f);
  }
  LoadDifficultyRanges(nullptr);  // an unreadable file changes nothing
  EXPECT_EQ(store->presets.size(), 1u);
}

TEST(TBasePaintByNumberSettingsTest, RecordLayoutAndRoundTrip) {
  TBasePaintByNumberSettings settings;
  settings.usetimer = 1;
  settings.fillcolorrecharge = 60;
  settings.maxerrorscount = -2;
  settings.secsperonecell = 2.0005f;
  TBufferBin buffer;
  settings.Save(buffer);
  // The field order is recharge, timer, errors, then seconds; -2 is 0xFFFFFFFE little-endian, and
  // 2.0005 s is stored as 2000 thousandths (0x07D0).
  const std::vector<uint8_t> expected = {60, 0, 0, 0, 1, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 0xD0, 0x07, 0, 0};
  EXPECT_EQ(buffer.Data(), expected);
  TBasePaintByNumberSettings back;
  back.Read(buffer);
  EXPECT_EQ(back.usetimer, 1);
  EXPECT_EQ(back.fillcolorrecharge, 60);
  EXPECT_EQ(back.maxerrorscount, -2);
  EXPECT_FLOAT_EQ(back.secsperonecell, 2.0f);  // thousandths only
}

TEST_F(SettingsXmlTest, ColourSetsKeepOrderAndTheLastOfARepeatedId) {
  // Base colours keep their order, while named colours are keyed by id; a repeated 'sel' replaces
  // the first, and a missing id is stored under the empty key.
  LoadColorSets(
      Parse("<settings>"
            "  <baseovercolor color='255.0.0.255'/>"
            "  <overcolor id='sel' color='0.255.0.255'/>"
            "  <baseovercolor/>"
            "  <overcolor id='sel' color='ff0000ff'/>"
            "  <overcolor color='0.0.0.0'/>"
            "</settings>"));
  const TColorSets* sets = GetColorSets();
  ASSERT_EQ(sets->mBaseColors.size(), 2u);
  EXPECT_FLOAT_EQ(sets->mBaseColors[0].r, 1.0f);
  EXPECT_FLOAT_EQ(sets->mBaseColors[0].a, 1.0f);
  EXPECT_FLOAT_EQ(sets->mBaseColors[1].a, 0.0f);  // no colour: transparent black
  ASSERT_EQ(sets->mNamedColors.size(), 2u);
  EXPECT_FLOAT_EQ(sets->mNamedColors.at("sel").b, 1.0f);
  EXPECT_FLOAT_EQ(sets->mNamedColors.at("sel").g, 0.0f);
  EXPECT_EQ(sets->mNamedColors.count(""), 1u);
}

}  // namespace
