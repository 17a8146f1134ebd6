/*
 * Gives tests an SDL software renderer that draws into an RGBA32 surface it owns, so drawn pixels
 * can be read back byte by byte, plus helpers to make, fill and save such surfaces. The
 * constructor makes the surface, then the renderer on it, and clears to opaque black. PixelAt
 * flushes pending drawing before reading. Should creation fail, Clear does nothing and PixelAt
 * returns a default TestRgba.
 */
#include "support/SoftwareRenderer.h"

#include <SDL_image.h>

#include <cstring>
#include <ostream>

std::ostream& operator<<(std::ostream& out, const TestRgba& c) {
  return out << "rgba(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a) << ")";
}

SoftwareRenderer::SoftwareRenderer(int width, int height) {
  mSurface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (mSurface) mRenderer = SDL_CreateSoftwareRenderer(mSurface);
  Clear(0, 0, 0, 255);
}

SoftwareRenderer::~SoftwareRenderer() {
  if (mRenderer) SDL_DestroyRenderer(mRenderer);
  if (mSurface) SDL_FreeSurface(mSurface);
}

void SoftwareRenderer::Clear(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  if (!mRenderer) return;
  SDL_SetRenderDrawColor(mRenderer, r, g, b, a);
  SDL_RenderClear(mRenderer);
  SDL_RenderFlush(mRenderer);
}

TestRgba SoftwareRenderer::PixelAt(int x, int y) {
  TestRgba c;
  if (!mRenderer || x < 0 || y < 0 || x >= mSurface->w || y >= mSurface->h) return c;
  SDL_RenderFlush(mRenderer);
  // RGBA32 keeps r, g, b, a in this byte order in memory on any machine, so the four bytes map
  // onto the fields directly.
  const uint8_t* p = static_cast<const uint8_t*>(mSurface->pixels) + y * mSurface->pitch + x * 4;
  c.r = p[0];
  c.g = p[1];
  c.b = p[2];
  c.a = p[3];
  return c;
}

int SoftwareRenderer::CountNot(const TestRgba& color) {
  int count = 0;
  for (int y = 0; y < mSurface->h; ++y)
    for (int x = 0; x < mSurface->w; ++x)
      if (!(PixelAt(x, y) == color)) ++count;
  return count;
}

bool SaveSurfacePng(SDL_Surface* surface, const std::string& path) {
  return IMG_SavePNG(surface, path.c_str()) == 0;
}

SDL_Surface* MakeRgbaSurface(int w, int h, TestRgba fill) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return nullptr;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) PutRgba(s, x, y, fill);
  return s;
}

// Nothing is checked: the caller keeps x and y inside a 4-byte-per-pixel surface.
void PutRgba(SDL_Surface* surface, int x, int y, TestRgba color) {
  uint8_t* p = static_cast<uint8_t*>(surface->pixels) + y * surface->pitch + x * 4;
  p[0] = color.r;
  p[1] = color.g;
  p[2] = color.b;
  p[3] = color.a;
}
