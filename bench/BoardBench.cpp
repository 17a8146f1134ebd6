// Full frames of the game screen: the window manager's update and drawing of the game screen
// with its board (picture, colour table, widgets, labels) on a 1366 x 768 software renderer,
// for pictures of 30 x 30, 100 x 100 and 200 x 200 cells, once fitted into the view and once
// zoomed in to the cells' own size, where only the cells in view are drawn. Runs on the
// game's own assets in a private temporary folder, so it needs no display.
//
// A second set of frames paints one cell before each frame, so the picture's view cache draws
// again (only the cells around the painted one) every time.
//
//   board_bench --benchmark_filter=GameScreenFrame
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <filesystem>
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
#include "game/screens/TRoomWindow.h"
#include "graphics/RenderContext.h"
#include "graphics/fonts/TFontRegistry.h"
#include "widgets/TMyWindowManager.h"
#include "widgets/TUIInfoHolder.h"
#include "widgets/WidgetServices.h"

namespace {

namespace fs = std::filesystem;

const int kSides[] = {30, 100, 200};
const int kColours = 12;

// The pictures of the frame loop's rows (after the kSides levels in the stage): the shipped
// first level's size, then 64, 256 and 1024 cells a side.
struct LoopPicture {
  const char* name;
  int width;
  int height;
};
const LoopPicture kLoopPictures[] = {{"loop10x8", 10, 8}, {"loop64", 64, 64}, {"loop256", 256, 256},
                                     {"loop1024", 1024, 1024}};

// A private copy of the game's assets with one picture per size in a stage of its own, a
// player, and a 1366 x 768 software renderer.
class World {
 public:
  World() {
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
    for (const LoopPicture& picture : kLoopPictures) {
      WritePicture(picture.width, picture.height, "assets/textures/pics/" + std::string(picture.name) + ".png");
      levels += "<level filename='" + std::string(picture.name) +
                ".png' tileset='Classic' maxerrors='3' stars='complete'/>";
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
    RemoveFile("user:1/bench" + std::to_string(kSides[level]) + ".dat");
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
// one more cell. Argument: the picture's index in kLoopPictures.

class LoopServices : public TEngineServices {
 public:
  void DrawWindows() override { TMyWindowManager::Instance()->Draw(); }
  void HandleEvent(const TInputEvent&) override {}
};

// The frame loop's renderer record, services and clock for the length of a row.
class LoopRun {
 public:
  explicit LoopRun(World& world) {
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
    SetRenderer(nullptr);
  }
  // One turn of 16 ms: the windows' update (the application task's share), then the loop.
  static void Turn() {
    AdvanceManualTicks(16);
    TMyWindowManager::Instance()->Update(0.016f);
    RunFrameLoop();
  }

 private:
  LoopServices mServices;
};

// The level of kLoopPictures[index], open and settled, without a timer; null when it did not
// load. A level already open is kept (opening 1024 x 1024 cells is long), its view fitted.
TBoardMahjong* OpenLoopPicture(World& world, int index) {
  static int open = -1;
  const LoopPicture& wanted = kLoopPictures[index];
  TBoardMahjong* board = PeekBoard();
  if (open != index || !board) {
    RemoveFile("user:1/" + std::string(wanted.name) + ".dat");
    TUserInfo* profile = GetUserInfo();
    profile->mDifficulty->usetimer = 0;
    board = world.Open(static_cast<int>(std::size(kSides)) + index);
    profile->mDifficulty->usetimer = 1;
    open = index;
  }
  if (!board || board->mPicture.GetColumnCount() != wanted.width || board->mPicture.GetRowCount() != wanted.height)
    return nullptr;
  // Until the screen's fader is done and the level plays.
  for (int i = 0; i < 600 && board->mState != TBoardMahjong::kStatePlaying; ++i) LoopRun::Turn();
  board->mPicture.ResetView();
  for (int i = 0; i < 20; ++i) LoopRun::Turn();
  return board->mState == TBoardMahjong::kStatePlaying ? board : nullptr;
}

std::string LoopLabel(int index) {
  return std::to_string(kLoopPictures[index].width) + "x" + std::to_string(kLoopPictures[index].height);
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

}  // namespace
