#include "graphics/RenderContext.h"

#include "app/DisplayState.h"

namespace {
SDL_Renderer* gSdlRenderer = nullptr;
int gDrawOriginX = 0;
int gDrawOriginY = 0;
}  // namespace

SDL_Renderer* GetSdlRenderer() { return gSdlRenderer; }
void SetSdlRenderer(SDL_Renderer* renderer) { gSdlRenderer = renderer; }

float GetGlobalScaleX() { return GetDisplayState().mScaleX; }
float GetGlobalScaleY() { return GetDisplayState().mScaleY; }

int GetGlobalDrawOffsetX() { return GetDisplayState().mDrawOffsetX; }
int GetGlobalDrawOffsetY() { return GetDisplayState().mDrawOffsetY; }

int GetRendererDrawOriginX() { return gDrawOriginX; }
int GetRendererDrawOriginY() { return gDrawOriginY; }
void SetRendererDrawOrigin(int x, int y) {
  gDrawOriginX = x;
  gDrawOriginY = y;
}
