/*
 * Draws the image at full alpha: unclipped for an all-zero rectangle, otherwise under a clip
 * rectangle that is cleared again after the draw.
 */
#include "graphics/TClippingImage.h"

#include <SDL.h>

#include "app/TRenderer.h"
#include "graphics/RenderContext.h"

TClippingImage::~TClippingImage() = default;

void TClippingImage::DrawClipped() {
  if (mClipX == 0 && mClipY == 0 && mClipW == 0 && mClipH == 0) {
    Draw(1.0f);
    return;
  }
  SDL_Renderer* renderer = GetSdlRenderer();
  SDL_Rect clip = {mClipX, mClipY, mClipW, mClipH};
  SetDesignClipRect(renderer, &clip);
  Draw(1.0f);
  if (renderer) SDL_RenderSetClipRect(renderer, nullptr);
}
