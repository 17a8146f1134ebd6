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
//   BM_RoomOfToolsLoad/N  loading (and releasing) a room description of N tools; up to the
//                         room's bound of 10,000 the tools load, and the cost grows with N,
//                         not N squared (tools are found by id through an index). 120,000
//                         tools are refused by the bound, after one count of the description.
//   BM_LoadToolsList/N    the tool loader alone on N tools, past the bound (120,000 included):
//                         linear in N
//   BM_RoomOfEffectorsLoad/N  loading and releasing a room of N objects, each with an effector
//                         of its own (binding each object to its effector)
//   BM_RoomOfPocketsLoad/N/C  loading and releasing a room of N objects, each linked to a pocket
//                         of its own, with "settoolstoopenpocketauto" (C 1) or without (C 0):
//                         each object learns its pocket's tools at about the cost of the rest
//   BM_RoomLookups/N      every object of a room of N objects (each with a child, and N / 10
//                         pockets holding as many more) looked up by name once, and every
//                         pocket: linear in N (each name is one lookup in the room's index)
//   BM_ChildMoves/N       in that room of N objects, a child moved from one object to another
//                         and looked up again (a weight moved by a click): the same at every N
//                         (the index follows the move instead of being made again)
//   BM_GunBallsUpdate/N   the update of a room of N gun balls whose barrier is not there (each
//                         looked for once, as it is read): linear in N
//   BM_NestedPockets/D/W  pockets nested D deep, two objects of each level linking the next:
//                         the tools to open them collected (W 0) or a hint asked (W 1); each
//                         pocket is collected once, so the cost grows with D, not 2 to the D
//   BM_UnlocksInOneFrame/N/K  a room of N timers firing in its first frame, each unlocking a
//                         door, with "settoolstoopenpocketauto" (K 1) or without (K 0): about
//                         the same (each unlock gathers again only the pockets it changed)
//   BM_PocketsPrepare/N   preparing and releasing a room of N pockets prepared with it and N
//                         tools: the room's tools are walked once, not once per pocket
//   BM_ToolsToClose/N     a pocket naming N tools to close it, with N objects: one completed
//                         tools entry (the draw list walked once, not once per name)
//   BM_RoomOfAnimationFilesLoad/N/F  loading and releasing a room of N objects, each naming an
//                         effector of its own, the effectors in N animation files (F 1) or in
//                         the room itself (F 0): the files cost about their reading, in step
//                         with N (the objects are indexed by effector name once, not per file)
//   BM_RoomOfCopiesLoad/N/K  loading and releasing a room of N objects naming one effector of K
//                         keys (each object runs a copy; the copies share the keys): about the
//                         same for K 1 and K 4,000
//   BM_RoomOfRepeatedCopiesLoad/N/R  loading and releasing a room of N objects naming one
//                         effector, with a "vartime" repeater (R 1) or without (R 0): the
//                         copies join and leave the repeater they share in step with N
// Runs in a private temporary folder holding a copy of the game's assets, so it needs no
// display. Targets: under 2 ms a frame of the shipped room, 50 ms to load it. The 500-object
// room's frame is measured without a target: SDL's software blending of 500 sprites is no
// screen of the game.
//
//   scene_bench --benchmark_filter=Room500
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_image.h>
#include <tinyxml.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/TBaseBuffer.h"
#include "roomrunner/RoomRunner.h"
#include "scene/TObject.h"
#include "scene/TPocket.h"
#include "scene/TRoom.h"
#include "scene/TRoomActions.h"
#include "scene/TTool.h"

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

// A room of n tools in its "tools", each with its own id (120,000 of them make a 2.3 MB file).
std::string RoomOfTools(int n) {
  std::string xml = "<room><Common name=\"tools\"/><tools>\n";
  xml.reserve(static_cast<size_t>(n) * 20 + 64);
  for (int i = 0; i < n; ++i) xml += "<tool id=\"t" + std::to_string(i) + "\"/>\n";
  return xml + "</tools></room>\n";
}

void BM_RoomOfToolsLoad(benchmark::State& state) {
  TheWorld();
  const int n = static_cast<int>(state.range(0));
  const std::string xml = RoomOfTools(n);
  TRoomRunner runner;
  for (auto _ : state) {
    runner.LoadRoomText(xml, "tools.xml");
    const size_t loaded = GlobalTools().Size();
    ClearGlobalTools();  // the application's tool list outlives rooms: empty it for the next load
    if (n <= 10000 && loaded != static_cast<size_t>(n)) state.SkipWithError("the tools did not load");
    if (n > 10000 && loaded != 0) state.SkipWithError("the bound did not refuse the tools");
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * n);
}
BENCHMARK(BM_RoomOfToolsLoad)
    ->Arg(1000)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(120000)
    ->Unit(benchmark::kMillisecond);

// The tool loader alone, past the room's bound: the "tools" of a parsed description read into a
// tool list (each id looked up among those before it) and released.
void BM_LoadToolsList(benchmark::State& state) {
  TheWorld();
  const int n = static_cast<int>(state.range(0));
  TiXmlDocument document;
  document.Parse(RoomOfTools(n).c_str());
  for (auto _ : state) {
    TToolList list;
    LoadTools(list, document.RootElement(), false, "tools");
    if (list.Size() != static_cast<size_t>(n)) state.SkipWithError("the tools did not load");
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * n);
}
BENCHMARK(BM_LoadToolsList)->Arg(15000)->Arg(30000)->Arg(60000)->Arg(120000)->Unit(benchmark::kMillisecond);

// A room of n objects, each moved by an effector of its own.
std::string RoomOfEffectors(int n) {
  std::string xml = "<room><Common name=\"effectors\"/><Objects>\n";
  for (int i = 0; i < n; ++i)
    xml += "<object id=\"o" + std::to_string(i) + "\" x=\"10\" y=\"10\" effector=\"e" + std::to_string(i) +
           "\"/>\n";
  xml += "</Objects>\n";
  for (int i = 0; i < n; ++i)
    xml += "<effector name=\"e" + std::to_string(i) +
           "\" loop=\"-1\"><key id=\"x\" time=\"0\" value=\"10\"/><key id=\"x\" time=\"1\" "
           "value=\"50\"/></effector>\n";
  return xml + "</room>\n";
}

void BM_RoomOfEffectorsLoad(benchmark::State& state) {
  TheWorld();
  const int n = static_cast<int>(state.range(0));
  const std::string xml = RoomOfEffectors(n);
  for (auto _ : state) {
    auto room = std::make_unique<TRoom>();
    TiXmlDocument document;
    document.Parse(xml.c_str());
    room->mFileName = "effectors.xml";
    room->LoadRoot(document.RootElement());
    if (room->GetObjects().size() != static_cast<size_t>(n) ||
        room->mEffectors.size() != static_cast<size_t>(n))
      state.SkipWithError("the room did not load");
    room.reset();  // release
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * n);
}
BENCHMARK(BM_RoomOfEffectorsLoad)->Arg(1000)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);

// A room of n objects, each linked to a pocket of its own that holds an object with a tool.
std::string RoomOfPockets(int n, bool collect) {
  std::string xml = std::string("<room><Common name=\"pockets\" settoolstoopenpocketauto=\"") +
                    (collect ? "1" : "0") + "\"/><Objects>\n";
  for (int i = 0; i < n; ++i)
    xml += "<object id=\"o" + std::to_string(i) + "\" x=\"10\" y=\"10\" pocket=\"p" + std::to_string(i) + "\"/>\n";
  xml += "</Objects><pockets>\n";
  for (int i = 0; i < n; ++i)
    xml += "<pocket name=\"p" + std::to_string(i) + "\"><object id=\"g" + std::to_string(i) +
           "\" x=\"20\" y=\"20\" tool=\"t" + std::to_string(i) + "\"/></pocket>\n";
  return xml + "</pockets></room>\n";
}

void BM_RoomOfPocketsLoad(benchmark::State& state) {
  TheWorld();
  const int n = static_cast<int>(state.range(0));
  const bool collect = state.range(1) != 0;
  const std::string xml = RoomOfPockets(n, collect);
  for (auto _ : state) {
    auto room = std::make_unique<TRoom>();
    TiXmlDocument document;
    document.Parse(xml.c_str());
    room->mFileName = "pockets.xml";
    room->LoadRoot(document.RootElement());
    if (room->mPockets.size() != static_cast<size_t>(n) ||
        (collect && room->GetObjects().back()->mToolToOpenPocket.size() != 1))
      state.SkipWithError("the room did not load");
    room.reset();  // release
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * n);
}
// Second argument: 1 with "settoolstoopenpocketauto" (each object learns its pocket's tools),
// 0 without; both grow with n.
BENCHMARK(BM_RoomOfPocketsLoad)
    ->ArgsProduct({{10000, 20000, 40000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// A room of n objects, each with a child, and n / 10 pockets of ten objects each.
std::string RoomOfNames(int n) {
  std::string xml = "<room><Common name=\"names\"/><Objects>\n";
  for (int i = 0; i < n; ++i)
    xml += "<object id=\"o" + std::to_string(i) + "\"><object id=\"c" + std::to_string(i) + "\"/></object>\n";
  xml += "</Objects><pockets>\n";
  for (int p = 0; p < n / 10; ++p) {
    xml += "<pocket name=\"p" + std::to_string(p) + "\">";
    for (int i = 0; i < 10; ++i) xml += "<object id=\"q" + std::to_string(p * 10 + i) + "\"/>";
    xml += "</pocket>\n";
  }
  return xml + "</pockets></room>\n";
}

void BM_RoomLookups(benchmark::State& state) {
  TheWorld();
  const int n = static_cast<int>(state.range(0));
  TRoom room;
  TiXmlDocument document;
  document.Parse(RoomOfNames(n).c_str());
  room.mFileName = "names.xml";
  room.LoadRoot(document.RootElement());
  std::vector<std::string> names;
  for (int i = 0; i < n; ++i) {
    for (const char* prefix : {"o", "c", "q", "x"}) names.push_back(prefix + std::to_string(i));
  }
  for (auto _ : state) {
    int found = 0;
    for (const std::string& name : names) found += room.FindObject(name) ? 1 : 0;
    for (int p = 0; p < n / 10; ++p) found += room.FindPocket("p" + std::to_string(p)) ? 1 : 0;
    if (found != 3 * n + n / 10) state.SkipWithError("a name was not found");
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(names.size()));
}
void BM_ChildMoves(benchmark::State& state) {
  TheWorld();
  const int n = static_cast<int>(state.range(0));
  TRoom room;
  TiXmlDocument document;
  document.Parse(RoomOfNames(n).c_str());
  room.mFileName = "names.xml";
  room.LoadRoot(document.RootElement());
  TObject* from = room.FindObject("o" + std::to_string(n / 3));
  TObject* to = room.FindObject("o" + std::to_string(2 * n / 3));
  const std::string name = "c" + std::to_string(n / 3);
  for (auto _ : state) {
    TObject* moved = room.FindObject(name);
    if (!moved || !from->RemoveChild(moved)) state.SkipWithError("the child was not found");
    to->AddChild(moved);
    std::swap(from, to);
  }
}
BENCHMARK(BM_ChildMoves)->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_RoomLookups)->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);

void BM_GunBallsUpdate(benchmark::State& state) {
  TheWorld();
  const int n = static_cast<int>(state.range(0));
  std::string xml = "<room><Common name=\"balls\"/><Objects>\n";
  for (int i = 0; i < n; ++i)
    xml += "<object type=\"gun_ball\" id=\"b" + std::to_string(i) + "\" barrier=\"none\"/>\n";
  xml += "</Objects></room>\n";
  TRoomRunner runner;
  runner.LoadRoomText(xml, "balls.xml");
  if (runner.GetRoom()->GetObjects().size() != static_cast<size_t>(n)) state.SkipWithError("the room did not load");
  for (auto _ : state) runner.GetRoom()->Update(1.0f / 60.0f);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * n);
}
BENCHMARK(BM_GunBallsUpdate)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Pockets p1 to pD, each inside the one before; two objects of the room and of each pocket but
// the last link the next one, each pocket holds a tool, the last one work with a tool.
std::string NestedPockets(int depth) {
  std::string xml = R"(<room><Common name="nest"/><Objects><object id="a0" pocket="p1"/>)"
                    R"(<object id="b0" pocket="p1"/></Objects><pockets>)";
  for (int d = 1; d <= depth; ++d) {
    const std::string n = std::to_string(d), next = std::to_string(d + 1);
    xml += "<pocket name=\"p" + n + "\"><object id=\"w" + n + "\" tool=\"k" + n + "\"/>";
    xml += d < depth ? "<object id=\"a" + n + "\" pocket=\"p" + next + "\"/><object id=\"b" + n +
                           "\" pocket=\"p" + next + "\"/>"
                     : std::string("<object id=\"last\" tools=\"key\"/>");
  }
  for (int d = 1; d <= depth; ++d) xml += "</pocket>";
  return xml + "</pockets><tools><tool id=\"key\"/></tools></room>";
}

void BM_NestedPockets(benchmark::State& state) {
  TheWorld();
  const int depth = static_cast<int>(state.range(0));
  const bool hint = state.range(1) != 0;
  TRoomRunner runner;
  runner.LoadRoomText(NestedPockets(depth), "nest.xml");
  TRoom* room = runner.GetRoom();
  for (auto _ : state) {
    if (hint) {
      benchmark::DoNotOptimize(room->ShowHint());
    } else {
      // A whole collection each time, as at the end of loading.
      room->mToolsToOpen.reset();
      room->CollectToolsToOpenPockets();
    }
  }
  if (!hint && room->FindObject("a0")->mToolToOpenPocket != std::vector<std::string>{"k1"})
    state.SkipWithError("the tools were not collected");
  if (hint && !room->HasHintTargets()) state.SkipWithError("the hint found no work");
}
BENCHMARK(BM_NestedPockets)->ArgsProduct({{20, 40, 80}, {0, 1}})->Unit(benchmark::kMicrosecond);

void BM_UnlocksInOneFrame(benchmark::State& state) {
  TheWorld();
  const int n = static_cast<int>(state.range(0));
  std::string xml = std::string("<room><Common name=\"timers\"") +
                    (state.range(1) ? " settoolstoopenpocketauto=\"1\"" : "") +
                    "/><Objects><object id=\"chest\" pocket=\"box\"/>\n";
  for (int i = 0; i < n; ++i) {
    const std::string id = std::to_string(i);
    xml += "<object type=\"timer\" id=\"t" + id + "\" time=\"0\" active=\"1\" uac=\"d" + id + "\"/>";
    xml += "<object id=\"d" + id + "\" locked=\"1\"/>\n";
  }
  xml += "</Objects><pockets><pocket name=\"box\"><object id=\"key\" tool=\"k\"/></pocket></pockets></room>\n";
  for (auto _ : state) {
    state.PauseTiming();
    auto runner = std::make_unique<TRoomRunner>();
    runner->LoadRoomText(xml, "timers.xml");
    state.ResumeTiming();
    runner->GetRoom()->Update(1.0f / 60.0f);
    state.PauseTiming();
    TObject* door = runner->GetRoom()->FindObject("d" + std::to_string(n - 1));
    if (!door || door->IsLocked()) state.SkipWithError("the doors were not unlocked");
    runner.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_UnlocksInOneFrame)->ArgsProduct({{5000, 10000, 20000}, {0, 1}})->Unit(benchmark::kMillisecond);

void BM_PocketsPrepare(benchmark::State& state) {
  TheWorld();
  const int n = static_cast<int>(state.range(0));
  std::string xml = "<room><Common name=\"prepare\"/><Objects><object id=\"o\"/></Objects><pockets>\n";
  for (int i = 0; i < n; ++i)
    xml += "<pocket name=\"p" + std::to_string(i) + "\" loadtexturesonloadowner=\"1\"><object id=\"in" +
           std::to_string(i) + "\"/></pocket>\n";
  xml += "</pockets><tools>\n";
  for (int i = 0; i < n; ++i) xml += "<tool id=\"t" + std::to_string(i) + "\"/>\n";
  xml += "</tools></room>\n";
  TRoomRunner runner;
  runner.LoadRoomText(xml, "prepare.xml");
  TRoom* room = runner.GetRoom();
  if (room->mPockets.size() != static_cast<size_t>(n) || GlobalTools().Size() != static_cast<size_t>(n))
    state.SkipWithError("the room did not load");
  for (auto _ : state) {
    room->FreeObjectsResources();
    room->LoadObjectsResources(0);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * n);
}
BENCHMARK(BM_PocketsPrepare)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ToolsToClose(benchmark::State& state) {
  TheWorld();
  const int n = static_cast<int>(state.range(0));
  std::string names, objects;
  for (int i = 0; i < n; ++i) {
    names += (i ? "," : "") + std::string("t") + std::to_string(i);
    objects += "<object id=\"s" + std::to_string(i) + "\" tools=\"t" + std::to_string(i) + "\"/>";
  }
  const std::string xml = "<room><Common name=\"close\"/><pockets><pocket name=\"box\" toolstoclosepocket=\"" +
                          names + "\">" + objects + "</pocket></pockets></room>";
  TRoomRunner runner;
  runner.LoadRoomText(xml, "close.xml");
  TPocket* box = runner.GetRoom()->FindPocket("box");
  if (!box || box->GetObjects().size() != static_cast<size_t>(n)) state.SkipWithError("the room did not load");
  TObject* first = box->GetObjects().front();
  for (auto _ : state) RoomToolsEntriesDone(*box, first->mToolsEntries, first);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * n);
}
BENCHMARK(BM_ToolsToClose)->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);

// Loads and releases a room description, checking it made n objects and `effectors` effectors.
void LoadAndRelease(benchmark::State& state, const std::string& xml, size_t n, size_t effectors) {
  for (auto _ : state) {
    auto room = std::make_unique<TRoom>();
    TiXmlDocument document;
    document.Parse(xml.c_str());
    room->mFileName = "bench.xml";
    room->LoadRoot(document.RootElement());
    if (room->GetObjects().size() != n || room->mEffectors.size() != effectors)
      state.SkipWithError("the room did not load");
    room.reset();  // release
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(n));
}

void BM_RoomOfAnimationFilesLoad(benchmark::State& state) {
  TheWorld();
  const int n = static_cast<int>(state.range(0));
  const bool files = state.range(1) != 0;
  auto effector = [](int i) {
    return "<effector name=\"e" + std::to_string(i) +
           "\" loop=\"-1\"><key id=\"x\" time=\"0\" value=\"10\"/><key id=\"x\" time=\"1\" "
           "value=\"50\"/></effector>";
  };
  std::string xml = "<room><Common name=\"anims\"";
  if (files) {
    const fs::path folder = fs::path("assets") / "benchanims";
    fs::create_directories(folder);
    xml += " animfiles=\"";
    for (int i = 0; i < n; ++i) {
      const std::string name = "a" + std::to_string(i) + ".xml";
      std::ofstream(folder / name) << "<anim>" << effector(i) << "</anim>";
      xml += (i ? ",benchanims/" : "benchanims/") + name;
    }
    xml += "\"";
  }
  xml += "/><Objects>\n";
  for (int i = 0; i < n; ++i)
    xml += "<object id=\"o" + std::to_string(i) + "\" x=\"10\" y=\"10\" effector=\"e" + std::to_string(i) +
           "\"/>\n";
  xml += "</Objects>\n";
  if (!files)
    for (int i = 0; i < n; ++i) xml += effector(i) + "\n";
  LoadAndRelease(state, xml + "</room>\n", static_cast<size_t>(n), static_cast<size_t>(n));
}
// Second argument: 1 puts each effector in an animation file of its own, 0 in the room.
BENCHMARK(BM_RoomOfAnimationFilesLoad)
    ->ArgsProduct({{1250, 2500, 5000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// n objects naming one effector: its description, and the objects.
std::string RoomOfCopies(int n, const std::string& effector) {
  std::string xml = "<room><Common name=\"copies\"/><Objects>\n";
  for (int i = 0; i < n; ++i)
    xml += "<object id=\"o" + std::to_string(i) + "\" x=\"10\" y=\"10\" effector=\"e\"/>\n";
  return xml + "</Objects>\n" + effector + "</room>\n";
}

void BM_RoomOfCopiesLoad(benchmark::State& state) {
  TheWorld();
  const int n = static_cast<int>(state.range(0));
  const int keys = static_cast<int>(state.range(1));
  std::string effector = "<effector name=\"e\" loop=\"-1\">";
  for (int k = 0; k < keys; ++k)
    effector += "<key id=\"x\" time=\"" + std::to_string(k) + "\" value=\"" + std::to_string(k % 7) + "\"/>";
  LoadAndRelease(state, RoomOfCopies(n, effector + "</effector>\n"), static_cast<size_t>(n),
                 static_cast<size_t>(n));
}
// Second argument: the keys of the one effector.
BENCHMARK(BM_RoomOfCopiesLoad)->ArgsProduct({{2000, 4000, 8000}, {1, 4000}})->Unit(benchmark::kMillisecond);

void BM_RoomOfRepeatedCopiesLoad(benchmark::State& state) {
  TheWorld();
  const int n = static_cast<int>(state.range(0));
  const bool repeater = state.range(1) != 0;
  const std::string effector =
      std::string("<effector name=\"e\" play=\"0\"><key id=\"o\" time=\"0\" value=\"1\"/>") +
      "<key id=\"o\" time=\"0.5\" value=\"0\"/>" + (repeater ? "<repeater time=\"1\" offset=\"0.5\"/>" : "") +
      "</effector>\n";
  LoadAndRelease(state, RoomOfCopies(n, effector), static_cast<size_t>(n), static_cast<size_t>(n));
}
// Second argument: 1 with a "vartime" repeater, which every copy shares, 0 without.
BENCHMARK(BM_RoomOfRepeatedCopiesLoad)
    ->ArgsProduct({{20000, 40000, 80000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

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
