#include "graphics/TRenderOrigin.h"

#include <SDL.h>

#include <cmath>

#include "app/NumberText.h"
#include "graphics/RenderContext.h"

namespace {
// (x, y) in units of the renderer's present scale, from the window's corner. The viewport is
// read and set at scale 1, in whole pixels: read in scaled units its size would come back cut to
// whole units, and the viewport would end a pixel short of the window's edge on a stretched
// screen, cutting off whatever the frame draws there after it moved.
void MoveViewport(SDL_Renderer* renderer, int x, int y) {
  float sx = 1.0f, sy = 1.0f;
  SDL_RenderGetScale(renderer, &sx, &sy);
  SDL_RenderSetScale(renderer, 1.0f, 1.0f);
  SDL_Rect viewport;
  SDL_RenderGetViewport(renderer, &viewport);
  // Where SDL places a corner given in scaled units: the pixel it falls in.
  viewport.x = TruncateToInt32ZeroOutside(std::floor(static_cast<float>(x) * sx));
  viewport.y = TruncateToInt32ZeroOutside(std::floor(static_cast<float>(y) * sy));
  SDL_RenderSetViewport(renderer, &viewport);
  SDL_RenderSetScale(renderer, sx, sy);
}
}  // namespace

void SetRenderOrigin(float x, float y, float sx, float sy) {
  int ox = TruncateToInt32ZeroOutside(x), oy = TruncateToInt32ZeroOutside(y);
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
