// The scene layer's rooms on a 1366 x 768 software renderer, through the room runner (the way the
// main menu runs its room: load, prepare, show, then update and draw each frame):
//   BM_Room500Frame       one frame (update + draw) of a room of 500 objects, each moved by an
//                         effector (keyed tracks, random tracks, shakes with repeaters)
//   BM_Room500Update      the update of that frame alone
//   BM_MainMenuRoomLoad   loading and preparing the shipped "mainmenu.xml"
//   BM_MainMenuRoomFrame  one frame of the shipped room
//   BM_DeepPocketsState/N/L  saving (L 0) or loading (L 1) the state of a room whose N pockets
//                         are each opened from the one before; loading costs about what saving
//                         does (each nested block is copied and checked once per level)
// Runs in a private temporary folder holding a copy of the game's assets, so it needs no
// display. Targets: under 2 ms a frame of the shipped room, 50 ms to load it. The 500-object
// room's frame is measured without a target: SDL's software blending of 500 sprites is no
// screen of the game.
//
//   scene_bench --benchmark_filter=Room500
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <memory>
#include <random>
#include <sstream>
#include <string>

#include "app/TBaseBuffer.h"
#include "roomrunner/RoomRunner.h"
#include "scene/TPocket.h"
#include "scene/TRoom.h"

namespace {

namespace fs = std::filesystem;

class World {
 public:
  World() {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_Init(SDL_INIT_VIDEO);
    IMG_Init(IMG_INIT_PNG);
    std::random_device random;
    mRoot = fs::temp_directory_path() / ("vendira-scenebench-" + std::to_string(random()));
    fs::create_directories(mRoot / "run");
    fs::copy(fs::path(VENDIRA_SOURCE_DIR) / "assets", mRoot / "run" / "assets", fs::copy_options::recursive);
    mOldCwd = fs::current_path();
    fs::current_path(mRoot / "run");
  }
  ~World() {
    fs::current_path(mOldCwd);
    std::error_code ec;
    fs::remove_all(mRoot, ec);
  }

 private:
  fs::path mRoot;
  fs::path mOldCwd;
};

World& TheWorld() {
  static World world;
  return world;
}

// 500 objects of the sample room's pictures over the whole design space, each with an effector
// of its own: keyed x and alpha tracks, random angle or y tracks, and every tenth a shake.
std::string Room500() {
  const char* pictures[] = {"blob_red", "blob_yellow", "blob_blue", "star",
                            "pinwheel", "pot",         "bubble",    "bucket"};
  std::ostringstream xml;
  xml << "<room><Common name=\"bench\" folder=\"textures/mainmenu/\" StopPrevMusic=\"0\"/><Objects>\n";
  for (int i = 0; i < 500; ++i) {
    int x = 20 + (i * 37) % 1320;
    int y = 20 + (i * 53) % 720;
    xml << "<object id=\"o" << i << "\" name=\"" << pictures[i % 8] << "\" x=\"" << x << "\" y=\"" << y
        << "\" drawtype=\"1\" effector=\"e" << i << "\"/>\n";
  }
  xml << "</Objects>\n";
  for (int i = 0; i < 500; ++i) {
    int x = 20 + (i * 37) % 1320;
    if (i % 10 == 9) {
      xml << "<effector type=\"shake\" name=\"e" << i
          << "\"><repeater type=\"vartime\" time=\"1\" offset=\"0.5\"/>"
          << "</effector>\n";
    } else if (i % 3 == 0) {
      xml << "<effector type=\"random\" name=\"e" << i << "\" tracks=\"" << (i % 2 ? "a" : "y")
          << "\" relative=\"1\" minmax=\"-10,10\" changes=\"3\" dt=\"0.5\" tbc=\"0.25\"/>\n";
    } else {
      xml << "<effector name=\"e" << i << "\" loop=\"-1\"><key id=\"x\" time=\"0\" value=\"" << x
          << "\"/><key id=\"x\" time=\"2\" value=\"" << x + 40 << "\"/><key id=\"x\" time=\"4\" value=\"" << x
          << "\"/><key id=\"o\" time=\"0\" value=\"1\"/><key id=\"o\" time=\"2\" value=\"0.5\"/>"
          << "<key id=\"o\" time=\"4\" value=\"1\"/></effector>\n";
    }
  }
  xml << "</room>\n";
  return xml.str();
}

void BM_Room500Frame(benchmark::State& state) {
  TheWorld();
  TRoomRunner runner;
  runner.LoadRoomText(Room500(), "bench.xml");
  if (runner.GetRoom()->GetObjects().size() != 500) state.SkipWithError("the room did not load");
  runner.RunFrames(60);
  for (auto _ : state) runner.RunFrames(1);
}
BENCHMARK(BM_Room500Frame)->Unit(benchmark::kMillisecond);

// The scene layer's own share of that frame: the update alone (objects, effectors, repeaters).
void BM_Room500Update(benchmark::State& state) {
  TheWorld();
  TRoomRunner runner;
  runner.LoadRoomText(Room500(), "bench.xml");
  runner.RunFrames(60);
  for (auto _ : state) runner.GetRoom()->Update(1.0f / 60.0f);
}
BENCHMARK(BM_Room500Update)->Unit(benchmark::kMillisecond);

void BM_MainMenuRoomLoad(benchmark::State& state) {
  TheWorld();
  TRoomRunner runner;  // the renderer and the hooks; the rooms below are the menu's own kind
  for (auto _ : state) {
    auto room = std::make_unique<TRoom>();
    room->LoadFile("mainmenu.xml");
    room->LoadObjectsResources(0);
    state.PauseTiming();
    if (room->GetObjects().empty()) state.SkipWithError("mainmenu.xml did not load");
    room.reset();  // its textures leave the cache: every load reads the pictures again
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MainMenuRoomLoad)->Unit(benchmark::kMillisecond);

void BM_MainMenuRoomFrame(benchmark::State& state) {
  TheWorld();
  TRoomRunner runner;
  runner.LoadRoomAsset("mainmenu.xml");
  runner.RunFrames(60);
  for (auto _ : state) runner.RunFrames(1);
}
BENCHMARK(BM_MainMenuRoomFrame)->Unit(benchmark::kMillisecond);

}  // namespace

// A room whose pockets are each opened from an object of the one before, all open.
void BM_DeepPocketsState(benchmark::State& state) {
  TheWorld();
  const int depth = static_cast<int>(state.range(0));
  std::string xml = R"(<room><Common name="hall"/><Objects>
    <object id="o0" x="10" y="10" w="10" h="10" pocket="p1"/></Objects><pockets>)";
  for (int i = 1; i <= depth; ++i) {
    xml += "<pocket name=\"p" + std::to_string(i) + "\" appeartime=\"0\" disappeartime=\"0\">";
    xml += "<object id=\"o" + std::to_string(i) + "\" x=\"10\" y=\"10\" w=\"10\" h=\"10\" pocket=\"p" +
           std::to_string(i + 1) + "\"/>";
  }
  for (int i = 1; i <= depth; ++i) xml += "</pocket>";
  xml += "</pockets></room>";
  TRoomRunner runner;
  runner.LoadRoomText(xml);
  TRoom* space = runner.GetRoom();
  for (int i = 1; i <= depth; ++i) {
    TPocket* next = space->FindPocket("p" + std::to_string(i));
    if (!next) break;
    OpenPocket(*space, next, 0, 0);
    space = next;
  }
  TBufferBin saved;
  runner.GetRoom()->SaveState(saved);
  const bool load = state.range(1) != 0;
  for (auto _ : state) {
    if (load) {
      TBufferBin copy(saved);
      benchmark::DoNotOptimize(runner.GetRoom()->LoadState(copy));
    } else {
      TBufferBin out;
      runner.GetRoom()->SaveState(out);
      benchmark::DoNotOptimize(out.Data().size());
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(saved.Data().size()));
}
// Second argument: 1 loads the state, 0 saves it (loading should cost about what saving does).
BENCHMARK(BM_DeepPocketsState)->ArgsProduct({{60, 120, 240}, {0, 1}})->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
