// Full frames of the game screen: the window manager's update and drawing of the game screen
// with its board (picture, colour table, widgets, labels) on a 1366 x 768 software renderer,
// for pictures of 30 x 30, 100 x 100 and 200 x 200 cells, once fitted into the view and once
// zoomed in to the cells' own size, where only the cells in view are drawn. Runs on the
// game's own assets in a private temporary folder, so it needs no display.
//
// A second set of frames paints one cell before each frame, so the picture's view cache draws
// again (only the cells around the painted one) every time.
//
// Big pictures of 64 x 64, 256 x 256 and 1024 x 1024 cells, beside a 10 x 8 one: opening the
// level (building the picture, then the frame that first shows it), the memory a cell takes
// above the small level's, and the level map's thumbnail of the picture.
//
//   board_bench --benchmark_filter=GameScreenFrame
//   board_bench --benchmark_filter='BigPicture'
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <filesystem>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "app/DisplayState.h"
#include "app/EngineServices.h"
#include "app/FrameLoop.h"
#include "app/TRenderer.h"
#include "app/platform/Clock.h"
#include "app/TFile.h"
#include "app/platform/TLog.h"
#include "app/TSettings.h"
#include "app/TTermTable.h"
#include "app/platform/TPlatform.h"
#include "game/BoardSounds.h"
#include "game/TBoardMahjong.h"
#include "game/TDifficultySettings.h"
#include "game/TMosaicStar.h"
#include "game/TMySettings.h"
#include "game/TPaintByNumberItem.h"
#include "game/TStageInfo.h"
#include "game/TTileset.h"
#include "game/TUserInfo.h"
#include "game/screens/TMapWindow.h"
#include "game/screens/TRoomWindow.h"
#include "graphics/RenderContext.h"
#include "graphics/fonts/TFontRegistry.h"
#include "widgets/TMyWindowManager.h"
#include "widgets/TUIInfoHolder.h"
#include "widgets/WidgetServices.h"

namespace {

namespace fs = std::filesystem;

// The heap the program holds: every C++ allocation and every SDL one (surfaces, the software
// renderer's textures), counted as they are made and freed, and its peak since the last reset.
struct THeapCount {
  std::atomic<long long> live{0};
  std::atomic<long long> peak{0};
};
THeapCount& Heap() {
  static THeapCount count;
  return count;
}
void ResetPeakHeap() { Heap().peak = Heap().live.load(); }

// Every block carries its size in front of it, so that a free knows what it gives back.
constexpr size_t kHeapHeader = 16;

// Kept out of line: inlined into a library's allocation, the header arithmetic reads to the
// compiler as a free of memory it did not allocate.
[[gnu::noinline]] void* CountedAlloc(size_t size) {
  auto* block = static_cast<unsigned char*>(std::malloc(size + kHeapHeader));
  if (!block) return nullptr;
  *reinterpret_cast<size_t*>(block) = size;
  THeapCount& heap = Heap();
  const long long live = heap.live += static_cast<long long>(size);
  long long peak = heap.peak.load();
  while (live > peak && !heap.peak.compare_exchange_weak(peak, live)) {
  }
  return block + kHeapHeader;
}

[[gnu::noinline]] void CountedFree(void* pointer) {
  if (!pointer) return;
  unsigned char* block = static_cast<unsigned char*>(pointer) - kHeapHeader;
  Heap().live -= static_cast<long long>(*reinterpret_cast<size_t*>(block));
  std::free(block);
}

void* SDLCALL CountedSdlMalloc(size_t size) { return CountedAlloc(size); }
void* SDLCALL CountedSdlCalloc(size_t count, size_t size) {
  if (size != 0 && count > static_cast<size_t>(-1) / 2 / size) return nullptr;
  void* pointer = CountedAlloc(count * size);
  if (pointer) std::memset(pointer, 0, count * size);
  return pointer;
}
void* SDLCALL CountedSdlRealloc(void* pointer, size_t size) {
  if (!pointer) return CountedAlloc(size);
  const size_t old = *reinterpret_cast<size_t*>(static_cast<unsigned char*>(pointer) - kHeapHeader);
  void* moved = CountedAlloc(size);
  if (!moved) return nullptr;
  std::memcpy(moved, pointer, std::min(old, size));
  CountedFree(pointer);
  return moved;
}
void SDLCALL CountedSdlFree(void* pointer) { CountedFree(pointer); }

const int kSides[] = {30, 100, 200};
const int kColours = 12;
// The big pictures' levels follow kSides' in the stage: a 10 x 8 one, then square ones.
struct TBigPicture {
  int columns;
  int rows;
};
const TBigPicture kBigPictures[] = {{10, 8}, {64, 64}, {256, 256}, {1024, 1024}};
const int kFirstBigLevel = static_cast<int>(sizeof(kSides) / sizeof(kSides[0]));

std::string BigPictureName(const TBigPicture& picture) {
  return "big" + std::to_string(picture.columns) + "x" + std::to_string(picture.rows);
}

// A private copy of the game's assets with one picture per size in a stage of its own, a
// player, and a 1366 x 768 software renderer.
class World {
 public:
  World() {
    // Before SDL makes anything: its blocks are counted from the first.
    SDL_SetMemoryFunctions(CountedSdlMalloc, CountedSdlCalloc, CountedSdlRealloc, CountedSdlFree);
    std::random_device random;
    mRoot = fs::temp_directory_path() / ("vendira-bench-" + std::to_string(random()));
    fs::create_directories(mRoot / "run");
    fs::create_directories(mRoot / "data");
    fs::copy(fs::path(VENDIRA_SOURCE_DIR) / "assets", mRoot / "run/assets", fs::copy_options::recursive);
    setenv("XDG_DATA_HOME", (mRoot / "data").c_str(), 1);
    mOldCwd = fs::current_path();
    fs::current_path(mRoot / "run");
    TPlatform* platform = GetPlatform();
    platform->mGameName = "Vendira2";
    platform->mMakerName = "Norwend";
    platform->CreateUserFolders();

    std::string levels;
    for (int side : kSides) {
      std::string name = "bench" + std::to_string(side);
      WritePicture(side, side, "assets/textures/pics/" + name + ".png");
      levels += "<level filename='" + name + ".png' tileset='Classic' maxerrors='3' stars='complete'/>";
    }
    for (const TBigPicture& big : kBigPictures) {
      const std::string name = BigPictureName(big);
      WritePicture(big.columns, big.rows, "assets/textures/pics/" + name + ".png");
      levels += "<level filename='" + name + ".png' tileset='Classic' maxerrors='3' stars='complete'/>";
    }
    std::ofstream("assets/stages.xml")
        << "<root><stages folder='pics/'><stage>" << levels << "</stage></stages></root>";

    mSurface = SDL_CreateRGBSurfaceWithFormat(0, 1366, 768, 32, SDL_PIXELFORMAT_RGBA32);
    mRenderer = SDL_CreateSoftwareRenderer(mSurface);
    SetSdlRenderer(mRenderer);
    ResetDisplayState();

    // Silence: the frames are what is measured.
    SetBoardSoundHook([](const std::string&) {});
    SetWidgetSoundHook([](const std::string&) {});
    SetWidgetCursorHook([](const std::string&) {});
    GetTermTable()->Load("termins.xml");
    LoadInterfaceUIInfo();
    LoadFontRegistry("fonts.xml");
    RegisterStarRules();
    LoadStages();
    LoadTilesetList("tilesets/tilesets.xml");
    SetSettingsFactory(&CreateGameSettings);
    CreateSettings("mysettings")->AddUser("bench");
    TUserInfo* profile = GetUserInfo();
    profile->mDifficultyMode = 0;
    *profile->mDifficulty = TBasePaintByNumberSettings();
    profile->mDifficulty->usetimer = 1;
    profile->mDifficulty->secsperonecell = 1000.0f;  // the countdown runs but never ends here
    // Every tip seen: no tutorial over the board.
    for (const char* tip : {"TipMoveToPaint", "TipChangeColor", "TipScaleFit", "TipUseArrowsToScroll",
                            "TipUseRightMouse", "TipDoubleToFill"})
      profile->AddFlag("IHelpShown", tip);
  }
  ~World() {
    delete TMyWindowManager::InstanceIfExists();
    DeleteBoard();
    SetSdlRenderer(nullptr);
    SDL_DestroyRenderer(mRenderer);
    SDL_FreeSurface(mSurface);
    DeleteLog(false);
    fs::current_path(mOldCwd);
    std::error_code ignored;
    fs::remove_all(mRoot, ignored);
  }

  // Puts up a new game screen on level `level` of stage 0, its picture unpainted.
  TBoardMahjong* Open(int level) {
    if (level < kFirstBigLevel)
      RemoveFile("user:1/bench" + std::to_string(kSides[level]) + ".dat");
    else
      RemoveFile("user:1/" + BigPictureName(kBigPictures[level - kFirstBigLevel]) + ".dat");
    TUserInfo* profile = GetUserInfo();
    profile->GetCurrentModeRecord().mStage = 0;
    profile->GetCurrentModeRecord().mLevel = level;
    TMyWindowManager* windows = TMyWindowManager::Instance();
    if (!windows->GetMainStack().empty()) {
      TMyWindow* old = windows->GetMainStack().back();
      old->Hide();
      delete windows->CloseWindow(old);
    }
    windows->ShowWindow(new TRoomWindow(), false, 0);
    return PeekBoard();
  }

  SDL_Renderer* mRenderer = nullptr;

 private:
  // Diagonal stripes of twelve colours: every colour appears, numbers of every width.
  static void WritePicture(int width, int height, const std::string& path) {
    SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, width, height, 8, SDL_PIXELFORMAT_INDEX8);
    SDL_Color colors[kColours];
    for (int i = 0; i < kColours; ++i)
      colors[i] = SDL_Color{static_cast<Uint8>(20 * i), static_cast<Uint8>(250 - 15 * i),
                            static_cast<Uint8>((90 * i) % 256), 255};
    SDL_SetPaletteColors(image->format->palette, colors, 0, kColours);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        static_cast<uint8_t*>(image->pixels)[y * image->pitch + x] =
            static_cast<uint8_t>(((x + y) / 3) % kColours);
    IMG_SavePNG(image, path.c_str());
    SDL_FreeSurface(image);
  }

  fs::path mRoot;
  fs::path mOldCwd;
  SDL_Surface* mSurface = nullptr;
};

World& GetWorld() {
  static World world;
  return world;
}

// One frame as the program runs it: the window manager's update, then clear and draw.
void Frame(World& world) {
  TMyWindowManager* windows = TMyWindowManager::Instance();
  windows->Update(1.0f / 60.0f);
  SDL_SetRenderDrawColor(world.mRenderer, 0, 0, 0, 255);
  SDL_RenderClear(world.mRenderer);
  windows->Draw();
  SDL_RenderFlush(world.mRenderer);
}

// Arguments: the picture's index in kSides; 0 fitted, 1 zoomed to the cells' own size.
void BM_GameScreenFrame(benchmark::State& state) {
  World& world = GetWorld();
  const int side = kSides[state.range(0)];
  TBoardMahjong* board = world.Open(static_cast<int>(state.range(0)));
  if (!board || board->mPicture.GetRowCount() != side) {
    state.SkipWithError("the picture did not load");
    return;
  }
  if (state.range(1) == 1) board->mPicture.mZoom = std::min(1.0f, board->mPicture.mMaxZoom);
  Frame(world);  // the first frame loads what is drawn
  for (auto _ : state) Frame(world);
  state.SetLabel(std::to_string(side) + "x" + std::to_string(side) +
                 (state.range(1) ? " zoomed" : " fitted"));
}
BENCHMARK(BM_GameScreenFrame)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The same frames while the player paints: before every frame a click paints one more cell
// with the selected colour (row by row from the middle of the picture), which also saves the
// progress file as every stroke does. The picture's view is drawn again for each of them.
void BM_GameScreenFrameWhilePainting(benchmark::State& state) {
  World& world = GetWorld();
  const int side = kSides[state.range(0)];
  TBoardMahjong* board = world.Open(static_cast<int>(state.range(0)));
  if (!board || board->mPicture.GetRowCount() != side) {
    state.SkipWithError("the picture did not load");
    return;
  }
  TPaintByNumber& picture = board->mPicture;
  if (state.range(1) == 1) picture.mZoom = std::min(1.0f, picture.mMaxZoom);
  Frame(world);
  picture.UpdateOrigin();
  const float unit = picture.mZoom * static_cast<float>(picture.mCellSize);
  // The cells in view, row by row from the middle row.
  const TPaintRect& view = picture.mViewRect;
  auto first = [&](int origin, int from) {
    return std::max(0, static_cast<int>((from - origin) / unit) + 1);
  };
  auto last = [&](int origin, int to) {
    return std::min(side - 1, static_cast<int>((to - origin) / unit) - 1);
  };
  const int column0 = first(picture.mOriginX, view.x), column1 = last(picture.mOriginX, view.x + view.w);
  const int row0 = std::max(first(picture.mOriginY, view.y), side / 2);
  const int row1 = last(picture.mOriginY, view.y + view.h);
  const int columns = column1 - column0 + 1;
  const int rows = row1 - row0 + 1;
  int next = 0;
  const int redraws = board->mViewCache.mRedraws;
  const int partialRedraws = board->mViewCache.mPartialRedraws;
  for (auto _ : state) {
    const int row = row0 + (next / columns) % rows;
    const int column = column0 + next % columns;
    ++next;
    TMouseEvent at;
    at.x = at.screenX = picture.mOriginX + static_cast<int>((column + 0.5f) * unit);
    at.y = at.screenY = picture.mOriginY + static_cast<int>((row + 0.5f) * unit);
    at.buttons = 1;
    board->OnMouseDown(at);
    board->OnMouseUp(at);  // paints the cell and saves the progress
    Frame(world);
  }
  state.counters["view redraws"] = board->mViewCache.mRedraws - redraws;
  state.counters["of them partial"] = board->mViewCache.mPartialRedraws - partialRedraws;
  state.SetLabel(std::to_string(side) + "x" + std::to_string(side) +
                 (state.range(1) ? " zoomed" : " fitted"));
}
BENCHMARK(BM_GameScreenFrameWhilePainting)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300);

// ---- turns of the frame loop on pictures of 10 x 8 to 1024 x 1024 cells ----
//
// Each row runs the real frame loop (dry walk, frame records, damage, frames drawn only in the
// part that changed) on the kept-texture path, as a player's turns: an idle turn (nothing
// changes, no timer), a zoom step of the wheel, a pan step, and a turn of a drag that paints
// one more cell. Argument: the picture's index in kBigPictures.

class LoopServices : public TEngineServices {
 public:
  void DrawWindows() override { TMyWindowManager::Instance()->Draw(); }
  void HandleEvent(const TInputEvent&) override {}
};

// The frame loop's renderer record, services and clock for the length of a row.
class LoopRun {
 public:
  explicit LoopRun(World& world) : mSdl(world.mRenderer) {
    TRenderer* renderer = new TRenderer(world.mRenderer, false);
    renderer->mScreenPath = TScreenPath::kKeptTexture;
    SetRenderer(renderer);
    SetEngineServices(&mServices);
    UseManualClock(true, 1000);
    ResetFrameLoopState();
    SetLastTick(GetTicks());
  }
  ~LoopRun() {
    ResetFrameLoopState();
    UseManualClock(false);
    SetEngineServices(nullptr);
    // The other rows draw through the world's own renderer record, as it was before this row.
    SetRenderer(nullptr);
    SetSdlRenderer(mSdl);
  }
  // One turn of 16 ms: the windows' update (the application task's share), then the loop.
  static void Turn() {
    AdvanceManualTicks(16);
    TMyWindowManager::Instance()->Update(0.016f);
    RunFrameLoop();
  }

 private:
  SDL_Renderer* mSdl;
  LoopServices mServices;
};

// The level of kBigPictures[index], open and settled, without a timer; null when it did not
// load. A level already open is kept (opening 1024 x 1024 cells is long), its view fitted.
TBoardMahjong* OpenLoopPicture(World& world, int index) {
  static int open = -1;
  const TBigPicture& wanted = kBigPictures[index];
  TBoardMahjong* board = PeekBoard();
  if (open != index || !board) {
    TUserInfo* profile = GetUserInfo();
    profile->mDifficulty->usetimer = 0;
    board = world.Open(kFirstBigLevel + index);
    profile->mDifficulty->usetimer = 1;
    open = index;
  }
  if (!board || board->mPicture.GetColumnCount() != wanted.columns || board->mPicture.GetRowCount() != wanted.rows)
    return nullptr;
  // Until the screen's fader is done and the level plays.
  for (int i = 0; i < 600 && board->mState != TBoardMahjong::kStatePlaying; ++i) LoopRun::Turn();
  board->mPicture.ResetView();
  for (int i = 0; i < 20; ++i) LoopRun::Turn();
  return board->mState == TBoardMahjong::kStatePlaying ? board : nullptr;
}

std::string LoopLabel(int index) {
  return std::to_string(kBigPictures[index].columns) + "x" + std::to_string(kBigPictures[index].rows);
}

// The zoom a player reaches with one step of the wheel in from the fitted view.
void ZoomOneStepIn(TBoardMahjong* board) {
  TMouseEvent wheel;
  wheel.x = board->mPicture.mViewRect.x + board->mPicture.mViewRect.w / 2;
  wheel.y = board->mPicture.mViewRect.y + board->mPicture.mViewRect.h / 2;
  wheel.buttons = 1;
  board->OnMouseWheel(wheel);
}

void CountFrames(benchmark::State& state, uint64_t drawn, uint64_t inPart) {
  state.counters["drawn"] = benchmark::Counter(static_cast<double>(GetFramesDrawn() - drawn),
                                               benchmark::Counter::kAvgIterations);
  state.counters["in part"] = benchmark::Counter(static_cast<double>(GetFramesDrawnInPart() - inPart),
                                                 benchmark::Counter::kAvgIterations);
}

void BM_LoopIdleTurn(benchmark::State& state) {
  World& world = GetWorld();
  LoopRun run(world);
  const int index = static_cast<int>(state.range(0));
  if (!OpenLoopPicture(world, index)) return state.SkipWithError("the picture did not load");
  const uint64_t drawn = GetFramesDrawn(), inPart = GetFramesDrawnInPart();
  for (auto _ : state) LoopRun::Turn();
  CountFrames(state, drawn, inPart);
  state.SetLabel(LoopLabel(index));
}
BENCHMARK(BM_LoopIdleTurn)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

// Wheel steps in, four times, then out again, from the fitted view.
void BM_LoopZoomStep(benchmark::State& state) {
  World& world = GetWorld();
  LoopRun run(world);
  const int index = static_cast<int>(state.range(0));
  TBoardMahjong* board = OpenLoopPicture(world, index);
  if (!board) return state.SkipWithError("the picture did not load");
  TMouseEvent wheel;
  wheel.x = board->mPicture.mViewRect.x + board->mPicture.mViewRect.w / 2;
  wheel.y = board->mPicture.mViewRect.y + board->mPicture.mViewRect.h / 2;
  const uint64_t drawn = GetFramesDrawn(), inPart = GetFramesDrawnInPart();
  int step = 0;
  for (auto _ : state) {
    wheel.buttons = step++ % 8 < 4 ? 1 : -1;
    board->OnMouseWheel(wheel);
    LoopRun::Turn();
  }
  CountFrames(state, drawn, inPart);
  state.SetLabel(LoopLabel(index));
}
BENCHMARK(BM_LoopZoomStep)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->MinTime(0.5);

// One wheel step in from the fitted view, then the picture moved a few units each turn, round
// a square.
void BM_LoopPanStep(benchmark::State& state) {
  World& world = GetWorld();
  LoopRun run(world);
  const int index = static_cast<int>(state.range(0));
  TBoardMahjong* board = OpenLoopPicture(world, index);
  if (!board) return state.SkipWithError("the picture did not load");
  ZoomOneStepIn(board);
  LoopRun::Turn();
  TPaintByNumber& picture = board->mPicture;
  const uint64_t drawn = GetFramesDrawn(), inPart = GetFramesDrawnInPart();
  int step = 0;
  const int dx[4] = {7, 0, -7, 0}, dy[4] = {0, 5, 0, -5};
  for (auto _ : state) {
    const int side = (step++ / 10) % 4;
    picture.mPanX += dx[side];
    picture.mPanY += dy[side];
    LoopRun::Turn();
  }
  CountFrames(state, drawn, inPart);
  state.SetLabel(LoopLabel(index));
}
BENCHMARK(BM_LoopPanStep)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->MinTime(0.5);

// A drag held over the picture, one wheel step in from the fitted view: each turn the pointer
// reaches the next cell of a row near the middle and paints it. The colour is always a wrong
// one for the cell, other than the one it shows: a cell painted its right colour is done and
// takes no paint again, which would leave a short row with nothing to paint after a few passes.
// A wrong colour counts a mistake but paints as well.
void BM_LoopStrokeFrame(benchmark::State& state) {
  World& world = GetWorld();
  LoopRun run(world);
  const int index = static_cast<int>(state.range(0));
  TBoardMahjong* board = OpenLoopPicture(world, index);
  if (!board) return state.SkipWithError("the picture did not load");
  ZoomOneStepIn(board);
  LoopRun::Turn();
  TPaintByNumber& picture = board->mPicture;
  picture.UpdateOrigin();
  const TPaintRect& view = picture.mViewRect;
  // The cells wholly in view along the middle row.
  const int row = picture.GetRowCount() / 2;
  std::vector<TMouseEvent> points;
  std::vector<const TPaintByNumberItem*> cells;
  for (int column = 0; column < picture.GetColumnCount(); ++column) {
    const float left = picture.ColumnEdgeOnScreen(column), right = picture.ColumnEdgeOnScreen(column + 1);
    if (left < static_cast<float>(view.x) || right > static_cast<float>(view.x + view.w)) continue;
    TMouseEvent at;
    at.x = at.screenX = static_cast<int>((left + right) * 0.5f);
    at.y = at.screenY = static_cast<int>((picture.RowEdgeOnScreen(row) + picture.RowEdgeOnScreen(row + 1)) * 0.5f);
    at.buttons = 1;
    const TPaintByNumberItem* cell = picture.CellAt(at.x, at.y);
    if (!cell || cell->mRow != row || cell->mColumn != column) continue;
    points.push_back(at);
    cells.push_back(cell);
  }
  if (points.size() < 2) return state.SkipWithError("no row in view");
  board->OnMouseDown(points.front());
  LoopRun::Turn();
  const uint64_t drawn = GetFramesDrawn(), inPart = GetFramesDrawnInPart();
  const uint64_t changes = picture.mCellChanges.Version();
  size_t next = 0;
  for (auto _ : state) {
    const size_t at = next++ % points.size();
    const TPaintByNumberItem* cell = cells[at];
    picture.mSelectedColour = (cell->mRightColour + 1) % picture.mColourCount;
    if (cell->mShownColour == picture.mSelectedColour)
      picture.mSelectedColour = (cell->mRightColour + 2) % picture.mColourCount;
    board->OnMouseMove(points[at]);
    LoopRun::Turn();
  }
  CountFrames(state, drawn, inPart);
  state.counters["painted"] = benchmark::Counter(static_cast<double>(picture.mCellChanges.Version() - changes),
                                                 benchmark::Counter::kAvgIterations);
  board->OnMouseUp(points.front());
  state.SetLabel(LoopLabel(index));
}
BENCHMARK(BM_LoopStrokeFrame)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->MinTime(0.5);

// ---- Big pictures: opening, memory, the map's thumbnail ----

using BenchClock = std::chrono::steady_clock;

double MsSince(BenchClock::time_point from) {
  return std::chrono::duration<double, std::milli>(BenchClock::now() - from).count();
}

int BigLevel(int index) { return kFirstBigLevel + index; }

std::string BigPictureLabel(const TBigPicture& big) {
  return std::to_string(big.columns) + "x" + std::to_string(big.rows);
}

// Opening a level: the game screen and its board built, the picture built from the level's
// image with the player's progress, then the frame that first shows it (which draws the
// picture's cache whole). The counters split the two, and give the time a cell; "KiB a cell"
// is the peak heap while the level opens and shows, and the block of its cells, above the heap
// with the 10 x 8 level open, shared over the cells ("held" what stays once it shows). Counted allocations rather
// than resident memory: freed memory the allocator keeps would hide a smaller picture's.
void BM_BigPictureOpen(benchmark::State& state) {
  World& world = GetWorld();
  const int index = static_cast<int>(state.range(0));
  const TBigPicture& big = kBigPictures[index];
  const double cells = static_cast<double>(big.columns) * static_cast<double>(big.rows);

  TBoardMahjong* small = world.Open(BigLevel(0));
  Frame(world);
  ResetPeakHeap();
  const double base = static_cast<double>(Heap().live.load());
  TBoardMahjong* board = world.Open(BigLevel(index));
  if (!small || !board || board->mPicture.GetRowCount() != big.rows ||
      board->mPicture.GetColumnCount() != big.columns) {
    state.SkipWithError("the picture did not load");
    return;
  }
  Frame(world);
  // The cells' block comes from the system, past the heap; it is held from the build on.
  const double block = static_cast<double>(board->mPicture.mCells.Size() * sizeof(TPaintByNumberItem));
  const double peak = static_cast<double>(Heap().peak.load()) + block;
  const double held = static_cast<double>(Heap().live.load()) + block;

  double buildMs = 0.0;
  double frameMs = 0.0;
  for (auto _ : state) {
    const BenchClock::time_point start = BenchClock::now();
    world.Open(BigLevel(index));
    const BenchClock::time_point built = BenchClock::now();
    Frame(world);
    buildMs += std::chrono::duration<double, std::milli>(built - start).count();
    frameMs += MsSince(built);
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["open ms"] = buildMs / iterations;
  state.counters["first frame ms"] = frameMs / iterations;
  state.counters["us a cell"] = (buildMs + frameMs) * 1000.0 / iterations / cells;
  if (index > 0) {
    state.counters["KiB a cell"] = (peak - base) / 1024.0 / cells;
    state.counters["held KiB a cell"] = (held - base) / 1024.0 / cells;
  }
  state.SetLabel(BigPictureLabel(big));
}
BENCHMARK(BM_BigPictureOpen)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The level map's thumbnail of a big picture, half of it painted: the picture built at one unit a
// cell with the player's progress, drawn flat into the 200 x 200 box, its complete marks read.
void BM_BigPictureThumbnail(benchmark::State& state) {
  World& world = GetWorld();
  const int index = static_cast<int>(state.range(0));
  const TBigPicture& big = kBigPictures[index];
  const std::string name = BigPictureName(big);
  const std::string userKey = GetSettings()->GetCurrentUserKey();
  // The progress: the top half painted, alternately right and wrong.
  TBoardMahjong* board = world.Open(BigLevel(index));
  if (!board || board->mPicture.GetRowCount() != big.rows) {
    state.SkipWithError("the picture did not load");
    return;
  }
  for (int row = 0; row < big.rows / 2; ++row)
    for (int column = 0; column < big.columns; ++column) {
      TPaintByNumberItem* cell = board->mPicture.GetCell(row, column);
      cell->mShownColour =
          (row + column) % 2 ? cell->mRightColour : (cell->mRightColour + 1) % board->mPicture.mColourCount;
    }
  board->mPicture.SaveProgress();
  world.Open(BigLevel(0));  // the big picture's own memory goes
  Frame(world);

  TMapBoard box;
  box.mPath = "textures/pics/" + name + ".png";
  double ms = 0.0;
  for (auto _ : state) {
    const BenchClock::time_point start = BenchClock::now();
    box.RenderThumbnail(userKey);
    SDL_RenderFlush(world.mRenderer);
    ms += MsSince(start);
  }
  state.counters["us a cell"] =
      ms * 1000.0 / static_cast<double>(state.iterations()) / (static_cast<double>(big.columns) * big.rows);
  state.SetLabel(BigPictureLabel(big));
  RemoveFile("user:" + userKey + "/" + name + ".dat");
}
BENCHMARK(BM_BigPictureThumbnail)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

// Every C++ allocation of the program goes through the count.
void* operator new(size_t size) {
  if (void* pointer = CountedAlloc(size == 0 ? 1 : size)) return pointer;
  throw std::bad_alloc();
}
void* operator new[](size_t size) { return operator new(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return CountedAlloc(size == 0 ? 1 : size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return CountedAlloc(size == 0 ? 1 : size); }
void operator delete(void* pointer) noexcept { CountedFree(pointer); }
void operator delete[](void* pointer) noexcept { CountedFree(pointer); }
void operator delete(void* pointer, size_t) noexcept { CountedFree(pointer); }
void operator delete[](void* pointer, size_t) noexcept { CountedFree(pointer); }
void operator delete(void* pointer, const std::nothrow_t&) noexcept { CountedFree(pointer); }
void operator delete[](void* pointer, const std::nothrow_t&) noexcept { CountedFree(pointer); }
