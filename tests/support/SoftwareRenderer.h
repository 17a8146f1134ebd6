// A software renderer drawing into an RGBA surface, for tests that check pixels: draw, then
// read a few meaningful pixels back (exact values: the software renderer is deterministic).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

struct TestRgba {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  bool operator==(const TestRgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};
std::ostream& operator<<(std::ostream& out, const TestRgba& c);

class SoftwareRenderer {
 public:
  SoftwareRenderer(int width, int height);
  ~SoftwareRenderer();
  SoftwareRenderer(const SoftwareRenderer&) = delete;
  SoftwareRenderer& operator=(const SoftwareRenderer&) = delete;

  SDL_Renderer* Get() const { return mRenderer; }
  SDL_Surface* Surface() const { return mSurface; }
  // Fills the whole target (viewport and scale untouched by the fill's result).
  void Clear(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
  // The pixel at (x, y) of the target surface, after flushing pending draws.
  TestRgba PixelAt(int x, int y);
  // How many pixels of the target differ from the colour.
  int CountNot(const TestRgba& color);

 private:
  SDL_Surface* mSurface = nullptr;
  SDL_Renderer* mRenderer = nullptr;
};

// Writes a surface as a PNG file (folders must exist); true on success.
bool SaveSurfacePng(SDL_Surface* surface, const std::string& path);
// A new RGBA32 surface filled with one colour.
SDL_Surface* MakeRgbaSurface(int w, int h, TestRgba fill);
void PutRgba(SDL_Surface* surface, int x, int y, TestRgba color);
