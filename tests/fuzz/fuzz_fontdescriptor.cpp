// libFuzzer program for font descriptors; corpus: assets/fonts/*.txt and
// tests/fixtures/fonts/every-command.txt. It runs in a private folder holding the game's font
// atlases and the fixture's atlas, with a software renderer, so every command and the drawing
// can be reached.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "app/platform/TPlatform.h"
#include "fuzz/FontFuzzEntries.h"
#include "fuzz/FuzzMain.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  QuietFuzzLog();
  const fs::path root =
      fs::temp_directory_path() / ("vendira-fontfuzz-" + std::to_string(std::random_device()()));
  fs::create_directories(root / "run" / "assets" / "fonts");
  fs::create_directories(root / "data");
  setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
  for (const auto& entry : fs::directory_iterator(fs::path(VENDIRA_SOURCE_DIR) / "assets" / "fonts"))
    if (entry.path().extension() == ".png")
      fs::copy_file(entry.path(), root / "run" / "assets" / "fonts" / entry.path().filename());
  fs::current_path(root / "run");
  GetPlatform()->mGameName = "Vendira2";
  GetPlatform()->mMakerName = "Norwend";
  GetPlatform()->CreateUserFolders();

  SDL_Surface* atlas = SDL_CreateRGBSurfaceWithFormat(0, 64, 32, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(atlas, nullptr, 0xFFFFFFFFu);
  IMG_SavePNG(atlas, "assets/fonts/atlas.png");
  SDL_FreeSurface(atlas);
  // Lives for the whole run: libFuzzer never returns to tear it down.
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 128, 64, 32, SDL_PIXELFORMAT_RGBA32);
  SetSdlRenderer(SDL_CreateSoftwareRenderer(target));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzFontDescriptor(data, size);
  return 0;
}
