// Many names of one sound file, through the real sound manager and engine (OpenAL Soft's null
// back end, the audio thread running): the file is held once, each name still plays every sample
// of it, and each name logs what opening the file logs.
#include <AL/al.h>
#include <AL/alc.h>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <time.h>

#include "SoundTestSupport.h"
#include "app/SharedFiles.h"
#include "app/sound/TAlSoundEngine.h"
#include "app/sound/TSoundEngine.h"
#include "app/sound/TSoundManager.h"
#include "app/sound/VorbisStream.h"
#include "support/HeldSoundOutput.h"
#include "support/LoopDisk.h"
#include "support/MemoryLimit.h"

namespace {

namespace fs = std::filesystem;

// Every chunk of samples the engine hands to OpenAL, by the stream it was for (the stream's
// first buffer: its handle).
struct PcmRecord {
  std::mutex mutex;
  std::map<unsigned, unsigned> streamOf;
  std::map<unsigned, std::string> pcm;
};
PcmRecord* gRecord = nullptr;

void RecordGenBuffers(int count, unsigned* buffers) {
  alGenBuffers(count, buffers);
  std::lock_guard<std::mutex> lock(gRecord->mutex);
  for (int i = 0; i < count; ++i) gRecord->streamOf[buffers[i]] = buffers[0];
}

void RecordBufferData(unsigned buffer, int format, const void* data, int size, int rate) {
  alBufferData(buffer, format, data, size, rate);
  std::lock_guard<std::mutex> lock(gRecord->mutex);
  gRecord->pcm[gRecord->streamOf[buffer]].append(static_cast<const char*>(data), static_cast<size_t>(size));
}

// The samples of a whole file, as the engine's decoder reads them from its start.
std::string Decoded(const std::string& bytes) {
  VorbisStream stream;
  EXPECT_TRUE(stream.Open(bytes));
  EXPECT_TRUE(stream.Rewind());
  std::string pcm;
  std::vector<char> chunk(TAlSoundEngine::kChunkSize);
  while (int got = stream.Read(chunk.data(), static_cast<int>(chunk.size()))) pcm.append(chunk.data(), got);
  return pcm;
}

std::string SoundsXml(const std::vector<std::pair<std::string, std::string>>& sounds) {
  std::string xml = "<sounds>";
  for (const auto& sound : sounds) xml += "<sound id='" + sound.first + "' name='" + sound.second + "'/>";
  return xml + "</sounds>";
}

class SharedSoundFilesTest : public SoundFolders {
 protected:
  void TearDown() override {
    DeleteSoundManager();
    SetAlEngineCalls(nullptr);
    gRecord = nullptr;
    SoundFolders::TearDown();
  }
  void PlaysWhatTheFileHoldsNow(const std::string& folder, bool keepsKey);
  SharedPtr<TAlSoundInfo> Sound(const std::string& list, const std::string& id) {
    SharedPtr<TSoundPlayList> found = GetSoundManager()->GetSoundPlayList(list);
    return found ? found->FindSound(id) : SharedPtr<TAlSoundInfo>();
  }
};

TEST_F(SharedSoundFilesTest, FortyNamesOfOneFileHoldItOnce) {
  // Files whose open decoder holds, besides the shared bytes, several MB of its own: a chained
  // file (its decoder keeps the headers of every link, several times the file's size), and a
  // file of one link whose comments come to 3.5 MB (its decoder keeps a copy of them).
  struct Case {
    const char* what;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"a chained file of 1,000 links", ChainedOgg(ClipBytes("short_mono.ogg"), 1000)},
      {"a file of one link with 3.5 MB of comments",
       BigCommentOgg(ClipBytes("short_mono.ogg"), size_t{7} << 19)},
  };
  std::vector<std::pair<std::string, std::string>> forty;
  for (int i = 0; i < 40; ++i) forty.emplace_back("s" + std::to_string(i), "sounds/file");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteText("assets/sounds/file.ogg", c.bytes);
    WriteText("assets/one.xml", SoundsXml({{"one", "sounds/file"}}));
    WriteText("assets/sounds.xml", SoundsXml(forty));
    // The manager (and its audio thread) is made in the child: a thread running at the fork
    // could hold a lock the child then waits on for ever.
    EXPECT_TRUE(memorylimit::RunInChild(
        [&] {
          TSoundManager* manager = GetSoundManager();
          manager->LoadFromXml("one.xml");
          if (!Sound("sound", "one") || Sound("sound", "one")->mHandle == 0) return false;
          // The game's start-up step, forty names of the file: no more than 100 MB beyond one.
          const memorylimit::Budget budget(size_t{100} << 20);
          manager->LoadFromXml("sounds.xml");
          bool open = true;
          for (const auto& sound : forty)
            open = open && Sound("sound", sound.first) && Sound("sound", sound.first)->mHandle;
          // Two names in use at once: "s39" still plays, and holds its decoder, when "s0" makes a
          // second one. The output is held still, so that the clip (0.15 s) cannot end while
          // "s0" readies its decoder, however long that takes.
          const HeldSoundOutput held;
          manager->PlaySound("s39");
          manager->PlaySound("s0");
          open = open && held.IsHeld() && manager->IsSoundPlaying("s39") && manager->IsSoundPlaying("s0");
          return open && budget.Kept();
        },
        size_t{1} << 30));
  }
}

TEST_F(SharedSoundFilesTest, NamesOfOneFilePlayEverySampleOfIt) {
  PcmRecord record;
  gRecord = &record;
  const TAlEngineCalls calls = {alcOpenDevice, RecordGenBuffers, RecordBufferData};
  SetAlEngineCalls(&calls);
  // The game's own list names one file twice ("tip" and "menuchime").
  const fs::path assets = fs::path(SourceRoot()) / "assets";
  fs::copy_file(assets / "sounds.xml", mWork / "assets" / "sounds.xml");
  for (const char* folder : {"sounds", "music"})
    fs::copy(assets / folder, mWork / "assets" / folder, fs::copy_options::recursive);
  // And a file of three links of two chunks each, which the audio thread refills as it plays,
  // and the clip of two chunks made again with 3.5 MB of comments.
  const std::string chain = ChainedOgg(ClipBytes("two_chunks_stereo.ogg"), 3);
  WriteText("assets/chain.ogg", chain);
  const std::string commented = BigCommentOgg(ClipBytes("two_chunks_stereo.ogg"), size_t{7} << 19);
  WriteText("assets/commented.ogg", commented);
  const size_t held = CountSharedFiles();
  TSoundManager* manager = GetSoundManager();
  manager->LoadFromXml("sounds.xml");
  TiXmlDocument chains;
  chains.Parse(
      SoundsXml({{"c0", "chain"}, {"c1", "chain"}, {"k0", "commented"}, {"k1", "commented"}}).c_str());
  manager->AddSoundPlayList("chains", chains.RootElement(), "sound", true, 0);
  // One copy of each file is held, however many names it has.
  size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(mWork / "assets"))
    files += entry.path().extension() == ".ogg";
  EXPECT_EQ(CountSharedFiles() - held, files);

  struct Case {
    const char* list;
    const char* id;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"sound", "tip", ReadFileBytes("assets/sounds/tip.ogg")},
      {"sound", "menuchime", ReadFileBytes("assets/sounds/tip.ogg")},
      {"sound", "onwin", ReadFileBytes("assets/sounds/onwin.ogg")},
      {"chains", "c0", chain},
      {"chains", "c1", chain},
      {"chains", "k0", commented},
      {"chains", "k1", commented},
  };
  const auto playAll = [&] {
    for (const Case& c : cases) manager->PlaySound(c.id);
    return WaitFor(
        [&] {
          for (const Case& c : cases)
            if (manager->IsSoundPlaying(c.id)) return false;
          return true;
        },
        kHangMs, [&] { manager->Update(0.01f); });
  };
  // All at once, then all again: a stream that ended plays its file again from the start.
  ASSERT_TRUE(playAll());
  ASSERT_TRUE(playAll());
  std::lock_guard<std::mutex> lock(record.mutex);
  for (const Case& c : cases) {
    SharedPtr<TAlSoundInfo> sound = Sound(c.list, c.id);
    ASSERT_TRUE(sound) << c.id;
    const std::string once = Decoded(c.bytes);
    ASSERT_GT(once.size(), 0u);
    EXPECT_TRUE(record.pcm[sound->mHandle] == once + once) << c.id;
  }
  EXPECT_GT(Decoded(chain).size(), size_t{2} * TAlSoundEngine::kChunkSize);
  EXPECT_TRUE(Decoded(commented) == Decoded(ClipBytes("two_chunks_stereo.ogg")));
  EXPECT_GT(commented.size(), size_t{7} << 19);
  EXPECT_EQ(0, CountInLog("OpenAL error"));
  EXPECT_EQ(0, CountInLog("ERROR"));
}

TEST_F(SharedSoundFilesTest, StoppedSoundsPlayFromTheStartAndPausedOnesGoOn) {
  PcmRecord record;
  gRecord = &record;
  const TAlEngineCalls calls = {alcOpenDevice, RecordGenBuffers, RecordBufferData};
  SetAlEngineCalls(&calls);
  TAlSoundEngine engine;
  ASSERT_TRUE(engine.IsSoundOn());
  const auto pcm = [&](uint32_t handle) {
    std::lock_guard<std::mutex> lock(record.mutex);
    return record.pcm[handle];
  };
  const auto pumpUntil = [&](const std::function<bool()>& done) {
    return WaitFor(done, kHangMs, [&] { engine.UpdateStreams(); });
  };
  const auto stopped = [&](uint32_t handle) {
    return [&engine, handle] { return engine.GetStreamState(handle) == TAlSoundEngine::kStateStopped; };
  };
  const size_t chunk = TAlSoundEngine::kChunkSize;
  // A file that both buffers hold whole, and a chained one of three times as much, refilled as
  // it plays (its names share decoders, which a stop leaves wherever it stopped).
  const std::string clip = ClipBytes("two_chunks_stereo.ogg");
  struct Case {
    const char* path;
    std::string bytes;
  };
  for (const Case& c : {Case{"assets/one.ogg", clip}, Case{"assets/chain.ogg", ChainedOgg(clip, 3)}}) {
    SCOPED_TRACE(c.path);
    WriteText(c.path, c.bytes);
    const std::string once = Decoded(c.bytes);
    const bool refilled = once.size() > 2 * chunk;
    const uint32_t first = engine.Open(c.path);
    const uint32_t second = engine.Open(c.path);
    const uint32_t third = engine.Open(c.path);
    // Stopped once the audio thread has refilled it, then played again: the whole file from
    // its start, after what it played before the stop.
    ASSERT_NE(0u, engine.Play(first, false, 1.0f));
    if (refilled) {
      ASSERT_TRUE(pumpUntil([&] { return pcm(first).size() > 2 * chunk; }));
    }
    engine.Stop(first);
    const std::string beforeStop = pcm(first);
    EXPECT_TRUE(beforeStop.size() < once.size() || !refilled);
    EXPECT_TRUE(once.compare(0, beforeStop.size(), beforeStop) == 0);
    // Another name of the file, played meanwhile, plays it whole from its start too.
    ASSERT_NE(0u, engine.Play(second, false, 1.0f));
    ASSERT_TRUE(pumpUntil(stopped(second)));
    EXPECT_TRUE(pcm(second) == once);
    ASSERT_NE(0u, engine.Play(first, false, 1.0f));
    ASSERT_TRUE(pumpUntil(stopped(first)));
    EXPECT_TRUE(pcm(first) == beforeStop + once);
    // Paused once refilled, and left paused longer than its two queued chunks last: resumed, it
    // plays the rest, and all of it once.
    ASSERT_NE(0u, engine.Play(third, false, 1.0f));
    if (refilled) {
      ASSERT_TRUE(pumpUntil([&] { return pcm(third).size() > 2 * chunk; }));
    }
    engine.Pause(third, true);
    const std::string beforePause = pcm(third);
    WaitFor([] { return false; }, 600, [&] { engine.UpdateStreams(); });
    EXPECT_TRUE(engine.IsPaused(third));
    EXPECT_TRUE(pcm(third) == beforePause);
    engine.Pause(third, false);
    ASSERT_TRUE(pumpUntil(stopped(third)));
    EXPECT_TRUE(pcm(third) == once);
  }
  EXPECT_EQ(0, CountInLog("OpenAL error"));
  EXPECT_EQ(0, CountInLog("ERROR"));
}

TEST_F(SharedSoundFilesTest, EveryNameOfAFileLogsWhatOpeningItLogs) {
  WriteText("assets/sounds/bad.ogg", "these bytes are no Ogg Vorbis stream");
  WriteText("assets/sounds.xml", SoundsXml({{"b0", "sounds/bad"},
                                            {"n0", "sounds/none"},
                                            {"b1", "sounds/bad"},
                                            {"n1", "sounds/none"},
                                            {"b2", "sounds/bad"}}));
  GetSoundManager()->LoadFromXml("sounds.xml");
  EXPECT_EQ(3, CountInLog("Cannot open og file assets/sounds/bad.ogg"));
  EXPECT_EQ(2, CountInLog("ERROR: Could not find file named \"assets/sounds/none.ogg\""));
  for (const char* id : {"b0", "b1", "b2", "n0", "n1"}) EXPECT_EQ(Sound("sound", id)->mHandle, 0u) << id;
}

// A sound file held by an open sound and rewritten in place, at its old size, with another
// recording: a sound opened after, by another name of the file, plays the samples the file holds
// now, as after a fresh start. Before the rewrite, another name of the file shares the copy held
// and plays it. With `keepsKey`, the rewrite must keep the file's key (its size and change time):
// a run whose rewrite fell into the next second of a disk that stamps whole seconds is made again
// with a new file.
// Returns just after the clock the file system stamps times with (the coarse wall clock) has
// begun a new second.
void WaitForTheNextSecond() {
  struct timespec now {};
  clock_gettime(CLOCK_REALTIME_COARSE, &now);
  const time_t second = now.tv_sec;
  const struct timespec pause = {0, 1000 * 1000};
  while (clock_gettime(CLOCK_REALTIME_COARSE, &now) == 0 && now.tv_sec == second) nanosleep(&pause, nullptr);
}

void SharedSoundFilesTest::PlaysWhatTheFileHoldsNow(const std::string& folder, bool keepsKey) {
  PcmRecord record;
  gRecord = &record;
  const TAlEngineCalls calls = {alcOpenDevice, RecordGenBuffers, RecordBufferData};
  SetAlEngineCalls(&calls);
  std::string before = ClipBytes("short_mono.ogg");
  const std::string after = ClipBytes("two_chunks_stereo.ogg");
  ASSERT_FALSE(before.empty());
  ASSERT_LT(before.size(), after.size());
  before.resize(after.size(), '\0');  // the Ogg reader passes over what follows the last page
  const std::string old = Decoded(before), now = Decoded(after);
  ASSERT_FALSE(old.empty());
  ASSERT_FALSE(now.empty());
  TAlSoundEngine engine;
  ASSERT_TRUE(engine.IsSoundOn());
  // The samples the engine hands OpenAL as the sound starts to play: its first chunks.
  const auto started = [&](uint32_t handle) {
    EXPECT_NE(engine.Play(handle, false, 1.0f), 0u);
    std::lock_guard<std::mutex> lock(record.mutex);
    return record.pcm[handle];
  };
  const auto startOf = [](const std::string& pcm, const std::string& played) {
    return !played.empty() && pcm.compare(0, played.size(), played) == 0;
  };
  for (int attempt = 0; attempt < 20; ++attempt) {
    // A rewrite keeps the key only within the disk's second: each try starts as a second begins,
    // so that the steps between the two writes have the whole of it, however slowly they run.
    if (keepsKey) WaitForTheNextSecond();
    const std::string name = folder + "/clip" + std::to_string(attempt) + ".ogg";
    const std::string link = folder + "/link" + std::to_string(attempt) + ".ogg";
    WriteText("assets/" + name, before);
    fs::create_symlink("clip" + std::to_string(attempt) + ".ogg", mWork / "assets" / link);
    const uint32_t held = engine.Open(name);
    ASSERT_NE(held, 0u);
    const size_t copies = CountSharedFiles();
    const uint32_t again = engine.Open(link);
    ASSERT_NE(again, 0u);
    EXPECT_EQ(CountSharedFiles(), copies);  // held once
    EXPECT_TRUE(startOf(old, started(again)));
    const std::string key = DataFileKey(name);
    {
      std::ofstream rewrite((mWork / "assets" / name).string(), std::ios::binary | std::ios::in);
      rewrite << after;
    }
    if (keepsKey && DataFileKey(name) != key) continue;
    const uint32_t later = engine.Open(link);
    ASSERT_NE(later, 0u);
    const std::string played = started(later);
    EXPECT_TRUE(startOf(now, played)) << played.size() << " bytes played";
    EXPECT_FALSE(startOf(old, played));
    return;
  }
  ADD_FAILURE() << "no rewrite kept the file's key";
}

TEST_F(SharedSoundFilesTest, ALaterNamePlaysTheRecordingTheFileHoldsNow) {
  fs::create_directories(mWork / "assets" / "sounds");
  PlaysWhatTheFileHoldsNow("sounds", false);
}

// On a disk that stamps whole seconds (ext2 with small inodes) a rewrite within the second keeps
// the file's size and change time, and so its key.
TEST_F(SharedSoundFilesTest, ALaterNamePlaysTheRecordingRewrittenWithinTheSecond) {
  const std::string why = loopdisk::WhyNoDisk("ext2");
  if (!why.empty()) GTEST_SKIP() << why;
  loopdisk::ExpectRunInChild([&] {
    ASSERT_EQ(loopdisk::MountNewDisk("ext2", (mRoot / "disk.img").string(), 8,
                                     (mWork / "assets" / "disk").string(), true),
              "");
    PlaysWhatTheFileHoldsNow("disk", true);
  });
}

}  // namespace
