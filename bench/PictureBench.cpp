// The picture's heavy paths on a 200 x 200 level: building it (with loading and saving its
// progress), a stroke across 200 cells and an area fill of all 40,000 cells, each ending
// with the progress save the game makes after every stroke. Runs in a private temporary
// folder with a software renderer, so it needs no display.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "app/platform/TLog.h"
#include "app/platform/TPlatform.h"
#include "game/TPaintByNumber.h"
#include "graphics/RenderContext.h"

namespace {

namespace fs = std::filesystem;

const int kSide = 200;
const int kCell = 26;
const char* const kPicture = "textures/pics/big.png";

// A private working folder with one 200 x 200 paletted picture: the top half one colour, the
// bottom half another, so the fill covers a half and the whole picture both run.
class World {
 public:
  World() {
    std::random_device random;
    mRoot = fs::temp_directory_path() / ("vendira-bench-" + std::to_string(random()));
    fs::create_directories(mRoot / "run/assets/textures/pics");
    fs::create_directories(mRoot / "data");
    setenv("XDG_DATA_HOME", (mRoot / "data").c_str(), 1);
    mOldCwd = fs::current_path();
    fs::current_path(mRoot / "run");
    TPlatform* platform = GetPlatform();
    platform->mGameName = "Vendira2";
    platform->mMakerName = "Norwend";
    platform->CreateUserSubFolder("1");
    WritePicture();
    mSurface = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 32, SDL_PIXELFORMAT_RGBA32);
    mRenderer = SDL_CreateSoftwareRenderer(mSurface);
    SetSdlRenderer(mRenderer);
  }
  ~World() {
    SetSdlRenderer(nullptr);
    SDL_DestroyRenderer(mRenderer);
    SDL_FreeSurface(mSurface);
    DeleteLog(false);
    fs::current_path(mOldCwd);
    std::error_code ignored;
    fs::remove_all(mRoot, ignored);
  }

 private:
  void WritePicture() {
    SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 8, SDL_PIXELFORMAT_INDEX8);
    SDL_Color colors[2] = {{200, 40, 40, 255}, {40, 40, 200, 255}};
    SDL_SetPaletteColors(image->format->palette, colors, 0, 2);
    for (int y = 0; y < kSide; ++y)
      std::memset(static_cast<uint8_t*>(image->pixels) + y * image->pitch, y < kSide / 2 ? 0 : 1, kSide);
    IMG_SavePNG(image, (mRoot / "run/assets" / kPicture).c_str());
    SDL_FreeSurface(image);
  }

  fs::path mRoot;
  fs::path mOldCwd;
  SDL_Surface* mSurface = nullptr;
  SDL_Renderer* mRenderer = nullptr;
};

World& GetWorld() {
  static World world;
  return world;
}

TMouseEvent Event(int x, int y, int buttons) {
  TMouseEvent event;
  event.x = event.screenX = x;
  event.y = event.screenY = y;
  event.buttons = buttons;
  return event;
}

void Build(TPaintByNumber& picture) {
  picture.mViewRect = TPaintRect{0, 0, kSide * kCell, kSide * kCell};
  picture.Build(kCell, kPicture, "1");
  picture.UpdateCompleteMarks();
}

void BM_BuildPicture(benchmark::State& state) {
  GetWorld();
  for (auto _ : state) {
    TPaintByNumber picture;
    Build(picture);
    picture.SaveProgress();
    benchmark::DoNotOptimize(picture.mColourCount);
  }
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_BuildPicture)->Unit(benchmark::kMillisecond);

void BM_StrokeAcross200Cells(benchmark::State& state) {
  GetWorld();
  TPaintByNumber picture;
  Build(picture);
  int colour = 0;
  for (auto _ : state) {
    picture.SelectColour(colour);
    colour = 1 - colour;
    const int y = kCell / 2;
    picture.OnMouseDown(Event(kCell / 2, y, 1));
    for (int column = 0; column < kSide; ++column)
      picture.OnMouseMove(Event(column * kCell + kCell / 2, y, 1));
    picture.OnMouseUp(Event((kSide - 1) * kCell + kCell / 2, y, 1));  // saves the progress
  }
  state.SetItemsProcessed(state.iterations() * kSide);
}
BENCHMARK(BM_StrokeAcross200Cells)->Unit(benchmark::kMillisecond);

void BM_AreaFill40000Cells(benchmark::State& state) {
  GetWorld();
  // One colour over the whole picture: the fill reaches every cell.
  TPaintByNumber picture;
  std::vector<TRgbaF> palette = {{0.8f, 0.2f, 0.2f, 1.0f}};
  picture.mViewRect = TPaintRect{0, 0, kSide * kCell, kSide * kCell};
  picture.BuildFromPixels(kCell, "textures/pics/whole.png", "1", kSide, kSide, palette,
                          std::vector<uint8_t>(kSide * kSide, 0));
  int colour = 0;
  for (auto _ : state) {
    picture.SelectColour(colour);
    colour = 1 - colour;
    picture.OnDoubleClick(Event(kCell / 2, kCell / 2, 1));  // fills and saves the progress
    benchmark::DoNotOptimize(picture.mStrokeMistakes);
  }
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_AreaFill40000Cells)->Unit(benchmark::kMillisecond);

}  // namespace
