// The game's own "sounds.xml" and sound files, played by the real engine on OpenAL Soft's null
// back end with the audio thread running.
#include <gtest/gtest.h>

#include <filesystem>

#include "SoundTestSupport.h"
#include "app/sound/TSoundEngine.h"
#include "app/sound/TSoundManager.h"
#include "support/HeldSoundOutput.h"

namespace {

namespace fs = std::filesystem;

class SoundAssetsTest : public SoundFolders {
 protected:
  void SetUp() override {
    SoundFolders::SetUp();
    fs::path assets = fs::path(SourceRoot()) / "assets";
    fs::copy_file(assets / "sounds.xml", mWork / "assets" / "sounds.xml");
    for (const char* folder : {"sounds", "music"})
      fs::copy(assets / folder, mWork / "assets" / folder, fs::copy_options::recursive);
  }
  void TearDown() override {
    DeleteSoundManager();
    SoundFolders::TearDown();
  }
};

TEST_F(SoundAssetsTest, EverySoundTheGameAsksForIsThereAndOpens) {
  TSoundManager* manager = GetSoundManager();
  manager->LoadFromXml("sounds.xml");
  const char* sounds[] = {"btnmouseenter", "btnmousedown", "mapselectboard", "flywindow",
                          "showtutorial",  "fillcell",     "fillarea",       "colorselected",
                          "colorcomplete", "hint",         "timeup",         "levelcomplete",
                          "gotstar",       "drop_tool",    "need_tool",      "wrong",
                          "move",          "clockticking", "ho_item_found",  "collection_item_catch",
                          "tip",           "onwin",        "menuchime"};
  for (const char* id : sounds) {
    SharedPtr<TAlSoundInfo> entry = manager->GetSoundPlayList("sound")->FindSound(id);
    ASSERT_TRUE(entry) << id;
    EXPECT_NE(0u, entry->mHandle) << id;
  }
  ASSERT_TRUE(manager->GetSoundPlayList("voice")->FindSound("gamename"));
  EXPECT_NE(0u, manager->GetSoundPlayList("voice")->FindSound("gamename")->mHandle);
  ASSERT_EQ(1u, manager->GetMusicPlayLists().at("music")->GetEntries().size());
  EXPECT_EQ("mainmenu", manager->GetMusicPlayLists().at("music")->GetEntries()[0]->mId);
  EXPECT_GE(manager->GetMusicPlayLists().at("music1")->GetEntries().size(), 2u);
  for (auto& list : manager->GetMusicPlayLists())
    for (auto& entry : list.second->GetEntries()) EXPECT_NE(0u, entry->mHandle) << entry->mId;
  EXPECT_EQ(0, CountInLog("ERROR"));
  EXPECT_EQ(0, CountInLog("Cannot open"));
  EXPECT_EQ(0, CountInLog("OpenAL error"));
}

TEST_F(SoundAssetsTest, EffectPlaysOutAndMusicStartsWithTheThreadRunning) {
  TSoundManager* manager = GetSoundManager();
  manager->LoadFromXml("sounds.xml");
  ASSERT_NE(nullptr, manager->mAudioThread);
  {
    // Held still until both have been seen playing: the effect lasts 0.08 s, less than starting
    // the music may take.
    HeldSoundOutput held;
    manager->PlaySound("fillcell");
    // The menu's music, which loops: it plays on however long the waits below take.
    manager->StartMusicPlayList("music", true);
    EXPECT_TRUE(manager->IsSoundPlaying("fillcell"));
    EXPECT_TRUE(manager->IsAnyMusicPlaying());
  }
  // The short effect ends on its own; the audio thread does the refilling.
  ASSERT_TRUE(WaitFor([&] { return !manager->IsSoundPlaying("fillcell"); }, kHangMs,
                      [&] { manager->Update(0.01f); }));
  EXPECT_TRUE(manager->IsAnyMusicPlaying());
  // "timeup" plays three times in a row.
  manager->PlaySound("timeup");
  SharedPtr<TAlSoundInfo> timeup = manager->GetSoundPlayList("sound")->FindSound("timeup");
  ASSERT_TRUE(WaitFor([&] { return timeup->mPlaysLeft == 0 && !timeup->IsPlaying(); }, kHangMs,
                      [&] { manager->Update(0.01f); }));
  manager->PauseAll(true);
  EXPECT_FALSE(manager->IsAnyMusicPlaying());
  manager->PauseAll(false);
  EXPECT_TRUE(manager->IsAnyMusicPlaying());
  EXPECT_EQ(0, CountInLog("OpenAL error"));
  DeleteSoundManager();
  EXPECT_FALSE(HasSoundEngine());
}

}  // namespace
