// Finding things by name as rooms ask for them, at growing sizes; each row should grow with N,
// not N squared:
//   BM_RoomFlagsShown/N     a room whose "flagsshow" list posts N delayed game events, loaded and
//                           shown through the room runner (each post asks the pending list)
//   BM_RoomStatesShown/N    a room whose "statesshow" list adds N flags to the runner's profile
//   BM_ProfileFlags/N       the player's profile: N flags added, each asked for, N / 5 keys set
//   BM_SoundsByName/N       one sound list of N sounds, each played and stopped by its id
//   BM_SoundListsByName/N   N sound lists of one sound each, each sound played and stopped by id
//   BM_ItemsListDropped/N   an items list of N entries that start waiting, one slot: N - 1 go
// The sounds are loaded without their files (nothing plays): the rows measure the finding.
//
//   ALSOFT_DRIVERS=null names_bench
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <tinyxml.h>

#include <cstdio>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "app/sound/TSoundManager.h"
#include "game/TUserInfo.h"
#include "roomrunner/RoomRunner.h"
#include "scene/ItemsList.h"

namespace {

std::string Name(const char* prefix, int64_t i) {
  char digits[24];
  std::snprintf(digits, sizeof digits, "%07lld", static_cast<long long>(i));
  return prefix + std::string(digits);
}

// The runner's lines go nowhere.
class NullBuffer : public std::streambuf {
 protected:
  int overflow(int c) override { return c; }
};

void ShowRoom(benchmark::State& state, const std::string& room) {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  SDL_Init(SDL_INIT_VIDEO);
  NullBuffer buffer;
  std::ostream out(&buffer);
  for (auto _ : state) {
    TRoomRunner runner(&out);
    benchmark::DoNotOptimize(runner.LoadRoomText(room));
  }
}

void BM_RoomFlagsShown(benchmark::State& state) {
  std::string flags;
  for (int64_t i = 0; i < state.range(0); ++i) flags += (i ? "," : "") + Name("f", i) + ".500";
  ShowRoom(state, "<room><Common name=\"hall\" flagsshow=\"" + flags + "\"/></room>");
}
BENCHMARK(BM_RoomFlagsShown)->Arg(10000)->Arg(20000)->Arg(40000)->Arg(80000)->Unit(benchmark::kMillisecond);

void BM_RoomStatesShown(benchmark::State& state) {
  std::string states;
  for (int64_t i = 0; i < state.range(0); ++i) states += (i ? "," : "") + Name("c", i % 100) + "." + Name("v", i);
  ShowRoom(state, "<room><Common name=\"hall\" statesshow=\"" + states + "\"/></room>");
}
BENCHMARK(BM_RoomStatesShown)->Arg(10000)->Arg(20000)->Arg(40000)->Arg(80000)->Unit(benchmark::kMillisecond);

void BM_ProfileFlags(benchmark::State& state) {
  const int64_t n = state.range(0);
  for (auto _ : state) {
    TUserInfo info;
    for (int64_t i = 0; i < n; ++i) info.AddFlag("IHelpShown", Name("tip", i));
    bool all = true;
    for (int64_t i = 0; i < n; ++i) all = all && info.HasFlagValue("IHelpShown", Name("tip", i));
    for (int64_t i = 0; i < n / 5; ++i) info.SetFlag(Name("key", i), "1");
    benchmark::DoNotOptimize(all);
  }
}
BENCHMARK(BM_ProfileFlags)->Arg(10000)->Arg(20000)->Arg(40000)->Arg(80000)->Unit(benchmark::kMillisecond);

// n sounds of the ids prefix + number, as one list's element or each in an element of its own.
void ParseSounds(TiXmlDocument& document, int64_t n, const char* prefix, bool eachInItsOwnList) {
  std::string text = "<r>";
  for (int64_t i = 0; i < n; ++i) {
    const std::string sound = "<sound id=\"" + Name(prefix, i) + "\" name=\"x\"/>";
    text += eachInItsOwnList ? "<l>" + sound + "</l>" : sound;
  }
  document.Parse((text + "</r>").c_str());
}

void PlayAndStopEach(benchmark::State& state, TSoundManager& manager, const char* prefix) {
  const int64_t n = state.range(0);
  for (auto _ : state) {
    for (int64_t i = 0; i < n; ++i) {
      const std::string id = Name(prefix, i);
      manager.PlaySound(id);
      manager.StopSound(id);
    }
  }
}

void BM_SoundsByName(benchmark::State& state) {
  TiXmlDocument document;
  ParseSounds(document, state.range(0), "s", false);
  TSoundManager manager;
  manager.AddSoundPlayList("sounds", document.RootElement(), "sound", false, 0);
  manager.GetSoundPlayList("sounds")->mLoaded = true;
  PlayAndStopEach(state, manager, "s");
}
BENCHMARK(BM_SoundsByName)->Arg(5000)->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);

void BM_SoundListsByName(benchmark::State& state) {
  TiXmlDocument document;
  ParseSounds(document, state.range(0), "s", true);
  TSoundManager manager;
  int64_t n = 0;
  for (const TiXmlElement* l = document.RootElement()->FirstChildElement(); l; l = l->NextSiblingElement()) {
    manager.AddSoundPlayList(Name("list", n), l, "sound", false, 0);
    manager.GetSoundPlayList(Name("list", n++))->mLoaded = true;
  }
  PlayAndStopEach(state, manager, "s");
}
BENCHMARK(BM_SoundListsByName)->Arg(5000)->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);

struct WaitingEntry : TItemsListEntry {
  bool Update(float) override { return false; }
  void LoadFromXml(const TiXmlElement*, const std::string&) override { mWaiting = true; }
};
struct WaitingService : TItemsService {
  TItemsListEntry* CreateEntry(const std::string&) override { return new WaitingEntry(); }
};

void BM_ItemsListDropped(benchmark::State& state) {
  std::string text = "<list rows=\"1\" cols=\"1\">";
  for (int64_t i = 0; i < state.range(0); ++i) text += "<item/>";
  TiXmlDocument document;
  document.Parse((text + "</list>").c_str());
  WaitingService service;
  SetItemsService(&service);
  for (auto _ : state) {
    ItemsList list;
    list.LoadFromXml(document.RootElement());
    benchmark::DoNotOptimize(list.GetEntries().size());
  }
  SetItemsService(nullptr);
}
BENCHMARK(BM_ItemsListDropped)->Arg(25000)->Arg(50000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
