// Sound entries on the recording engine, advanced by hand with the elapsed seconds.
#include "app/sound/TAlSoundInfo.h"

#include <gtest/gtest.h>

#include "FakeEngineFixture.h"

namespace {

struct DoneCounter : TSoundInfoListener {
  void OnSoundDone() override { ++done; }
  int done = 0;
};

class TAlSoundInfoTest : public FakeEngineFolders {
 protected:
  // Builds an entry from a one-element sound tag with the given attributes. Passing true opens the
  // file at once, as the recorded open call and nonzero handle in the first test show. The counter
  // is set as owner before any Play, so every finished play can reach it.
  SharedPtr<TAlSoundInfo> Entry(const std::string& attributes) {
    SharedPtr<TAlSoundInfo> entry = CreateAlSoundInfo(Xml("<sound " + attributes + "/>"), true);
    entry->mOwner = &mListener;
    return entry;
  }
  DoneCounter mListener;
};

TEST_F(TAlSoundInfoTest, ReadsItsAttributesAndOpensTheFile) {
  SharedPtr<TAlSoundInfo> entry = Entry(
      "id=\"gotstar\" name=\"sounds/gotstar\" loop=\"3\" volume=\"0.5\" delay=\"0.25\" streamed=\"false\"");
  EXPECT_EQ("gotstar", entry->mId);
  EXPECT_EQ("assets/sounds/gotstar.ogg", entry->mPath);
  EXPECT_EQ(3, entry->mLoopCount);
  EXPECT_EQ(3, entry->mPlaysLeft);
  EXPECT_FLOAT_EQ(0.5f, entry->mVolume);
  EXPECT_FLOAT_EQ(0.25f, entry->mDelay);
  EXPECT_FALSE(entry->mStreamed);
  EXPECT_NE(0u, entry->mHandle);
  // The open call records the name exactly as written, while mPath adds the "assets/" prefix and
  // the ".ogg" suffix.
  EXPECT_EQ(std::vector<std::string>{"open sounds/gotstar"}, Calls());

  // Passing false leaves the file closed: the handle stays 0 and no second open is recorded.
  SharedPtr<TAlSoundInfo> plain = CreateAlSoundInfo(Xml("<sound/>"), false);
  EXPECT_EQ("", plain->mId);
  EXPECT_EQ("assets/.ogg", plain->mPath);
  EXPECT_EQ(1, plain->mLoopCount);
  EXPECT_FLOAT_EQ(1.0f, plain->mVolume);
  EXPECT_FLOAT_EQ(0.0f, plain->mDelay);
  EXPECT_FLOAT_EQ(1.0f, plain->mGain);
  EXPECT_TRUE(plain->mStreamed);
  EXPECT_EQ(0u, plain->mHandle);  // not loaded yet
  EXPECT_EQ(1u, Calls().size());
}

// Per case: loop 3 plays three times over five finishes and reports done once. Loops 1 and 0 each
// play once. Loop -1 leaves looping to the engine, so it plays once and is never done. Loop -2
// replays after each of six finishes, giving seven plays and no done.
TEST_F(TAlSoundInfoTest, PlaysAsOftenAsItsLoopCountSays) {
  struct Case {
    int loop;
    int finishes;      // how often the test lets the sound play out
    int plays;         // plays the engine then has seen
    int done;          // OnSoundDone calls
    bool engineLoops;  // the engine loops the stream itself
  } cases[] = {
      {3, 5, 3, 1, false}, {1, 3, 1, 1, false},  {0, 3, 1, 1, false},
      {-1, 0, 1, 0, true}, {-2, 6, 7, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("loop " + std::to_string(c.loop));
    // The listener is shared by all cases, so its count is reset for each.
    mListener.done = 0;
    SharedPtr<TAlSoundInfo> entry = Entry("id=\"a\" name=\"a\" loop=\"" + std::to_string(c.loop) + "\"");
    entry->Play();
    for (int i = 0; i < c.finishes; ++i) {
      // Finish only marks the stream ended in the fake; the following Update is where the entry
      // notices and either replays or reports done.
      mFake->Finish(entry->mHandle);
      entry->Update(0.016f);
    }
    // These extra updates check that nothing replays or reports again after the last play.
    for (int i = 0; i < 5; ++i) entry->Update(0.016f);
    FakeSoundEngine::Stream* stream = mFake->Find("a");
    ASSERT_NE(nullptr, stream);
    EXPECT_EQ(c.plays, stream->plays);
    EXPECT_EQ(c.engineLoops, stream->loop);
    EXPECT_EQ(c.done, mListener.done);
    // Closes this case's stream before the next case makes a new entry on the same name "a".
    entry->Release();
  }
}

// Delay 0.5: after 0.3 s nothing has started, and the update that brings the total to 0.5 s starts
// it.
TEST_F(TAlSoundInfoTest, DelayStartsTheSoundOnTheUpdateThatReachesIt) {
  SharedPtr<TAlSoundInfo> entry = Entry("id=\"a\" name=\"a\" delay=\"0.5\"");
  entry->Play();
  EXPECT_EQ(0, CountCalls("play"));
  entry->Update(0.3f);
  EXPECT_EQ(0, CountCalls("play"));
  EXPECT_FALSE(entry->IsPlaying());
  entry->Update(0.2f);
  EXPECT_EQ(1, CountCalls("play"));
  EXPECT_TRUE(entry->IsPlaying());
  // Each further play of a loop count waits again only when Play is called again.
  entry->Update(1.0f);
  EXPECT_EQ(1, CountCalls("play"));
}

// Stopping after 0.2 s of a 0.5 s delay means a full second of later updates starts nothing.
TEST_F(TAlSoundInfoTest, StopCancelsAPendingDelayedStart) {
  SharedPtr<TAlSoundInfo> entry = Entry("id=\"a\" name=\"a\" delay=\"0.5\"");
  entry->Play();
  entry->Update(0.2f);
  entry->Stop();
  entry->Update(0.5f);
  entry->Update(0.5f);
  EXPECT_EQ(0, CountCalls("play"));
  EXPECT_FALSE(entry->IsPlaying());
  // A new play waits its delay again.
  entry->Play();
  entry->Update(0.5f);
  EXPECT_EQ(1, CountCalls("play"));
}

TEST_F(TAlSoundInfoTest, VolumeIsClampedAndAppliedOnlyWhilePlaying) {
  SharedPtr<TAlSoundInfo> entry = Entry("id=\"a\" name=\"a\" volume=\"0.5\"");
  struct Case {
    float factor;
    float gain;
  } cases[] = {{1.7f, 0.5f}, {0.5f, 0.25f}, {-1.0f, 0.0f}, {1.0f, 0.5f}};
  for (const Case& c : cases) {
    entry->SetVolume(c.factor);
    EXPECT_FLOAT_EQ(c.gain, entry->mGain) << c.factor;
  }
  EXPECT_EQ(0, CountCalls("gain"));  // not playing: kept for the next start
  entry->SetVolume(0.5f);
  entry->Play();
  // The gain stored while stopped is the one handed to the engine when play starts.
  EXPECT_EQ("play a gain=0.25", Calls().back());
  entry->SetVolume(1.0f);
  // While playing, SetVolume sends the new gain to the engine straight away.
  EXPECT_EQ("gain a 0.50", Calls().back());
}

// When the open fails the handle stays 0, and Play, Update, Stop and SetVolume all leave the
// engine untouched.
TEST_F(TAlSoundInfoTest, EntryWhoseFileCannotOpenNeverPlays) {
  mFake->mUnopenable.push_back("assets/missing.ogg");
  SharedPtr<TAlSoundInfo> entry = Entry("id=\"a\" name=\"missing\"");
  EXPECT_EQ(0u, entry->mHandle);
  entry->Play();
  entry->Update(0.1f);
  entry->Stop();
  entry->SetVolume(0.5f);
  EXPECT_FALSE(entry->IsPlaying());
  EXPECT_EQ(std::vector<std::string>{"open missing"}, Calls());
}

// The fake gives the freed source number to the second entry. None of the first entry's calls may
// then change the second entry's gain or playback.
TEST_F(TAlSoundInfoTest, RecycledSourceNumberNeverReachesAnotherEntry) {
  SharedPtr<TAlSoundInfo> first = Entry("id=\"a\" name=\"a\"");
  SharedPtr<TAlSoundInfo> second = Entry("id=\"b\" name=\"b\" loop=\"-1\"");
  first->Play();
  mFake->Finish(first->mHandle);  // it ends; its owner has not looked yet
  second->Play();
  ASSERT_EQ(first->mSource, second->mSource) << "the fake hands the freed number out again";
  // The first entry sees its own sound ended, whatever its old number now plays.
  EXPECT_FALSE(first->IsPlaying());
  first->SetVolume(0.0f);
  first->Pause(true);
  first->Stop();
  EXPECT_TRUE(second->IsPlaying());
  EXPECT_FLOAT_EQ(1.0f, mFake->Find("b")->gain);
  // The first entry plays again and gets its own finish, reported as done exactly once.
  first->Play();
  mFake->Finish(first->mHandle);
  first->Update(0.016f);
  EXPECT_EQ(1, mListener.done);
  EXPECT_TRUE(second->IsPlaying());
}

// Release zeroes the handle and source, and a second Release closes nothing more. Load reopens the
// file, and dropping the last pointer releases it again, leaving the fake with no streams.
TEST_F(TAlSoundInfoTest, ReleaseClosesTheStreamOnce) {
  SharedPtr<TAlSoundInfo> entry = Entry("id=\"a\" name=\"a\"");
  entry->Play();
  entry->Release();
  EXPECT_EQ(0u, entry->mHandle);
  EXPECT_EQ(0u, entry->mSource);
  entry->Release();
  EXPECT_EQ(1, CountCalls("release"));
  entry->Load();  // opens again
  EXPECT_NE(0u, entry->mHandle);
  entry = SharedPtr<TAlSoundInfo>();  // the last handle releases the stream
  EXPECT_EQ(2, CountCalls("release"));
  EXPECT_TRUE(mFake->mStreams.empty());
}

// MakeAssetPath adds only the prefix and no extension.
TEST(MakeAssetPathTest, PutsTheNameUnderAssets) { EXPECT_EQ("assets/sounds/a", MakeAssetPath("sounds/a")); }

}  // namespace
