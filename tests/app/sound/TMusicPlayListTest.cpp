// The music list's timelines on the recording engine. Updates come in steps of 1/8 s, which
// add up exactly, so the fade values at 2.5 s, 5 s, 7.5 s and 10 s are exact.
#include "app/sound/TMusicPlayList.h"

#include <gtest/gtest.h>

#include <set>

#include "FakeEngineFixture.h"
#include "app/Random.h"

namespace {

// Twenty steps make 2.5 s and forty make the 5 s of a full fade.
const float kStep = 0.125f;

class TMusicPlayListTest : public FakeEngineFolders {
 protected:
  void SetUp() override {
    FakeEngineFolders::SetUp();
    mList = MakeList(3);
  }
  void TearDown() override {
    // The list goes before the base TearDown, so its entries are let go while the fixture's engine
    // still exists.
    mList.reset();
    FakeEngineFolders::TearDown();
  }
  // Tracks "t1", "t2", ... in files of the same names.
  std::unique_ptr<TMusicPlayList> MakeList(int tracks) {
    std::string xml = "<sounds>";
    for (int i = 1; i <= tracks; ++i)
      xml += "<music id=\"t" + std::to_string(i) + "\" name=\"t" + std::to_string(i) + "\"/>";
    std::unique_ptr<TMusicPlayList> list(new TMusicPlayList());
    // The true flag opens every track file while loading, as the "open t1".."open t3" calls in the
    // first test show.
    list->LoadFromXml(Xml(xml + "</sounds>"), "music", true);
    return list;
  }
  void Run(float seconds) {
    // Advances the list by the given seconds in updates of kStep each.
    RunFor(
        seconds, [&](float dt) { mList->Update(dt); }, kStep);
  }
  float Gain(const std::string& track) { return mFake->Find(track)->gain; }
  int Plays(const std::string& track) { return mFake->Find(track)->plays; }
  // The cross-fade timeline's current value, between 0 and 1.
  float Fade() const { return mList->mCrossFade.GetValue(); }

  std::unique_ptr<TMusicPlayList> mList;
};

TEST_F(TMusicPlayListTest, TrackStartsSilentAndReachesFullVolumeAfterFiveSeconds) {
  EXPECT_TRUE(mList->Play("t2"));
  EXPECT_EQ((std::vector<std::string>{"open t1", "open t2", "open t3", "play t2 gain=1.00", "gain t2 0.00"}),
            Calls());
  Run(2.5f);
  EXPECT_FLOAT_EQ(0.5f, Gain("t2"));
  Run(2.5f);
  EXPECT_FLOAT_EQ(1.0f, Gain("t2"));
  EXPECT_FALSE(mList->mCrossFade.IsRunning());
  EXPECT_TRUE(mList->IsPlaying("t2"));
  EXPECT_FALSE(mList->IsPlaying("t1"));
  // An id not in the list returns false.
  EXPECT_FALSE(mList->Play("none"));
}

// t1 fades from 1 to 0 over 5 s while t2 waits unplayed. At 5 s t1 stops, and t2 starts at gain 0
// and becomes current.
TEST_F(TMusicPlayListTest, SwitchFadesTheOldTrackOutBeforeTheNewOneFadesIn) {
  mList->Play("t1");
  Run(6.0f);
  ASSERT_FLOAT_EQ(1.0f, Gain("t1"));
  mList->Play("t2");
  Run(2.5f);
  EXPECT_FLOAT_EQ(0.5f, Gain("t1"));
  EXPECT_EQ(0, Plays("t2"));
  Run(2.5f);
  // At 5 s the old track stops and the new one starts silent.
  EXPECT_EQ(0, CountCalls("stop t2"));
  EXPECT_EQ(1, CountCalls("stop t1"));
  EXPECT_FALSE(mList->IsPlaying("t1"));
  EXPECT_EQ(1, Plays("t2"));
  EXPECT_FLOAT_EQ(0.0f, Gain("t2"));
  EXPECT_EQ(mList->GetEntries()[1], mList->GetCurrent());
  Run(2.5f);
  EXPECT_FLOAT_EQ(0.5f, Gain("t2"));
  Run(2.5f);
  EXPECT_FLOAT_EQ(1.0f, Gain("t2"));
}

// Three seconds into the 5 s fade-out the value is 1 - 3/5 = 0.4. Going back to t1 drops t2 and
// fades back up over the remaining distance: 0.6 × 5 s = 3 s.
TEST_F(TMusicPlayListTest, ReturningToTheFadingTrackDropsThePendingOne) {
  mList->Play("t1");
  Run(6.0f);
  mList->Play("t2");
  Run(3.0f);
  ASSERT_NEAR(0.4f, Fade(), 1e-5);
  mList->Play("t1");
  EXPECT_FALSE(mList->mNext);
  EXPECT_NEAR(3.0f, mList->mCrossFade.mDuration, 1e-5);
  Run(3.0f);
  EXPECT_FLOAT_EQ(1.0f, Gain("t1"));
  Run(10.0f);
  EXPECT_EQ(0, Plays("t2"));
  EXPECT_TRUE(mList->IsPlaying("t1"));
}

// With no distance to cover, the fade still lasts 0.1 s, so one 0.125 s step finishes the stop.
TEST_F(TMusicPlayListTest, FadeWithNoDistanceTakesATenthOfASecond) {
  // Stopping a track whose fade-in has not begun: 0 to 0.
  mList->Play("t1");
  mList->Stop();
  EXPECT_FLOAT_EQ(0.1f, mList->mCrossFade.mDuration);
  Run(kStep);
  EXPECT_FALSE(mList->GetCurrent());
  EXPECT_EQ(1, CountCalls("stop t1"));
  // Asking again for the track that plays at full volume: 1 to 1.
  mList->Play("t2");
  Run(5.0f);
  // Asking again for the track already at full volume does not restart it, so it still has one
  // play.
  mList->Play("t2");
  EXPECT_FLOAT_EQ(0.1f, mList->mCrossFade.mDuration);
  EXPECT_EQ(1, Plays("t2"));
}

// Stop fades the current track from 1 to 0 over 5 s, then stops it and clears current.
TEST_F(TMusicPlayListTest, StopFadesTheTrackOutToSilence) {
  mList->Play("t1");
  Run(5.0f);
  mList->Stop();
  Run(2.5f);
  EXPECT_FLOAT_EQ(0.5f, Gain("t1"));
  Run(2.5f);
  EXPECT_FALSE(mList->GetCurrent());
  EXPECT_FALSE(mList->IsPlaying("t1"));
  Run(10.0f);
  EXPECT_EQ(1, CountCalls("play"));
  // Nothing is current at this point, so this call should change nothing.
  mList->Stop();  // nothing current: nothing happens
}

// When a track ends, the next one starts with a full 5 s fade-in from 0, and the last hands over
// to the first. So t1 is played twice.
TEST_F(TMusicPlayListTest, EndedTrackHandsOverToTheNextAndTheLastToTheFirst) {
  EXPECT_TRUE(mList->PlayFirstOrRandom(false));
  const char* order[] = {"t1", "t2", "t3", "t1"};
  for (int i = 0; i < 3; ++i) {
    Run(6.0f);
    ASSERT_TRUE(mList->IsPlaying(order[i]));
    mFake->Finish(mFake->HandleOf(order[i]));
    Run(kStep);
    SCOPED_TRACE(order[i + 1]);
    EXPECT_TRUE(mList->IsPlaying(order[i + 1]));
    EXPECT_TRUE(mList->mCrossFade.IsRunning());  // with a full fade-in
    EXPECT_FLOAT_EQ(0.0f, mList->mCrossFade.mFrom);
    EXPECT_FLOAT_EQ(5.0f, mList->mCrossFade.mDuration);
  }
  EXPECT_EQ(2, Plays("t1"));
}

// The expected pick is Rand() % 3 for four tracks, found by reseeding so the list draws the same
// number. Index 3 can never come out, and forty seeds reach 0, 1 and 2.
TEST_F(TMusicPlayListTest, RandomStartNeverPicksTheLastTrack) {
  std::set<size_t> picks;
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    std::unique_ptr<TMusicPlayList> list = MakeList(4);
    SeedRand(seed);
    size_t expected = static_cast<size_t>(Rand()) % 3;
    SeedRand(seed);
    EXPECT_TRUE(list->PlayFirstOrRandom(true));
    ASSERT_EQ(list->GetEntries()[expected], list->GetCurrent()) << "seed " << seed;
    picks.insert(expected);
  }
  EXPECT_EQ((std::set<size_t>{0, 1, 2}), picks);
}

TEST_F(TMusicPlayListTest, RandomStartOfAOneTrackListPlaysThatTrack) {
  std::unique_ptr<TMusicPlayList> one = MakeList(1);
  EXPECT_TRUE(one->PlayFirstOrRandom(true));
  EXPECT_EQ(one->GetEntries()[0], one->GetCurrent());
  // An empty list has nothing to start in either mode, so both calls return false.
  std::unique_ptr<TMusicPlayList> none = MakeList(0);
  EXPECT_FALSE(none->PlayFirstOrRandom(true));
  EXPECT_FALSE(none->PlayFirstOrRandom(false));
}

// While paused, ten seconds of updates make no engine calls and leave the fade at 0.5. After
// resume, the remaining 2.5 s bring t1 to full gain.
TEST_F(TMusicPlayListTest, PauseFreezesTheFadeAndTheTrack) {
  mList->Play("t1");
  Run(2.5f);
  mList->Pause(true);
  EXPECT_EQ("pause t1", Calls().back());
  ClearCalls();
  Run(10.0f);
  EXPECT_TRUE(Calls().empty());
  EXPECT_FLOAT_EQ(0.5f, Fade());
  mList->Pause(false);
  EXPECT_EQ("resume t1", Calls().back());
  Run(2.5f);
  EXPECT_FLOAT_EQ(1.0f, Gain("t1"));
}

// With track volume 0.8 and list volume 0.5, the gain is 0.8 × 0.5 × 0.5 = 0.2 at 2.5 s and 0.4 at
// 5 s. SetVolume(2.0) puts the gain at 0.8 right away, and the next Update goes back to 0.4.
TEST_F(TMusicPlayListTest, GainIsTrackVolumeTimesTheClampedListVolumeTimesTheFade) {
  std::unique_ptr<TMusicPlayList> list(new TMusicPlayList());
  list->LoadFromXml(Xml("<s><music id=\"m\" name=\"m\" volume=\"0.8\"/></s>"), "music", true);
  list->mVolume = 0.5f;
  list->Play("m");
  RunFor(
      2.5f, [&](float dt) { list->Update(dt); }, kStep);
  EXPECT_FLOAT_EQ(0.8f * 0.5f * 0.5f, Gain("m"));
  RunFor(
      2.5f, [&](float dt) { list->Update(dt); }, kStep);
  EXPECT_FLOAT_EQ(0.4f, Gain("m"));
  // The list's own SetVolume scales the fade; the next update applies the list volume again.
  list->SetVolume(2.0f);
  EXPECT_FLOAT_EQ(0.8f, Gain("m"));
  list->Update(kStep);
  EXPECT_FLOAT_EQ(0.4f, Gain("m"));
}

// Play still returns true for a track whose file failed to open, and it stays current without ever
// playing.
TEST_F(TMusicPlayListTest, TrackWhoseFileCannotOpenStaysCurrentAndSilent) {
  mFake->mUnopenable.push_back("assets/bad.ogg");
  std::unique_ptr<TMusicPlayList> list(new TMusicPlayList());
  list->LoadFromXml(Xml("<s><music id=\"bad\" name=\"bad\"/><music id=\"ok\" name=\"ok\"/></s>"), "music",
                    true);
  EXPECT_TRUE(list->Play("bad"));
  EXPECT_EQ(list->GetEntries()[0], list->GetCurrent());
  EXPECT_FALSE(list->IsPlaying("bad"));
  RunFor(
      6.0f, [&](float dt) { list->Update(dt); }, kStep);
  EXPECT_TRUE(list->Play("ok"));  // a switch moves on
  RunFor(
      5.0f, [&](float dt) { list->Update(dt); }, kStep);
  EXPECT_TRUE(list->IsPlaying("ok"));
}

// An entry not in the list, such as a null one, is counted as index 0.
TEST_F(TMusicPlayListTest, IndexOfCountsAnUnknownEntryAsTheFirst) {
  EXPECT_EQ(2, mList->IndexOf(mList->GetEntries()[2]));
  EXPECT_EQ(0, mList->IndexOf(SharedPtr<TAlSoundInfo>()));
}

}  // namespace
