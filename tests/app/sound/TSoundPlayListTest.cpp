// Sound lists (effects and voices) on the recording engine.
#include <gtest/gtest.h>

#include "FakeEngineFixture.h"
#include "app/sound/TPlayList.h"

namespace {

// Every test starts from a list read from five children: only the <sound> children are read,
// because "sound" is the tag passed to LoadFromXml, and true opens each file at once.
class TSoundPlayListTest : public FakeEngineFolders {
 protected:
  void SetUp() override {
    FakeEngineFolders::SetUp();
    mList.reset(new TSoundPlayList());
    // The <voice> child is skipped even though it shares the id "click". The later <sound> with id
    // "click" is still kept as a fourth entry, so ids are not required to be unique.
    mList->LoadFromXml(Xml("<sounds>"
                           "  <sound id=\"click\" name=\"click\"/>"
                           "  <voice id=\"click\" name=\"voiceclick\"/>"
                           "  <sound id=\"chime\" name=\"chime\" volume=\"0.5\"/>"
                           "  <sound id=\"late\" name=\"late\" delay=\"0.5\"/>"
                           "  <sound id=\"click\" name=\"second\"/>"
                           "</sounds>"),
                       "sound", true);
  }
  // The list is destroyed before the base fixture tears down, so the entries close their files
  // while the fake engine still exists.
  void TearDown() override {
    mList.reset();
    FakeEngineFolders::TearDown();
  }
  // A unique_ptr holds the list so that one test can destroy it early and check the entries it
  // leaves behind.
  std::unique_ptr<TSoundPlayList> mList;
};

TEST_F(TSoundPlayListTest, ReadsItsOwnChildrenInDocumentOrder) {
  ASSERT_EQ(4u, mList->GetEntries().size());
  EXPECT_EQ("click", mList->GetEntries()[0]->mId);
  EXPECT_EQ("chime", mList->GetEntries()[1]->mId);
  EXPECT_EQ("late", mList->GetEntries()[2]->mId);
  EXPECT_EQ("click", mList->GetEntries()[3]->mId);
  for (auto& entry : mList->GetEntries()) EXPECT_EQ(mList.get(), entry->mOwner);
  EXPECT_TRUE(mList->mLoaded);
  // The engine logs opens by file name, not by id, which is why the fourth open reads "second"
  // rather than "click".
  EXPECT_EQ((std::vector<std::string>{"open click", "open chime", "open late", "open second"}), Calls());
  // The first entry with exactly that id.
  EXPECT_EQ(mList->GetEntries()[0], mList->FindSound("click"));
  // Lookup compares the id exactly, so a change in case or an empty id finds nothing.
  EXPECT_FALSE(mList->FindSound("Click"));
  EXPECT_FALSE(mList->FindSound(""));
}

TEST_F(TSoundPlayListTest, PlayingAnIdAgainRestartsItWhileOthersGoOn) {
  EXPECT_FALSE(mList->Play("nothing"));
  EXPECT_TRUE(mList->Play("click"));
  EXPECT_TRUE(mList->Play("chime"));
  EXPECT_TRUE(mList->Play("click"));
  // Both plays of "click" go to the first entry with that id. The later "click" entry, whose file
  // is "second", never sounds.
  EXPECT_EQ(2, mFake->Find("click")->plays);
  EXPECT_EQ(0, mFake->Find("second")->plays);
  EXPECT_TRUE(mList->IsPlaying("chime"));
  EXPECT_TRUE(mList->IsPlaying("click"));
  EXPECT_FALSE(mList->IsPlaying("late"));
  EXPECT_FALSE(mList->IsPlaying("nothing"));
  // The fake marks the chime as ended, and the list sees that end during the Update that follows.
  mFake->Finish(mList->FindSound("chime")->mHandle);
  mList->Update(0.016f);
  EXPECT_FALSE(mList->IsPlaying("chime"));
  EXPECT_TRUE(mList->IsPlaying("click"));
}

TEST_F(TSoundPlayListTest, StopEndsEverySoundAndEveryWaitingStart) {
  mList->Play("click");
  // "late" has a delay of 0.5 s, so after 0.2 s it is still waiting to start.
  mList->Play("late");
  mList->Update(0.2f);
  mList->Stop();
  EXPECT_FALSE(mList->IsPlaying("click"));
  // Without the Stop, 0.2 s plus 0.5 s would pass the delay and start "late"; its play count of
  // zero shows that the waiting start was dropped.
  mList->Update(0.5f);
  EXPECT_EQ(0, mFake->Find("late")->plays);
  for (auto& entry : mList->GetEntries()) EXPECT_EQ(0u, entry->mSource);
}

TEST_F(TSoundPlayListTest, PauseHoldsPlayingSoundsOnly) {
  mList->Play("click");
  ClearCalls();
  mList->Pause(true);
  // Only "click" was playing, so it is the only sound paused, and the stopped entries get no call.
  EXPECT_EQ(std::vector<std::string>{"pause click"}, Calls());
  EXPECT_FALSE(mList->IsPlaying("click"));
  mList->Update(1.0f);  // a paused sound has not ended
  EXPECT_EQ(1, mFake->Find("click")->plays);
  mList->Pause(false);
  EXPECT_EQ("resume click", Calls().back());
  EXPECT_TRUE(mList->IsPlaying("click"));
}

TEST_F(TSoundPlayListTest, VolumeAboveOneGivesEveryEntryItsOwnVolume) {
  // A list volume of 1.7 acts as 1.0 here: click keeps 1.0 and chime keeps its own 0.5. At 0.5,
  // chime gets 0.5 × 0.5 = 0.25.
  mList->SetVolume(1.7f);
  EXPECT_FLOAT_EQ(1.0f, mList->FindSound("click")->mGain);
  EXPECT_FLOAT_EQ(0.5f, mList->FindSound("chime")->mGain);
  mList->SetVolume(0.5f);
  EXPECT_FLOAT_EQ(0.25f, mList->FindSound("chime")->mGain);
}

TEST_F(TSoundPlayListTest, UnloadAndLoadCloseAndReopenTheFiles) {
  mList->UnloadSounds();
  EXPECT_FALSE(mList->mLoaded);
  EXPECT_TRUE(mFake->mStreams.empty());
  EXPECT_TRUE(mList->Play("click"));  // the id is there; nothing can sound
  EXPECT_EQ(0, CountCalls("play"));
  ClearCalls();
  // Chime is opened on its own first. LoadSounds then opens only the other three, so chime leads
  // the log and no file is opened twice.
  mList->GetEntries()[1]->Load();
  mList->LoadSounds();  // only what is not open
  EXPECT_TRUE(mList->mLoaded);
  EXPECT_EQ((std::vector<std::string>{"open chime", "open click", "open late", "open second"}), Calls());
}

TEST_F(TSoundPlayListTest, ListNotLoadedAtOnceOpensNothing) {
  TSoundPlayList list;
  list.LoadFromXml(Xml("<s><sound id=\"a\" name=\"a\"/></s>"), "sound", false);
  EXPECT_FALSE(list.mLoaded);
  // When loading is deferred, an entry's handle stays zero.
  EXPECT_EQ(0u, list.GetEntries()[0]->mHandle);
  EXPECT_EQ(4, CountCalls("open"));  // the fixture's list only
}

TEST_F(TSoundPlayListTest, EntryOutlivingItsListNoLongerCallsIt) {
  // kept holds the entry after the list is destroyed, and the list's destruction clears its mOwner
  // pointer.
  SharedPtr<TAlSoundInfo> kept = mList->FindSound("chime");
  mList.reset();
  EXPECT_EQ(nullptr, kept->mOwner);
  kept->Play();
  // Ending the sound and updating with no owner still clears the source.
  mFake->Finish(kept->mHandle);
  kept->Update(0.016f);  // would call the deleted list
  EXPECT_EQ(0u, kept->mSource);
}

}  // namespace
