// The OpenAL engine on OpenAL Soft's null back end (ALSOFT_DRIVERS=null): real streams, real
// sources, no sound card.
#include "app/sound/TAlSoundEngine.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "SoundTestSupport.h"
#include "app/sound/VorbisStream.h"
#include "support/HeldSoundOutput.h"

namespace {

class TAlSoundEngineTest : public SoundFolders {
 protected:
  void SetUp() override {
    SoundFolders::SetUp();
    mEngine.reset(new TAlSoundEngine());
    ASSERT_TRUE(mEngine->IsSoundOn()) << "OpenAL's null back end did not open";
    mShort = CopyClip("short_mono.ogg");
    mTwoChunks = CopyClip("two_chunks_stereo.ogg");
  }
  void TearDown() override {
    mEngine.reset();
    SoundFolders::TearDown();
  }

  // Runs the refill pass every 10 ms until the stream has stopped.
  bool WaitUntilStopped(uint32_t handle, int deadlineMs = kHangMs) {
    return WaitFor([&] { return mEngine->GetStreamState(handle) == TAlSoundEngine::kStateStopped; },
                   deadlineMs, [&] { mEngine->UpdateStreams(); });
  }
  void PumpFor(int ms) {
    WaitFor([] { return false; }, ms, [&] { mEngine->UpdateStreams(); });
  }
  ALint SourceState(uint32_t source) {
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
  }

  std::unique_ptr<TAlSoundEngine> mEngine;
  std::string mShort;
  std::string mTwoChunks;
};

TEST_F(TAlSoundEngineTest, OpenFailuresAreLoggedAndAnswerZero) {
  std::string ogg = ClipBytes("short_mono.ogg");
  WriteText("assets/text.ogg", "this is not a sound");
  WriteText("assets/empty.ogg", "");
  WriteText("assets/cut.ogg", ogg.substr(0, 100));
  struct Case {
    const char* path;
    const char* logLine;
  } cases[] = {
      {"assets/missing.ogg", "ERROR: Could not find file named \"assets/missing.ogg\""},
      {"assets/../../outside.ogg", "ERROR: Could not find file named \"assets/../../outside.ogg\""},
      {"assets/text.ogg", "Cannot open og file assets/text.ogg"},
      {"assets/empty.ogg", "Cannot open og file assets/empty.ogg"},
      {"assets/cut.ogg", "Cannot open og file assets/cut.ogg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(0u, mEngine->Open(c.path));
    EXPECT_EQ(1, CountInLog(c.logLine));
  }
  EXPECT_EQ(0u, mEngine->GetStreamCount());
  // Nothing that takes a handle minds 0 or an unknown one.
  for (uint32_t handle : {0u, 12345u}) {
    EXPECT_EQ(0u, mEngine->Play(handle, false, 1.0f));
    mEngine->Stop(handle);
    mEngine->Pause(handle, true);
    mEngine->SetGain(handle, 0.5f);
    EXPECT_FALSE(mEngine->IsPlaying(handle));
    EXPECT_FALSE(mEngine->IsPaused(handle));
    mEngine->Release(handle);
  }
  EXPECT_EQ(0, CountInLog("OpenAL error"));
}

TEST_F(TAlSoundEngineTest, FormatFollowsTheChannelCount) {
  uint32_t mono = mEngine->Open(mShort);
  uint32_t stereo = mEngine->Open(mTwoChunks);
  ASSERT_NE(0u, mono);
  ASSERT_NE(0u, stereo);
  EXPECT_NE(mono, stereo);
  EXPECT_EQ(AL_FORMAT_MONO16, mEngine->GetStreamFormat(mono));
  EXPECT_EQ(AL_FORMAT_STEREO16, mEngine->GetStreamFormat(stereo));
  EXPECT_EQ(TAlSoundEngine::kStateOpened, mEngine->GetStreamState(mono));
  EXPECT_EQ(0u, mEngine->GetStreamSource(mono));
  EXPECT_EQ(2u, mEngine->GetStreamCount());
}

TEST_F(TAlSoundEngineTest, SoundsEndStoppedAndGiveTheirSourceBack) {
  // Under one chunk the sound queues one buffer, over it two.
  struct Case {
    bool shortClip;
    int queued;
  } cases[] = {{true, 1}, {false, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shortClip ? "short" : "two chunks");
    uint32_t handle = mEngine->Open(c.shortClip ? mShort : mTwoChunks);
    uint32_t source = 0;
    {
      // Held still until it has been seen playing: the short clip lasts 0.15 s.
      HeldSoundOutput held;
      source = mEngine->Play(handle, false, 1.0f);
      ASSERT_NE(0u, source);
      EXPECT_EQ(c.queued, mEngine->GetQueuedBuffers(handle));
      EXPECT_TRUE(mEngine->IsPlaying(handle));
      EXPECT_EQ(AL_PLAYING, SourceState(source));
    }
    ASSERT_TRUE(WaitUntilStopped(handle));
    EXPECT_FALSE(mEngine->IsPlaying(handle));
    EXPECT_EQ(0u, mEngine->GetStreamSource(handle));
    EXPECT_FALSE(alIsSource(source));
  }
  EXPECT_EQ(0, CountInLog("OpenAL error"));
}

TEST_F(TAlSoundEngineTest, LoopingSoundIsRefilledFromItsBeginning) {
  uint32_t handle = mEngine->Open(mTwoChunks);
  uint32_t source = mEngine->Play(handle, true, 1.0f);
  ASSERT_NE(0u, source);
  // Three times the clip's length.
  PumpFor(1200);
  EXPECT_TRUE(mEngine->IsPlaying(handle));
  EXPECT_EQ(source, mEngine->GetStreamSource(handle));
  // A source the pass came late for has run dry, and the next pass starts it again: held still
  // after a pass, the source plays, whenever the pass came.
  HeldSoundOutput held;
  mEngine->UpdateStreams();
  EXPECT_EQ(AL_PLAYING, SourceState(source));
  EXPECT_GE(mEngine->GetQueuedBuffers(handle), 1);
  mEngine->Stop(handle);
  EXPECT_EQ(TAlSoundEngine::kStateStopped, mEngine->GetStreamState(handle));
  EXPECT_EQ(0, CountInLog("OpenAL error"));
}

TEST_F(TAlSoundEngineTest, ShortLoopingSoundKeepsPlaying) {
  uint32_t handle = mEngine->Open(mShort);
  ASSERT_NE(0u, mEngine->Play(handle, true, 1.0f));
  PumpFor(600);
  EXPECT_TRUE(mEngine->IsPlaying(handle));
}

TEST_F(TAlSoundEngineTest, PausedStreamWaitsAndThenPlaysItsRest) {
  uint32_t handle = mEngine->Open(mTwoChunks);
  uint32_t source = 0;
  {
    // Held still from its start to its pause: the clip has not ended before it is paused.
    HeldSoundOutput held;
    source = mEngine->Play(handle, false, 1.0f);
    ASSERT_NE(0u, source);
    mEngine->Pause(handle, true);
    EXPECT_TRUE(mEngine->IsPaused(handle));
    EXPECT_FALSE(mEngine->IsPlaying(handle));
    EXPECT_EQ(AL_PAUSED, SourceState(source));
  }
  // Longer than the whole clip: a paused stream is neither refilled nor ended.
  PumpFor(600);
  EXPECT_TRUE(mEngine->IsPaused(handle));
  EXPECT_EQ(2, mEngine->GetQueuedBuffers(handle));
  // A paused stream is not given its gain either.
  alSourcef(source, AL_GAIN, 0.5f);
  mEngine->UpdateStreams();
  ALfloat gain = 0.0f;
  alGetSourcef(source, AL_GAIN, &gain);
  EXPECT_FLOAT_EQ(0.5f, gain);

  {
    HeldSoundOutput held;
    mEngine->Pause(handle, false);
    EXPECT_TRUE(mEngine->IsPlaying(handle));
    EXPECT_EQ(AL_PLAYING, SourceState(source));
  }
  ASSERT_TRUE(WaitUntilStopped(handle));
}

TEST_F(TAlSoundEngineTest, ResumingAPlayingStreamDoesNotRestartIt) {
  uint32_t handle = mEngine->Open(mTwoChunks);
  // Held still, the source stays where it is put: a tenth of a second in, until a restart.
  HeldSoundOutput held;
  uint32_t source = mEngine->Play(handle, false, 1.0f);
  ASSERT_NE(0u, source);
  alSourcef(source, AL_SEC_OFFSET, 0.1f);
  ALfloat before = 0.0f;
  alGetSourcef(source, AL_SEC_OFFSET, &before);
  ASSERT_GT(before, 0.0f);
  mEngine->Pause(handle, false);
  ALfloat after = 0.0f;
  alGetSourcef(source, AL_SEC_OFFSET, &after);
  EXPECT_FLOAT_EQ(before, after);
  EXPECT_TRUE(mEngine->IsPlaying(handle));
}

// What each buffer was last given, as the engine hands it to OpenAL.
std::map<ALuint, std::string> gBufferBytes;
void RecordBufferData(unsigned int buffer, int format, const void* data, int size, int rate) {
  gBufferBytes[buffer].assign(static_cast<const char*>(data), static_cast<size_t>(size));
  alBufferData(buffer, format, data, size, rate);
}
// Records what the engine gives its buffers while it lives.
class BufferDataRecord {
 public:
  BufferDataRecord() {
    gBufferBytes.clear();
    SetAlEngineCalls(&kCalls);
  }
  ~BufferDataRecord() {
    SetAlEngineCalls(nullptr);
    gBufferBytes.clear();
  }
  BufferDataRecord(const BufferDataRecord&) = delete;
  BufferDataRecord& operator=(const BufferDataRecord&) = delete;

 private:
  static constexpr TAlEngineCalls kCalls = {alcOpenDevice, alGenBuffers, RecordBufferData};
};

TEST_F(TAlSoundEngineTest, StreamThatRanDryIsResumedWhereItStood) {
  // The shipped main menu music (twelve seconds of mono, a chunk is 1.1 s of it), and the test
  // clips: one of under a chunk, one of two.
  WriteText("assets/mainmenu.ogg", ReadFileBytes(SourceRoot() + "/assets/music/mainmenu.ogg"));
  struct Row {
    const char* path;
    bool loop;
    int nextChunk;  // the chunk of the sound that plays next; -1: none, the sound has ended
  } rows[] = {
      {"assets/mainmenu.ogg", false, 2},         {"assets/mainmenu.ogg", true, 2},
      {"assets/two_chunks_stereo.ogg", true, 0}, {"assets/two_chunks_stereo.ogg", false, -1},
      {"assets/short_mono.ogg", false, -1},
  };
  BufferDataRecord record;
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.path) + (row.loop ? ", looping" : ""));
    // The sound's own chunks, decoded apart.
    VorbisStream decoder;
    ASSERT_TRUE(decoder.Open(ReadFileBytes(row.path)));
    std::vector<std::string> chunks;
    for (std::string chunk(TAlSoundEngine::kChunkSize, '\0');;) {
      const int bytes = decoder.Read(&chunk[0], TAlSoundEngine::kChunkSize);
      if (bytes <= 0) break;
      chunks.push_back(chunk.substr(0, static_cast<size_t>(bytes)));
    }
    ASSERT_GT(static_cast<int>(chunks.size()), row.nextChunk);

    gBufferBytes.clear();
    const uint32_t handle = mEngine->Open(row.path);
    const uint32_t source = mEngine->Play(handle, row.loop, 1.0f);
    ASSERT_NE(0u, source);
    // No refill pass comes: set near the end of what it queued, it plays that out and runs dry.
    ALint queuedBytes = 0;
    for (const auto& given : gBufferBytes) queuedBytes += static_cast<ALint>(given.second.size());
    alSourcei(source, AL_BYTE_OFFSET, queuedBytes - 256);
    ASSERT_TRUE(WaitFor([&] { return SourceState(source) == AL_STOPPED; }, kHangMs));
    mEngine->Pause(handle, true);
    EXPECT_TRUE(mEngine->IsPaused(handle));

    // Held still from the resume on, what plays next stays where the refill pass put it.
    HeldSoundOutput held;
    mEngine->Pause(handle, false);
    EXPECT_TRUE(mEngine->IsPlaying(handle));
    mEngine->UpdateStreams();
    if (row.nextChunk < 0) {
      EXPECT_FALSE(mEngine->IsPlaying(handle));
      EXPECT_EQ(TAlSoundEngine::kStateStopped, mEngine->GetStreamState(handle));
      EXPECT_FALSE(alIsSource(source));
    } else {
      EXPECT_TRUE(mEngine->IsPlaying(handle));
      EXPECT_EQ(AL_PLAYING, SourceState(source));
      // It plays from the start of its queue: what the first buffer queued holds, which a stop
      // lets the test take off the queue.
      ALint offset = -1;
      alGetSourcei(source, AL_BYTE_OFFSET, &offset);
      EXPECT_EQ(0, offset);
      alSourceStop(source);
      ALuint first = 0;
      alSourceUnqueueBuffers(source, 1, &first);
      ASSERT_EQ(AL_NO_ERROR, alGetError());
      const std::string& plays = gBufferBytes[first];
      EXPECT_TRUE(plays == chunks[static_cast<size_t>(row.nextChunk)])
          << "plays " << plays.size() << " bytes, chunk " << row.nextChunk << " of the sound expected";
    }
    mEngine->Release(handle);
  }
  EXPECT_EQ(0, CountInLog("OpenAL error"));
}

TEST_F(TAlSoundEngineTest, PlayingAgainRestartsOnTheSameSource) {
  uint32_t handle = mEngine->Open(mTwoChunks);
  // Held still, the source stays where it is put, and plays until the end of the test.
  HeldSoundOutput held;
  uint32_t source = mEngine->Play(handle, false, 1.0f);
  ASSERT_NE(0u, source);
  // Past the first chunk (0.28 s of stereo), which the refill pass takes off the queue.
  alSourcef(source, AL_SEC_OFFSET, 0.3f);
  mEngine->UpdateStreams();
  ASSERT_EQ(1, mEngine->GetQueuedBuffers(handle));
  EXPECT_EQ(source, mEngine->Play(handle, false, 1.0f));
  EXPECT_EQ(2, mEngine->GetQueuedBuffers(handle));
  ALfloat offset = 1.0f;
  alGetSourcef(source, AL_SEC_OFFSET, &offset);
  EXPECT_EQ(0.0f, offset);
  EXPECT_TRUE(mEngine->IsPlaying(handle));
  EXPECT_EQ(AL_PLAYING, SourceState(source));
}

TEST_F(TAlSoundEngineTest, StopDeletesTheSourceAndKeepsTheStream) {
  uint32_t handle = mEngine->Open(mTwoChunks);
  uint32_t source = mEngine->Play(handle, true, 1.0f);
  mEngine->Stop(handle);
  EXPECT_EQ(TAlSoundEngine::kStateStopped, mEngine->GetStreamState(handle));
  EXPECT_EQ(0u, mEngine->GetStreamSource(handle));
  EXPECT_FALSE(alIsSource(source));
  EXPECT_FALSE(mEngine->IsPlaying(handle));
  // A stopped stream plays again from its beginning.
  EXPECT_NE(0u, mEngine->Play(handle, false, 1.0f));
  EXPECT_TRUE(mEngine->IsPlaying(handle));
  EXPECT_EQ(0, CountInLog("OpenAL error"));
}

TEST_F(TAlSoundEngineTest, ReleaseForgetsTheStream) {
  uint32_t handle = mEngine->Open(mShort);
  uint32_t source = mEngine->Play(handle, false, 1.0f);
  mEngine->Release(handle);
  EXPECT_EQ(0u, mEngine->GetStreamCount());
  EXPECT_EQ(-1, mEngine->GetStreamState(handle));
  EXPECT_FALSE(alIsSource(source));
  EXPECT_FALSE(alIsBuffer(handle));
  EXPECT_EQ(0u, mEngine->Play(handle, false, 1.0f));
  mEngine->Release(handle);  // a second release changes nothing
  EXPECT_EQ(0, CountInLog("OpenAL error"));
}

TEST_F(TAlSoundEngineTest, GainIsKeptAndAppliedAgainAtEveryPass) {
  uint32_t handle = mEngine->Open(mTwoChunks);
  uint32_t source = mEngine->Play(handle, true, 0.8f);
  ALfloat gain = 0.0f;
  alGetSourcef(source, AL_GAIN, &gain);
  EXPECT_FLOAT_EQ(0.8f, gain);
  mEngine->SetGain(handle, 0.25f);
  alGetSourcef(source, AL_GAIN, &gain);
  EXPECT_FLOAT_EQ(0.25f, gain);
  alSourcef(source, AL_GAIN, 1.0f);
  mEngine->UpdateStreams();
  alGetSourcef(source, AL_GAIN, &gain);
  EXPECT_FLOAT_EQ(0.25f, gain);
}

TEST_F(TAlSoundEngineTest, RecycledSourceNeverActsOnAnotherSound) {
  uint32_t first = mEngine->Open(mShort);
  uint32_t second = mEngine->Open(mTwoChunks);
  uint32_t oldSource = mEngine->Play(first, false, 1.0f);
  ASSERT_TRUE(WaitUntilStopped(first));
  // Held still from here, the second sound plays until the end of the test.
  HeldSoundOutput held;
  // The second sound may well get the number the first one gave back.
  uint32_t newSource = mEngine->Play(second, true, 1.0f);
  ASSERT_NE(0u, newSource);
  if (newSource != oldSource) std::printf("note: OpenAL did not reuse source %u\n", oldSource);
  // Whatever the first sound's owner does now reaches only the first sound.
  mEngine->Stop(first);
  mEngine->Pause(first, true);
  mEngine->SetGain(first, 0.0f);
  EXPECT_FALSE(mEngine->IsPlaying(first));
  EXPECT_TRUE(mEngine->IsPlaying(second));
  EXPECT_FALSE(mEngine->IsPaused(second));
  ALfloat gain = 0.0f;
  alGetSourcef(newSource, AL_GAIN, &gain);
  EXPECT_FLOAT_EQ(1.0f, gain);
  EXPECT_EQ(AL_PLAYING, SourceState(newSource));
}

// The engine, counting the refill passes made: those that go on, and those that found the stop
// asked for.
class PassCountingEngine : public TAlSoundEngine {
 public:
  bool UpdateStreams() override {
    const bool goOn = TAlSoundEngine::UpdateStreams();
    ++(goOn ? mPasses : mStoppedPasses);
    return goOn;
  }
  std::atomic<int> mPasses{0};
  std::atomic<int> mStoppedPasses{0};
};

TEST_F(TAlSoundEngineTest, AudioThreadRefillsAndStopsWithinOnePass) {
  mEngine.reset();
  PassCountingEngine* engine = new PassCountingEngine;
  mEngine.reset(engine);
  ASSERT_TRUE(mEngine->IsSoundOn());
  uint32_t handle = mEngine->Open(mTwoChunks);
  ASSERT_NE(0u, mEngine->Play(handle, true, 1.0f));
  SDL_Thread* thread = SDL_CreateThread(AudioThreadMain, "audio", mEngine.get());
  ASSERT_NE(nullptr, thread);
  // The thread alone keeps a looping sound going while the main thread uses the engine.
  for (int i = 0; i < 40; ++i) {
    EXPECT_TRUE(mEngine->IsPlaying(handle));
    mEngine->SetGain(handle, 0.5f + 0.01f * i);
    SleepMs(20);
  }
  {
    // A source the thread came late for has run dry, and its next pass starts it again: held
    // still after a pass begun within the hold, the source plays, however late that pass came.
    HeldSoundOutput held;
    const int passes = engine->mPasses;
    EXPECT_TRUE(WaitFor([&] { return engine->mPasses >= passes + 2; }, kHangMs));
    EXPECT_EQ(AL_PLAYING, SourceState(mEngine->GetStreamSource(handle)));
  }
  mEngine->RequestStop();
  SDL_WaitThread(thread, nullptr);
  // The thread ended with the first pass that found the stop asked for.
  EXPECT_EQ(1, engine->mStoppedPasses);
  EXPECT_FALSE(mEngine->UpdateStreams());  // the flag stays set
}

TEST_F(TAlSoundEngineTest, ShutdownReleasesEverythingAndSilencesTheEngine) {
  uint32_t handle = mEngine->Open(mTwoChunks);
  mEngine->Play(handle, true, 1.0f);
  mEngine->Open(mShort);
  mEngine->Shutdown();
  EXPECT_FALSE(mEngine->IsSoundOn());
  EXPECT_EQ(0u, mEngine->GetStreamCount());
  EXPECT_EQ(0u, mEngine->Open(mShort));
  EXPECT_FALSE(mEngine->IsPlaying(handle));
  mEngine->Shutdown();  // twice is harmless
}

// The dear steps of every decoder made while it lives, counted, and how many of them were taken
// under the engine's lock, where the audio thread would wait for them: opening, readying or
// clearing a decoder on any thread, or decoding for Play (the refill pass decodes under the lock,
// which this test's thread also runs, standing in for the audio thread).
class DecoderWorkRecord {
 public:
  DecoderWorkRecord() {
    sRecord = this;
    SetDecoderWorkObserver(&Observe);
  }
  ~DecoderWorkRecord() {
    SetDecoderWorkObserver(nullptr);
    sRecord = nullptr;
  }
  int Count(DecoderWork work) const { return mCounts[static_cast<int>(work)]; }
  int UnderTheLock() const { return mUnderTheLock; }
  // Plays the handle, its decoding counted as Play's.
  uint32_t Play(TAlSoundEngine& engine, uint32_t handle) {
    mInPlay = std::this_thread::get_id();
    const uint32_t source = engine.Play(handle, false, 1.0f);
    mInPlay = std::thread::id();
    return source;
  }

 private:
  static void Observe(DecoderWork work) {
    if (work == DecoderWork::kDecode && std::this_thread::get_id() != sRecord->mInPlay.load()) return;
    ++sRecord->mCounts[static_cast<int>(work)];
    if (TAlSoundEngine::IsLockHeldByThisThread()) ++sRecord->mUnderTheLock;
  }
  static DecoderWorkRecord* sRecord;
  std::atomic<std::thread::id> mInPlay{};
  std::atomic<int> mCounts[4] = {};
  std::atomic<int> mUnderTheLock{0};
};
DecoderWorkRecord* DecoderWorkRecord::sRecord = nullptr;

TEST_F(TAlSoundEngineTest, DecodersAreKeptOrSharedAndNeverMadeUnderTheLock) {
  // A file of one link under two names, and a chained file (whose decoder holds the headers of
  // every link) under four.
  WriteText("assets/chain.ogg", ChainedOgg(ClipBytes("short_mono.ogg"), 4));
  DecoderWorkRecord work;
  const uint32_t one[2] = {mEngine->Open(mShort), mEngine->Open(mShort)};
  uint32_t chain[4];
  for (uint32_t& handle : chain) handle = mEngine->Open("assets/chain.ogg");
  const auto play = [&](uint32_t handle) { EXPECT_NE(0u, work.Play(*mEngine, handle)); };
  const auto stopAll = [&] {
    for (uint32_t handle : one) mEngine->Stop(handle);
    for (uint32_t handle : chain) mEngine->Stop(handle);
  };
  // Each step, then what has been done to decoders since the engine was made: each name of the
  // one-link file has a decoder of its own, opened with it and readied at its first play, which
  // a stop or the end of the sound leaves with it; the chained file's names share as many
  // decoders as play at once, the first of them the one that read the file. A release, and a
  // shutdown with streams still open, clear every decoder (the file's idle ones with its last
  // stream).
  struct Step {
    const char* what;
    std::function<void()> act;
    int opened;
    int readied;
    int cleared;
  };
  const std::vector<Step> steps = {
      {"opened", [] {}, 3, 0, 0},
      {"first plays",
       [&] {
         play(one[0]);
         play(one[1]);
         play(chain[0]);
       },
       3, 3, 0},
      {"stopped and played again",
       [&] {
         stopAll();
         play(one[0]);
         play(one[1]);
         play(chain[0]);
       },
       3, 3, 0},
      {"ended and played again",
       [&] {
         for (uint32_t handle : {one[0], one[1], chain[0]}) ASSERT_TRUE(WaitUntilStopped(handle));
         play(one[0]);
         play(one[1]);
         play(chain[0]);
       },
       3, 3, 0},
      {"the chained file's names in turn",
       [&] {
         for (uint32_t handle : chain) {
           stopAll();
           play(handle);
         }
       },
       3, 3, 0},
      {"two of its names at once",
       [&] {
         stopAll();
         play(chain[2]);
         play(chain[3]);
       },
       4, 4, 0},
      {"paused, resumed, played while playing, then in turn again",
       [&] {
         mEngine->Pause(chain[2], true);
         mEngine->Pause(chain[2], false);
         play(chain[2]);
         play(chain[3]);
         stopAll();
         for (uint32_t handle : chain) {
           play(handle);
           ASSERT_TRUE(WaitUntilStopped(handle));
         }
       },
       4, 4, 0},
      {"released",
       [&] {
         for (uint32_t handle : one) mEngine->Release(handle);
         for (uint32_t handle : chain) mEngine->Release(handle);
       },
       4, 4, 4},
      {"opened again, two playing, one stopped, then shut down",
       [&] {
         const uint32_t played = mEngine->Open(mShort);
         mEngine->Open(mShort);  // never played: its decoder is opened, not readied
         const uint32_t first = mEngine->Open("assets/chain.ogg");
         const uint32_t second = mEngine->Open("assets/chain.ogg");
         play(played);
         play(first);
         play(second);
         mEngine->Stop(second);  // its decoder goes back to the file
         mEngine->Shutdown();
       },
       8, 7, 8},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    EXPECT_EQ(step.opened, work.Count(DecoderWork::kOpen));
    EXPECT_EQ(step.readied, work.Count(DecoderWork::kPrepare));
    EXPECT_EQ(step.cleared, work.Count(DecoderWork::kClear));
    EXPECT_EQ(0, work.UnderTheLock());
  }
  // Every play decoded its first chunks (outside the lock).
  EXPECT_GT(work.Count(DecoderWork::kDecode), 0);
  EXPECT_EQ(0u, mEngine->GetStreamCount());
  EXPECT_EQ(0, CountInLog("OpenAL error"));
}

TEST_F(TAlSoundEngineTest, SoundRefusedASourceLogsEachCallOnNoneAndPlaysAtItsNextPlay) {
  // Sounds of one chunk and of two, and two names of a chained file, whose decoders the names
  // share.
  WriteText("assets/chain.ogg", ChainedOgg(ClipBytes("short_mono.ogg"), 4));
  struct Row {
    std::string path;
    int buffers;
    uint32_t handle;
  } rows[] = {{mShort, 1, 0}, {mTwoChunks, 2, 0}, {"assets/chain.ogg", 1, 0}, {"assets/chain.ogg", 1, 0}};
  DecoderWorkRecord work;
  for (Row& row : rows) ASSERT_NE(0u, row.handle = mEngine->Open(row.path));
  const int opened = work.Count(DecoderWork::kOpen);

  // OpenAL gives sources up to a limit of its own: the test takes every one left.
  std::vector<ALuint> taken;
  for (;;) {
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) break;
    taken.push_back(source);
    ASSERT_LT(taken.size(), 100000u) << "OpenAL gives sources without end";
  }
  ASSERT_FALSE(taken.empty());
  // Each refused play asks for a source, which fails, then makes every call of a play on none:
  // placing it, its gain, its queue of one or two chunks, starting it.
  const std::string refused =
      "OpenAL error: Unknown OpenAL error\n"
      "OpenAL error: The specified source name is not valid\n"
      "OpenAL error: The specified source name is not valid\n"
      "OpenAL error: The specified source name is not valid\n"
      "OpenAL error: The specified source name is not valid\n";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    const size_t logged = LogText().size();
    EXPECT_EQ(0u, work.Play(*mEngine, row.handle));
    EXPECT_EQ(refused, LogText().substr(logged));
    // It went through every step of a play, with no source.
    EXPECT_EQ(TAlSoundEngine::kStatePlaying, mEngine->GetStreamState(row.handle));
    EXPECT_EQ(0u, mEngine->GetStreamSource(row.handle));
    EXPECT_FALSE(mEngine->IsPlaying(row.handle));
    EXPECT_FALSE(mEngine->IsPaused(row.handle));
    // Nothing has a source to act on, and nothing more is logged.
    mEngine->UpdateStreams();
    mEngine->Pause(row.handle, true);
    mEngine->SetGain(row.handle, 1.0f);
    EXPECT_FALSE(mEngine->IsPaused(row.handle));
    EXPECT_EQ(refused, LogText().substr(logged));
  }
  // The chained file's names took its one decoder in turn: a refused play gives it back.
  EXPECT_EQ(opened, work.Count(DecoderWork::kOpen));

  // Asked again, each gets a source once one is free, and plays from its beginning.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    alDeleteSources(1, &taken.back());
    taken.pop_back();
    const size_t logged = LogText().size();
    HeldSoundOutput held;
    const uint32_t source = mEngine->Play(row.handle, false, 1.0f);
    ASSERT_NE(0u, source);
    EXPECT_EQ(source, mEngine->GetStreamSource(row.handle));
    EXPECT_TRUE(mEngine->IsPlaying(row.handle));
    EXPECT_EQ(AL_PLAYING, SourceState(source));
    EXPECT_EQ(row.buffers, mEngine->GetQueuedBuffers(row.handle));
    ALint offset = -1;
    alGetSourcei(source, AL_BYTE_OFFSET, &offset);
    EXPECT_EQ(0, offset);
    EXPECT_EQ("", LogText().substr(logged));
  }
  alDeleteSources(static_cast<ALsizei>(taken.size()), taken.data());
  for (const Row& row : rows) mEngine->Release(row.handle);
  EXPECT_EQ(0, work.UnderTheLock());
}

// Devices asked for, in order, and what the test lets each answer.
std::vector<std::string> gDevicesAsked;
bool gNamedDeviceExists = false;
ALCdevice* OpenRecordedDevice(const char* name) {
  gDevicesAsked.push_back(name ? name : "(default)");
  if (name && !gNamedDeviceExists) return nullptr;
  return alcOpenDevice(nullptr);  // the null back end's one device stands in for both
}
// Makes the first buffer only, as a driver out of buffers would.
std::vector<ALuint> gHalfMade;
void GenOneBufferOfTwo(int count, unsigned int* buffers) {
  alGenBuffers(1, buffers);
  gHalfMade.push_back(buffers[0]);
  for (int i = 1; i < count; ++i) buffers[i] = 0;
}

class TAlSoundEngineCallsTest : public SoundFolders {
 protected:
  void TearDown() override {
    SetAlEngineCalls(nullptr);
    gDevicesAsked.clear();
    gHalfMade.clear();
    SoundFolders::TearDown();
  }
};

TEST_F(TAlSoundEngineCallsTest, TheNamedDeviceIsAskedForFirstThenTheDefault) {
  const TAlEngineCalls calls = {OpenRecordedDevice, alGenBuffers, nullptr};
  SetAlEngineCalls(&calls);
  gNamedDeviceExists = false;
  {
    TAlSoundEngine engine;
    EXPECT_TRUE(engine.IsSoundOn());
  }
  EXPECT_EQ(gDevicesAsked, (std::vector<std::string>{"Generic Software", "(default)"}));
  gDevicesAsked.clear();
  gNamedDeviceExists = true;
  {
    TAlSoundEngine engine;
    EXPECT_TRUE(engine.IsSoundOn());
  }
  EXPECT_EQ(gDevicesAsked, (std::vector<std::string>{"Generic Software"}));
}

TEST_F(TAlSoundEngineCallsTest, FailedBufferCreationFreesWhatWasMadeAndOpensNothing) {
  const TAlEngineCalls calls = {alcOpenDevice, GenOneBufferOfTwo, nullptr};
  SetAlEngineCalls(&calls);
  TAlSoundEngine engine;
  ASSERT_TRUE(engine.IsSoundOn());
  const std::string clip = CopyClip("short_mono.ogg");
  EXPECT_EQ(0u, engine.Open(clip));
  ASSERT_EQ(gHalfMade.size(), 1u);
  ASSERT_NE(gHalfMade[0], 0u);
  EXPECT_EQ(alIsBuffer(gHalfMade[0]), AL_FALSE);  // the one buffer made is gone again
  EXPECT_EQ(0u, engine.GetStreamCount());
  EXPECT_EQ(1, CountInLog("Buffers Error"));
  // Once buffers can be made again, sounds open as before.
  SetAlEngineCalls(nullptr);
  EXPECT_NE(0u, engine.Open(clip));
  EXPECT_EQ(1u, engine.GetStreamCount());
}

// A process with no usable output. OpenAL Soft reads its driver list once per process, so
// this only means something when it runs alone (as ctest runs every case).
class TAlSoundEngineSilentTest : public SoundFolders {};

TEST_F(TAlSoundEngineSilentTest, WithoutADeviceEverySoundIsANoOpAndNothingIsLogged) {
  if (!RunsAlone()) GTEST_SKIP() << "needs a process of its own; run this case alone";
  setenv("ALSOFT_DRIVERS", "wave", 1);  // the wave writer without a file has no device
  unsetenv("ALSOFT_CONF");
  TAlSoundEngine engine;
  if (engine.IsSoundOn()) GTEST_SKIP() << "OpenAL was set up earlier in this process; run this case alone";
  EXPECT_EQ("", engine.GetDeviceName());
  std::string clip = CopyClip("short_mono.ogg");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(0u, engine.Open(clip));
  EXPECT_EQ(0u, engine.Play(1, true, 1.0f));
  engine.Stop(1);
  engine.Pause(1, true);
  engine.SetGain(1, 0.5f);
  EXPECT_FALSE(engine.IsPlaying(1));
  engine.Release(1);
  // The audio thread still runs and still stops when told.
  SDL_Thread* thread = SDL_CreateThread(AudioThreadMain, "audio", &engine);
  ASSERT_NE(nullptr, thread);
  SleepMs(30);
  engine.RequestStop();
  SDL_WaitThread(thread, nullptr);
  // Silence is an ordinary setting of the machine, not a fault: the log holds nothing at all.
  EXPECT_EQ("", LogText());
}

TEST(AlErrorTextTest, NamesEachOpenAlError) {
  EXPECT_STREQ("The specified source name is not valid", AlErrorText(AL_INVALID_NAME));
  EXPECT_STREQ("The specified parameter is not valid", AlErrorText(AL_INVALID_ENUM));
  EXPECT_STREQ("The value given is out of range", AlErrorText(AL_INVALID_VALUE));
  EXPECT_STREQ("There is no current context", AlErrorText(AL_INVALID_OPERATION));
  EXPECT_STREQ("Unknown OpenAL error", AlErrorText(AL_OUT_OF_MEMORY));
}

}  // namespace
