// Text figures: laying out and drawing a paragraph of 200 characters in the game's body font
// ("default", from assets/fonts) on a design-size software renderer, at the font's own size and
// at a scale, which stretches every glyph from the atlas. Runs headless in a temporary folder.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "app/platform/TLog.h"
#include "app/Utf16.h"
#include "app/platform/TPlatform.h"
#include "graphics/RenderContext.h"
#include "graphics/fonts/ImageFont.h"
#include "graphics/fonts/TFontRegistry.h"

namespace fs = std::filesystem;

namespace {

// Builds, once, a temporary run folder holding a copy of the shipped fonts, a 1366 x 768 software
// render target and the loaded "default" font. It tears all of these down in its destructor.
struct FontWorld {
  FontWorld() {
    // A number from std::random_device names the folder, so runs started at the same time are
    // unlikely to share one.
    root = fs::temp_directory_path() / ("vendira-fontbench-" + std::to_string(std::random_device()()));
    fs::create_directories(root / "run" / "assets");
    fs::create_directories(root / "data");
    // Set before the platform creates its user folders below, so those folders land under the
    // temporary root.
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    oldCwd = fs::current_path();
    const fs::path source = fs::path(VENDIRA_SOURCE_DIR) / "assets";
    fs::copy(source / "fonts", root / "run" / "assets" / "fonts", fs::copy_options::recursive);
    fs::copy_file(source / "fonts.xml", root / "run" / "assets" / "fonts.xml");
    // From here on, relative paths such as "fonts.xml" resolve inside root/run.
    fs::current_path(root / "run");
    GetPlatform()->mGameName = "Vendira2";
    GetPlatform()->mMakerName = "Norwend";
    GetPlatform()->CreateUserFolders();

    target = SDL_CreateRGBSurfaceWithFormat(0, 1366, 768, 32, SDL_PIXELFORMAT_RGBA32);
    // The software renderer draws into the surface, so no window or display is needed.
    renderer = SDL_CreateSoftwareRenderer(target);
    SetSdlRenderer(renderer);
    LoadFontRegistry("fonts.xml");
    font = GetFontRegistry()->GetFont("default");
    // 200 characters of Latin and Cyrillic text with blanks and punctuation.
    const std::string words =
        "Colour every cell of the picture, then check the stars you earned. "
        "\xD0\xA0\xD0\xB0\xD1\x81\xD0\xBA\xD1\x80\xD0\xB0\xD1\x81\xD1\x8C\xD1\x82\xD0\xB5 "
        "\xD0\xBA\xD0\xB0\xD1\x80\xD1\x82\xD0\xB8\xD0\xBD\xD1\x83! ";
    while (paragraph.size() < 200) paragraph += Utf8ToUtf16(words);
    // Whole passages are appended until there are at least 200 wide characters, then the string is
    // cut to exactly 200, which can end mid-passage.
    paragraph.resize(200);
  }
  // Undoes the constructor in reverse: the renderer is unset before it is destroyed, and the old
  // directory is restored before the folder is removed. The error_code form keeps a failed removal
  // from throwing.
  ~FontWorld() {
    DeleteFontRegistry();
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
  ImageFont* font = nullptr;
  std::wstring paragraph;
};

// A function-local static, built on the first benchmark's call, shared by all of them and
// destroyed at exit.
FontWorld& World() {
  static FontWorld world;
  return world;
}

void BM_MeasureParagraph(benchmark::State& state) {
  FontWorld& world = World();
  for (auto _ : state) benchmark::DoNotOptimize(world.font->GetStringWidthW(world.paragraph));
}
BENCHMARK(BM_MeasureParagraph);

void BM_LayOutParagraph(benchmark::State& state) {
  FontWorld& world = World();
  const uint32_t white = 0xFFFFFFFFu;
  std::list<FontGlyphBox> boxes;
  int32_t width = 0;
  for (auto _ : state) {
    world.font->DrawStringW(10, 40, &world.paragraph, &white, nullptr, &boxes, &width, false);
    benchmark::DoNotOptimize(width);
  }
}
BENCHMARK(BM_LayOutParagraph);

void DrawParagraph(benchmark::State& state, float scale) {
  FontWorld& world = World();
  // Restored to 1.0 after the loop, so later benchmarks that share the font start at its own size.
  world.font->SetScale(scale);
  const uint32_t white = 0xFFFFFFFFu;
  for (auto _ : state) {
    world.font->DrawTextW(10, 40, &world.paragraph, &white, nullptr, true);
    // Included in the timed loop, so the draw cost of each queued glyph is counted.
    SDL_RenderFlush(world.renderer);
  }
  world.font->SetScale(1.0f);
}

void BM_DrawParagraph(benchmark::State& state) { DrawParagraph(state, 1.0f); }
BENCHMARK(BM_DrawParagraph);

void BM_DrawParagraphScaled(benchmark::State& state) { DrawParagraph(state, 0.75f); }
BENCHMARK(BM_DrawParagraphScaled);

}  // namespace

BENCHMARK_MAIN();
