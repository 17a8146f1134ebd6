#include "graphics/RenderContext.h"

#include "app/DisplayState.h"
#include "app/TRenderer.h"

// The renderer and the draw origin live in the program's renderer record (app/TRenderer.h),
// which start-up creates; a renderer handed over here gets a record that does not own it.
// Without any record the origin is still kept, for code that moves it before drawing.
namespace {
int gOriginX = 0;
int gOriginY = 0;
}  // namespace

SDL_Renderer* GetSdlRenderer() {
  TRenderer* record = GetRenderer();
  return record ? record->mRenderer : nullptr;
}

void SetSdlRenderer(SDL_Renderer* renderer) {
  TRenderer* record = GetRenderer();
  if (record && record->mRenderer == renderer) return;
  SetRenderer(renderer ? new TRenderer(renderer, false) : nullptr);
}

float GetGlobalScaleX() { return GetDisplayState().mScaleX; }
float GetGlobalScaleY() { return GetDisplayState().mScaleY; }

int GetGlobalDrawOffsetX() { return GetDisplayState().mDrawOffsetX; }
int GetGlobalDrawOffsetY() { return GetDisplayState().mDrawOffsetY; }

int GetRendererDrawOriginX() {
  TRenderer* record = GetRenderer();
  return record ? record->mOriginX : gOriginX;
}
int GetRendererDrawOriginY() {
  TRenderer* record = GetRenderer();
  return record ? record->mOriginY : gOriginY;
}
void SetRendererDrawOrigin(int x, int y) {
  gOriginX = x;
  gOriginY = y;
  if (TRenderer* record = GetRenderer()) {
    record->mOriginX = x;
    record->mOriginY = y;
  }
}
