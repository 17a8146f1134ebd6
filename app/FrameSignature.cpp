#include "app/FrameSignature.h"

#include <SDL.h>

namespace {

const uint64_t kFnvOffset = 14695981039346656037ull;
const uint64_t kFnvPrime = 1099511628211ull;

bool gDry = false;
uint64_t gSignature = kFnvOffset;
bool gDirty = true;
bool gClearPending = false;
SDL_Color gClearColour = {0, 0, 0, 255};
uint64_t gClearsSkipped = 0;

// Whether a rectangle in the renderer's units covers every pixel of its output.
bool CoversOutput(SDL_Renderer* renderer, const SDL_FRect& dst) {
  if (SDL_RenderIsClipEnabled(renderer)) return false;
  int width = 0, height = 0;
  if (SDL_GetRendererOutputSize(renderer, &width, &height) != 0) return false;
  SDL_Rect viewport = {0, 0, 0, 0};
  SDL_RenderGetViewport(renderer, &viewport);
  float sx = 1.0f, sy = 1.0f;
  SDL_RenderGetScale(renderer, &sx, &sy);
  const float left = (static_cast<float>(viewport.x) + dst.x) * sx;
  const float top = (static_cast<float>(viewport.y) + dst.y) * sy;
  const float right = (static_cast<float>(viewport.x) + dst.x + dst.w) * sx;
  const float bottom = (static_cast<float>(viewport.y) + dst.y + dst.h) * sy;
  return left <= 0.0f && top <= 0.0f && right >= static_cast<float>(width) &&
         bottom >= static_cast<float>(height);
}

}  // namespace

bool IsDryFrame() { return gDry; }

void BeginDryFrame() {
  gDry = true;
  gSignature = kFnvOffset;
}

uint64_t EndDryFrame() {
  gDry = false;
  return gSignature;
}

void SignFrame(const void* data, size_t size) {
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  uint64_t h = gSignature;
  for (size_t i = 0; i < size; ++i) {
    h ^= bytes[i];
    h *= kFnvPrime;
  }
  gSignature = h;
}

void SignRendererState(SDL_Renderer* renderer) {
  if (!renderer) return;
  SDL_Rect rect = {0, 0, 0, 0};
  SDL_RenderGetViewport(renderer, &rect);
  SignFrameValue(rect);
  rect = {0, 0, 0, 0};
  if (SDL_RenderIsClipEnabled(renderer)) SDL_RenderGetClipRect(renderer, &rect);
  SignFrameValue(rect);
  float scale[2] = {1.0f, 1.0f};
  SDL_RenderGetScale(renderer, &scale[0], &scale[1]);
  SignFrameValue(scale);
}

uint64_t CurrentFrameSignature() { return gSignature; }
void ResetFrameSignature() { gSignature = kFnvOffset; }

void NoteTextureChange() { gDirty = true; }
void MarkScreenDirty() { gDirty = true; }

bool TakeScreenDirty() {
  const bool dirty = gDirty;
  gDirty = false;
  return dirty;
}

void BeginScreenClear(SDL_Renderer* renderer) {
  gClearPending = renderer != nullptr;
  if (renderer)
    SDL_GetRenderDrawColor(renderer, &gClearColour.r, &gClearColour.g, &gClearColour.b, &gClearColour.a);
}

bool BeforeScreenDraw(SDL_Renderer* renderer, bool opaque, const SDL_FRect* dst) {
  if (!renderer || SDL_GetRenderTarget(renderer)) return false;
  const bool covers = opaque && (!dst || CoversOutput(renderer, *dst));
  if (!gClearPending) return covers;
  gClearPending = false;
  if (covers) {
    ++gClearsSkipped;
    return true;
  }
  Uint8 r = 0, g = 0, b = 0, a = 0;
  SDL_GetRenderDrawColor(renderer, &r, &g, &b, &a);
  SDL_SetRenderDrawColor(renderer, gClearColour.r, gClearColour.g, gClearColour.b, gClearColour.a);
  SDL_RenderClear(renderer);
  SDL_SetRenderDrawColor(renderer, r, g, b, a);
  return false;
}

void EndScreenClear(SDL_Renderer* renderer) { BeforeScreenDraw(renderer, false, nullptr); }

uint64_t GetClearsSkipped() { return gClearsSkipped; }
