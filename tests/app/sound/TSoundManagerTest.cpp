// The sound manager on the recording engine: "sounds.xml", list order, volumes, focus pause,
// and the audio thread it owns.
#include "app/sound/TSoundManager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "FakeEngineFixture.h"
#include "app/EngineServices.h"
#include "support/MemoryLimit.h"

namespace {

const char* kSoundsXml =
    "<anything>\n"
    "  <music id=\"mainmenu\" name=\"m/menu\" loop=\"-1\"/>\n"
    "  <music1 id=\"g1\" name=\"m/g1\"/>\n"
    "  <music1 id=\"g2\" name=\"m/g2\"/>\n"
    "  <sound id=\"click\" name=\"s/click\" volume=\"0.5\"/>\n"
    "  <sound id=\"both\" name=\"s/both\"/>\n"
    "  <sound id=\"late\" name=\"s/late\" delay=\"0.5\"/>\n"
    "  <voice id=\"both\" name=\"v/both\"/>\n"
    "  <voice id=\"hello\" name=\"v/hello\"/>\n"
    "  <other id=\"ignored\" name=\"x/ignored\"/>\n"
    "</anything>\n";

class TSoundManagerTest : public FakeEngineFolders {
 protected:
  TSoundManager* Load() {
    WriteText("assets/sounds.xml", kSoundsXml);
    TSoundManager* manager = GetSoundManager();
    manager->LoadFromXml("sounds.xml");
    return manager;
  }
  FakeSoundEngine::Stream* S(const std::string& name) { return mFake->Find(name); }
};

TEST_F(TSoundManagerTest, SoundsXmlFillsFourListsAndOpensEveryFile) {
  TSoundManager* manager = Load();
  ASSERT_EQ(2u, manager->GetMusicPlayLists().size());
  ASSERT_EQ(2u, manager->GetSoundPlayLists().size());
  EXPECT_EQ(1u, manager->GetMusicPlayLists().at("music")->GetEntries().size());
  EXPECT_EQ(2u, manager->GetMusicPlayLists().at("music1")->GetEntries().size());
  EXPECT_EQ(3u, manager->GetSoundPlayLists().at("sound")->GetEntries().size());
  EXPECT_EQ(2u, manager->GetSoundPlayLists().at("voice")->GetEntries().size());
  EXPECT_EQ(0u, manager->GetSoundPlayLists().at("sound")->mGroup);
  EXPECT_EQ(1u, manager->GetSoundPlayLists().at("voice")->mGroup);
  for (auto& list : manager->GetSoundPlayLists()) EXPECT_TRUE(list.second->mLoaded);
  for (auto& list : manager->GetMusicPlayLists()) EXPECT_TRUE(list.second->mLoaded);
  // Music first, in list order, then the sounds; the unknown element is not read.
  EXPECT_EQ((std::vector<std::string>{"open m/menu", "open m/g1", "open m/g2", "open s/click", "open s/both",
                                      "open s/late", "open v/both", "open v/hello"}),
            Calls());
  EXPECT_EQ(manager->GetSoundPlayList("voice"), manager->GetSoundPlayLists().at("voice"));
  EXPECT_FALSE(manager->GetSoundPlayList("music"));
}

TEST_F(TSoundManagerTest, MissingOrBrokenSoundsXmlLeavesNoListsAndPlaysNothing) {
  for (const char* text : {"", "<sounds><sound id=\"a\" name=\"a\"></sounds>"}) {
    if (*text) WriteText("assets/sounds.xml", text);
    TSoundManager* manager = GetSoundManager();
    manager->LoadFromXml("sounds.xml");
    EXPECT_TRUE(manager->GetSoundPlayLists().empty());
    EXPECT_TRUE(manager->GetMusicPlayLists().empty());
    manager->PlaySound("a");
    manager->PlayMusic("a");
    manager->StartMusicPlayList("music", true);
    manager->StopSound("a");
    manager->Update(0.1f);
    EXPECT_FALSE(manager->IsSoundPlaying("a"));
    EXPECT_FALSE(manager->IsAnyMusicPlaying());
    EXPECT_TRUE(Calls().empty());
  }
  EXPECT_EQ(2, CountInLog("File not found sounds.xml \n"));
}

TEST_F(TSoundManagerTest, SoundListsAreAskedInNameOrder) {
  TSoundManager* manager = Load();
  manager->PlaySound("both");
  EXPECT_EQ(1, S("s/both")->plays);
  EXPECT_EQ(0, S("v/both")->plays);
  manager->PlaySound("hello");
  EXPECT_EQ(1, S("v/hello")->plays);
  EXPECT_TRUE(manager->IsSoundPlaying("hello"));
  EXPECT_FALSE(manager->IsSoundPlaying("click"));
  ClearCalls();
  manager->PlaySound("");
  manager->PlaySound("nothing");
  EXPECT_TRUE(Calls().empty());
}

TEST_F(TSoundManagerTest, ListThatIsNotLoadedPlaysNothingButStillStops) {
  TSoundManager* manager = Load();
  TiXmlDocument document;
  document.Parse("<s><sound id=\"hello\" name=\"a/hello\"/></s>");
  // "level" sorts before "sound" and "voice".
  manager->AddSoundPlayList("level", document.RootElement(), "sound", false, 0);
  manager->GetSoundPlayList("level")->LoadSounds();
  manager->GetSoundPlayList("level")->mLoaded = false;
  manager->PlaySound("hello");
  EXPECT_EQ(0, S("a/hello")->plays);
  EXPECT_EQ(1, S("v/hello")->plays);
  // StopSound stops in the first list holding the id, loaded or not, and looks no further.
  manager->StopSound("hello");
  EXPECT_TRUE(manager->IsSoundPlaying("hello"));
  manager->AddSoundPlayList("", document.RootElement(), "sound", true, 0);  // no name: nothing
  EXPECT_EQ(3u, manager->GetSoundPlayLists().size());
}

// The manager finds a sound's lists through its index of ids; the index follows every list
// added, replaced, removed or appended to, and a list let go tells it nothing more.
TEST_F(TSoundManagerTest, TheIndexOfIdsFollowsEveryListAddedReplacedRemovedAndAppendedTo) {
  TSoundManager* manager = Load();
  // "level" sorts before "sound" and "voice".
  manager->AddSoundPlayList("level",
                            Xml("<s><sound id=\"hello\" name=\"a/hello\"/><sound id=\"solo\" "
                                "name=\"a/solo\"/><sound id=\"solo\" name=\"a/solo2\"/></s>"),
                            "sound", true, 0);
  SharedPtr<TSoundPlayList> first = manager->GetSoundPlayList("level");
  manager->PlaySound("hello");
  manager->PlaySound("solo");  // the first entry of the id
  manager->PlaySound("both");
  EXPECT_EQ(1, S("a/hello")->plays);
  EXPECT_EQ(0, S("v/hello")->plays);
  EXPECT_EQ(1, S("a/solo")->plays);
  EXPECT_EQ(0, S("a/solo2")->plays);
  EXPECT_EQ(1, S("s/both")->plays);
  EXPECT_TRUE(manager->IsSoundPlaying("solo"));

  // Replaced: the ids of the list before it are gone with it.
  manager->AddSoundPlayList("level", Xml("<s><sound id=\"click\" name=\"b/click\"/></s>"), "sound", true, 0);
  manager->PlaySound("hello");
  manager->PlaySound("click");
  EXPECT_EQ(1, S("v/hello")->plays);
  EXPECT_EQ(1, S("b/click")->plays);
  EXPECT_EQ(0, S("s/click")->plays);
  EXPECT_FALSE(manager->IsSoundPlaying("solo"));
  manager->StopSound("hello");
  EXPECT_EQ(2, S("v/hello")->state);
  ClearCalls();
  manager->PlaySound("solo");
  manager->StopSound("solo");
  EXPECT_TRUE(Calls().empty());
  // The list let go, still held here, takes an entry: the manager does not find it.
  first->AddSound(CreateAlSoundInfo(Xml("<sound id=\"ghost\" name=\"a/ghost\"/>"), true));
  manager->PlaySound("ghost");
  EXPECT_EQ(0, S("a/ghost")->plays);

  // An entry appended to a list in the manager is found at once, after the lists before it.
  manager->GetSoundPlayList("voice")->AddSound(
      CreateAlSoundInfo(Xml("<sound id=\"click\" name=\"v/click\"/>"), true));
  manager->GetSoundPlayList("voice")->AddSound(
      CreateAlSoundInfo(Xml("<sound id=\"new\" name=\"v/new\"/>"), true));
  manager->PlaySound("new");
  manager->PlaySound("click");
  EXPECT_EQ(1, S("v/new")->plays);
  EXPECT_EQ(2, S("b/click")->plays);
  EXPECT_EQ(0, S("v/click")->plays);

  // Removed: its ids fall to the lists after it; an unloaded list still stops its sound first.
  manager->RemoveSoundPlayList("level");
  manager->PlaySound("click");
  EXPECT_EQ(1, S("s/click")->plays);
  manager->GetSoundPlayList("sound")->mLoaded = false;
  manager->PlaySound("click");
  EXPECT_EQ(1, S("v/click")->plays);
  manager->StopSound("click");
  EXPECT_EQ(2, S("s/click")->state);  // the first list that holds it, loaded or not
  EXPECT_EQ(1, S("v/click")->state);
  EXPECT_TRUE(manager->IsSoundPlaying("click"));

  // Stopped, the manager holds no list, and a list kept elsewhere tells it nothing, also once
  // the manager is gone.
  SharedPtr<TSoundPlayList> voice = manager->GetSoundPlayList("voice");
  manager->StopThread();
  voice->AddSound(CreateAlSoundInfo(Xml("<sound id=\"late2\" name=\"v/late2\"/>"), false));
  EXPECT_FALSE(manager->IsSoundPlaying("click"));
  EXPECT_FALSE(manager->IsSoundPlaying("late2"));
  ClearCalls();
  manager->PlaySound("new");
  EXPECT_TRUE(Calls().empty());
  DeleteSoundManager();
  mFake = nullptr;
  voice->AddSound(CreateAlSoundInfo(Xml("<sound id=\"late3\" name=\"v/late3\"/>"), false));
  EXPECT_TRUE(voice->FindSound("late3"));
  // So does the list replaced long before.
  first->AddSound(CreateAlSoundInfo(Xml("<sound id=\"late4\" name=\"a/late4\"/>"), false));
  EXPECT_TRUE(first->FindSound("late4"));
}

// A sound is found by its id through the index: a list of 20,000 sounds, asked after the 20,000
// lists of one sound each that sort before it, and those 20,000 lists answer each id four times
// over (a room's sounds played by name, again and again) in proportion, where a walk of the
// lists per id, or of their entries, took the square (minutes).
TEST_F(TSoundManagerTest, ManySoundsAndManyListsAreFoundInProportion) {
  auto id = [](const char* prefix, int i) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%07d", i);
    return prefix + std::string(digits);
  };
  const int sounds = 20000, lists = 20000, rounds = 4;
  std::string one = "<s>", many = "<r>";
  for (int i = 0; i < sounds; ++i) one += "<sound id=\"" + id("s", i) + "\" name=\"x\"/>";
  for (int i = 0; i < lists; ++i) many += "<l><sound id=\"" + id("l", i) + "\" name=\"y\"/></l>";
  const TiXmlElement* oneList = Xml(one + "</s>");
  const TiXmlElement* manyLists = Xml(many + "</r>");
  // The manager (and its audio thread) is made in the child: a thread running at the fork could
  // hold a lock the child then waits on for ever.
  EXPECT_TRUE(memorylimit::RunInChild(
      [&] {
        TSoundManager* manager = GetSoundManager();
        // Loaded without opening a file: a sound found has nothing to play, so only the finding
        // is measured.
        manager->AddSoundPlayList("z", oneList, "sound", false, 0);
        manager->GetSoundPlayList("z")->mLoaded = true;
        int n = 0;
        for (const TiXmlElement* l = manyLists->FirstChildElement(); l; l = l->NextSiblingElement()) {
          manager->AddSoundPlayList(id("list", n), l, "sound", false, 0);
          manager->GetSoundPlayList(id("list", n++))->mLoaded = true;
        }
        bool good = manager->GetSoundPlayLists().size() == static_cast<size_t>(lists + 1);
        for (int round = 0; round < rounds; ++round) {
          for (int i = 0; i < sounds + lists; ++i) {
            const std::string name = i < sounds ? id("s", i) : id("l", i - sounds);
            manager->PlaySound(name);
            manager->StopSound(name);
            good = good && !manager->IsSoundPlaying(name);
          }
        }
        return good && Calls().empty();
      },
      size_t{1} << 30, memorylimit::CpuSeconds(15)));
}

// A list replaced takes its ids out of the index with it: 5,000 lists that each held "gone" and
// are replaced by lists without it leave nothing to ask when "gone" is played, stopped or asked
// after, again and again (a level's lists loaded anew at each visit), where an index still
// naming the old lists asks all 5,000 of them each time (minutes).
TEST_F(TSoundManagerTest, AnIdOfListsReplacedIsNoLongerAskedFor) {
  const int lists = 5000, rounds = 100000;
  const TiXmlElement* before = Xml("<l><sound id=\"gone\" name=\"x\"/></l>");
  const TiXmlElement* after = Xml("<l><sound id=\"here\" name=\"y\"/></l>");
  EXPECT_TRUE(memorylimit::RunInChild(
      [&] {
        TSoundManager* manager = GetSoundManager();
        auto name = [](int i) { return "list" + std::to_string(10000 + i); };
        for (const TiXmlElement* element : {before, after}) {
          for (int i = 0; i < lists; ++i) {
            manager->AddSoundPlayList(name(i), element, "sound", false, 0);
            manager->GetSoundPlayList(name(i))->mLoaded = true;
          }
        }
        bool good = manager->GetSoundPlayLists().size() == static_cast<size_t>(lists);
        for (int round = 0; round < rounds; ++round) {
          manager->PlaySound("gone");
          manager->StopSound("gone");
          good = good && !manager->IsSoundPlaying("gone");
        }
        return good && Calls().empty();
      },
      size_t{512} << 20, memorylimit::CpuSeconds(10)));
}

TEST_F(TSoundManagerTest, StopSoundCancelsAStartWaitingForItsDelay) {
  TSoundManager* manager = Load();
  manager->PlaySound("late");
  manager->Update(0.25f);
  manager->StopSound("late");
  manager->Update(0.25f);
  manager->Update(0.25f);
  EXPECT_EQ(0, S("s/late")->plays);
  EXPECT_FALSE(manager->IsSoundPlaying("late"));
}

TEST_F(TSoundManagerTest, SoundVolumesGoToTheirGroupClampedAndAreKeptUnclamped) {
  TSoundManager* manager = Load();
  auto sound = manager->GetSoundPlayList("sound");
  auto voice = manager->GetSoundPlayList("voice");
  manager->SetSoundVolume(1, 0.5f);
  EXPECT_FLOAT_EQ(0.5f, voice->mVolume);
  EXPECT_FLOAT_EQ(1.0f, sound->mVolume);
  EXPECT_FLOAT_EQ(0.5f, voice->FindSound("hello")->mGain);
  EXPECT_FLOAT_EQ(0.5f, manager->mVoiceVolume);
  manager->SetSoundVolume(0, 1.3f);
  EXPECT_FLOAT_EQ(1.0f, sound->mVolume);
  EXPECT_FLOAT_EQ(1.3f, manager->mSoundVolume);
  EXPECT_FLOAT_EQ(0.5f, sound->FindSound("click")->mGain);  // its own volume x 1
  manager->SetSoundVolume(0, -2.0f);
  EXPECT_FLOAT_EQ(0.0f, sound->mVolume);
  // No list has group 2: nothing changes.
  manager->SetSoundVolume(2, 0.1f);
  EXPECT_FLOAT_EQ(0.0f, sound->mVolume);
  EXPECT_FLOAT_EQ(0.5f, voice->mVolume);
  EXPECT_FLOAT_EQ(-2.0f, manager->mSoundVolume);
  EXPECT_FLOAT_EQ(0.5f, manager->mVoiceVolume);
}

TEST_F(TSoundManagerTest, VolumesSetBeforeLoadingReachTheListsMadeLater) {
  TSoundManager* manager = GetSoundManager();
  manager->SetMusicVolume(0.25f);
  manager->SetSoundVolume(0, 3.0f);
  manager->SetSoundVolume(1, 0.75f);
  Load();
  EXPECT_FLOAT_EQ(0.25f, manager->GetMusicPlayLists().at("music")->mVolume);
  EXPECT_FLOAT_EQ(0.25f, manager->GetMusicPlayLists().at("music1")->mVolume);
  EXPECT_FLOAT_EQ(1.0f, manager->GetSoundPlayLists().at("sound")->mVolume);
  EXPECT_FLOAT_EQ(0.75f, manager->GetSoundPlayLists().at("voice")->mVolume);
  manager->PlayMusic("mainmenu");
  RunFor(
      5.0f, [&](float dt) { manager->Update(dt); }, 0.125f);
  EXPECT_FLOAT_EQ(0.25f, S("m/menu")->gain);
  manager->SetMusicVolume(1.5f);
  manager->Update(0.125f);
  EXPECT_FLOAT_EQ(1.0f, S("m/menu")->gain);
  EXPECT_FLOAT_EQ(1.5f, manager->mMusicVolume);
}

TEST_F(TSoundManagerTest, MusicByIdByListAndStopAll) {
  TSoundManager* manager = Load();
  manager->StartMusicPlayList("Music1", false);  // names are exact
  manager->StartMusicPlayList("voice", false);
  EXPECT_EQ(0, CountCalls("play"));
  manager->StartMusicPlayList("music1", false);
  EXPECT_EQ(1, S("m/g1")->plays);
  EXPECT_TRUE(manager->IsMusicPlaying("g1"));
  EXPECT_TRUE(manager->IsAnyMusicPlaying());
  EXPECT_FALSE(manager->IsMusicPlaying("mainmenu"));
  manager->PlayMusic("mainmenu");
  EXPECT_EQ("play m/menu loop gain=1.00", Calls()[Calls().size() - 2]);
  manager->StopAllMusic();
  RunFor(
      5.5f, [&](float dt) { manager->Update(dt); }, 0.125f);
  EXPECT_FALSE(manager->IsAnyMusicPlaying());
  EXPECT_EQ(1, CountCalls("stop m/menu"));
  EXPECT_EQ(1, CountCalls("stop m/g1"));
}

TEST_F(TSoundManagerTest, FocusPausesWhatPlaysAndResumesItWhereItWas) {
  TSoundManager* manager = Load();
  manager->PlaySound("click");
  manager->PlayMusic("mainmenu");
  manager->Update(0.125f);
  ClearCalls();
  manager->PauseAll(true);
  EXPECT_EQ((std::vector<std::string>{"pause s/click", "pause m/menu"}), Calls());
  EXPECT_FALSE(manager->IsSoundPlaying("click"));
  EXPECT_FALSE(manager->IsAnyMusicPlaying());
  ClearCalls();
  RunFor(
      3.0f, [&](float dt) { manager->Update(dt); }, 0.125f);
  EXPECT_TRUE(Calls().empty());  // nothing restarted, no fade moved
  manager->PauseAll(false);
  EXPECT_EQ((std::vector<std::string>{"resume s/click", "resume m/menu"}), Calls());
  EXPECT_TRUE(manager->IsSoundPlaying("click"));
  EXPECT_EQ(1, S("s/click")->plays);
  EXPECT_TRUE(manager->IsMusicPlaying("mainmenu"));
}

TEST_F(TSoundManagerTest, RemovedListStopsAndClosesItsSounds) {
  TSoundManager* manager = Load();
  manager->PlaySound("hello");
  manager->RemoveSoundPlayList("voice");
  manager->RemoveSoundPlayList("voice");
  EXPECT_FALSE(manager->GetSoundPlayList("voice"));
  EXPECT_EQ(1, CountCalls("stop v/hello"));
  EXPECT_EQ(1, CountCalls("release v/hello"));
  EXPECT_EQ(1, CountCalls("release v/both"));
  EXPECT_EQ(nullptr, S("v/hello"));
}

TEST_F(TSoundManagerTest, AudioThreadRunsForTheManagersLifeAndDeletionFreesEverything) {
  TSoundManager* manager = Load();
  ASSERT_NE(nullptr, manager->mAudioThread);
  ASSERT_TRUE(WaitFor([&] { return mRecord->passes >= 2; }, kHangMs));
  manager->PlayMusic("mainmenu");
  DeleteSoundManager();
  int passes = mRecord->passes;
  SleepMs(250);
  EXPECT_EQ(passes, mRecord->passes);  // the thread has ended
  EXPECT_TRUE(mRecord->shutDown);
  EXPECT_FALSE(HasSoundEngine());
  // Every stream was released by its entry before the engine shut down.
  EXPECT_EQ(8, CountCalls("release"));
  mFake = nullptr;
}

TEST_F(TSoundManagerTest, OnceShutdownHasBegunNothingIsMadeAgain) {
  GetSoundManager();
  SetShuttingDown(true);
  DeleteSoundManager();
  EXPECT_EQ(nullptr, GetSoundManager());
  EXPECT_EQ(nullptr, GetSoundEngine());
  SetShuttingDown(false);
  mFake = nullptr;
}

}  // namespace
