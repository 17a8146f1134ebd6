// libFuzzer program for picture files in every format the image library reads; corpus: one
// small picture of each, written by tools/make_image_corpus.py. It runs in a private folder with
// a software renderer, so the pictures that decode become textures as in the game.
#include <SDL.h>

#include "fuzz/FuzzMain.h"
#include "fuzz/FuzzSandbox.h"
#include "fuzz/GraphicsFuzzEntries.h"
#include "graphics/RenderContext.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  QuietFuzzLog();
  MakeFuzzSandbox();
  // Lives for the whole run: libFuzzer never returns to tear it down.
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
  SetSdlRenderer(SDL_CreateSoftwareRenderer(target));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzImageFile(data, size);
  return 0;
}
