// Graphics figures: texture cache hits, and one frame of 1,000 images of 32 x 32 drawn on the
// software renderer (plain copies, and rotated copies for comparison). Runs headless in a
// temporary folder of its own, so it touches no real user folder.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Random.h"
#include "app/platform/TLog.h"
#include "app/platform/TPlatform.h"
#include "graphics/RenderContext.h"
#include "graphics/StaticImage.h"
#include "graphics/TTextureCache.h"

namespace fs = std::filesystem;

namespace {

const int kScreenWidth = 1366;
const int kScreenHeight = 768;

// A private working folder with "assets/bench/sprite.png" (32 x 32, soft round sprite), a
// design-size RGBA target and its software renderer.
struct BenchWorld {
  BenchWorld() {
    root = fs::temp_directory_path() / ("vendira-bench-" + std::to_string(std::random_device()()));
    fs::create_directories(root / "run" / "assets" / "bench");
    fs::create_directories(root / "data");
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    oldCwd = fs::current_path();
    fs::current_path(root / "run");
    GetPlatform()->mGameName = "Vendira2";
    GetPlatform()->mMakerName = "Norwend";
    GetPlatform()->CreateUserFolders();

    SDL_Surface* sprite = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        uint8_t* p = static_cast<uint8_t*>(sprite->pixels) + y * sprite->pitch + x * 4;
        int dx = x - 16, dy = y - 16;
        p[0] = static_cast<uint8_t>(x * 8);
        p[1] = static_cast<uint8_t>(y * 8);
        p[2] = 200;
        p[3] = dx * dx + dy * dy < 256 ? 255 : 0;
      }
    IMG_SavePNG(sprite, "assets/bench/sprite.png");
    SDL_FreeSurface(sprite);
    // A thin line of 1 x 4,096 pixels.
    SDL_Surface* line = SDL_CreateRGBSurfaceWithFormat(0, 1, 4096, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(line, nullptr, SDL_MapRGBA(line->format, 230, 40, 40, 255));
    IMG_SavePNG(line, "assets/bench/line.png");
    SDL_FreeSurface(line);

    target = SDL_CreateRGBSurfaceWithFormat(0, kScreenWidth, kScreenHeight, 32, SDL_PIXELFORMAT_RGBA32);
    renderer = SDL_CreateSoftwareRenderer(target);
    SetSdlRenderer(renderer);
  }
  ~BenchWorld() {
    SetSdlRenderer(nullptr);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
    DeleteLog(false);
    fs::current_path(oldCwd);
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  fs::path root, oldCwd;
  SDL_Surface* target = nullptr;
  SDL_Renderer* renderer = nullptr;
};

BenchWorld& World() {
  static BenchWorld world;
  return world;
}

void BM_TextureCacheHit(benchmark::State& state) {
  World();
  RefPtr<TTexture> held = GetTexture("bench/sprite");
  if (!held) state.SkipWithError("sprite did not load");
  for (auto _ : state) {
    RefPtr<TTexture> again = GetTexture("bench/sprite");
    benchmark::DoNotOptimize(again.Get());
  }
}
BENCHMARK(BM_TextureCacheHit);

void DrawThousand(benchmark::State& state, bool rotated) {
  World();
  SeedRand(1);
  std::vector<std::unique_ptr<StaticImage>> images;
  for (int i = 0; i < 1000; ++i) {
    auto image = std::make_unique<StaticImage>();
    image->Load("bench/sprite");
    image->SetPosition(static_cast<float>(Rand() % (kScreenWidth - 32)),
                       static_cast<float>(Rand() % (kScreenHeight - 32)), false);
    if (rotated) image->SetAngle(static_cast<float>(i) * 0.01f);
    images.push_back(std::move(image));
  }
  if (!images[0]->GetTexture()) state.SkipWithError("sprite did not load");
  for (auto _ : state) {
    SDL_SetRenderDrawColor(World().renderer, 0, 0, 0, 255);
    SDL_RenderClear(World().renderer);
    for (auto& image : images) image->Draw(1.0f);
    SDL_RenderFlush(World().renderer);
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}

void BM_Draw1000Images32(benchmark::State& state) { DrawThousand(state, false); }
BENCHMARK(BM_Draw1000Images32)->Unit(benchmark::kMillisecond);

void BM_Draw1000RotatedImages32(benchmark::State& state) { DrawThousand(state, true); }
BENCHMARK(BM_Draw1000RotatedImages32)->Unit(benchmark::kMillisecond);

// One sprite at 10,000 over the whole screen, plain or turned by 30 degrees: SDL's software
// renderer alone would first scale it into a scratch picture of 320,000 pixels square.
void DrawHuge(benchmark::State& state, bool turned) {
  World();
  StaticImage image;
  image.Load("bench/sprite");
  image.SetScaleXY(10000.0f, 10000.0f);
  image.SetPosition(-150000.0f, -150000.0f, false);
  if (turned) image.SetAngle(30.0f / 57.29577951308232f);
  if (!image.GetTexture()) state.SkipWithError("sprite did not load");
  for (auto _ : state) {
    SDL_SetRenderDrawColor(World().renderer, 0, 0, 0, 255);
    SDL_RenderClear(World().renderer);
    image.Draw(1.0f);
    SDL_RenderFlush(World().renderer);
  }
}

void BM_DrawSpriteAtTenThousand(benchmark::State& state) { DrawHuge(state, false); }
BENCHMARK(BM_DrawSpriteAtTenThousand)->Unit(benchmark::kMillisecond);

void BM_DrawTurnedSpriteAtTenThousand(benchmark::State& state) { DrawHuge(state, true); }
BENCHMARK(BM_DrawTurnedSpriteAtTenThousand)->Unit(benchmark::kMillisecond);

// The 1 x 4,096 line at 3, turned by 30 degrees across the screen: SDL's software renderer alone
// would turn it through a picture of its whole turned box, 6,147 x 10,647 pixels.
void BM_DrawThinLineTurnedAtThree(benchmark::State& state) {
  World();
  StaticImage image;
  image.Load("bench/line");
  image.SetScaleXY(3.0f, 3.0f);
  image.SetPosition(1000.0f, -500.0f, false);
  image.SetAngle(30.0f / 57.29577951308232f);
  if (!image.GetTexture()) state.SkipWithError("line did not load");
  for (auto _ : state) {
    SDL_SetRenderDrawColor(World().renderer, 0, 0, 0, 255);
    SDL_RenderClear(World().renderer);
    image.Draw(1.0f);
    SDL_RenderFlush(World().renderer);
  }
}
BENCHMARK(BM_DrawThinLineTurnedAtThree)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
