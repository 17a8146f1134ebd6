// libFuzzer program for UI description files; corpus: tests/fixtures/ui/*.xml and the game's
// own "assets/ui/*.xml" and "assets/buy.xml". It runs in a private folder, with a software
// renderer, so windows built from the files are drawn too.
#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "app/platform/TPlatform.h"
#include "fuzz/FuzzMain.h"
#include "fuzz/UIFuzzEntries.h"
#include "graphics/RenderContext.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  QuietFuzzLog();
  const fs::path root =
      fs::temp_directory_path() / ("vendira-uifuzz-" + std::to_string(std::random_device()()));
  fs::create_directories(root / "run" / "assets" / "ui");
  fs::create_directories(root / "data");
  setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
  fs::current_path(root / "run");
  GetPlatform()->mGameName = "Vendira2";
  GetPlatform()->mMakerName = "Norwend";
  GetPlatform()->CreateUserFolders();
  // Lives for the whole run: libFuzzer never returns to tear it down.
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 128, 64, 32, SDL_PIXELFORMAT_RGBA32);
  SetSdlRenderer(SDL_CreateSoftwareRenderer(target));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzUIDescriptionFile(data, size);
  return 0;
}
