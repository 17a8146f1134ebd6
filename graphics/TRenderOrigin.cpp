#include "graphics/TRenderOrigin.h"

#include <SDL.h>

#include "graphics/RenderContext.h"

namespace {
int TruncToInt(float v) {
  if (!(v > -2147483648.0f && v < 2147483648.0f)) return 0;
  return static_cast<int>(v);
}

// (x, y) in units of the renderer's present scale, from the window's corner.
void MoveViewport(SDL_Renderer* renderer, int x, int y) {
  SDL_Rect viewport;
  SDL_RenderGetViewport(renderer, &viewport);
  viewport.x = x;
  viewport.y = y;
  SDL_RenderSetViewport(renderer, &viewport);
}
}  // namespace

void SetRenderOrigin(float x, float y, float sx, float sy) {
  int ox = TruncToInt(x), oy = TruncToInt(y);
  SetRendererDrawOrigin(ox, oy);
  SDL_Renderer* renderer = GetSdlRenderer();
  if (!renderer) return;
  MoveViewport(renderer, ox, oy);
  SDL_RenderSetScale(renderer, GetGlobalScaleX() * sx, GetGlobalScaleY() * sy);
}

void ResetRenderOrigin() {
  SetRendererDrawOrigin(0, 0);
  SDL_Renderer* renderer = GetSdlRenderer();
  if (!renderer) return;
  SDL_RenderSetScale(renderer, GetGlobalScaleX(), GetGlobalScaleY());
  MoveViewport(renderer, 0, 0);
}
