#include "graphics/TRenderOrigin.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "app/DisplayState.h"
#include "app/FrameSignature.h"
#include "graphics/RenderContext.h"

namespace {
int TruncToInt(float v) {
  if (!(v > -2147483648.0f && v < 2147483648.0f)) return 0;
  return static_cast<int>(v);
}

// (x, y) in units of the renderer's present scale, from the corner of the window's letter-boxed
// picture (a texture target has no letter-box).
void MoveViewport(SDL_Renderer* renderer, int x, int y) {
  const TDisplayState& d = GetDisplayState();
  const bool boxed = IsScreenTarget(renderer) && (d.mLetterBoxX != 0 || d.mLetterBoxY != 0);
  SDL_Rect viewport;
  if (!boxed) {
    SDL_RenderGetViewport(renderer, &viewport);
    viewport.x = x;
    viewport.y = y;
    SDL_RenderSetViewport(renderer, &viewport);
    return;
  }
  // The bars are whole pixels, not whole units of the scale: placed at scale 1. The viewport
  // ends where the picture ends, so nothing spills into the bars on the right and below.
  float scaleX = 1.0f, scaleY = 1.0f;
  SDL_RenderGetScale(renderer, &scaleX, &scaleY);
  SDL_RenderSetScale(renderer, 1.0f, 1.0f);
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer, &width, &height);
  viewport.x = d.mLetterBoxX + static_cast<int>(std::floor(static_cast<float>(x) * scaleX));
  viewport.y = d.mLetterBoxY + static_cast<int>(std::floor(static_cast<float>(y) * scaleY));
  viewport.w = std::max(0, width - d.mLetterBoxX - viewport.x);
  viewport.h = std::max(0, height - d.mLetterBoxY - viewport.y);
  SDL_RenderSetViewport(renderer, &viewport);
  SDL_RenderSetScale(renderer, scaleX, scaleY);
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
