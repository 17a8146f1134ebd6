// libFuzzer program for room descriptions; corpus: tests/fuzz/corpus/room/*.xml and the game's
// own "assets/mainmenu.xml". It runs in a private folder holding the sample room's pictures,
// with a software renderer, so the rooms built from the inputs are drawn too.
#include <SDL.h>

#include <filesystem>

#include "fuzz/FuzzMain.h"
#include "fuzz/FuzzSandbox.h"
#include "fuzz/SceneFuzzEntries.h"
#include "graphics/RenderContext.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  QuietFuzzLog();
  MakeFuzzSandbox();
  std::error_code ec;
  fs::copy(fs::path(VENDIRA_SOURCE_DIR) / "assets" / "textures" / "mainmenu", "assets/textures/mainmenu",
           fs::copy_options::recursive, ec);
  // Lives for the whole run: libFuzzer never returns to tear it down.
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 320, 200, 32, SDL_PIXELFORMAT_RGBA32);
  SetSdlRenderer(SDL_CreateSoftwareRenderer(target));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRoomDescription(data, size);
  return 0;
}
