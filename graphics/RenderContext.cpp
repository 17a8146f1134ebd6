#include "graphics/RenderContext.h"

namespace {
SDL_Renderer* gSdlRenderer = nullptr;
float gScaleX = 1.0f;
float gScaleY = 1.0f;
int gDrawOffsetX = 0;
int gDrawOffsetY = 0;
int gDrawOriginX = 0;
int gDrawOriginY = 0;
}  // namespace

SDL_Renderer* GetSdlRenderer() { return gSdlRenderer; }
void SetSdlRenderer(SDL_Renderer* renderer) { gSdlRenderer = renderer; }

float GetGlobalScaleX() { return gScaleX; }
float GetGlobalScaleY() { return gScaleY; }
void SetGlobalScale(float sx, float sy) {
  gScaleX = sx;
  gScaleY = sy;
}

int GetGlobalDrawOffsetX() { return gDrawOffsetX; }
int GetGlobalDrawOffsetY() { return gDrawOffsetY; }
void SetGlobalDrawOffset(int x, int y) {
  gDrawOffsetX = x;
  gDrawOffsetY = y;
}

int GetRendererDrawOriginX() { return gDrawOriginX; }
int GetRendererDrawOriginY() { return gDrawOriginY; }
void SetRendererDrawOrigin(int x, int y) {
  gDrawOriginX = x;
  gDrawOriginY = y;
}
