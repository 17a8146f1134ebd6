#include "app/FrameSignature.h"

#include <SDL.h>

namespace {

const uint64_t kFnvOffset = 14695981039346656037ull;
const uint64_t kFnvPrime = 1099511628211ull;

bool gDry = false;
uint64_t gSignature = kFnvOffset;
bool gDirty = true;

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
