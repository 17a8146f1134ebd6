#include "support/PalettedPng.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

bool WritePalettedPng(const std::string& path, int width, int height, const std::vector<PngColor>& palette,
                      const std::vector<uint8_t>& indices) {
  if (indices.size() < static_cast<size_t>(width) * static_cast<size_t>(height) || palette.empty() ||
      palette.size() > 256)
    return false;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 8, SDL_PIXELFORMAT_INDEX8);
  if (!surface) return false;
  std::vector<SDL_Color> colors(palette.size());
  for (size_t i = 0; i < palette.size(); ++i)
    colors[i] = SDL_Color{palette[i].r, palette[i].g, palette[i].b, 255};
  SDL_SetPaletteColors(surface->format->palette, colors.data(), 0, static_cast<int>(colors.size()));
  SDL_LockSurface(surface);
  for (int y = 0; y < height; ++y)
    std::memcpy(static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch,
                indices.data() + static_cast<size_t>(y) * width, static_cast<size_t>(width));
  SDL_UnlockSurface(surface);
  bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
  SDL_FreeSurface(surface);
  return ok;
}
